// The block protocol: request frames byte for byte, its waits, and every way a
// reply can fail, against exact bytes on a bare line and against the board
// simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <numeric>

#include "LinkFixtures.h"
#include "link/PagerLink.h"

namespace kv350 {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// The identifier every frame opens with. It is ten bytes, so in the checks below offset 10 is the
// group, 11 the direction, 12 the length, and the payload starts at 13.
const Bytes kId = {'Q', 'Z', '-', '-', '-', 'K', 'V', '3', '5', '0'};

// Puts the identifier in front of a frame's tail, so each expected request is written from the
// group byte on.
Bytes withId(const Bytes& tail) {
    Bytes b = kId;
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

// A bare line: the test writes the board's side itself.
class PagerLinkLineTest : public ::testing::Test {
protected:
    // Opens the line's slave as COM33 at 9600 baud. Each test therefore starts on an open port,
    // and Close() is the only way to get a closed one.
    void SetUp() override { port.Configure(9600, "COM33", 1); }

    test::RawLine line;
    // Member order matters: the port is built on the line's dev root and the link on the port, in
    // the order they are declared.
    TCommPort port{line.devRoot()};
    PagerLink link{port};
    test::WaitRecorder waits;
    // The destination starts all zero, so any byte that a failed exchange wrote would show up as
    // nonzero.
    std::array<std::uint8_t, 1536> memory{};
};

// Worked request: group 0x33, direction 0x52, length 3, address 0x0420 = 1056, count 0x80 = 128,
// then the sum 0x33+0x52+0x03+0x04+0x20+0x80 = 0x012C. With nobody answering, the read waits its
// 280 ms reply delay once and then polls 101 times at 1 ms, 102 waits in all.
TEST_F(PagerLinkLineTest, ReadRequestIsTheWorkedExampleAndASilentBoardFailsAfterThePolls) {
    EXPECT_FALSE(link.ReadBlock(memory, 1056, 128));
    EXPECT_EQ(line.received(100, std::chrono::milliseconds(200)),
              withId({0x33, 0x52, 0x03, 0x04, 0x20, 0x80, 0x01, 0x2C}));
    EXPECT_EQ(waits.count(280'000), 1);
    EXPECT_EQ(waits.count(1'000), 101);
    EXPECT_EQ(waits.total(), 102);
    EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](auto b) { return b == 0; }));
}

TEST_F(PagerLinkLineTest, WriteRequestCarriesAddressDataAndSum) {
    memory[0x10] = 0xAB;
    memory[0x11] = 0xCD;
    // Length 4 counts two address bytes and two data bytes. A write waits 450 ms before polling,
    // not the 280 ms of a read.
    EXPECT_FALSE(link.WriteBlock(memory, 0x0010, 2));
    // 0x33 + 0x53 + 0x04 + 0x00 + 0x10 + 0xAB + 0xCD = 0x0212
    EXPECT_EQ(line.received(100, std::chrono::milliseconds(200)),
              withId({0x33, 0x53, 0x04, 0x00, 0x10, 0xAB, 0xCD, 0x02, 0x12}));
    EXPECT_EQ(waits.count(450'000), 1);
    EXPECT_EQ(waits.count(1'000), 101);

    std::iota(memory.begin(), memory.end(), 0);
    // A full block gives 10 identifier bytes, group, direction, length 130 (two address bytes plus
    // 128 data), address 0x0400 = 1024, 128 data bytes and 2 sum bytes: 145 bytes.
    EXPECT_FALSE(link.WriteBlock(memory, 1024, 128));
    const Bytes frame = line.received(200, std::chrono::milliseconds(200));
    ASSERT_EQ(frame.size(), 145u);
    EXPECT_EQ(Bytes(frame.begin() + 10, frame.begin() + 15), (Bytes{0x33, 0x53, 130, 0x04, 0x00}));
    // iota set each byte to its index modulo 256, so the payload must equal memory from 1024 on.
    EXPECT_TRUE(std::equal(frame.begin() + 15, frame.begin() + 143, memory.begin() + 1024));
}

// The probe asks group 0x35 with address and count zero, and its sum is 0x35+0x52+0x03 = 0x8A. It
// has no reply delay and polls 101 times at 5 ms, so it sleeps at least 505 ms in real time.
TEST_F(PagerLinkLineTest, SilentProbeGivesUpAfterAboutHalfASecond) {
    const auto start = Clock::now();
    EXPECT_FALSE(link.ProbeBoard());
    const auto took = Clock::now() - start;
    EXPECT_EQ(line.received(100, std::chrono::milliseconds(200)),
              withId({0x35, 0x52, 0x03, 0x00, 0x00, 0x00, 0x00, 0x8A}));
    EXPECT_EQ(waits.count(5'000), 101);
    EXPECT_EQ(waits.total(), 101) << "no delay before the polls";
    EXPECT_GE(took, std::chrono::milliseconds(505));
    EXPECT_LT(took, std::chrono::seconds(5));
}

TEST_F(PagerLinkLineTest, NoiseWithoutTheSyncCharacterFailsAtOnceAndIsConsumed) {
    // Twenty 0x55 bytes hold no 'Q', the identifier's first byte. The link gives up before its
    // polls run out, and the noise does not stay queued for the next exchange.
    line.answerNext(18, Bytes(20, 0x55));
    EXPECT_FALSE(link.ProbeBoard());
    EXPECT_LT(waits.count(5'000), 101) << "failed without waiting out the polls";
    EXPECT_EQ(port.BytesWaiting(), 0u);

    waits.clear();
    line.answerNext(18, Bytes(20, 0x55));
    EXPECT_FALSE(link.ReadBlock(memory, 0, 4));
    // A 4-byte read reply is 10+3+4+2 = 19 bytes, fewer than the 20 queued, so the first check
    // already has enough to judge.
    EXPECT_EQ(waits.count(1'000), 0) << "enough bytes were there at the first check";
    EXPECT_EQ(port.BytesWaiting(), 0u);
}

// Reply bytes sent right after the request, as a board that answers within
// the reply delay would have them queued.
struct ReplyCase {
    const char* name;
    Bytes queued;
    bool ok;
};

// Appends the sum of the bytes from offset 10 on.
Bytes withSum(Bytes frame) {
    // The sum covers group, direction, length and payload, and its high byte goes first, as in the
    // board's frames.
    unsigned sum = 0;
    for (std::size_t i = 10; i < frame.size(); ++i) sum += frame[i];
    frame.push_back(std::uint8_t(sum >> 8));
    frame.push_back(std::uint8_t(sum));
    return frame;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(PagerLinkLineTest, ReadRepliesAreJudgedByTheirChecksumAlone) {
    Bytes data(16);
    std::iota(data.begin(), data.end(), std::uint8_t(0xA0));
    // 10 identifier bytes, 3 header bytes, 16 data bytes and 2 sum bytes make 31 bytes. Offset 13
    // is the first data byte.
    const Bytes reply = test::boardFrame('3', 'R', data);
    Bytes wrongByte = reply;
    // Flips the low bit of the sixth data byte. This breaks the sum but keeps the frame's size.
    wrongByte[13 + 5] ^= 0x01;
    // Identifier (after its first character), group, direction and length
    // are not examined.
    const Bytes foreignHeader =
        withSum(concat({'Q', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', '9', 'W', 0}, data));

    // A 'Q' among the stray bytes is taken as the start of the frame, so the real reply behind it
    // no longer checks out. Fourteen bytes are too few to be judged at all.
    const ReplyCase cases[] = {
        {"exact reply", reply, true},
        {"reply and one byte more", concat(reply, {0x00}), true},
        {"stray bytes before it", concat({0x00, 0xFF, 0x13, 0x0D, 0x0A}, reply), true},
        {"header not examined", foreignHeader, true},
        {"one data byte wrong", wrongByte, false},
        {"sync character among the stray bytes", concat({0x01, 'Q', 0x02}, reply), false},
        {"fewer than 15 bytes", Bytes(reply.begin(), reply.begin() + 14), false},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        memory.fill(0);
        waits.clear();
        // Eighteen bytes is the size of a read request, so the board's side replies only once the
        // link's request has fully gone out.
        line.answerNext(18, c.queued);
        EXPECT_EQ(link.ReadBlock(memory, 256, 16), c.ok);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(memory[256 + i], c.ok ? data[i] : 0);
        // The data bytes 0xA0 to 0xAF contain no zero. A success therefore leaves 1536 - 16 = 1520
        // zeros, and a failure leaves all 1536.
        EXPECT_EQ(std::count(memory.begin(), memory.end(), 0), c.ok ? 1536 - 16 : 1536)
            << "nothing outside the block";
        if (c.ok) {
            EXPECT_EQ(waits.count(1'000), 0) << "a whole reply is not waited for";
        }
    }
}

TEST_F(PagerLinkLineTest, AReplyCutShortIsWaitedForOnlyAsLongAsTheWireAndTheAdapterNeed) {
    // 20 of 31 bytes are queued, so 11 are missing. The link may wait at most the adapter latency
    // plus 11 bytes' wire time, with 1 to 2 ms of slack, and not its whole poll window.
    const Bytes reply = test::boardFrame('3', 'R', Bytes(16, 0x42));  // 31 bytes
    // 20 queued: the sync character and 19 of the 30 examined bytes after it.
    line.answerNext(18, Bytes(reply.begin(), reply.begin() + 20));
    EXPECT_FALSE(link.ReadBlock(memory, 256, 16));
    const std::int64_t missingWireUs = 11 * PagerLink::kByteWireTimeNs / 1000;
    const std::int64_t waited = waits.sum(1'000);
    EXPECT_GE(waited, PagerLink::kAdapterLatencyUs - 2'000);
    EXPECT_LE(waited, PagerLink::kAdapterLatencyUs + missingWireUs + 1'000);
    EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](auto b) { return b == 0; }));
}

// A reply that came after its request's poll window stays queued; it must not
// answer the next request, which the board leaves unanswered.
TEST(PagerLinkBoard, ALateReplyNeverAnswersTheNextRequest) {
    enum class Exchange { Probe, Read, Write };
    for (const Exchange exchange : {Exchange::Probe, Exchange::Read, Exchange::Write}) {
        SCOPED_TRACE(int(exchange));
        test::FakeAdapters adapters;
        sim::SimulatorOptions options;
        options.trailingByte = true;
        options.lateReplyAt = 0;
        options.lateReplyBy = std::chrono::milliseconds(700);  // past every poll window
        options.silence = true;
        options.faultsFrom = 1;
        sim::BoardSimulator& board = adapters.plug("ttyUSB0", options);
        TCommPort port(adapters.devRoot());
        port.Configure(9600, "COM33", 1);
        PagerLink link(port);
        std::array<std::uint8_t, 1536> scratch{};
        auto exchangeOnce = [&] {
            switch (exchange) {
                case Exchange::Probe:
                    return link.ProbeBoard();
                case Exchange::Read:
                    return link.ReadBlock(scratch, 0, 128);
                case Exchange::Write:
                    return link.WriteBlock(scratch, 0, 128);
            }
            return false;
        };
        // The first exchange's poll window closes before the board sends its reply 700 ms later.
        EXPECT_FALSE(exchangeOnce()) << "the reply came too late";
        const auto until = Clock::now() + std::chrono::seconds(10);
        // Polls in 5 ms steps, for up to 10 s, until the board has sent a reply and its bytes are
        // queued at the port. No recorder is installed here, so these are real sleeps.
        while ((board.repliesSent() < 1 || port.BytesWaiting() == 0) && Clock::now() < until)
            PagerLink::DelayMicroseconds(5'000);
        ASSERT_GT(port.BytesWaiting(), 0u) << "the late reply never arrived";
        // The board leaves the second request unanswered, so the only bytes available are the
        // stale reply, and they must be refused.
        EXPECT_FALSE(exchangeOnce()) << "the stale reply was taken as the answer";
        EXPECT_TRUE(std::all_of(scratch.begin(), scratch.end(), [](auto b) { return b == 0; }));
    }
}

// A one-byte write at 0 is answered by an 'S' frame with payload 0x06. Payload 0x15 or group '5'
// fails. A probe needs group '5', direction 'R' and exactly two payload bytes, and its 0xFF 0xFF
// sum is accepted because it is not examined.
TEST_F(PagerLinkLineTest, OnlyTheExactAcknowledgementAndProbeReplyCount) {
    const struct {
        const char* name;
        bool probe;
        Bytes queued;
        bool ok;
    } cases[] = {
        {"acknowledgement", false, test::boardFrame('3', 'S', {0x06}), true},
        {"negative acknowledgement", false, test::boardFrame('3', 'S', {0x15}), false},
        {"acknowledgement of another group", false, test::boardFrame('5', 'S', {0x06}), false},
        {"probe reply", true, test::boardFrame('5', 'R', {0x12, 0x34}), true},
        {"probe reply with a wrong sum", true, withId({0x35, 0x52, 0x02, 0x12, 0x34, 0xFF, 0xFF}),
         true},
        {"probe reply of another group", true, test::boardFrame('3', 'R', {0x12, 0x34}), false},
        {"probe reply of another length", true, test::boardFrame('5', 'R', {0x12, 0x34, 0x56}),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        line.answerNext(18, c.queued);
        EXPECT_EQ(c.probe ? link.ProbeBoard() : link.WriteBlock(memory, 0, 1), c.ok);
    }
}

TEST_F(PagerLinkLineTest, AClosedPortSendsNothingAndStillWaitsItsDelay) {
    // With the port closed, every call below must fail without a byte reaching the line.
    port.Close();
    const Bytes frame(18, 0x51);
    EXPECT_FALSE(link.SendFrame(frame.data(), 18));
    EXPECT_FALSE(link.ReadBlock(memory, 0, 128));
    EXPECT_FALSE(link.WriteBlock(memory, 0, 128));
    // The read and the write still wait their 280 ms and 450 ms reply delays but skip their polls,
    // so the total is exactly 2.
    EXPECT_EQ(waits.count(280'000), 1);
    EXPECT_EQ(waits.count(450'000), 1);
    EXPECT_EQ(waits.total(), 2) << "no polling on a closed port";
    std::array<std::uint8_t, 32> buf{};
    EXPECT_FALSE(link.ReceiveFrame(buf, 16, 2));
    EXPECT_TRUE(line.received(1, std::chrono::milliseconds(50)).empty());
    // Unlike the other calls, the probe throws on a closed port instead of returning false.
    EXPECT_THROW(link.ProbeBoard(), ECommError) << "the probe needs an open port";
}

TEST_F(PagerLinkLineTest, BlocksThatDoNotFitAreRefusedUnsent) {
    // 1500 + 128 = 1628 runs past the 1536 bytes, and for the write 1409 + 128 = 1537 is one byte
    // past. Each refusal happens before any send or wait.
    EXPECT_FALSE(link.ReadBlock(memory, 1500, 128)) << "past the destination";
    EXPECT_FALSE(link.ReadBlock(memory, 0, 129)) << "more than a frame holds";
    EXPECT_FALSE(link.ReadBlock(memory, 0, 0));
    EXPECT_FALSE(link.WriteBlock(memory, 1409, 128));
    EXPECT_EQ(waits.total(), 0);
    EXPECT_TRUE(line.received(1, std::chrono::milliseconds(50)).empty());
}

// The board simulator with each of its behaviours, one exchange of each kind.
struct BoardCase {
    const char* name;
    void (*setUp)(sim::SimulatorOptions&);
    bool readOk;
    bool writeOk;
    bool probeOk;
    bool stores;  // the write reaches pager memory
};

class PagerLinkBoardTest : public ::testing::TestWithParam<BoardCase> {};

TEST_P(PagerLinkBoardTest, ExchangesWithTheBoard) {
    const BoardCase& c = GetParam();
    test::FakeAdapters adapters;
    sim::SimulatorOptions options;
    c.setUp(options);
    // Every behaviour gets a fresh tree and board, plugged in as ttyUSB0, which the port opens as
    // COM33.
    sim::BoardSimulator& board = adapters.plug("ttyUSB0", options);
    TCommPort port(adapters.devRoot());
    port.Configure(9600, "COM33", 1);
    PagerLink link(port);

    std::array<std::uint8_t, 1536> scratch{};
    // Snapshot taken before any exchange. It is the reference both for the read and for the
    // regions the write must leave alone.
    const sim::PagerMemory before = board.memory();
    EXPECT_EQ(link.ReadBlock(scratch, 1056, 128), c.readOk);
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        const bool inBlock = i >= 1056 && i < 1184;
        // Only bytes 1056 to 1183 may change, and only when the read succeeds.
        ASSERT_EQ(scratch[i], inBlock && c.readOk ? before[i] : 0) << "byte " << i;
    }
    if (c.readOk) {
        // The block at 1056 of the board's memory begins with the text KV350.
        EXPECT_EQ(std::memcmp(&scratch[1056], "KV350", 5), 0);
    }

    std::array<std::uint8_t, 1152> plug{};
    // Each byte is i * 7 cut to 8 bits, so the written block 512 to 639 differs from the board's
    // own contents.
    for (std::size_t i = 0; i < plug.size(); ++i) plug[i] = std::uint8_t(i * 7);
    EXPECT_EQ(link.WriteBlock(plug, 512, 128), c.writeOk);
    const sim::PagerMemory after = board.memory();
    const bool stored = std::equal(plug.begin() + 512, plug.begin() + 640, after.begin() + 512);
    // With bad-checksum the write reports failure yet is stored. With refuse-write and silence
    // nothing is stored.
    EXPECT_EQ(stored, c.stores);
    // Memory before and after the written block stays as it was, in every case.
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 512, before.begin()));
    EXPECT_TRUE(std::equal(after.begin() + 640, after.end(), before.begin() + 640));

    EXPECT_EQ(link.ProbeBoard(), c.probeOk);
}

INSTANTIATE_TEST_SUITE_P(
    Behaviours, PagerLinkBoardTest,
    ::testing::Values(
        BoardCase{"plain", [](sim::SimulatorOptions&) {}, true, true, true, true},
        BoardCase{"trailing-byte", [](sim::SimulatorOptions& o) { o.trailingByte = true; }, true,
                  true, true, true},
        BoardCase{"noise-before", [](sim::SimulatorOptions& o) { o.noiseBefore = true; }, true,
                  true, true, true},
        // The probe reply's sum is not examined.
        BoardCase{"bad-checksum", [](sim::SimulatorOptions& o) { o.badChecksum = true; }, false,
                  false, true, true},
        BoardCase{"refuse-write", [](sim::SimulatorOptions& o) { o.refuseWrite = true; }, true,
                  false, true, false},
        BoardCase{"silence", [](sim::SimulatorOptions& o) { o.silence = true; }, false, false,
                  false, false},
        // A USB adapter hands the bytes over in bursts. A read reply that the
        // board sends a little late is still coming in, burst by burst, when
        // it is looked at 280 ms after the request.
        BoardCase{"usb-bursts-reply-under-way",
                  [](sim::SimulatorOptions& o) {
                      // The reply starts 230 ms late and comes in bursts, so it is still
                      // incomplete when the 280 ms delay ends, and the link must poll for the
                      // rest.
                      o.bursts = sim::Bursts{8, std::chrono::milliseconds(16)};
                      o.pace = true;
                      o.lateReplyAt = 0;
                      o.lateReplyBy = std::chrono::milliseconds(230);
                  },
                  true, true, true, true},
        BoardCase{"usb-latency-timer-reply-under-way-trailing-byte",
                  [](sim::SimulatorOptions& o) {
                      // Longer bursts, a 265 ms late start and an extra trailing byte: the read
                      // must wait out the rest and still ignore the extra byte.
                      o.bursts = sim::Bursts{62, std::chrono::milliseconds(30)};
                      o.trailingByte = true;
                      o.lateReplyAt = 0;
                      o.lateReplyBy = std::chrono::milliseconds(265);
                  },
                  true, true, true, true}),
    [](const auto& info) {
        std::string name = info.param.name;
        // gtest names allow no '-', so the case names swap it for '_'.
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(PagerLinkBoard, PortErrorsPassThrough) {
    test::FakeAdapters adapters;
    adapters.plug("ttyUSB0");
    TCommPort port(adapters.devRoot());
    port.Configure(9600, "COM33", 1);
    PagerLink link(port);
    std::array<std::uint8_t, 1536> scratch{};
    // The first read succeeds, so the later failure comes from the unplug alone.
    ASSERT_TRUE(link.ReadBlock(scratch, 0, 128));

    // The first call on the gone device raises: emptying the receive queue
    // before the request.
    adapters.unplug("ttyUSB0");
    try {
        link.ReadBlock(scratch, 128, 128);
        FAIL() << "no ECommError";
    } catch (const ECommError& e) {
        // The port's exception reaches the caller with its code 12 rather than being turned into a
        // false result.
        EXPECT_EQ(e.code, 12);
    }
}

}  // namespace
}  // namespace kv350
