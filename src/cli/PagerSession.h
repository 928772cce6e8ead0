// The programming board as the window reaches it, for one command: the serial
// port, the block protocol, the connection watch (one cycle, or the port the
// user named) and the programming operations over one code plug, all showing
// what they do on a terminal view.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/ExitStatus.h"
#include "cli/TerminalView.h"
#include "codeplug/CodePlug.h"
#include "link/CommPort.h"
#include "link/ConnectionWatch.h"
#include "link/PagerLink.h"
#include "programming/Operations.h"

namespace kv350::cli {

class PagerSession {
public:
    // `port` ("COM33" or a device path) skips the search for adapters.
    PagerSession(CodePlug& plug, TerminalView& view, const std::optional<std::string>& port);

    // The candidate ports, in the order the watch probes them, each with the
    // device it stands for.
    struct Candidate {
        std::string name;
        std::string device;
    };
    std::vector<Candidate> candidates();

    // One watch cycle; true when a board answers. Otherwise the watch's
    // disconnected text and the reason, when there is one, are told.
    bool findBoard();
    const std::string& boardPort() const;

    // Runs an operation and turns its outcome into the exit status.
    ExitStatus run(void (ProgrammingOperations::*operation)());

private:
    TerminalView& view_;
    TCommPort port_;
    PagerLink link_;
    ConnectionWatch watch_;
    ProgrammingOperations operations_;
};

}  // namespace kv350::cli
