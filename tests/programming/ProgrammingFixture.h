// A programming board simulated on a pseudo-terminal as COM33 of a fake device
// tree, the real serial port, protocol and connection watch over it, and a
// view that records what the operations show, in order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LinkFixtures.h"
#include "codeplug/CodePlug.h"
#include "link/CommPort.h"
#include "link/ConnectionWatch.h"
#include "link/PagerLink.h"
#include "programming/Operations.h"
#include "programming/ProgrammingView.h"

namespace kv350::test {

class RecordingProgrammingView : public ProgrammingView {
public:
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
    void autoIncreaseCapcodes() override;
    void focusSerialNumberField() override;

    // Every call in order, e.g. "message Read Error!", "progress 0", "text ".
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::string operationText;
    std::string firmwareText;
    std::string serialText;
    int progress = 0;
    int progressMaximum = 100;
    bool windowEnabled = true;
    int windowDisabledCount = 0;
    // Runs inside processEvents(), as window events would.
    std::function<void()> onProcessEvents;

    // The calls from the first one that starts with `first` on.
    std::vector<std::string> callsFrom(const std::string& first) const;
};

class ProgrammingFixture : public ::testing::Test {
protected:
    // Plugs a simulated board in and lets the watch find it.
    void connect(sim::SimulatorOptions options = {});
    sim::BoardSimulator& board() { return adapters.board("ttyUSB0"); }
    std::vector<std::uint8_t> pagerCodePlug() const;
    std::vector<std::uint8_t> plugBytes() const { return {plug.image().begin(), plug.image().end()}; }

    FakeAdapters adapters;
    CodePlug plug;
    TCommPort port{adapters.devRoot()};
    PagerLink link{port};
    RecordingView connection;
    ConnectionWatch watch{port, link, connection, adapters.sysfsRoot()};
    RecordingProgrammingView view;
    ProgrammingOperations operations{plug, port, link, watch, view};
};

}  // namespace kv350::test
