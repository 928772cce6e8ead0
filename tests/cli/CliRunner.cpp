/*
 * Runs the program in a forked child. Its stdin comes from /dev/null, its stdout goes to a file in
 * a fresh temporary directory, and its stderr goes to another file there or to a pseudo-terminal.
 * The parent polls every 5 ms until the child exits or the deadline passes. The terminal is
 * drained while the child runs, because a pseudo-terminal nobody reads can fill and stall its
 * writer. The files are read after the child ends, before the temporary directory goes away with
 * runCli's return.
 */
#include "CliRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TempDir.h"

extern char** environ;

namespace kv350::test {
namespace {

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void drain(int fd, std::string& into) {
    char chunk[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // A zero timeout makes poll return at once: when nothing is ready, the drain ends, so the
        // caller's wait loop never blocks here.
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // An error or end of file also ends the drain.
        if (n <= 0) return;
        into.append(chunk, std::size_t(n));
    }
}

}  // namespace

CliRun runCli(const std::vector<std::string>& args, const CliSetup& setup) {
    TempDir outputs;
    const std::string outPath = (outputs / "out").string();
    const std::string errPath = (outputs / "err").string();

    // Everything the child needs is prepared before the fork: the simulator's
    // thread runs in this process, so the child may only exec.
    std::vector<std::string> argStrings = {KV350_CLI};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    // The test's own environment passes through, except for the names that setup overrides; those
    // are appended below with their new values, so each name appears once.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!setup.environment.count(entry.substr(0, entry.find('=')))) envStrings.push_back(entry);
    }
    for (const auto& [name, value] : setup.environment) envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string directory = setup.directory.string();

    int master = -1;
    int slave = -1;
    // Without a terminal, master and slave stay -1, and every later branch uses the err file
    // instead.
    if (setup.stderrIsTerminal && ::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err =
            slave >= 0 ? slave : ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = ::open("/dev/null", O_RDONLY);
        // Exit status 126 marks a failed setup in the child, and 127 below marks a failed exec.
        if (out < 0 || err < 0 || in < 0 || ::chdir(directory.c_str()) != 0) ::_exit(126);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // The parent closes its copy of the slave, leaving the child's as the only one.
    if (slave >= 0) ::close(slave);

    CliRun run;
    std::string terminal;
    const auto deadline = std::chrono::steady_clock::now() + setup.deadline;
    int status = 0;
    for (;;) {
        if (master >= 0) drain(master, terminal);
        // With WNOHANG a child still running gives 0, and the loop goes on.
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // Marks the killed run; the check below turns any such status into CliRun's -1.
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (master >= 0) {
        drain(master, terminal);
        ::close(master);
    }
    // A child ended by a signal also reports -1.
    run.status = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = contentOf(outPath);
    // With a terminal, err is what was drained from the master; the err file is never created
    // then.
    run.err = master >= 0 ? terminal : contentOf(errPath);
    return run;
}

}  // namespace kv350::test
