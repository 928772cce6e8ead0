// The main window as the programming operations see it: status panel 2, PB1,
// message boxes, the window's enabled state, the firmware label, the serial
// field, and the editors to refresh after a Read or to step after a Write.
#pragma once

#include "programming/ProgrammingView.h"

namespace kv350 {

class TfmMain;

class OperationsView : public ProgrammingView {
public:
    explicit OperationsView(TfmMain& window) : window_(window) {}

    void setOperationText(const std::string& text) override;
    void setProgressMaximum(int maximum) override;
    void setProgress(int position) override;
    void stepProgress() override;
    void showMessage(const std::string& text) override;
    void setWindowEnabled(bool enabled) override;
    void processEvents() override;
    void setFirmwareText(const std::string& text) override;
    void setSerialNumberText(const std::string& text) override;
    void selectRangeFromImage() override;
    void checkScBox(int index) override;
    void refreshEditors() override;
    // The capcode in the edit plus one, stored by the edit's exit handler
    // (2097151 + 1 is refused there). An edit emptied by its enter handler
    // counts from the capcode in the image.
    void autoIncreaseCapcodes() override;
    void focusSerialNumberField() override;

private:
    TfmMain& window_;
};

}  // namespace kv350
