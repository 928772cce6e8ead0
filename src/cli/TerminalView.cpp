#include "cli/TerminalView.h"

#include <algorithm>

namespace kv350::cli {

TerminalView::TerminalView(std::ostream& out, bool drawProgress)
    : out_(out), drawProgress_(drawProgress) {}

TerminalView::~TerminalView() {
    clearBar();
}

void TerminalView::setOperationText(const std::string& text) {
    operationText_ = text;
    drawBar();
}

void TerminalView::setProgressMaximum(int maximum) {
    maximum_ = std::max(maximum, 0);
    drawBar();
}

void TerminalView::setProgress(int position) {
    position_ = position;
    drawBar();
}

void TerminalView::stepProgress() {
    ++position_;
    drawBar();
}

void TerminalView::showMessage(const std::string& text) {
    say(text);
}

void TerminalView::setFirmwareText(const std::string& text) {
    if (!text.empty()) say(text);
}

void TerminalView::setSerialNumberText(const std::string& text) {
    if (!text.empty()) say("Serial No. " + text);
}

// A line of its own; the bar comes back with the next status or step, not
// under a message that ends the operation.
void TerminalView::say(const std::string& text) {
    clearBar();
    out_ << text << '\n' << std::flush;
}

// The status of panel 2 and the bar of PB1 on one line, drawn over itself.
// Nothing is drawn while there is no status to show.
void TerminalView::drawBar() {
    if (!drawProgress_) return;
    std::string line = operationText_;
    if (line.empty()) return clearBar();
    if (maximum_ > 0) {
        const int position = std::clamp(position_, 0, maximum_);
        const int done = position * kBarWidth / maximum_;
        line += " [" + std::string(std::size_t(done), '#') +
                std::string(std::size_t(kBarWidth - done), '.') + "] " + std::to_string(position) +
                "/" + std::to_string(maximum_);
    }
    const std::size_t length = line.size();
    if (length < drawnLength_) line += std::string(drawnLength_ - length, ' ');
    out_ << '\r' << line << std::flush;
    drawnLength_ = length;
}

void TerminalView::clearBar() {
    if (drawnLength_ == 0) return;
    out_ << '\r' << std::string(drawnLength_, ' ') << '\r' << std::flush;
    drawnLength_ = 0;
}

}  // namespace kv350::cli
