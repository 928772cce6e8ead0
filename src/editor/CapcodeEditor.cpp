/*
 * Connects the capcode controls of the main window to handlers that check typed addresses and
 * write them, with their ON flags, priorities and display and type codes, into the code plug. Each
 * array handler finds its capcode slot from the Tag of the control that fired it. The two Show
 * methods work the other way, filling the same controls from the plug. A function-bit button
 * records its capcode in FunBitCapcode, runs the function-bit dialog modally, then redraws the
 * summary labels.
 */
#include "editor/CapcodeEditor.h"

#include "codeplug/FunctionBits.h"
#include "codeplug/Records.h"
#include "editor/Frmfunbitset.h"
#include "editor/Frmmain.h"
#include "editor/NumericEntry.h"
#include "toolkit/Bindings.h"
#include "toolkit/EditEvents.h"
#include "toolkit/MessageBox.h"
#include "ui_Frmmain.h"

namespace kv350 {

using toolkit::tagOf;

CapcodeEditor::CapcodeEditor(TfmMain& main) : main_(main) {
    Ui::TfmMain& ui = main.form();
    for (QLineEdit* edit : main.edtCap) {
        toolkit::onEnter(edit, [this, edit] { edtCap0Enter(edit); });
        toolkit::onExit(edit, [this, edit] { edtCap0Exit(edit); });
    }
    for (QLineEdit* edit : main.edtCap)
        toolkit::onKeyPress(edit, [this, edit](QChar key) { return edtCap0KeyPress(edit, key); });
    // Only the key filter is bound for edtFreq here; FrequencyEditor binds that edit's enter and
    // exit handlers.
    toolkit::onKeyPress(
        ui.edtFreq, [this, edit = ui.edtFreq](QChar key) { return edtCap0KeyPress(edit, key); });
    for (QCheckBox* box : main.chkCapON)
        toolkit::onUserClick(box, [this, box] { chkCapON0Click(box); });
    for (QCheckBox* box : main.chkCapPri)
        toolkit::onUserClick(box, [this, box] { chkCapPri1Click(box); });
    for (QComboBox* combo : main.cboCapMsgDisp) {
        // Combos with Tag 0 or 1 go to cboCapMsgDisp0Click and higher tags go to
        // cboCapMsgDisp2Click. As shown, both store the picked item index in field::CapDisp at the
        // combo's Tag.
        if (tagOf(combo) < 2)
            toolkit::onUserPick(combo, [this, combo] { cboCapMsgDisp0Click(combo); });
        else
            toolkit::onUserPick(combo, [this, combo] { cboCapMsgDisp2Click(combo); });
    }
    for (QComboBox* combo : main.cboCapMsgType)
        toolkit::onUserPick(combo, [this, combo] { cboCapMsgType0Click(combo); });
    for (QPushButton* button : main.btnFunBit)
        toolkit::onUserClick(button, [this, button] { btnFunBit0Click(button); });
    toolkit::onUserClick(ui.chkAutoIncCap1, [this] { chkAutoIncCap1Click(); });
    toolkit::onUserClick(ui.chkAutoIncCap2, [this] { chkAutoIncCap2Click(); });
}

bool CapcodeEditor::edtCap0KeyPress(QLineEdit* sender, QChar key) {
    // Enter is swallowed and moves the focus away to edtNull, so the user leaves the edit without
    // another key.
    if (key == QChar('\r')) {
        main_.form().edtNull->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Codes below 32, such as backspace, and the digits pass through. A '-' or '.' is refused with
    // a warning, and the focus stays in the edit.
    if (key.unicode() < 32 || (key >= QChar('0') && key <= QChar('9'))) return false;
    toolkit::showWarning(QStringLiteral("Please insert a numeric!"));
    sender->setFocus();
    return true;
}

void CapcodeEditor::edtCap0Enter(QLineEdit* sender) {
    // The edit is cleared on entry, so the user types a fresh number. Leaving it blank makes the
    // exit handler redraw every address from the plug.
    sender->clear();
}

void CapcodeEditor::edtCap0Exit(QLineEdit* sender) {
    const QString text = sender->text();
    // A blank edit stores nothing. ShowCapcodes restores all addresses and ON boxes, which undoes
    // the clearing done on entry.
    if (text.trimmed().isEmpty()) {
        ShowCapcodes();
        return;
    }
    const auto entry = readDecimalEntry(text);
    // The parsed entry is shown in its padded form before the range check, so an out-of-range
    // value stays visible while the focus returns to the edit.
    if (entry) sender->setText(entry->zeroPadded);
    if (!entry || !capcodeInRange(entry->value)) {
        toolkit::showWarning(QString::fromLatin1(kCapcodeRangeMessage));
        sender->setFocus();
        return;
    }
    // The value is written only after it parses and passes capcodeInRange, into the slot given by
    // the edit's Tag.
    writeCapcodeValue(main_.plug(), tagOf(sender), std::uint32_t(entry->value));
}

void CapcodeEditor::chkCapON0Click(QCheckBox* sender) {
    writeCapcodeOn(main_.plug(), tagOf(sender), sender->isChecked());
}

void CapcodeEditor::chkCapPri1Click(QCheckBox* sender) {
    main_.plug().set(field::CapPriority[std::size_t(tagOf(sender))], sender->isChecked() ? 1 : 0);
}

void CapcodeEditor::cboCapMsgDisp0Click(QComboBox* sender) {
    main_.plug().set(field::CapDisp[std::size_t(tagOf(sender))],
                     std::uint8_t(sender->currentIndex()));
}

void CapcodeEditor::cboCapMsgDisp2Click(QComboBox* sender) {
    main_.plug().set(field::CapDisp[std::size_t(tagOf(sender))],
                     std::uint8_t(sender->currentIndex()));
}

void CapcodeEditor::cboCapMsgType0Click(QComboBox* sender) {
    // The item index goes through messageTypeCode, unlike the display combos, which store the
    // index itself.
    main_.plug().set(field::CapMsgType[std::size_t(tagOf(sender))],
                     messageTypeCode(sender->currentIndex()));
}

void CapcodeEditor::btnFunBit0Click(QPushButton* sender) {
    // This is set before the modal dialog runs, and the summary is redrawn after it closes so the
    // changes the dialog made show.
    FunBitCapcode = std::uint8_t(tagOf(sender));
    main_.funBitDialog().exec();
    ShowFunctionBitSummary();
}

void CapcodeEditor::chkAutoIncCap1Click() {
    // The flag is only recorded here; nothing is written to the plug.
    AutoIncCap1 = main_.form().chkAutoIncCap1->isChecked();
}

void CapcodeEditor::chkAutoIncCap2Click() {
    AutoIncCap2 = main_.form().chkAutoIncCap2->isChecked();
}

void CapcodeEditor::ShowCapcodes() {
    for (int k = 0; k < kCapcodeCount; ++k) {
        const CapcodeWord word = readCapcode(main_.plug(), k);
        main_.edtCap[k]->setText(sevenDigits(word.value));
        main_.chkCapON[k]->setChecked(word.on);
    }
}

void CapcodeEditor::ShowFunctionBitSummary() {
    const CodePlug& plug = main_.plug();
    for (int k = 0; k < kFunctionBitCapcodes; ++k) {
        const FunctionBitSummary summary = functionBitSummary(plug, k);
        main_.lblCapFBEn[k]->setText(QString::fromLatin1(summary.enable));
        main_.lblCapFBPri[k]->setText(QString::fromLatin1(summary.priority));
        main_.lblFBMsgDisp[k]->setText(QString::fromLatin1(summary.display));
        main_.lblFBMsgType[k]->setText(QString::fromLatin1(summary.type));
    }
    // The priority boxes and type combos are set from the plug. A type code with no matching item
    // maps to -1 through value_or.
    for (int k = 0; k < kFunctionBitCapcodes; ++k) {
        const std::size_t i = std::size_t(k);
        main_.chkCapPri[k]->setChecked(plug.get(field::CapPriority[i]) != 0);
        toolkit::showItem(main_.cboCapMsgType[k],
                          messageTypeItem(plug.get(field::CapMsgType[i])).value_or(-1));
    }
    for (int k = 0; k < kFunctionBitCapcodes; ++k)
        toolkit::showItem(main_.cboCapMsgDisp[k], plug.get(field::CapDisp[std::size_t(k)]));
}

}  // namespace kv350
