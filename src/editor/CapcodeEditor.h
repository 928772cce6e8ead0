// The group "Capcode( Decimal Address )" and the group "Auto Increase 1 After
// Write": the eight addresses with their ON flags, priority, display and type of
// the first four, the function-bit buttons and summaries, the auto-increase
// flags, and the numeric key filter the capcode edits share with edtFreq.
#pragma once

#include <QChar>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kv350 {

class TfmMain;

class CapcodeEditor {
public:
    // Binds the handlers to the controls of the main window.
    explicit CapcodeEditor(TfmMain& main);

    // Digits and control keys pass; Enter commits by moving the focus to
    // edtNull; any other character is refused. True: the character is dropped.
    bool edtCap0KeyPress(QLineEdit* sender, QChar key);
    void edtCap0Enter(QLineEdit* sender);
    // Checks and stores the address in `sender` (one of the edtCap edits, found
    // by its Tag). The write operation runs it too, after raising a capcode.
    void edtCap0Exit(QLineEdit* sender);
    void chkCapON0Click(QCheckBox* sender);
    void chkCapPri1Click(QCheckBox* sender);
    void cboCapMsgDisp0Click(QComboBox* sender);  // capcodes 1 and 2 (byte 53)
    void cboCapMsgDisp2Click(QComboBox* sender);  // capcodes 3 and 4 (byte 990)
    void cboCapMsgType0Click(QComboBox* sender);
    void btnFunBit0Click(QPushButton* sender);
    void chkAutoIncCap1Click();
    void chkAutoIncCap2Click();

    // Refresh steps 4 and 5. Controls set here run no handler.
    void ShowCapcodes();
    void ShowFunctionBitSummary();

    // Raise the first / second capcode after each successful write.
    bool AutoIncCap1 = false;
    bool AutoIncCap2 = false;
    // The capcode (0..3) whose function bits the dialog edits.
    std::uint8_t FunBitCapcode = 0;

private:
    TfmMain& main_;
};

}  // namespace kv350
