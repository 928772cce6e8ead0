// The commands on files alone: a code plug as text, text back into a table
// file, and the fields in which two code plugs differ.
#pragma once

#include <filesystem>
#include <optional>

#include "cli/ExitStatus.h"

namespace kv350::cli {

// The text of a code plug on stdout, or into `output`.
ExitStatus dumpCodePlug(const std::filesystem::path& file,
                        const std::optional<std::filesystem::path>& output);
// Nothing is written when any value is refused.
ExitStatus encodeText(const std::filesystem::path& text, const std::filesystem::path& output);
// Each field that differs, by name, with its value in `a` and in `b`.
ExitStatus diffCodePlugs(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kv350::cli
