// The exit statuses of kv350-cli, which scripts act on.
#pragma once

namespace kv350::cli {

enum class ExitStatus {
    Success = 0,
    Differs = 1,       // diff found a difference, verify found the pager different
    Usage = 2,         // the command line cannot be followed
    FileError = 3,     // a file cannot be read or written, or its content is refused
    LinkFailure = 4,   // no board answers, or the link failed during a transfer
    PagerRefused = 5,  // not a KV350, or its serial number fails its checksum
};

inline int exitCode(ExitStatus status) {
    return static_cast<int>(status);
}

}  // namespace kv350::cli
