// Shared pieces of the link suites: a recorder for the protocol's waits, a
// fake sysfs and dev tree with simulated boards plugged into it, and a view
// that records what the connection watch shows.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BoardSimulator.h"
#include "FakeDeviceTree.h"
#include "PseudoTerminal.h"
#include "link/ConnectionView.h"
#include "platform/EventPump.h"
#include "support/TempDir.h"

namespace kv350::test {

// Installs a wait that records each requested duration (in microseconds, as
// far as the recorder can tell) and then sleeps it; restores the previous one.
class WaitRecorder {
public:
    WaitRecorder();
    ~WaitRecorder();
    WaitRecorder(const WaitRecorder&) = delete;
    WaitRecorder& operator=(const WaitRecorder&) = delete;

    // How many waits were closest to `us` among the protocol's durations
    // (1 ms and 5 ms polls, 280 ms and 450 ms reply delays).
    int count(std::int64_t us) const;
    // The sum of those waits, in microseconds.
    std::int64_t sum(std::int64_t us) const;
    int total() const;
    void clear();

private:
    WaitUntilFunction previous_;
};

// A temporary directory with a fake /sys and /dev, into which tests plug
// simulated boards as pl2303 adapters.
class FakeAdapters {
public:
    FakeAdapters();

    std::filesystem::path sysfsRoot() const { return tree_.sysfsRoot(); }
    std::filesystem::path devRoot() const { return tree_.devRoot(); }
    sim::FakeDeviceTree& tree() { return tree_; }
    const TempDir& dir() const { return dir_; }

    // Plugs a board in as `tty` ("ttyUSB0" is COM33).
    sim::BoardSimulator& plug(const std::string& tty, sim::SimulatorOptions options = {});
    // Pulls the adapter out: the line drops and its sysfs and dev entries go.
    void unplug(const std::string& tty);
    sim::BoardSimulator& board(const std::string& tty) { return *boards_.at(tty); }

private:
    TempDir dir_;
    sim::FakeDeviceTree tree_;
    std::map<std::string, std::unique_ptr<sim::BoardSimulator>> boards_;
};

// A bare pseudo-terminal as COM33 of a fake tree, for feeding the port exact
// bytes and seeing exactly what it sends.
class RawLine {
public:
    RawLine();
    ~RawLine();
    RawLine(const RawLine&) = delete;
    RawLine& operator=(const RawLine&) = delete;

    std::filesystem::path devRoot() const { return tree_.devRoot(); }
    const std::string& slavePath() const { return pty_.slavePath(); }
    sim::PseudoTerminal& pty() { return pty_; }

    // Queues bytes for the port to receive.
    void send(const std::vector<std::uint8_t>& bytes);
    // Answers the next request as a board does: once `requestSize` bytes have
    // come from the port, queues `reply` (from a thread of its own, so that the
    // port can be waiting meanwhile). The request's bytes are consumed.
    void answerNext(std::size_t requestSize, std::vector<std::uint8_t> reply);
    // What the port has sent: waits up to `timeout` for `count` bytes, then
    // returns what arrived.
    std::vector<std::uint8_t> received(std::size_t count,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    TempDir dir_;
    sim::FakeDeviceTree tree_;
    sim::PseudoTerminal pty_;
    std::thread answerer_;
};

// A frame as the board builds it: identifier, group, direction, length of the
// payload, payload, big-endian sum from the group on.
std::vector<std::uint8_t> boardFrame(std::uint8_t group, std::uint8_t direction,
                                     const std::vector<std::uint8_t>& payload);

// What the connection watch last showed, and every call in order.
class RecordingView : public ConnectionView {
public:
    void setConnectionText(const std::string& text) override;
    void setConnectionColour(Rgb colour) override;
    void setConnectionToolTip(const std::string& text) override;
    void setPermissionHint(const std::string& text) override;
    void setPagerMenuEnabled(bool enabled) override;
    void setTimer1Enabled(bool enabled) override;

    std::string text;
    Rgb colour{1, 2, 3};  // none of the two colours until one is set
    std::string toolTip;
    std::string hint;
    bool menuEnabled = true;  // the opposite of what start() sets
    bool timerEnabled = false;
    std::vector<std::string> calls;
    // Runs whenever the tooltip is set (OpenPortAt sets it on every open).
    std::function<void()> onToolTip;
};

}  // namespace kv350::test
