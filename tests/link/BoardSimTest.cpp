// The board simulator itself: its options, what it records, its pace and its
// hang-up, and the kv350-boardsim program with a tree of its own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "CommandLine.h"
#include "LinkFixtures.h"
#include "codeplug/DefaultTables.h"
#include "link/PagerLink.h"
#include "platform/DeviceList.h"

// environ is handed to posix_spawn so the child inherits the test's environment.
extern char** environ;

namespace kv350 {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Reads a text file line by line; a file that cannot be opened gives an empty vector.
std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Waits up to five seconds for `condition`.
bool eventually(const std::function<bool()>& condition) {
    // Polls every 5 ms until the deadline, then checks once more, so a condition that turns true
    // at the last moment still counts.
    for (const auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// --image loads the file into the start of the pager memory. Bytes past offset 1151 stay 0xFF, as
// memory[1151] from the file and memory[1152] show.
TEST(BoardSimCommandLine, ParsesEveryOption) {
    test::TempDir dir;
    Image image{};
    image[0] = 0x42;
    test::writeBytes(dir / "pager.tbl", Bytes(image.begin(), image.end()));

    const sim::CommandLine cl =
        sim::parseCommandLine({"--root",        "/tmp/r",
                               "--image",       (dir / "pager.tbl").string(),
                               "--dump",        "d.bin",
                               "--log",         "l.txt",
                               "--pace",        "--trailing-byte",
                               "--fault",       "noise-before",
                               "--fault",       "hangup-after=3",
                               "--fault",       "refuse-write",
                               "--faults-from", "2",
                               "--bursts",      "8,16",
                               "--late-reply",  "4,420",
                               "--product",     "USB to COM Cable"});
    EXPECT_EQ(cl.root, fs::path("/tmp/r"));
    EXPECT_EQ(cl.options.memory[0], 0x42);
    EXPECT_EQ(cl.options.memory[1151], 0x00);
    EXPECT_EQ(cl.options.memory[1152], 0xFF);
    EXPECT_EQ(cl.options.dumpFile, fs::path("d.bin"));
    EXPECT_EQ(cl.options.logFile, fs::path("l.txt"));
    EXPECT_TRUE(cl.options.pace && cl.options.trailingByte);
    EXPECT_TRUE(cl.options.noiseBefore && cl.options.refuseWrite);
    EXPECT_EQ(cl.options.hangUpAfter, 3);
    EXPECT_EQ(cl.options.faultsFrom, 2);
    EXPECT_FALSE(cl.options.silence || cl.options.badChecksum || cl.options.otherModel);
    ASSERT_TRUE(cl.options.bursts);
    EXPECT_EQ(cl.options.bursts->bytes, 8);
    EXPECT_EQ(cl.options.bursts->latency, std::chrono::milliseconds(16));
    EXPECT_EQ(cl.options.lateReplyAt, 4);
    EXPECT_EQ(cl.options.lateReplyBy, std::chrono::milliseconds(420));
    EXPECT_EQ(cl.options.adapterProduct, "USB to COM Cable");
    // Without --product the adapter name defaults to "USB-Serial Controller".
    EXPECT_EQ(sim::parseCommandLine({}).options.adapterProduct, "USB-Serial Controller");

    EXPECT_EQ(sim::parseCommandLine({"--root", "r", "--env-file", "r.env"}).envFile,
              fs::path("r.env"));

    // --erased gives memory that is 0xFF throughout.
    const sim::PagerMemory erased = sim::parseCommandLine({"--erased"}).options.memory;
    EXPECT_TRUE(std::all_of(erased.begin(), erased.end(), [](auto b) { return b == 0xFF; }));
    EXPECT_TRUE(sim::parseCommandLine({"--help"}).help);
}

TEST(BoardSimCommandLine, RefusesWhatItCannotDo) {
    test::TempDir dir;
    test::writeBytes(dir / "short.tbl", Bytes(100, 0));
    // Each case must throw invalid_argument. The cases cover an unknown option, options missing
    // their value, malformed or negative numbers, a burst size of zero, a unit suffix on a
    // latency, an empty first number, a missing or short image, and --env-file without --root.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--root"},
        {"--fault", "loud"},
        {"--fault", "hangup-after="},
        {"--fault", "hangup-after=x"},
        {"--fault", "hangup-after=-1"},
        {"--faults-from", "x"},
        {"--faults-from", "-2"},
        {"--bursts", "8"},
        {"--bursts", "0,16"},
        {"--bursts", "8,-1"},
        {"--bursts", "8,16ms"},
        {"--late-reply", ",420"},
        {"--product"},
        {"--image", (dir / "missing.tbl").string()},
        {"--image", (dir / "short.tbl").string()},
        {"--image", (dir / "short.tbl").string(), "--erased"},
        {"--env-file", (dir / "board.env").string()},
    };
    // The streamed first and last arguments name the failing case.
    for (const auto& args : cases)
        EXPECT_THROW(sim::parseCommandLine(args), std::invalid_argument)
            << args[0] << " " << args.back();
}

// The default pager memory is a stamped CodePlug image followed by 0xFF to the end of the memory.
TEST(BoardSim, HoldsTheStampedDefaultImageAndFFBeyond) {
    CodePlug plug;
    plug.StampIdentity();
    const sim::PagerMemory m = sim::defaultPagerMemory();
    EXPECT_TRUE(std::equal(plug.image().begin(), plug.image().end(), m.begin()));
    EXPECT_EQ(std::memcmp(&m[1056], "KV350", 5), 0);
    EXPECT_TRUE(std::all_of(m.begin() + 1152, m.end(), [](auto b) { return b == 0xFF; }));
}

class BoardSimLinkTest : public ::testing::Test {
protected:
    // Plugs a simulated adapter as ttyUSB0 and configures the port at 9600 baud as COM33. The
    // returned board reference lets a test inspect what the simulator saw.
    sim::BoardSimulator& plug(sim::SimulatorOptions options = {}) {
        sim::BoardSimulator& board = adapters.plug("ttyUSB0", std::move(options));
        port.Configure(9600, "COM33", 1);
        return board;
    }

    // Declaration order sets construction order: port needs adapters.devRoot(), and link needs
    // port, so these members must stay in this order.
    test::FakeAdapters adapters;
    TCommPort port{adapters.devRoot()};
    PagerLink link{port};
    // Large enough for reads at offset 1024 of 128 bytes, as the other-model test makes.
    std::array<std::uint8_t, 1536> scratch{};
};

TEST_F(BoardSimLinkTest, LogsEachFrameAndDumpsMemoryAfterEachWrite) {
    sim::SimulatorOptions options;
    options.logFile = adapters.dir() / "board.log";
    options.dumpFile = adapters.dir() / "pager.bin";
    sim::BoardSimulator& board = plug(options);

    // The log records each received frame as an "in" line and each reply as an "out" line in hex.
    // A probe writes no dump.
    ASSERT_TRUE(link.ProbeBoard());
    EXPECT_EQ(
        lines(options.logFile),
        (std::vector<std::string>{"in   51 5A 2D 2D 2D 4B 56 33 35 30 35 52 03 00 00 00 00 8A",
                                  "out  51 5A 2D 2D 2D 4B 56 33 35 30 35 52 02 01 00 00 8A"}));
    EXPECT_FALSE(fs::exists(options.dumpFile)) << "nothing written yet";

    // Only bytes 128 to 255 of source are sent, so dump[256] keeps its default value.
    std::array<std::uint8_t, 1152> source{};
    source.fill(0x5A);
    ASSERT_TRUE(link.WriteBlock(source, 128, 128));
    // After the write the dump holds all 1152 bytes of board memory, and the log has grown by one
    // frame and its reply, to four lines.
    const Bytes dump = test::readBytes(options.dumpFile);
    ASSERT_EQ(dump.size(), 1152u);
    const sim::PagerMemory memory = board.memory();
    EXPECT_TRUE(std::equal(dump.begin(), dump.end(), memory.begin()));
    EXPECT_EQ(dump[128], 0x5A);
    EXPECT_EQ(dump[255], 0x5A);
    EXPECT_EQ(dump[256], sim::defaultPagerMemory()[256]);
    // The dump is replaced without leaving its .tmp file behind.
    EXPECT_FALSE(fs::exists(options.dumpFile.string() + ".tmp"));
    EXPECT_EQ(lines(options.logFile).size(), 4u);
}

TEST_F(BoardSimLinkTest, PacedBytesTakeTheirWireTime) {
    sim::SimulatorOptions options;
    options.pace = true;
    plug(options);
    const Bytes probe = {'Q', 'Z',  '-',  '-',  '-', 'K', 'V', '3', '5',
                         '0', 0x35, 0x52, 0x03, 0,   0,   0,   0,   0x8A};
    const auto start = Clock::now();
    port.Write(probe.data(), int(probe.size()));
    Bytes reply;
    // Reads in a loop because paced bytes arrive a few at a time; the five-second bound keeps a
    // lost reply from hanging the test.
    while (reply.size() < 17 && Clock::now() - start < std::chrono::seconds(5)) {
        std::uint8_t buf[17];
        const int n = port.Read(buf, unsigned(17 - reply.size()));
        reply.insert(reply.end(), buf, buf + n);
    }
    const auto took = Clock::now() - start;
    ASSERT_EQ(reply.size(), 17u);
    // 18 bytes in and 17 out, 10 bits each at 9600 baud.
    EXPECT_GE(took, 35 * sim::BoardSimulator::kByteTime);
}

// Bursts as a USB adapter hands bytes over: full ones at once, the rest of a
// reply when the latency timer runs out. The late reply comes no earlier than
// asked. (Lower bounds only: a busy machine can make anything later.)
TEST_F(BoardSimLinkTest, HandsRepliesOverInBurstsAndOneReplyLate) {
    // Bursts hand over 8 bytes at once, and a partial burst waits 300 ms. lateReplyAt = 1 delays
    // the reply after the first one sent by 400 ms.
    sim::SimulatorOptions options;
    options.bursts = sim::Bursts{8, std::chrono::milliseconds(300)};
    options.lateReplyAt = 1;
    options.lateReplyBy = std::chrono::milliseconds(400);
    sim::BoardSimulator& board = plug(options);
    // Polls BytesWaiting every millisecond for up to ten seconds and returns the count seen, so a
    // shortfall shows in the expectation.
    auto waitForQueued = [&](unsigned count) {
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (port.BytesWaiting() < count && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return port.BytesWaiting();
    };

    // A 20-byte read is answered by 35 bytes: four full bursts, then three.
    Bytes request = {'Q', 'Z', '-',  '-',  '-',  'K',  'V',  '3',
                     '5', '0', 0x33, 0x52, 0x03, 0x00, 0x00, 20};
    // The trailing two bytes are this sum, high byte first: 0x33 + 0x52 + 0x03 + 20 = 0x9C, sent
    // as 0x00, 0x9C.
    const unsigned sum = 0x33 + 0x52 + 0x03 + 20;
    request.push_back(std::uint8_t(sum >> 8));
    request.push_back(std::uint8_t(sum));
    auto start = Clock::now();
    port.Write(request.data(), int(request.size()));
    // 32 bytes are four full bursts of 8, handed over at once; the last three wait for the 300 ms
    // timer.
    EXPECT_EQ(waitForQueued(32), 32u) << "the full bursts, and not yet the rest";
    EXPECT_EQ(waitForQueued(35), 35u);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(board.repliesSent(), 1);

    // Purge drops the first reply, so the second count starts from zero.
    port.Purge();
    // The second reply is held 400 ms and its last three bytes another 300 ms, so at least 700 ms
    // pass.
    start = Clock::now();
    port.Write(request.data(), int(request.size()));
    EXPECT_EQ(waitForQueued(35), 35u);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(700)) << "late, then the timer";
}

// hangUpAfter = 2 lets the board answer two frames. The third frame makes it hang up and call
// onHangUp, and the port then throws ECommError.
TEST_F(BoardSimLinkTest, HangsUpAfterTheGivenNumberOfFrames) {
    sim::SimulatorOptions options;
    options.hangUpAfter = 2;
    bool told = false;
    options.onHangUp = [&told] { told = true; };
    sim::BoardSimulator& board = plug(options);
    EXPECT_TRUE(link.ProbeBoard());
    EXPECT_TRUE(link.ReadBlock(scratch, 0, 128));
    EXPECT_FALSE(board.hungUp());

    const Bytes probe = {'Q', 'Z',  '-',  '-',  '-', 'K', 'V', '3', '5',
                         '0', 0x35, 0x52, 0x03, 0,   0,   0,   0,   0x8A};
    port.Write(probe.data(), int(probe.size()));
    // The hang-up happens on the simulator's side, so the test polls for it instead of checking at
    // once.
    ASSERT_TRUE(eventually([&] { return board.hungUp(); }));
    EXPECT_TRUE(told);
    EXPECT_EQ(board.framesReceived(), 3);
    EXPECT_THROW(port.BytesWaiting(), ECommError);
}

// Requests count from zero: the probe is 0, the write is 1, and the second probe is 2. From
// request 2 on, silence applies; refuseWrite is set, but no write reaches that point.
TEST_F(BoardSimLinkTest, FaultsStartAtTheGivenRequest) {
    sim::SimulatorOptions options;
    options.faultsFrom = 2;
    options.refuseWrite = true;
    options.silence = true;
    sim::BoardSimulator& board = plug(options);
    std::array<std::uint8_t, 1152> source{};
    source.fill(0x77);
    EXPECT_TRUE(link.ProbeBoard());
    EXPECT_TRUE(link.WriteBlock(source, 0, 128)) << "request 1 is answered plainly";
    EXPECT_EQ(board.memory()[0], 0x77);
    EXPECT_FALSE(link.ProbeBoard()) << "request 2 meets the silence";
    EXPECT_EQ(board.framesReceived(), 3);

    // setMemory replaces the board's whole memory, here an erased image with one changed byte.
    sim::PagerMemory other = sim::erasedPagerMemory();
    other[1056] = 'X';
    board.setMemory(other);
    EXPECT_EQ(board.memory(), other);
}

// otherModel swaps the five bytes at 1056 for kOtherModel. The bytes read around them, 1024 to
// 1055 and 1061 to 1151, must still equal the defaults.
TEST_F(BoardSimLinkTest, OtherModelChangesOnlyTheModelName) {
    sim::SimulatorOptions options;
    options.otherModel = true;
    plug(options);
    ASSERT_TRUE(link.ReadBlock(scratch, 1024, 128));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&scratch[1056]), 5),
              sim::BoardSimulator::kOtherModel);
    const sim::PagerMemory defaults = sim::defaultPagerMemory();
    EXPECT_TRUE(std::equal(&scratch[1024], &scratch[1056], &defaults[1024]));
    EXPECT_TRUE(std::equal(&scratch[1061], &scratch[1152], &defaults[1061]));
}

