// kv350-boardsim: the programming board with a KV350 on it, on a
// pseudo-terminal, for trying and testing the programmer without hardware.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

#include "BoardSimulator.h"
#include "CommandLine.h"
#include "EnvironmentFile.h"
#include "FakeDeviceTree.h"

namespace fs = std::filesystem;
using namespace kv350::sim;

namespace {

constexpr char kTty[] = "ttyUSB0";  // COM33
constexpr char kDriver[] = "pl2303";

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    try {
        cl = parseCommandLine({argv + 1, argv + argc});
    } catch (const std::exception& e) {
        std::cerr << "kv350-boardsim: " << e.what() << "\n\n" << kUsage;
        return 2;
    }
    if (cl.help) {
        std::cout << kUsage;
        return 0;
    }

    // Signals are taken by sigwait below; blocked before the simulator's
    // thread starts so that the thread inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    const pid_t self = getpid();
    // A hang-up is the adapter gone: the program ends as if stopped.
    cl.options.onHangUp = [self] { kill(self, SIGUSR1); };

    std::optional<FakeDeviceTree> tree;
    bool createdRoot = false;
    try {
        BoardSimulator board(cl.options);
        // Goes first when the simulator ends, before the board and its tree.
        EnvironmentFile envFile;
        if (cl.root) {
            if (fs::exists(*cl.root / "sys") || fs::exists(*cl.root / "dev")) {
                std::cerr << "kv350-boardsim: " << cl.root->string()
                          << " already holds sys or dev; not touching it\n";
                return 1;
            }
            createdRoot = !fs::exists(*cl.root);
            const fs::path root = fs::absolute(*cl.root);
            tree.emplace(root);
            tree->addUsbSerial(kTty, cl.options.adapterProduct, kDriver, board.devicePath());
            // The board answers from here on: the pseudo-terminal and the
            // simulator's thread exist, and the tree leads to them.
            const std::string environment = "KV350_SYSFS_ROOT=" + tree->sysfsRoot().string() +
                                            " KV350_DEV_ROOT=" + tree->devRoot().string();
            if (cl.envFile) envFile.publish(*cl.envFile, environment);
            std::cout << environment << std::endl;
            std::cerr << "kv350-boardsim: board on " << board.devicePath() << " as COM33\n";
        } else {
            std::cout << board.devicePath() << std::endl;
        }
        int received = 0;
        sigwait(&signals, &received);
        if (received == SIGUSR1)
            std::cerr << "kv350-boardsim: hung up after " << board.framesReceived() << " frames\n";
    } catch (const std::exception& e) {
        std::cerr << "kv350-boardsim: " << e.what() << '\n';
        if (tree) tree->removeAll();
        return 1;
    }
    if (tree) {
        tree->removeAll();
        std::error_code ec;
        if (createdRoot) fs::remove(*cl.root, ec);
    }
    return 0;
}
