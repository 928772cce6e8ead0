// kv350-cli against the simulated board: a fake device tree with the board
// plugged in as COM33, a working directory for the files, and what the board
// saw (its frame log) and holds (its memory dump).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardSimulator.h"
#include "CliRunner.h"
#include "LinkFixtures.h"
#include "codeplug/CodePlug.h"
#include "support/TempDir.h"

namespace kv350::test {

class CliFixture : public ::testing::Test {
protected:
    // Plugs the board in, logging its frames and dumping its memory.
    sim::BoardSimulator& plugBoard(sim::SimulatorOptions options = {});
    CliRun cli(const std::vector<std::string>& args, bool stderrIsTerminal = false);

    // The requests the board received, in order: "probe", "read 1056", "write 0".
    std::vector<std::string> requests() const;
    // The pager's code plug after the last block written.
    std::vector<std::uint8_t> pagerDump() const { return readBytes(work / "pager.dump"); }
    void writeTable(const std::string& name, const Image& image) const;
    std::vector<std::uint8_t> fileBytes(const std::string& name) const {
        return readBytes(work / name);
    }

    TempDir work;
    FakeAdapters adapters;
};

// The default image with the identity stamps, as the window starts.
Image stampedDefaultImage();
std::vector<std::uint8_t> bytesOf(const Image& image);
// The read requests of a whole code plug: "read 0" .. "read 1024".
std::vector<std::string> blockRequests(const std::string& kind);

}  // namespace kv350::test
