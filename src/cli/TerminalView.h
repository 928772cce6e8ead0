// The window's views for a terminal: what the operations and the connection
// watch show goes to stderr as lines of text (the system's own texts), and
// while stderr is a terminal the status and the nine blocks as a progress bar
// that is redrawn in place.
#pragma once

#include <ostream>
#include <string>

#include "link/ConnectionView.h"
#include "programming/ProgrammingView.h"

namespace kv350::cli {

class TerminalView : public ProgrammingView, public ConnectionView {
public:
    TerminalView(std::ostream& out, bool drawProgress);
    ~TerminalView() override;

    // ProgrammingView
    void setOperationText(const std::string& text) override;
    void setProgressMaximum(int maximum) override;
    void setProgress(int position) override;
    void stepProgress() override;
    void showMessage(const std::string& text) override;
    void setWindowEnabled(bool) override {}
    void processEvents() override {}
    void setFirmwareText(const std::string& text) override;
    void setSerialNumberText(const std::string& text) override;
    void selectRangeFromImage() override {}
    void checkScBox(int) override {}
    void refreshEditors() override {}
    void autoIncreaseCapcodes() override { increaseRequested_ = true; }
    void focusSerialNumberField() override {}

    // ConnectionView
    void setConnectionText(const std::string& text) override { connectionText_ = text; }
    void setConnectionColour(Rgb) override {}
    void setConnectionToolTip(const std::string& text) override { connectionToolTip_ = text; }
    void setPagerMenuEnabled(bool) override {}
    void setTimer1Enabled(bool) override {}

    // A line of text of the program's own.
    void say(const std::string& text);

    // What panel 0 would show, and why a port could not be opened.
    const std::string& connectionText() const { return connectionText_; }
    const std::string& connectionToolTip() const { return connectionToolTip_; }
    // A successful Write asked for the capcodes to step up.
    bool increaseRequested() const { return increaseRequested_; }

    static constexpr int kBarWidth = 27;  // three marks for each of the nine blocks

private:
    void drawBar();
    void clearBar();

    std::ostream& out_;
    const bool drawProgress_;
    std::string operationText_;
    int maximum_ = 0;  // no bar before an operation sets its blocks
    int position_ = 0;
    std::size_t drawnLength_ = 0;
    std::string connectionText_;
    std::string connectionToolTip_;
    bool increaseRequested_ = false;
};

}  // namespace kv350::cli
