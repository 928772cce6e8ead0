// The options of kv350-boardsim.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BoardSimulator.h"

namespace kv350::sim {

struct CommandLine {
    SimulatorOptions options;
    std::optional<std::filesystem::path> root;  // --root: build a fake /sys and /dev there
    // --env-file: the environment line also goes there, once the board is ready
    std::optional<std::filesystem::path> envFile;
    bool help = false;
};

inline constexpr char kUsage[] =
    "usage: kv350-boardsim [options]\n"
    "Plays the KV350 programming board with a pager on it over a pseudo-terminal.\n"
    "\n"
    "  --root DIR         build DIR/sys and DIR/dev so that the program finds the board as a\n"
    "                     pl2303 adapter on COM33; prints the environment to start it with\n"
    "  --env-file FILE    with --root: also write that environment to FILE, which appears\n"
    "                     complete once the board answers and is removed when the simulator ends\n"
    "  --image FILE       pager memory from a table file (default: the built-in image)\n"
    "  --erased           pager memory all 0xFF\n"
    "  --dump FILE        after each written block, the 1152 code-plug bytes, replaced atomically\n"
    "  --log FILE         each frame in and out, in hex, one line each\n"
    "  --pace             send and take bytes at 9600-baud wire speed\n"
    "  --trailing-byte    one byte more after each reply\n"
    "  --bursts N,MS      hand replies over as a USB adapter does: in bursts of at most N bytes,\n"
    "                     each leaving once full or MS ms after its first byte (latency timer)\n"
    "  --late-reply R,MS  send the reply to request R (counting from 0) MS ms late\n"
    "  --product TEXT     the fake adapter's USB product string (with --root)\n"
    "  --fault KIND       silence | noise-before | bad-checksum | refuse-write |\n"
    "                     hangup-after=N | other-model   (may be given more than once)\n"
    "  --faults-from N    answer requests before the N-th (counting from 0) plainly\n"
    "  --help             this text\n";

// Parses the arguments after the program name; throws std::invalid_argument
// with a message for the user. Reads the --image file.
CommandLine parseCommandLine(const std::vector<std::string>& args);

}  // namespace kv350::sim