// The program as a user starts it: with --root it builds its own tree, the
// program finds it as COM33, and SIGTERM takes the tree away again.
class Child {
public:
    // The pipe is close-on-exec, so only the end duplicated onto the child's stdout survives the
    // spawn. The parent closes its own write end so that read sees end of file once the child
    // exits.
    explicit Child(std::vector<std::string> args) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        std::vector<char*> argv;
        args.insert(args.begin(), KV350_BOARDSIM);
        // a.data() gives the non-const char pointers posix_spawn takes, into strings that outlive
        // the call.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int error =
            posix_spawn(&pid_, KV350_BOARDSIM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
        if (error != 0) throw std::runtime_error("cannot start kv350-boardsim");
    }
    // A child not yet reaped by stop is killed and waited for, so no process outlives the test.
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }

    // The first line the program prints, waiting up to ten seconds.
    std::string firstLine() {
        // Polls in 100 ms steps so the ten-second deadline is rechecked. A read of zero or an
        // error ends the loop early, and text after the first newline is dropped.
        std::string line;
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (line.find('\n') == std::string::npos && Clock::now() < until) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            const ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, std::size_t(n));
        }
        return line.substr(0, line.find('\n'));
    }

    // Signal 0 only checks that the process exists, so this just waits for the child to exit by
    // itself.
    int wait() { return stop(0); }
    // Sends the signal and returns the exit status, or -1 if it did not end
    // within ten seconds.
    int stop(int signal) {
        kill(pid_, signal);
        for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // Clearing pid_ keeps the destructor from signalling a pid that has already been
                // reaped.
                pid_ = -1;
                // A normal exit gives its status; death by a signal gives 128 plus the signal
                // number.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

TEST(BoardSimProgram, RootBuildsATreeTheProgramFindsAndRemovesItOnSignal) {
    // Both SIGTERM and SIGINT must end the program with status 0 and remove its tree; each round
    // uses a fresh directory.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        test::TempDir dir;
        const fs::path root = dir / "board";
        Child child({"--root", root.string(), "--log", (dir / "log").string()});
        const std::string line = child.firstLine();
        const std::string sys = (root / "sys").string(), dev = (root / "dev").string();
        // The first stdout line gives the two environment settings that point at the built sys and
        // dev trees.
        ASSERT_EQ(line, "KV350_SYSFS_ROOT=" + sys + " KV350_DEV_ROOT=" + dev);

        // The built sys tree lists one adapter named as COM33, using the pl2303 service.
        const auto devices = listSerialDevices(sys);
        ASSERT_EQ(devices.size(), 1u);
        EXPECT_EQ(devices[0].friendlyName, "USB-Serial Controller (COM33)");
        EXPECT_EQ(devices[0].service, "pl2303");
        {
            TCommPort port(dev);
            port.Configure(9600, "COM33", 1);
            PagerLink link(port);
            EXPECT_TRUE(link.ProbeBoard());
        }
        EXPECT_EQ(child.stop(signal), 0);
        EXPECT_FALSE(fs::exists(root));
        // The log holds the probe frame and its reply, one line each.
        EXPECT_EQ(lines(dir / "log").size(), 2u);
    }
}

