// The message-type dialog: alert length, history and memory of personal and
// group messages and of the fourteen mail drops, each change stored at once and
// held within the pager's totals (70 history entries, 27 KB of memory).
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QProgressBar>
#include <memory>

#include "codeplug/CodePlug.h"
#include "toolkit/ControlArrays.h"
#include "toolkit/SpinEdit.h"

namespace Ui {
class TfmAlertSet;
}

namespace kv350 {

class TfmAlertSet : public QDialog {
    Q_OBJECT
public:
    // A borderless dialog over `parent`, the main window.
    TfmAlertSet(CodePlug& plug, QWidget* parent);
    ~TfmAlertSet() override;

    Ui::TfmAlertSet& form() { return *ui_; }

    // The mail-drop rows, indexed by each control's Tag (M1 = 0 .. ME = 13).
    toolkit::ControlArray<QComboBox> cboMDAlertLen{"cboMDAlertLen", 14};
    toolkit::ControlArray<toolkit::SpinEdit> cspinMDHistory{"cspinMDHistory", 14};
    toolkit::ControlArray<QComboBox> cboMDMemory{"cboMDMemory", 14};

    // Loads every control from the code plug; runs each time the dialog opens.
    void FormShow();
    void cboPGAlertLenClick();
    void cboPGMemoryClick();
    void cboMDAlertLen0Click(QComboBox* sender);
    void cspinMDHistory0Change(toolkit::SpinEdit* sender);
    void cboMDMemory0Click(QComboBox* sender);
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void showHistoryCount(toolkit::SpinEdit* spin, int count);
    static void showTotal(QProgressBar* gauge, int total);

    std::unique_ptr<Ui::TfmAlertSet> ui_;
    CodePlug& plug_;
};

}  // namespace kv350
