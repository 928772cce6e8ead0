/*
 * Ties the test fixture to the simulator and the runner. plugBoard points the board's frame log
 * and memory dump into the working directory, and cli runs the program there with the fake device
 * tree in its environment. requests then parses the frame log back into short names; when the log
 * does not exist, the stream reads nothing and the list is empty.
 */
#include "CliFixture.h"

#include <fstream>
#include <sstream>

namespace kv350::test {

sim::BoardSimulator& CliFixture::plugBoard(sim::SimulatorOptions options) {
    // Fixed names, so that requests() and pagerDump() find these files.
    options.logFile = work / "frames.log";
    options.dumpFile = work / "pager.dump";
    return adapters.plug("ttyUSB0", std::move(options));
}

CliRun CliFixture::cli(const std::vector<std::string>& args, bool stderrIsTerminal) {
    CliSetup setup;
    setup.directory = work.path();
    // Only these two variables are set for the run; runCli passes the rest of the test's
    // environment through.
    setup.environment = {{"KV350_SYSFS_ROOT", adapters.sysfsRoot().string()},
                         {"KV350_DEV_ROOT", adapters.devRoot().string()}};
    setup.stderrIsTerminal = stderrIsTerminal;
    return runCli(args, setup);
}

std::vector<std::string> CliFixture::requests() const {
    std::vector<std::string> seen;
    std::ifstream log(work / "frames.log");
    for (std::string line; std::getline(log, line);) {
        std::istringstream fields(line);
        std::string direction;
        fields >> direction;
        // Frames the board sent back are skipped; only lines whose first field is "in" count.
        if (direction != "in") continue;
        std::vector<int> bytes;
        for (std::string hex; fields >> hex;) bytes.push_back(std::stoi(hex, nullptr, 16));
        // A frame shorter than 15 bytes has no bytes 13 and 14 to read an address from.
        if (bytes.size() < 15) continue;
        if (bytes[10] == '5') {
            seen.push_back("probe");
            continue;
        }
        const std::string kind = bytes[11] == 'R' ? "read " : "write ";
        // The address is big-endian: bytes 0x04 and 0x20 give 4 << 8 | 32 = 1056.
        seen.push_back(kind + std::to_string(bytes[13] << 8 | bytes[14]));
    }
    return seen;
}

void CliFixture::writeTable(const std::string& name, const Image& image) const {
    writeBytes(work / name, bytesOf(image));
}

Image stampedDefaultImage() {
    CodePlug plug;
    plug.StampIdentity();
    return plug.image();
}

std::vector<std::uint8_t> bytesOf(const Image& image) {
    return {image.begin(), image.end()};
}

std::vector<std::string> blockRequests(const std::string& kind) {
    std::vector<std::string> blocks;
    // Nine blocks of 128 bytes, starting at 0, 128, up to 1024.
    for (int block = 0; block < 9; ++block)
        blocks.push_back(kind + " " + std::to_string(block * 128));
    return blocks;
}

}  // namespace kv350::test
