/*
 * Fills in the test view and the fixture. Each view call updates the field it mirrors and appends
 * one short string to calls, so a test can check both the final state and the order of calls.
 * connect plugs a simulated board in as ttyUSB0, starts the watch and runs one watch cycle, which
 * sends the probe counted as request 0 and must leave the port open. pagerCodePlug copies the
 * first kCodePlugSize bytes of that board's memory so they can be compared with the code plug.
 */
#include "ProgrammingFixture.h"

namespace kv350::test {

void RecordingProgrammingView::setOperationText(const std::string& text) {
    operationText = text;
    calls.push_back("text " + text);
}
void RecordingProgrammingView::setProgressMaximum(int maximum) {
    progressMaximum = maximum;
    calls.push_back("maximum " + std::to_string(maximum));
}
void RecordingProgrammingView::setProgress(int position) {
    progress = position;
    calls.push_back("progress " + std::to_string(position));
}
void RecordingProgrammingView::stepProgress() {
    ++progress;
    calls.push_back("step");
}
void RecordingProgrammingView::showMessage(const std::string& text) {
    messages.push_back(text);
    calls.push_back("message " + text);
}
void RecordingProgrammingView::setWindowEnabled(bool enabled) {
    windowEnabled = enabled;
    // Counts only disablings, so a test can see how often an operation locked the window.
    if (!enabled) ++windowDisabledCount;
    calls.push_back(enabled ? "enabled" : "disabled");
}
void RecordingProgrammingView::processEvents() {
    calls.push_back("events");
    // The call is recorded before the hook runs, so anything the hook records comes after its
    // "events" entry.
    if (onProcessEvents) onProcessEvents();
}
void RecordingProgrammingView::setFirmwareText(const std::string& text) {
    firmwareText = text;
    calls.push_back("firmware " + text);
}
void RecordingProgrammingView::setSerialNumberText(const std::string& text) {
    serialText = text;
    calls.push_back("serial " + text);
}
void RecordingProgrammingView::selectRangeFromImage() { calls.push_back("range"); }
void RecordingProgrammingView::checkScBox(int index) {
    calls.push_back("sc " + std::to_string(index));
}
void RecordingProgrammingView::refreshEditors() { calls.push_back("refresh"); }
void RecordingProgrammingView::autoIncreaseCapcodes() { calls.push_back("increase"); }
void RecordingProgrammingView::focusSerialNumberField() { calls.push_back("focus serial"); }

std::vector<std::string> RecordingProgrammingView::callsFrom(const std::string& first) const {
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].rfind(first, 0) == 0) return {calls.begin() + long(i), calls.end()};
    return {};
}

void ProgrammingFixture::connect(sim::SimulatorOptions options) {
    adapters.plug("ttyUSB0", std::move(options));
    watch.start();
    watch.Timer1Timer();
    ASSERT_TRUE(watch.BoardConnected()) << "the watch did not find the simulated board";
    ASSERT_TRUE(port.IsOpen());
}

std::vector<std::uint8_t> ProgrammingFixture::pagerCodePlug() const {
    const sim::PagerMemory memory = const_cast<FakeAdapters&>(adapters).board("ttyUSB0").memory();
    return {memory.begin(), memory.begin() + kCodePlugSize};
}

}  // namespace kv350::test
