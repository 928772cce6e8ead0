#include "editor/FrequencyEditor.h"

#include <algorithm>

#include "codeplug/Frequency.h"
#include "codeplug/Records.h"
#include "editor/Frmmain.h"
#include "editor/NumericEntry.h"
#include "toolkit/Bindings.h"
#include "toolkit/EditEvents.h"
#include "toolkit/MessageBox.h"
#include "ui_Frmmain.h"

namespace kv350 {
namespace {

QString upperHex(std::uint32_t value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

}  // namespace

FrequencyEditor::FrequencyEditor(TfmMain& main)
    : main_(main), ui_(main.form()), entryLength_(ui_.edtFreq->maxLength()) {
    toolkit::onUserPick(ui_.cboFreqRange, [this] { cboFreqRangeClick(); });
    toolkit::onUserPick(ui_.cboBaudRate, [this] { cboBaudRateClick(); });
    toolkit::onUserPick(ui_.cboBandwidth, [this] { cboBandwidthClick(); });
    toolkit::onUserPick(ui_.cboChannel, [this] { cboChannelClick(); });
    toolkit::onEnter(ui_.edtFreq, [this] { edtFreqEnter(); });
    toolkit::onExit(ui_.edtFreq, [this] { edtFreqExit(); });
}

void FrequencyEditor::cboFreqRangeClick() {
    const int item = ui_.cboFreqRange->currentIndex();
    const Band& band = kBands[std::size_t(item)];
    // The channel combo holds the user's raster of the low band. The other
    // bands store a fixed step of their own, whose display must not take that
    // choice with it: back in the low band the raster is the one chosen.
    const int channelItem = ui_.cboChannel->currentIndex();
    StepHz = band.stepHz;
    PllMultiplier = band.multiplier;
    PllReferenceHz = band.referenceHz;
    main_.plug().set(field::BandCode, band.bandCode);
    main_.plug().set(field::ChannelStep, band.stepCode);
    ui_.cboChannel->setVisible(item == kLowBand);
    ui_.lblChannel->setVisible(item != kLowBand);
    toolkit::showItem(ui_.cboBaudRate, band.baudItem);
    ui_.edtFreq->setText(latin1(band.entry));
    cboBaudRateClick();
    edtFreqExit();
    if (item != kLowBand) toolkit::showItem(ui_.cboChannel, channelItem);
}

void FrequencyEditor::cboBaudRateClick() {
    const int item = ui_.cboBaudRate->currentIndex();
    if (item < 0) return;
    storeBaudRate(main_.plug(), item);
}

void FrequencyEditor::cboBandwidthClick() {
    main_.plug().set(field::Bandwidth, std::uint8_t(ui_.cboBandwidth->currentIndex()));
}

// The pick itself stores nothing: the entry is checked again with the new
// raster, and only an accepted entry changes the step code. A refused one
// leaves the stored raster, which the combo then shows again.
void FrequencyEditor::cboChannelClick() {
    edtFreqExit();
    if (const auto item = channelItemForStepCode(main_.plug().get(field::ChannelStep)))
        toolkit::showItem(ui_.cboChannel, *item);
}

void FrequencyEditor::edtFreqEnter() {
    ui_.edtFreq->setMaxLength(entryLength_);
    ui_.edtFreq->clear();
}

void FrequencyEditor::edtFreqExit() {
    const QString text = ui_.edtFreq->text();
    if (text.trimmed().isEmpty()) {
        ShowFrequency();
        return;
    }
    const int item = ui_.cboFreqRange->currentIndex();
    const Band& band = kBands[std::size_t(item)];
    const Raster raster = rasterOf(item, ui_.cboChannel->currentIndex());
    const auto entry = readDecimalEntry(text);
    const std::int64_t frequencyHz = entry ? hertzOfEntry(entry->value) : 0;
    const FrequencyRefusal refusal =
        entry ? checkFrequency(band, frequencyHz, raster.stepHz) : FrequencyRefusal::OutOfBand;
    if (refusal == FrequencyRefusal::OutOfBand) {
        refuseEntry(QString::fromStdString(frequencyRangeMessage(band)),
                    QString::fromLatin1(kFrequencyRangeCaption));
        return;
    }
    PllMultiplier = band.multiplier;
    PllReferenceHz = band.referenceHz;
    // Nothing is stored before this check, so a refusal leaves the step code
    // matching the divider words.
    if (refusal == FrequencyRefusal::OffRaster) {
        refuseEntry(QString::fromLatin1(kChannelSpacingMessage), toolkit::kApplicationTitle);
        return;
    }
    StepHz = raster.stepHz;
    main_.plug().set(field::ChannelStep, raster.stepCode);
    ComputeSynthesizer(frequencyHz);
}

void FrequencyEditor::refuseEntry(const QString& text, const QString& caption) {
    toolkit::showMessage({text, caption});
    ui_.edtFreq->setFocus();
}

void FrequencyEditor::ComputeSynthesizer(std::int64_t frequencyHz) {
    storeSynthesizer(main_.plug(), frequencyHz, {PllMultiplier, PllReferenceHz, StepHz});
    ShowFrequency();
}

void FrequencyEditor::ShowFrequency() {
    const CodePlug& plug = main_.plug();
    ui_.lblMUTL->setText(QString::number(PllMultiplier));
    ui_.lblPLLR->setText(upperHex(readPllRWord(plug)));
    const std::uint8_t code = plug.get(field::ChannelStep);
    if (const auto step = stepHzForCode(code)) StepHz = *step;
    if (const auto item = channelItemForStepCode(code)) toolkit::showItem(ui_.cboChannel, *item);
    ui_.lblChannel->setText(QString::fromStdString(channelStepText(StepHz)));
    ui_.lblPLLN->setText(upperHex(readPllNWord(plug)));
    // A corrupt N word can describe more digits than an entry holds; the edit
    // shows them all rather than a cut number.
    const QString frequency = QString::number(shownFrequencyTens(plug, StepHz));
    ui_.edtFreq->setMaxLength(std::max<int>(entryLength_, int(frequency.size())));
    ui_.edtFreq->setText(frequency);
}

void FrequencyEditor::SelectRangeFromImage() {
    const auto band = bandForFirstDigit(main_.plug().get(field::FreqDigits.byteAt(0)));
    if (!band) return;
    PllMultiplier = kBands[std::size_t(*band)].multiplier;
    toolkit::showItem(ui_.cboFreqRange, *band);
}

void FrequencyEditor::ShowBaudRate() {
    const auto item = baudItemForCode(main_.plug().get(field::BaudRate));
    toolkit::showItem(ui_.cboBaudRate, item.value_or(-1));
}

void FrequencyEditor::ShowBandwidth() {
    toolkit::showItem(ui_.cboBandwidth, main_.plug().get(field::Bandwidth));
}

}  // namespace kv350
