/*
 * Edits the alert length, history count and memory size of the personal and group messages and of
 * each mail drop, writing every pick straight into the code plug. FormCreate gathers the mail-drop
 * controls into tag-indexed arrays and wires each one to a handler. Each time the dialog opens, it
 * centres itself on its owner and FormShow reloads every control from the plug. A store helper may
 * refuse a value that breaks a limit; the handler then warns and shows the stored value again. Two
 * gauges show the history and memory totals and are refreshed after each accepted change.
 */
#include "editor/Frmalertset.h"

#include <QShowEvent>
#include <algorithm>

#include "codeplug/AlertOptions.h"
#include "codeplug/MessageTypes.h"
#include "editor/StoredSpinValue.h"
#include "toolkit/Bindings.h"
#include "toolkit/MessageBox.h"
#include "ui_Frmalertset.h"

namespace kv350 {

using toolkit::tagOf;

namespace {

// A spin box shows a count one below the stored byte, so a shown 0 is a stored 1; this range
// bounds the shown value.
constexpr SpinRange kHistoryRange{0, kMaxHistoryCount};

// Built once from the Latin-1 limit messages and reused by every refusal warning.
const QString kHistoryLimitText = QString::fromLatin1(kHistoryLimitMessage);
const QString kMemoryLimitText = QString::fromLatin1(kMemoryLimitMessage);

}  // namespace

TfmAlertSet::TfmAlertSet(CodePlug& plug, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::TfmAlertSet>()),
      plug_(plug) {
    ui_->setupUi(this);
    // Locks the dialog at the size the form was laid out with, so it cannot be resized.
    setFixedSize(size());
    FormCreate();
}

TfmAlertSet::~TfmAlertSet() = default;

void TfmAlertSet::FormCreate() {
    // Fills the three arrays from the form's controls, each control's Tag giving its slot, so the
    // loops below, FormShow and the handlers can index rows 0 to 13.
    toolkit::buildControlArrays(this, {&cboMDAlertLen, &cspinMDHistory, &cboMDMemory});

    // Yellow gauges with a red bar and the percentage in bold white.
    for (QProgressBar* gauge : {ui_->cgHistory, ui_->cgMemory}) {
        gauge->setFormat(QStringLiteral("%p%"));
        gauge->setStyleSheet(
            QStringLiteral("QProgressBar { background-color: rgb(250, 250, 0); border: 1px solid "
                           "rgb(128, 128, 128);"
                           " color: white; font-weight: bold; text-align: center; }"
                           " QProgressBar::chunk { background-color: rgb(255, 0, 0); }"));
    }

    toolkit::onUserPick(ui_->cboPGAlertLen, [this] { cboPGAlertLenClick(); });
    toolkit::onUserPick(ui_->cboPGMemory, [this] { cboPGMemoryClick(); });
    for (QComboBox* combo : cboMDAlertLen)
        toolkit::onUserPick(combo, [this, combo] { cboMDAlertLen0Click(combo); });
    // The spins connect to changed directly rather than through a user-only binding, so a value
    // set by FormShow reaches the handler too; showHistoryCount leaves an unchanged value alone
    // for this reason.
    for (toolkit::SpinEdit* spin : cspinMDHistory)
        connect(spin, &toolkit::SpinEdit::changed, this,
                [this, spin] { cspinMDHistory0Change(spin); });
    for (QComboBox* combo : cboMDMemory)
        toolkit::onUserPick(combo, [this, combo] { cboMDMemory0Click(combo); });
    connect(ui_->btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TfmAlertSet::showEvent(QShowEvent* event) {
    if (QWidget* owner = parentWidget()) {
        QRect placed = rect();
        // Centres on the owner's whole window frame, then runs the base show and reloads the
        // controls.
        placed.moveCenter(owner->window()->frameGeometry().center());
        move(placed.topLeft());
    }
    QDialog::showEvent(event);
    FormShow();
}

void TfmAlertSet::FormShow() {
    if (const auto item = itemOfCode(kPgAlertLenCodes, plug_.get(field::PgAlertLen)))
        toolkit::showItem(ui_->cboPGAlertLen, *item);
    // The totals add raw stored bytes. History sums each drop's stored byte, which is the shown
    // count plus 1, so two drops storing 3 and 5 add 8. Memory starts from the personal and group
    // setting.
    int history = 0;
    int memory = plug_.get(field::PgMemory);
    for (int k = 0; k < kMailDropCount; ++k) {
        if (const auto item = mdAlertItem(plug_, k)) toolkit::showItem(cboMDAlertLen[k], *item);
        const std::uint8_t storedHistory = plug_.get(field::MdHistory[std::size_t(k)]);
        // A stored 1 shows as 0.
        showHistoryCount(cspinMDHistory[k], storedHistory - 1);
        history += storedHistory;
        showTotal(ui_->cgHistory, history);
        const std::uint8_t storedMemory = plug_.get(field::MdMemory[std::size_t(k)]);
        toolkit::showItem(cboMDMemory[k], mdMemoryItem(storedMemory));
        memory += storedMemory;
    }
    toolkit::showItem(ui_->cboPGMemory, pgMemoryItem(plug_.get(field::PgMemory)));
    showTotal(ui_->cgMemory, memory);
}

// The change handler runs only when the shown count changes, so a code plug
// that already holds more than 70 warns once for each count that moves, and a
// refused change that puts the stored count back ends there.
void TfmAlertSet::showHistoryCount(toolkit::SpinEdit* spin, int count) {
    if (spin->value() == count) return;
    showStoredValue(spin, count, kHistoryRange);
}

// A total beyond the gauge's maximum (a foreign code plug) fills it.
void TfmAlertSet::showTotal(QProgressBar* gauge, int total) {
    gauge->setValue(std::clamp(total, gauge->minimum(), gauge->maximum()));
}

void TfmAlertSet::cboPGAlertLenClick() {
    const int item = ui_->cboPGAlertLen->currentIndex();
    // The combo's item index picks the code to store, so index 2 stores kPgAlertLenCodes[2].
    plug_.set(field::PgAlertLen, kPgAlertLenCodes[std::size_t(item)]);
}

void TfmAlertSet::cboPGMemoryClick() {
    // A refused value leaves the plug unchanged, and the combo is reset from the stored value so
    // it never shows an unstored choice.
    if (!storePgMemoryItem(plug_, ui_->cboPGMemory->currentIndex())) {
        toolkit::showWarning(kMemoryLimitText);
        toolkit::showItem(ui_->cboPGMemory, pgMemoryItem(plug_.get(field::PgMemory)));
        return;
    }
    showTotal(ui_->cgMemory, memoryTotal(plug_));
}

void TfmAlertSet::cboMDAlertLen0Click(QComboBox* sender) {
    storeMdAlertItem(plug_, tagOf(sender), sender->currentIndex());
}

void TfmAlertSet::cspinMDHistory0Change(toolkit::SpinEdit* sender) {
    const int t = tagOf(sender);
    // The shown count runs one below the stored byte.
    const int storedCount = plug_.get(field::MdHistory[std::size_t(t)]) - 1;
    // When acceptShownValue turns the shown value away, nothing is stored and the gauge stays as
    // it is.
    if (!acceptShownValue(sender, storedCount, kHistoryRange)) return;
    if (storeMdHistory(plug_, t, sender->value())) {
        showTotal(ui_->cgHistory, historyTotal(plug_));
        return;
    }
    toolkit::showWarning(kHistoryLimitText);
    // Puts the stored count back so the spin matches the plug again.
    showHistoryCount(sender, storedCount);
}

void TfmAlertSet::cboMDMemory0Click(QComboBox* sender) {
    const int t = tagOf(sender);
    // As with the personal and group memory, a refusal leaves the plug as it was, and the row's
    // combo is reset from that row's stored byte.
    if (!storeMdMemoryItem(plug_, t, sender->currentIndex())) {
        toolkit::showWarning(kMemoryLimitText);
        toolkit::showItem(sender, mdMemoryItem(plug_.get(field::MdMemory[std::size_t(t)])));
        return;
    }
    showTotal(ui_->cgMemory, memoryTotal(plug_));
}

void TfmAlertSet::btnOKClick() {
    accept();
}

}  // namespace kv350
