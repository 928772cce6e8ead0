// The commands that talk to the programming board: detect, read, write,
// verify and the quick write of a serial number, each the window's own
// operation frame for frame.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "cli/ExitStatus.h"

namespace kv350::cli {

struct PagerOptions {
    std::optional<std::string> port;  // "COM33" or a device path: no search
    // Verify the pager right after a write, against the code plug as written
    // (with the pager's serial number and the stamps), as the window's Verify
    // after its Write does.
    bool verifyAfterWrite = false;
};

// Which capcodes step up after a successful write: "1", "2" or "1,2".
struct AutoIncrease {
    bool first = false;
    bool second = false;
};
std::optional<AutoIncrease> parseAutoIncrease(const std::string& text);

ExitStatus detectBoard(const PagerOptions& options);
ExitStatus readPager(const std::filesystem::path& file, const PagerOptions& options);
ExitStatus writePager(const std::filesystem::path& file, AutoIncrease increase,
                      const PagerOptions& options);
ExitStatus verifyPager(const std::filesystem::path& file, const PagerOptions& options);
// The code plug is `file`, or else default.tbl of the current directory when
// there is one, or else the built-in default image, as the window starts.
ExitStatus writeSerial(const std::string& serial, const std::optional<std::filesystem::path>& file,
                       const PagerOptions& options);

}  // namespace kv350::cli
