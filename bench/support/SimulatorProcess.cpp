/*
 * Starts the board simulator as a child process and returns only after its first output, so
 * benchmarks begin timing against a board that already answers.
 */
#include "SimulatorProcess.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kv350::bench {

pid_t startSimulator(const std::filesystem::path& root, const std::vector<std::string>& options) {
    std::string program = KV350_BOARDSIM;
    std::string rootOption = "--root";
    std::string rootPath = root.string();
    std::vector<char*> argv = {program.data(), rootOption.data(), rootPath.data()};
    for (const std::string& option : options) argv.push_back(const_cast<char*>(option.c_str()));
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) std::exit(1);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent drops its write end so that, if the child exits without printing, the read below
    // sees end of file instead of blocking forever.
    close(out[1]);
    // The simulator prints its environment line once the board answers.
    char line[512] = {};
    // A single read is enough to learn that the line came; its content is not used.
    if (read(out[0], line, sizeof line - 1) <= 0) {
        std::fprintf(stderr, "the simulator did not start\n");
        std::exit(1);
    }
    close(out[0]);
    return pid;
}

}  // namespace kv350::bench
