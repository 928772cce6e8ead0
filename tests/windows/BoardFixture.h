// A programming board on COM33: kv350-boardsim runs on Linux, outside wine,
// on a pseudo-terminal that the wine prefix presents as COM33, with the fake
// PL2303 adapter in the registry. with-board.sh starts it for one scenario
// (the simulator's options) and names the scenario in KV350_BOARD; a suite
// made for another scenario skips.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Recorders.h"
#include "codeplug/CodePlug.h"
#include "link/CommPort.h"
#include "link/ConnectionWatch.h"
#include "link/PagerLink.h"
#include "platform/EventPump.h"
#include "programming/Operations.h"

namespace kv350::test {

inline constexpr char kBoardPort[] = "COM33";

// Memory of the simulated pager: its code plug as the simulator starts with
// it (the built-in image, stamped), 0xFF beyond.
using PagerMemory = std::array<std::uint8_t, 1536>;
PagerMemory simulatorDefaultMemory();

class BoardTest : public ::testing::Test {
protected:
    explicit BoardTest(std::string scenario) : scenario_(std::move(scenario)) {}
    void SetUp() override;

    // Lets the watch find the board through the device list and probe it.
    void connect();
    // The code plug the simulator dumped after its last stored block;
    // nullopt when it stored none.
    std::optional<std::vector<std::uint8_t>> pagerDump() const;
    std::vector<std::uint8_t> plugBytes() const {
        return {plug.image().begin(), plug.image().end()};
    }

    CodePlug plug;
    TCommPort port;
    PagerLink link{port};
    ConnectionRecorder connection;
    ConnectionWatch watch{port, link, connection};
    OperationsRecorder view;
    ProgrammingOperations operations{plug, port, link, watch, view};

private:
    std::string scenario_;
};

// Records each wait of the protocol (rounded to the nearest of its known
// durations) and then sleeps it; restores the previous wait.
class WaitRecorder {
public:
    WaitRecorder();
    ~WaitRecorder();
    WaitRecorder(const WaitRecorder&) = delete;
    WaitRecorder& operator=(const WaitRecorder&) = delete;

    int count(std::int64_t us) const;
    int total() const;

private:
    WaitUntilFunction previous_;
};

}  // namespace kv350::test
