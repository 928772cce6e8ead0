/*
 * Joins one port, one link, one connection watch and one set of programming operations for a
 * single command, wired together in the constructor. The commands call findBoard before run, and
 * run turns the operation's last outcome into an exit status.
 */
#include "cli/PagerSession.h"

#include "cli/ProgramMessage.h"
#include "platform/PortNames.h"

namespace kv350::cli {

// Members are built in declaration order, so port_ exists before link_, watch_ and operations_ are
// given it.
PagerSession::PagerSession(CodePlug& plug, TerminalView& view,
                           const std::optional<std::string>& port)
    : view_(view),
      link_(port_),
      watch_(port_, link_, view),
      operations_(plug, port_, link_, watch_, view) {
    if (port) watch_.setFixedPort(*port);
}

std::vector<PagerSession::Candidate> PagerSession::candidates() {
    watch_.ScanPorts();
    std::vector<Candidate> list;
    for (int i = 0; i < watch_.PortCount(); ++i) {
        // Each name is paired with its device path; an empty device means none was found for that
        // name.
        const std::string& name = watch_.PortNames()[std::size_t(i)];
        const auto device = devicePathForPort(name, devRootFromEnvironment());
        list.push_back({name, device ? device->string() : std::string()});
    }
    return list;
}

bool PagerSession::findBoard() {
    watch_.Timer1Timer();
    if (watch_.BoardConnected()) return true;
    view_.say(view_.connectionText());
    if (!view_.connectionToolTip().empty()) view_.say(view_.connectionToolTip());
    const int count = watch_.PortCount();
    // With one candidate the port is named; otherwise it gives their count, e.g. "the 3 candidate
    // ports".
    view_.say(fromProgram("no programming board answers on " +
                          (count == 1 ? watch_.PortNames()[0]
                                      : "the " + std::to_string(count) + " candidate ports")));
    return false;
}

const std::string& PagerSession::boardPort() const {
    // A negative index is read as the first port.
    return watch_.PortNames()[std::size_t(std::max(watch_.PortIndex(), 0))];
}

ExitStatus PagerSession::run(void (ProgrammingOperations::*operation)()) {
    (operations_.*operation)();
    switch (operations_.lastOutcome()) {
        case OperationOutcome::Succeeded:
            return ExitStatus::Success;
        case OperationOutcome::Differs:
            return ExitStatus::Differs;
        case OperationOutcome::PagerRefused:
            return ExitStatus::PagerRefused;
        case OperationOutcome::LinkFailed:
            break;
    }
    // LinkFailed, and any outcome the switch does not list, become LinkFailure.
    return ExitStatus::LinkFailure;
}

}  // namespace kv350::cli
