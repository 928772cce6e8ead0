// The program's own messages, told apart from the system's texts by their
// prefix, as command-line tools do.
#pragma once

#include <string>

namespace kv350::cli {

inline std::string fromProgram(const std::string& text) {
    return "kv350-cli: " + text;
}

}  // namespace kv350::cli
