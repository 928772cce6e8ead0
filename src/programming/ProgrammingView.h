// What the programming operations need from the window: status panel 2, the
// progress bar, message boxes, the window's enabled state, and the few
// controls they set. The main window implements it; tests record it.
#pragma once

#include <string>

namespace kv350 {

class ProgrammingView {
public:
    virtual ~ProgrammingView() = default;

    // Status panel 2, repainted at once.
    virtual void setOperationText(const std::string& text) = 0;
    // PB1.
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgress(int position) = 0;
    virtual void stepProgress() = 0;
    // A modal box: the text, the application title, an exclamation icon, OK.
    virtual void showMessage(const std::string& text) = 0;
    // The whole main window, to keep the user out while blocks move.
    virtual void setWindowEnabled(bool enabled) = 0;
    // Lets pending window events run (a repaint, a timer).
    virtual void processEvents() = 0;

    // lblFWVer and edtSerialNo, repainted at once.
    virtual void setFirmwareText(const std::string& text) = 0;
    virtual void setSerialNumberText(const std::string& text) = 0;

    // After a complete Read: the band from the new image, the SC box of the
    // pager's variant ticked (its handler runs when it changes), every editor
    // refreshed.
    virtual void selectRangeFromImage() = 0;
    virtual void checkScBox(int index) = 0;
    virtual void refreshEditors() = 0;
    // After a successful Write: the first and second capcodes step up when
    // asked for.
    virtual void autoIncreaseCapcodes() = 0;
    // After a successful quick write: the serial-number field takes the focus,
    // ready for the next pager.
    virtual void focusSerialNumberField() = 0;
};

}  // namespace kv350