// A script waits for the environment file and starts the program at once: by
// then the tree must lead to a board that answers. The file goes with the
// simulator, so a later wait does not take it for a ready board.
TEST(BoardSimProgram, TheEnvironmentFileAppearsWholeOnceTheBoardAnswers) {
    test::TempDir dir;
    const fs::path root = dir / "board", envFile = dir / "board.env";
    Child child({"--root", root.string(), "--env-file", envFile.string()});
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!fs::exists(envFile) && Clock::now() < until) std::this_thread::yield();
    ASSERT_TRUE(fs::exists(envFile));
    const std::string sys = (root / "sys").string(), dev = (root / "dev").string();
    EXPECT_EQ(lines(envFile), std::vector<std::string>{"KV350_SYSFS_ROOT=" + sys +
                                                       " KV350_DEV_ROOT=" + dev});
    ASSERT_EQ(listSerialDevices(sys).size(), 1u);
    {
        TCommPort port(dev);
        port.Configure(9600, "COM33", 1);
        PagerLink link(port);
        EXPECT_TRUE(link.ProbeBoard());
    }
    EXPECT_EQ(child.firstLine(), "KV350_SYSFS_ROOT=" + sys + " KV350_DEV_ROOT=" + dev)
        << "still printed as before";
    std::vector<fs::path> written;
    // Only the board directory and board.env may be in the test directory.
    for (const auto& entry : fs::directory_iterator(dir.path())) written.push_back(entry.path());
    EXPECT_EQ(written.size(), 2u) << "no temporary file left beside it";

    EXPECT_EQ(child.stop(SIGTERM), 0);
    EXPECT_FALSE(fs::exists(envFile));
    EXPECT_FALSE(fs::exists(root));
}

// A root that already has sys makes the program exit with status 1, leave the directory in place
// and write no environment file.
TEST(BoardSimProgram, LeavesAnExistingTreeAlone) {
    test::TempDir dir;
    fs::create_directories(dir / "sys");
    Child child({"--root", dir.path().string(), "--env-file", (dir / "board.env").string()});
    EXPECT_EQ(child.wait(), 1);
    EXPECT_TRUE(fs::exists(dir / "sys"));
    EXPECT_FALSE(fs::exists(dir / "board.env")) << "no board, no environment";
}

}  // namespace
}  // namespace kv350
