// A pseudo-terminal pair standing in for a USB-serial adapter: the master is
// the board's end, the slave's path is the device the program opens.
#pragma once

#include <string>

namespace kv350::sim {

class PseudoTerminal {
public:
    // Opens the master non-blocking and holds the slave open in raw mode, so
    // the master never sees a hang-up while the program has the port closed.
    // Throws std::system_error.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int masterFd() const { return master_; }
    // The slave descriptor held since before the program opened the device;
    // reads the line settings even while the program holds it exclusively.
    int heldSlaveFd() const { return slaveHold_; }
    const std::string& slavePath() const { return slavePath_; }
    bool isOpen() const { return master_ >= 0; }

    // Closes both ends: whoever has the slave open sees the device vanish, as
    // with an unplugged adapter.
    void hangUp();

private:
    int master_ = -1;
    int slaveHold_ = -1;
    std::string slavePath_;
};

}  // namespace kv350::sim
