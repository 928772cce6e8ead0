// The groups "Alerts and Status", "Menu Of Pager" and "Manual Write" of the
// "Alert & Status" page: timers, display mode, polarity, battery gauge, the
// manual-programming password, screen contrast, the SC variant and the option
// boxes, the pager's own menu and what the pager lets its user program.
#pragma once

#include <QChar>

#include "codeplug/Fields.h"

class QCheckBox;
class QComboBox;

namespace kv350 {

class TfmMain;
class PromptEditor;

class AlertStatusEditor {
public:
    // Binds the handlers to the controls of the main window; `prompts` shows the
    // prompt options that end this page's refresh.
    AlertStatusEditor(TfmMain& main, PromptEditor& prompts);

    void cboSeqLockClick();
    void cboRemCapTMClick();
    void cboOutOfRangeClick();
    void cboReadTimeoutClick();
    void cboPagDispClick();
    void cboPolarityClick();
    // Any of the three battery levels; warns, but keeps the value, when the
    // levels no longer ascend.
    void cboBatLev0Click(QComboBox* sender);

    void chkDirectShowLampOnClick();
    void chkAlertVibrateClick();
    void chkLongMsgClick();
    void chkLowcellAlertClick();
    void chkAirProgClick();
    void chkRDKeyDelClick();
    void chkRDKeyPagerOffClick();
    void chkManualPwdReqClick();
    void chkManualPwdModifClick();
    void chkDispAddrClick();
    void chkDuplicateMsgClick();
    void chkDiscradErrMsgClick();
    void chkMsgCountClick();
    void chkManualWriteClick();
    void chkManualFreqModifClick();
    void chkPushKeyLampOnClick();

    // Any of the seven menu boxes: rebuilds the whole list.
    void chkMenu0Click();
    void cboMenuAlertClick();

    // True: the character is dropped.
    bool edtManualPwdKeyPress(QChar key);
    void edtManualPwdExit();

    // Stores the level shown and colours the preview text by it.
    void cspinContrChange();
    // The preview's light-grey screen, coloured once when the window is shown.
    void colourContrastPreview();

    // Any of the three SC boxes; also runs when a box is set from code (the Read
    // operation ticks the box of the variant it found).
    void chkSC0Click(QCheckBox* sender);

    // Refresh steps 6 to 9. Combos and option boxes set here run no handler; the
    // contrast spin edit runs its own, which stores the value it shows.
    void RefreshAlertStatusPage();
    void RefreshPagerMenu();
    void RefreshManualWrite();
    void RefreshManualPassword();

private:
    void storeOption(const QCheckBox* box, const Field& field, bool inverted);
    void showOption(QCheckBox* box, const Field& field, bool inverted);
    void showReadKeyOptions();

    TfmMain& main_;
    PromptEditor& prompts_;
};

}  // namespace kv350
