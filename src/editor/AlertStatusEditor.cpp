/*
 * Ties the alert and status page of the main form to the code-plug image. Each handler writes its
 * field to `main_.plug()` as soon as the control is used. The Refresh methods read those fields
 * back into the controls. Some option boxes are stored inverted because their field is an "off"
 * bit. Controls that depend on another value (the direct-show lamp box, the READ-key boxes, the
 * menu alert combo) have their visibility set both when the value is stored and when it is
 * refreshed, so the page looks the same either way.
 */
#include "editor/AlertStatusEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "codeplug/AlertOptions.h"
#include "codeplug/Records.h"
#include "editor/Frmmain.h"
#include "editor/PromptEditor.h"
#include "editor/StoredSpinValue.h"
#include "toolkit/Bindings.h"
#include "toolkit/ControlArrays.h"
#include "toolkit/EditEvents.h"
#include "toolkit/MessageBox.h"
#include "ui_Frmmain.h"

namespace kv350 {

using toolkit::tagOf;

namespace {

// Contrast steps from 1 to 8. Both the change handler and the refresh use this range, so the spin
// and the stored byte agree.
constexpr SpinRange kContrastRange{1, 8};
// Digits a password may hold before a further key press commits it instead of typing.
constexpr int kPasswordDigits = 4;

// The warning texts are built once, when the program starts, from Latin-1 constants.
const QString kBatteryOrderText = QString::fromLatin1(kBatteryOrderMessage);
const QString kNotNumericText = QStringLiteral("Please insert a numeric !");
const QString kPasswordRangeText = QString::fromLatin1(kManualPasswordRangeMessage);

// Equal red, green and blue, so 0 is black and 255 is white.
QColor grey(int level) {
    return QColor(level, level, level);
}

// Changes only the text colour. The widget's palette is copied first because `setPalette` replaces
// every role.
void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

}  // namespace

// Keeps `main` and `prompts` by reference, so both must outlive this editor. Every handler
// registered here reads and writes through `main_`.
AlertStatusEditor::AlertStatusEditor(TfmMain& main, PromptEditor& prompts)
    : main_(main), prompts_(prompts) {
    Ui::TfmMain& ui = main.form();
    toolkit::onUserPick(ui.cboSeqLock, [this] { cboSeqLockClick(); });
    toolkit::onUserPick(ui.cboRemCapTM, [this] { cboRemCapTMClick(); });
    toolkit::onUserPick(ui.cboOutOfRange, [this] { cboOutOfRangeClick(); });
    toolkit::onUserPick(ui.cboReadTimeout, [this] { cboReadTimeoutClick(); });
    toolkit::onUserPick(ui.cboPagDisp, [this] { cboPagDispClick(); });
    toolkit::onUserPick(ui.cboPolarity, [this] { cboPolarityClick(); });
    // All battery combos share one handler. The sender is passed in so that its tag picks the
    // battery level.
    for (QComboBox* combo : main.cboBatLev)
        toolkit::onUserPick(combo, [this, combo] { cboBatLev0Click(combo); });

    // Pairs each box with the member function that stores it. The loop below registers them all.
    const std::pair<QCheckBox*, void (AlertStatusEditor::*)()> options[] = {
        {ui.chkDirectShowLampOn, &AlertStatusEditor::chkDirectShowLampOnClick},
        {ui.chkAlertVibrate, &AlertStatusEditor::chkAlertVibrateClick},
        {ui.chkLongMsg, &AlertStatusEditor::chkLongMsgClick},
        {ui.chkLowcellAlert, &AlertStatusEditor::chkLowcellAlertClick},
        {ui.chkAirProg, &AlertStatusEditor::chkAirProgClick},
        {ui.chkRDKeyDel, &AlertStatusEditor::chkRDKeyDelClick},
        {ui.chkRDKeyPagerOff, &AlertStatusEditor::chkRDKeyPagerOffClick},
        {ui.chkManualPwdReq, &AlertStatusEditor::chkManualPwdReqClick},
        {ui.chkManualPwdModif, &AlertStatusEditor::chkManualPwdModifClick},
        {ui.chkDispAddr, &AlertStatusEditor::chkDispAddrClick},
        {ui.chkDuplicateMsg, &AlertStatusEditor::chkDuplicateMsgClick},
        {ui.chkDiscradErrMsg, &AlertStatusEditor::chkDiscradErrMsgClick},
        {ui.chkMsgCount, &AlertStatusEditor::chkMsgCountClick},
        {ui.chkManualWrite, &AlertStatusEditor::chkManualWriteClick},
        {ui.chkManualFreqModif, &AlertStatusEditor::chkManualFreqModifClick},
        {ui.chkPushKeyLampOn, &AlertStatusEditor::chkPushKeyLampOnClick},
    };
    for (const auto& [box, handler] : options)
        toolkit::onUserClick(box, [this, handler = handler] { (this->*handler)(); });

    // Every menu box runs the same handler, which rereads all the boxes, so one click repacks the
    // whole list.
    for (QCheckBox* box : main.chkMenu) toolkit::onUserClick(box, [this] { chkMenu0Click(); });
    toolkit::onUserPick(ui.cboMenuAlert, [this] { cboMenuAlertClick(); });

    toolkit::onKeyPress(ui.edtManualPwd, [this](QChar key) { return edtManualPwdKeyPress(key); });
    toolkit::onExit(ui.edtManualPwd, [this] { edtManualPwdExit(); });

    // Passing the spin as the context object ends the connection when the spin is destroyed.
    QObject::connect(ui.cspinContr, &toolkit::SpinEdit::changed, ui.cspinContr,
                     [this] { cspinContrChange(); });

    // Uses a state change, not a click, so that a call to `setChecked(false)` from `chkSC0Click`
    // also runs this handler for the box being cleared.
    for (QCheckBox* box : main.chkSC)
        toolkit::onStateChange(box, [this, box] { chkSC0Click(box); });
}

// ---- Combo boxes

void AlertStatusEditor::cboSeqLockClick() {
    storeSeqLockItem(main_.plug(), main_.form().cboSeqLock->currentIndex());
}

void AlertStatusEditor::cboRemCapTMClick() {
    // The combo index is stored as the field value itself: item 2 writes 2.
    main_.plug().set(field::ReminderGap, std::uint8_t(main_.form().cboRemCapTM->currentIndex()));
}

void AlertStatusEditor::cboOutOfRangeClick() {
    storeOutOfRangeItem(main_.plug(), main_.form().cboOutOfRange->currentIndex());
}

void AlertStatusEditor::cboReadTimeoutClick() {
    main_.plug().set(field::ReadTimeout, std::uint8_t(main_.form().cboReadTimeout->currentIndex()));
}

void AlertStatusEditor::cboPagDispClick() {
    const int item = main_.form().cboPagDisp->currentIndex();
    main_.plug().set(field::PagingDisplayMode, std::uint8_t(item));
    // Item 0 of the display mode hides the direct-show lamp option. Its bit is left as it is.
    main_.form().chkDirectShowLampOn->setVisible(item != 0);
}

void AlertStatusEditor::cboPolarityClick() {
    main_.plug().set(field::Polarity, std::uint8_t(main_.form().cboPolarity->currentIndex()));
}

void AlertStatusEditor::cboBatLev0Click(QComboBox* sender) {
    // A `false` result only raises the order warning. Nothing here moves the combo back to its
    // stored value.
    if (!storeBatteryLevel(main_.plug(), tagOf(sender), sender->currentIndex()))
        toolkit::showWarning(kBatteryOrderText);
}

// ---- Option boxes: checked = 1, or checked = 0 where the pager keeps an "off" bit

void AlertStatusEditor::storeOption(const QCheckBox* box, const Field& field, bool inverted) {
    // For example, an inverted box that is checked gives `true != true`, which is false, so 0 is
    // stored.
    main_.plug().set(field, box->isChecked() != inverted ? 1 : 0);
}

void AlertStatusEditor::showOption(QCheckBox* box, const Field& field, bool inverted) {
    // Only exactly 1 counts as set. Any other byte shows unchecked, or checked when the box is
    // inverted.
    box->setChecked((main_.plug().get(field) == 1) != inverted);
}

void AlertStatusEditor::chkDirectShowLampOnClick() {
    storeOption(main_.form().chkDirectShowLampOn, field::DirectShowLampOn, false);
}
void AlertStatusEditor::chkAlertVibrateClick() {
    storeOption(main_.form().chkAlertVibrate, field::AlertVibrate, false);
}
void AlertStatusEditor::chkLongMsgClick() {
    storeOption(main_.form().chkLongMsg, field::LongMsgControl, false);
}
void AlertStatusEditor::chkLowcellAlertClick() {
    storeOption(main_.form().chkLowcellAlert, field::LowBatteryAlert, false);
}
void AlertStatusEditor::chkAirProgClick() {
    storeOption(main_.form().chkAirProg, field::AirProgram, false);
}
void AlertStatusEditor::chkRDKeyDelClick() {
    storeOption(main_.form().chkRDKeyDel, field::ReadKeyDelete, false);
}
void AlertStatusEditor::chkRDKeyPagerOffClick() {
    storeOption(main_.form().chkRDKeyPagerOff, field::ReadKeyPagerOff, false);
}
void AlertStatusEditor::chkManualPwdReqClick() {
    storeOption(main_.form().chkManualPwdReq, field::ManualPwdRequired, false);
}
void AlertStatusEditor::chkManualPwdModifClick() {
    storeOption(main_.form().chkManualPwdModif, field::ManualPwdModif, false);
}
void AlertStatusEditor::chkDispAddrClick() {
    storeOption(main_.form().chkDispAddr, field::DispSourceAddrOff, true);
}
void AlertStatusEditor::chkDuplicateMsgClick() {
    storeOption(main_.form().chkDuplicateMsg, field::DuplicateMsgOff, true);
}
void AlertStatusEditor::chkDiscradErrMsgClick() {
    storeOption(main_.form().chkDiscradErrMsg, field::DiscardErrMsgOff, true);
}
void AlertStatusEditor::chkMsgCountClick() {
    storeOption(main_.form().chkMsgCount, field::MsgCountOff, true);
}
void AlertStatusEditor::chkManualWriteClick() {
    storeOption(main_.form().chkManualWrite, field::ManualWriteOff, true);
}
void AlertStatusEditor::chkManualFreqModifClick() {
    storeOption(main_.form().chkManualFreqModif, field::ManualFreqModifOff, true);
}

// The READ-key options only apply while the key lamp is on; their own states
// and bits stay as they are while hidden.
void AlertStatusEditor::chkPushKeyLampOnClick() {
    // The bit is stored before the visibility is updated. `showReadKeyOptions` reads the box
    // state, not the stored field.
    storeOption(main_.form().chkPushKeyLampOn, field::PushKeyLampOn, false);
    showReadKeyOptions();
}

void AlertStatusEditor::showReadKeyOptions() {
    const bool lampOn = main_.form().chkPushKeyLampOn->isChecked();
    main_.form().chkRDKeyDel->setVisible(lampOn);
    main_.form().chkRDKeyPagerOff->setVisible(lampOn);
}

// ---- Pager menu

void AlertStatusEditor::chkMenu0Click() {
    // A checked box marks its menu entry as disabled.
    std::array<bool, kMenuItemCount> disabled{};
    for (int j = 0; j < kMenuItemCount; ++j)
        disabled[std::size_t(j)] = main_.chkMenu[j]->isChecked();
    // The flags are packed into one value per slot, and slot j is written to `MenuEnabled[j]`. The
    // refresh reverses this with `unpackMenuList`.
    const auto list = packMenuList(disabled);
    for (int j = 0; j < kMenuItemCount; ++j)
        main_.plug().set(field::MenuEnabled[std::size_t(j)], list[std::size_t(j)]);
    // The fixed alert matters only while the pager's alert menu is disabled.
    main_.form().cboMenuAlert->setVisible(main_.chkMenu[0]->isChecked());
}

void AlertStatusEditor::cboMenuAlertClick() {
    const int item = main_.form().cboMenuAlert->currentIndex();
    // The index selects a code in `kMenuAlertToneCodes`. The code is what gets stored, and the
    // refresh finds the index again with `itemOfCode`.
    main_.plug().set(field::MenuAlertTone, kMenuAlertToneCodes[std::size_t(item)]);
}

// ---- Manual-programming password

bool AlertStatusEditor::edtManualPwdKeyPress(QChar key) {
    // Returning true swallows the key. Returning false lets the edit take it.
    QLineEdit* edit = main_.form().edtManualPwd;
    // Enter moves the focus away, which runs the exit handler that commits the password.
    if (key == QChar('\r')) {
        main_.form().edtNull->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Backspace always passes, even when the field is full.
    if (key == QChar('\b')) return false;
    // A full password is complete: a further key commits it instead.
    if (edit->text().size() >= kPasswordDigits && !edit->hasSelectedText()) {
        main_.form().edtNull->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Only digits reach the edit. Anything else is warned about and swallowed.
    if (key < QChar('0') || key > QChar('9')) {
        toolkit::showWarning(kNotNumericText);
        return true;
    }
    return false;
}

void AlertStatusEditor::edtManualPwdExit() {
    QLineEdit* edit = main_.form().edtManualPwd;
    // An empty field stores nothing and shows the stored password again.
    if (edit->text().isEmpty()) {
        RefreshManualPassword();
        return;
    }
    const auto value = parseManualPassword(edit->text().toStdString());
    // A refused value keeps the focus in the edit and leaves the image unchanged.
    if (!value) {
        toolkit::showWarning(kPasswordRangeText);
        edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    storeManualPassword(main_.plug(), *value);
}

// ---- Screen contrast

void AlertStatusEditor::cspinContrChange() {
    toolkit::SpinEdit* spin = main_.form().cspinContr;
    // When `acceptShownValue` returns false, nothing is stored and the preview keeps its colour.
    if (!acceptShownValue(spin, main_.plug().get(field::ContrastLevel), kContrastRange)) return;
    main_.plug().set(field::ContrastLevel, std::uint8_t(spin->value()));
    // The preview label's text grey follows the new contrast step.
    setTextColour(main_.form().lblScreen, grey(contrastPreviewGrey(spin->value())));
}

void AlertStatusEditor::colourContrastPreview() {
    Ui::TfmMain& ui = main_.form();
    // The rounded frame's look is a style sheet, and the first style sheet of a
    // program loads Qt's whole style-sheet engine. The frame sits on a page
    // that most sessions never open, so the sheet waits until it is shown.
    toolkit::onFirstShow(ui.Shape1, [shape = ui.Shape1] {
        shape->setStyleSheet(QStringLiteral(
            "QFrame#Shape1 { background-color: rgb(205, 205, 205); border: 1px solid black;"
            " border-radius: 8px; }"));
    });
    // The label's background is set to the frame's grey (205), and its text to a starting grey of
    // 94.
    QPalette palette = ui.lblScreen->palette();
    palette.setColor(QPalette::Window, grey(205));
    palette.setColor(QPalette::WindowText, grey(94));
    ui.lblScreen->setPalette(palette);
}

// ---- SC variant

void AlertStatusEditor::chkSC0Click(QCheckBox* sender) {
    // Clearing a box stores 0. The stored variant is the sender's tag plus one, so 0 is left for
    // "none".
    if (!sender->isChecked()) {
        main_.plug().set(field::ScVariant, 0);
        return;
    }
    // Unchecking another box runs this handler for it, which stores 0 first.
    for (QCheckBox* other : main_.chkSC)
        if (other != sender) other->setChecked(false);
    // This runs after the loop, so it overwrites the 0 that each cleared box's handler wrote. A
    // box with tag 0 stores 1.
    main_.plug().set(field::ScVariant, std::uint8_t(tagOf(sender) + 1));
}

// ---- Refresh

void AlertStatusEditor::RefreshAlertStatusPage() {
    Ui::TfmMain& ui = main_.form();
    const CodePlug& plug = main_.plug();
    toolkit::showItem(ui.cboSeqLock, seqLockItem(plug));
    toolkit::showItem(ui.cboRemCapTM, plug.get(field::ReminderGap));
    toolkit::showItem(ui.cboOutOfRange, outOfRangeItem(plug));
    toolkit::showItem(ui.cboReadTimeout, plug.get(field::ReadTimeout));
    toolkit::showItem(ui.cboPagDisp, plug.get(field::PagingDisplayMode));
    // Set after `cboPagDisp` is shown, so the visibility uses the refreshed mode.
    ui.chkDirectShowLampOn->setVisible(ui.cboPagDisp->currentIndex() != 0);
    showOption(ui.chkDirectShowLampOn, field::DirectShowLampOn, false);
    toolkit::showItem(ui.cboPolarity, plug.get(field::Polarity));
    // Covers three battery levels. When `batteryItem` gives no item for a level, that combo keeps
    // what it showed before.
    for (int level = 0; level < 3; ++level)
        if (const auto item = batteryItem(plug, level))
            toolkit::showItem(main_.cboBatLev[level], *item);
    // The contrast is shown through `kContrastRange`, the same range the change handler checks
    // against.
    showStoredValue(ui.cspinContr, main_.plug().get(field::ContrastLevel), kContrastRange);

    showOption(ui.chkAlertVibrate, field::AlertVibrate, false);
    showOption(ui.chkDispAddr, field::DispSourceAddrOff, true);
    showOption(ui.chkLongMsg, field::LongMsgControl, false);
    showOption(ui.chkPushKeyLampOn, field::PushKeyLampOn, false);
    // Runs after `chkPushKeyLampOn` is refreshed, so the READ-key boxes follow the stored lamp
    // bit.
    showReadKeyOptions();
    showOption(ui.chkLowcellAlert, field::LowBatteryAlert, false);
    showOption(ui.chkDuplicateMsg, field::DuplicateMsgOff, true);
    showOption(ui.chkAirProg, field::AirProgram, false);
    showOption(ui.chkRDKeyDel, field::ReadKeyDelete, false);
    showOption(ui.chkRDKeyPagerOff, field::ReadKeyPagerOff, false);
    showOption(ui.chkDiscradErrMsg, field::DiscardErrMsgOff, true);
    showOption(ui.chkMsgCount, field::MsgCountOff, true);

    // The prompt options of the same page are refreshed together with it.
    prompts_.RefreshPromptOptions();
}

void AlertStatusEditor::RefreshPagerMenu() {
    // Reads the slot values that `chkMenu0Click` wrote and turns them back into per-box disabled
    // flags.
    std::array<std::uint8_t, kMenuItemCount> list{};
    for (int j = 0; j < kMenuItemCount; ++j)
        list[std::size_t(j)] = main_.plug().get(field::MenuEnabled[std::size_t(j)]);
    const auto disabled = unpackMenuList(list);
    for (int j = 0; j < kMenuItemCount; ++j) main_.chkMenu[j]->setChecked(disabled[std::size_t(j)]);
    QComboBox* tone = main_.form().cboMenuAlert;
    tone->setVisible(main_.chkMenu[0]->isChecked());
    // A tone code that is not in the table leaves the combo on its previous item.
    if (const auto item = itemOfCode(kMenuAlertToneCodes, main_.plug().get(field::MenuAlertTone)))
        toolkit::showItem(tone, *item);
}

void AlertStatusEditor::RefreshManualWrite() {
    Ui::TfmMain& ui = main_.form();
    showOption(ui.chkManualWrite, field::ManualWriteOff, true);
    showOption(ui.chkManualFreqModif, field::ManualFreqModifOff, true);
    showOption(ui.chkManualPwdReq, field::ManualPwdRequired, false);
    showOption(ui.chkManualPwdModif, field::ManualPwdModif, false);
}

void AlertStatusEditor::RefreshManualPassword() {
    // The text comes from the stored password. `edtManualPwdExit` also calls this to undo an empty
    // entry.
    main_.form().edtManualPwd->setText(QString::fromStdString(manualPasswordText(main_.plug())));
}

}  // namespace kv350
