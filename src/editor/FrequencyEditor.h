// The group "Frequency" and the synthesizer panel: band, baud rate, bandwidth,
// channel raster and the frequency entry, checked against the band and the
// raster and turned into the frequency digits and the PLL divider words.
#pragma once

#include <QString>
#include <cstdint>

namespace Ui {
class TfmMain;
}

namespace kv350 {

class TfmMain;

class FrequencyEditor {
public:
    // Binds the handlers to the controls of the main window.
    explicit FrequencyEditor(TfmMain& main);

    void cboFreqRangeClick();
    void cboBaudRateClick();
    void cboBandwidthClick();
    void cboChannelClick();
    void edtFreqEnter();
    // Also run by a band or channel pick: checks the entry again for them.
    void edtFreqExit();

    // `frequencyHz` lies in the selected band and on the raster of StepHz.
    void ComputeSynthesizer(std::int64_t frequencyHz);
    // Image to display: multiplier, divider words, raster and the frequency
    // derived from the N word and the raster (never from the stored digits).
    void ShowFrequency();
    // Band and multiplier from the first frequency digit of a loaded image;
    // runs no band handler.
    void SelectRangeFromImage();
    // Refresh steps 2 and 3: the baud and bandwidth combos from the image.
    void ShowBaudRate();
    void ShowBandwidth();

    // The synthesizer state in effect; not kept in the image.
    std::int32_t StepHz = 0;
    std::uint8_t PllMultiplier = 2;
    std::int32_t PllReferenceHz = 20950000;

private:
    void refuseEntry(const QString& text, const QString& caption);

    TfmMain& main_;
    Ui::TfmMain& ui_;
    int entryLength_;  // characters a typed frequency may have
};

}  // namespace kv350
