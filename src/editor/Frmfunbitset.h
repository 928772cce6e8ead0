// The function-bit dialog: enable, priority alert, display type and message
// type of the function bits A..D of one of the first four capcodes. Every
// change goes into the code plug at once; "OK" closes it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <cstdint>
#include <memory>

#include "codeplug/CodePlug.h"
#include "toolkit/ControlArrays.h"

namespace Ui {
class TfmFunBitSet;
}

namespace kv350 {

class TfmFunBitSet : public QDialog {
    Q_OBJECT
public:
    // Edits `plug`; at every showing it takes the capcode (0..3) from
    // `FunBitCapcode` and centres itself over `parent`'s window.
    TfmFunBitSet(CodePlug& plug, const std::uint8_t& FunBitCapcode, QWidget* parent);
    ~TfmFunBitSet() override;

    Ui::TfmFunBitSet& form() { return *ui_; }

    // Control arrays, indexed by each control's Tag.
    toolkit::ControlArray<QCheckBox> chkFunEn{"chkFunEn", 4};
    toolkit::ControlArray<QCheckBox> chkFunPrior{"chkFunPrior", 4};
    toolkit::ControlArray<QComboBox> cboFunMsgDisp{"cboFunMsgDisp", 4};
    toolkit::ControlArray<QComboBox> cboFunMsgType{"cboFunMsgType", 4};
    toolkit::ControlArray<QLabel> lblTitle{"lblTitle", 8};

    void BuildControlArrays();
    void chkFunEn0Click(QCheckBox* sender);
    void chkFunPrior0Click(QCheckBox* sender);
    void cboFunMsgDisp0Click(QComboBox* sender);
    void cboFunMsgType0Click(QComboBox* sender);
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void centreOverOwner();

    std::unique_ptr<Ui::TfmFunBitSet> ui_;
    CodePlug& plug_;
    const std::uint8_t& FunBitCapcode_;
    int capcode_ = 0;  // whose positions the handlers write: set by FormShow
};

}  // namespace kv350
