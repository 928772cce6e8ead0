// kv350-cli run as a user runs it: a child process with its own current
// directory and environment (the fake device tree), its output captured, and
// a generous deadline so that a hung run fails the test instead of the suite.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kv350::test {

struct CliRun {
    int status = -1;  // the exit status; -1 when killed at the deadline
    std::string out;
    std::string err;
};

struct CliSetup {
    std::filesystem::path directory;                 // the current directory
    std::map<std::string, std::string> environment;  // added to the test's own
    bool stderrIsTerminal = false;                   // stderr on a pseudo-terminal
    std::chrono::seconds deadline{90};
};

CliRun runCli(const std::vector<std::string>& args, const CliSetup& setup);

}  // namespace kv350::test
