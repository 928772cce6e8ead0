// Read, Write, Verify and the quick write end to end: the real serial port and
// protocol over a pseudo-terminal, against the simulated board.
#include <chrono>
#include <cstring>

#include "ProgrammingFixture.h"
#include "codeplug/DefaultTables.h"
#include "codeplug/Records.h"

namespace kv350 {
namespace {
using test::ProgrammingFixture;
using Strings = std::vector<std::string>;

// Faults start at this request: the watch's probe (request 0) is answered, so
// the board is found first.
sim::SimulatorOptions from(int request, sim::SimulatorOptions options) {
    // With the probe at 0, from(7, ...) lets the probe (0), the model read (1) and five blocks (2
    // to 6) through, so the fault first meets the sixth block at request 7.
    options.faultsFrom = request;
    return options;
}
// A board with one fault switched on.
sim::SimulatorOptions fault(bool sim::SimulatorOptions::*kind) {
    // Every other option keeps its default; the member pointer picks the one flag, e.g.
    // fault(&sim::SimulatorOptions::otherModel).
    sim::SimulatorOptions o;
    o.*kind = true;
    return o;
}
// The memory is taken by value, so the change edits a copy of the default (or given) image, and
// the result carries only that memory on otherwise default options.
sim::SimulatorOptions withMemory(const std::function<void(sim::PagerMemory&)>& change,
                                 sim::PagerMemory memory = sim::defaultPagerMemory()) {
    change(memory);
    sim::SimulatorOptions o;
    o.memory = memory;
    return o;
}
void putSerial(sim::PagerMemory& memory, const SerialRecordBytes& record) {
    // The serial record sits at offset 1040 of the pager's memory, just before the model name at
    // 1056 that Write checks.
    std::copy(record.begin(), record.end(), memory.begin() + 1040);
}

// ---- Read

using Read = ProgrammingFixture;

TEST_F(Read, CopiesThePagerAndShowsIt) {
    // Byte 66 is the firmware version shown in tenths, 1066 the variant; 912, 10 and 1151 (the
    // last byte, in the ninth block) only make the image differ from the default, so a Read that
    // copied nothing would be caught.
    connect(withMemory([](sim::PagerMemory& m) {
        m[66] = 12;   // firmware 1.2
        m[1066] = 2;  // SC3
        m[912] = 4;
        m[10] = 0x50;
        m[1151] = 0x5A;
    }));
    operations.Read();
    EXPECT_EQ(plugBytes(), pagerCodePlug());
    EXPECT_EQ(view.messages, Strings{"Read Success!"});
    // After maximum 9 there is one step per 128-byte block; the window is disabled only while the
    // blocks are read, and variant 2 ticks box 1.
    EXPECT_EQ(view.calls,
              (Strings{"firmware ", "serial ", "text  Read Model Name .....", "disabled",
                       "text  Read .....", "maximum 9", "progress 0", "step", "step", "step", "step",
                       "step", "step", "step", "step", "step", "enabled", "progress 0",
                       "message Read Success!", "range", "firmware FW Ver : 1.2", "sc 1", "refresh",
                       "text "}));
    // A successful Read leaves the port open for the next operation.
    EXPECT_TRUE(port.IsOpen());
}

// A board that sends a byte after the checksum answers one model read about
// 420 ms late, after the poll window: that Read fails. The late reply must not
// answer the next Read's first request, which would put every block one
// request out of step and still report success.
TEST_F(Read, AReplyThatCameTooLateIsNotTakenByTheNextRead) {
    sim::SimulatorOptions options = withMemory([](sim::PagerMemory& m) {
        // Bytes below 1040 hold their block's number plus one (block 0 holds 1, block 8 holds 9),
        // so a Read one request out of step would copy a shifted image; the bytes from 1040 on
        // keep their defaults.
        for (std::size_t i = 0; i < kCodePlugSize; ++i)
            if (i < 1040) m[i] = std::uint8_t(i / 128 + 1);  // each block tells its number
    });
    options.trailingByte = true;
    options.lateReplyAt = 1;  // the first Read's model read; request 0 is the watch's probe
    options.lateReplyBy = std::chrono::milliseconds(420);
    connect(options);
    operations.Read();
    EXPECT_EQ(view.messages, Strings{"Read Model Error!"});

    // The technician closes the box; meanwhile the late reply arrives.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Poll every 5 ms, for at most 10 s, until the board has sent its second reply (after the
    // probe's, the late model read's) and those bytes sit unread in the port, so the next Read
    // starts with stale input.
    while ((board().repliesSent() < 2 || port.BytesWaiting() == 0) &&
           std::chrono::steady_clock::now() < until)
        PagerLink::DelayMicroseconds(5'000);
    ASSERT_GT(port.BytesWaiting(), 0u) << "the late reply never arrived";
    view.messages.clear();
    // This Read has to drop the stale bytes before its first request; the full-image comparison
    // below catches any block taken from the reply before it.
    operations.Read();
    EXPECT_EQ(view.messages, Strings{"Read Success!"});
    EXPECT_EQ(plugBytes(), pagerCodePlug());
}

TEST_F(Read, NoScBoxForVariantsZeroAndErased) {
    // The variant byte is set to 0xFF. Because rfind at position 0 is a starts-with test, the loop
    // below fails on any call that begins with "sc ".
    connect(withMemory([](sim::PagerMemory& m) { m[1066] = 0xFF; }));
    operations.Read();
    EXPECT_EQ(view.messages, Strings{"Read Success!"});
    for (const std::string& call : view.calls) EXPECT_NE(call.rfind("sc ", 0), 0u) << call;
}

// One refusal case: name labels the test, options make the board refuse, tail is matched against
// the last calls, and closesPort says whether the operation ends with the port closed.
struct Refusal {
    const char* name;
    sim::SimulatorOptions options;
    Strings tail;  // the calls from the message's neighbourhood to the end
    bool closesPort;
};
// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class ReadRefusal : public ProgrammingFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ReadRefusal, LeavesTheCodePlugAndTheWindowAsTheyWere) {
    connect(GetParam().options);
    // Taken before the Read, so any partial copy into the code plug shows.
    const Image before = plug.image();
    operations.Read();
    EXPECT_EQ(plug.image(), before);
    const Strings& tail = GetParam().tail;
    ASSERT_GE(view.calls.size(), tail.size());
    // Compares only the last tail.size() calls; the long cast gives the iterator arithmetic a
    // signed offset.
    EXPECT_EQ(Strings(view.calls.end() - long(tail.size()), view.calls.end()), tail);
    EXPECT_TRUE(view.windowEnabled);
    EXPECT_EQ(port.IsOpen(), !GetParam().closesPort);
    // A refused Read fills neither the serial nor the firmware field, which the view starts empty.
    EXPECT_EQ(view.serialText, "");
    EXPECT_EQ(view.firmwareText, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRefusal,
    ::testing::Values(
        Refusal{"silent", from(1, fault(&sim::SimulatorOptions::silence)),
                {"text  Read Model Name .....", "message Read Model Error!", "progress 0", "text "},
                false},
        Refusal{"erased", withMemory([](sim::PagerMemory&) {}, sim::erasedPagerMemory()),
                {"message This pager is not KV350 !", "progress 0", "text "}, false},
        Refusal{"other model", fault(&sim::SimulatorOptions::otherModel),
                {"message This pager is not KV350 !", "progress 0", "text "}, false},
        // Probe, model, five good blocks; the sixth reply is damaged.
        Refusal{"sixth block", from(7, fault(&sim::SimulatorOptions::badChecksum)),
                {"step", "step", "step", "step", "step", "enabled", "message Read Error!",
                 "progress 0", "text "},
                false}),
    [](const auto& info) {
        // Test names may not hold spaces, so "other model" becomes other_model.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// ---- Write

using Write = ProgrammingFixture;

TEST_F(Write, ProgramsThePagerWithStampsSerialAndVariantTable) {
    // Write must copy this record from the pager into the code plug, and 31 at byte 66 shows as FW
    // Ver : 3.1.
    const SerialRecordBytes serial = buildSerialRecord("KV3500000042");
    connect(withMemory([&](sim::PagerMemory& m) {
        putSerial(m, serial);
        m[66] = 31;
    }));
    // Capcode 0 is set. Byte 233 lies inside the variant table at 224, so table C must overwrite
    // it. The flag at 992 and the six stamp bytes at 1001 are cleared, so Write has to set them
    // again.
    writeCapcodeValue(plug, 0, 1000001);
    plug[1066] = 1;  // SC2: table C
    plug[233] = 7;
    plug[992] = 0;
    std::memset(&plug[1001], 0, 6);
    operations.Write();
    EXPECT_EQ(view.messages, Strings{"Write Success !"});
    // The stamps, table and serial record reach the pager too, so pager and code plug end equal.
    EXPECT_EQ(pagerCodePlug(), plugBytes());
    EXPECT_EQ(readCapcode(plug, 0).value, 1000001u);
    const auto& tableC = ScVariantTable(1);
    EXPECT_TRUE(std::equal(tableC.begin(), tableC.end(), &plug[224]));
    EXPECT_EQ(plug[992], 1);
    EXPECT_EQ(std::memcmp(&plug[1001], "V1.1.0", 6), 0);
    EXPECT_EQ(std::memcmp(&plug[1056], "KV350", 5), 0);
    EXPECT_TRUE(std::equal(serial.begin(), serial.end(), &plug[1040]));
    EXPECT_EQ(view.serialText, "KV3500000042");
    EXPECT_EQ(view.firmwareText, "FW Ver : 3.1");
    // Each of the nine blocks gives a step followed by processEvents, and the capcode
    // auto-increase comes last, only after success.
    EXPECT_EQ(view.callsFrom("text  Write Now"),
              (Strings{"text  Write Now .....", "step", "events", "step", "events", "step", "events",
                       "step", "events", "step", "events", "step", "events", "step", "events", "step",
                       "events", "step", "events", "enabled", "message Write Success !",
                       "progress 0", "text ", "increase"}));
    EXPECT_TRUE(port.IsOpen());

    // Verify right after the write finds the pager equal to the code plug.
    view.calls.clear();
    operations.Verify();
    EXPECT_EQ(view.messages.back(), "Verify Success!");
    EXPECT_EQ(view.operationText, " Verify .....");
    EXPECT_EQ(view.calls.back(), "message Verify Success!");

    // A changed last byte is found in the ninth block.
    plug[1151] ^= 0x01;
    view.calls.clear();
    operations.Verify();
    EXPECT_EQ(view.messages.back(), "Verify Error!");
    // Eight steps: the first eight blocks match, and the ninth differs and stops the Verify before
    // its step; then the operation text is cleared.
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "step"), 8);
    EXPECT_EQ(view.calls.back(), "text ");
}

TEST_F(Write, AnErasedPagerGetsModelAndPlaceholder) {
    // Write stores "KV350" and the placeholder serial in both pager and code plug when the pager
    // holds neither.
    connect(withMemory([](sim::PagerMemory&) {}, sim::erasedPagerMemory()));
    plug[1066] = 3;  // SC5: table B
    operations.Write();
    EXPECT_EQ(view.messages, Strings{"Write Success !"});
    const auto pager = pagerCodePlug();
    EXPECT_EQ(std::memcmp(&pager[1056], "KV350", 5), 0);
    EXPECT_EQ(std::memcmp(&pager[1040], "Tarn0000000", 11), 0);
    EXPECT_EQ(pager, plugBytes());
    const auto& tableB = ScVariantTable(3);
    EXPECT_TRUE(std::equal(tableB.begin(), tableB.end(), &pager[224]));
    EXPECT_EQ(view.serialText, "Tarn0000000");
    EXPECT_EQ(view.firmwareText, "FW Ver : 25.5");
}

// A record starting with the placeholder counts as none, whatever its sum.
// Records summed either way are genuine: signed (as older programmers stamped
// them) and unsigned (as the quick write does), also with bytes above 0x7F.
TEST_F(Write, SerialRecordsThatAreAccepted) {
    // The placeholder prefix is followed by other bytes and by a sum (0x12 0x34) that nothing
    // computed, so only the prefix can make this record acceptable.
    SerialRecordBytes placeholder{};
    std::memcpy(placeholder.data(), "Tarn0000000XY", 13);
    placeholder[14] = 0x12;
    placeholder[15] = 0x34;
    SerialRecordBytes signedSum = buildSerialRecord(std::string("SN\xC4") + "123456789");
    // Bytes 14 and 15 hold the sum high byte first; overwriting them with the signed sum stamps
    // the record as the older programmers did.
    const std::uint16_t sum = serialChecksumSigned(signedSum);
    signedSum[14] = std::uint8_t(sum >> 8);
    signedSum[15] = std::uint8_t(sum);
    const SerialRecordBytes unsignedSum = buildSerialRecord(std::string("SN\xC4") + "123456789");
    // 0xC4 is above 0x7F, so the signed and unsigned sums differ and the two records really
    // exercise both ways.
    ASSERT_NE(serialChecksumSigned(unsignedSum), storedSerialChecksum(unsignedSum));

    connect(withMemory([&](sim::PagerMemory& m) { putSerial(m, placeholder); }));
    operations.Write();
    // Only the 11 placeholder characters are shown; the XY and the sum are not.
    EXPECT_EQ(view.serialText, "Tarn0000000");
    EXPECT_EQ(std::memcmp(&plug[1040], "Tarn0000000", 11), 0);
    EXPECT_EQ(pagerCodePlug(), plugBytes());

    for (const SerialRecordBytes& record : {signedSum, unsignedSum}) {
        // setMemory swaps the board's memory while it stays connected, so each record is read by a
        // fresh Write without reconnecting.
        board().setMemory(withMemory([&](sim::PagerMemory& m) { putSerial(m, record); }).memory);
        view.messages.clear();
        operations.Write();
        EXPECT_EQ(view.messages, Strings{"Write Success !"});
        EXPECT_TRUE(std::equal(record.begin(), record.end(), &plug[1040]));
        // The literal is split after \xC4 because a hex escape would otherwise swallow the digits
        // that follow it.
        EXPECT_EQ(view.serialText, "SN\xC4" "123456789");
    }
}

class WriteRefusal : public ProgrammingFixture, public ::testing::WithParamInterface<Refusal> {};

// Refusals before the blocks leave the code plug as it was (the serial record
// aside, once it was read) and the pager untouched.
TEST_P(WriteRefusal, StopsWithItsMessage) {
    connect(GetParam().options);
    const Image before = plug.image();
    const auto pagerBefore = pagerCodePlug();
    operations.Write();
    const Strings& tail = GetParam().tail;
    ASSERT_GE(view.calls.size(), tail.size());
    EXPECT_EQ(Strings(view.calls.end() - long(tail.size()), view.calls.end()), tail);
    EXPECT_TRUE(view.windowEnabled);
    EXPECT_EQ(port.IsOpen(), !GetParam().closesPort);
    EXPECT_EQ(pagerCodePlug(), pagerBefore);
    // Only the firmware case fails after the serial record was read into the code plug, so only
    // there may bytes 1040 to 1055 differ; every other byte must be as before.
    const bool serialRead = std::string(GetParam().name) == "firmware";
    for (std::size_t i = 0; i < kCodePlugSize; ++i) {
        const bool serialByte = i >= 1040 && i < 1056;
        if (!(serialRead && serialByte)) {
            EXPECT_EQ(plug[i], before[i]) << "byte " << i;
        }
    }
    // A refused Write never runs the capcode auto-increase.
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "increase"), 0);
}

sim::SimulatorOptions badSerialChecksum() {
    SerialRecordBytes record = buildSerialRecord("AB0000000001");
    // Flips the lowest bit of the stored sum's low byte, so the record no longer matches its sum.
    record[15] ^= 0x01;
    return withMemory([&](sim::PagerMemory& m) { putSerial(m, record); });
}

// Write reads the model (request 1), the serial (2) and the firmware (3) before its blocks. The
// model refusals keep the port open; a failed serial or firmware read closes it and shows its
// message after the operation text is cleared.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteRefusal,
    ::testing::Values(
        Refusal{"model", from(1, fault(&sim::SimulatorOptions::silence)),
                {"message Read Model Name Fail !", "progress 0", "text "}, false},
        Refusal{"other model", fault(&sim::SimulatorOptions::otherModel),
                {"message This pager is not KV350 !", "progress 0", "text "}, false},
        Refusal{"serial", from(2, fault(&sim::SimulatorOptions::silence)),
                {"text  Read Serial No. .....", "progress 0", "text ", "message Read Serial No. Fail !"},
                true},
        Refusal{"checksum", badSerialChecksum(),
                {"text  Read Serial No. .....", "progress 0", "text ",
                 "message Serial No. Checksum Error !"},
                true},
        Refusal{"firmware", from(3, fault(&sim::SimulatorOptions::silence)),
                {"text  Read Firmware Version .....", "progress 0", "text ",
                 "message Read Firmware Version Fail !"},
                true}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(Write, ARefusedBlockEndsTheWriteWithThePagerHalfWritten) {
    // Probe, three reads, two stored blocks; the third is refused.
    connect(from(6, fault(&sim::SimulatorOptions::refuseWrite)));
    writeCapcodeValue(plug, 7, 4242);  // block 7
    plug[0] ^= 0xFF;                   // block 0
    operations.Write();
    EXPECT_EQ(view.callsFrom("message"), Strings{"message Write Error!"});
    EXPECT_EQ(Strings(view.calls.end() - 5, view.calls.end()),
              (Strings{"events", "progress 0", "text ", "enabled", "message Write Error!"}));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(plug[992], 1);  // stamps, contrast and the flag stay in the code plug
    const auto pager = pagerCodePlug();
    EXPECT_EQ(pager[0], plug[0]);
    // Block 0 went out before the refusal and block 7 (holding byte 988) never did, so the pager
    // holds only part of the code plug.
    EXPECT_NE(pager[988], plug[988]);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "increase"), 0);

    // The next operation opens the port again by itself.
    view.calls.clear();
    // Verify finds the half-written pager different, and reopens the port that the failed Write
    // closed.
    operations.Verify();
    EXPECT_EQ(view.messages.back(), "Verify Error!");
    EXPECT_TRUE(port.IsOpen());
}

// ---- Quick write

using QuickWrite = ProgrammingFixture;

TEST_F(QuickWrite, WritesTheCodePlugAsItIs) {
    // Firmware byte 7 shows as FW Ver : 0.7.
    connect(withMemory([](sim::PagerMemory& m) { m[66] = 7; }));
    const SerialRecordBytes record = buildSerialRecord("QW1234567890");
    // The record goes straight into the code plug, where the serial field would put it.
    std::copy(record.begin(), record.end(), plug.range(field::SerialRecord).begin());
    plug[1066] = 1;
    plug[233] = 8;
    std::memset(&plug[1001], 'x', 6);
    plug[992] = 0;
    operations.QuickWrite();
    EXPECT_EQ(view.messages, Strings{"Write Success !"});
    EXPECT_EQ(plug[992], 1);
    EXPECT_EQ(plug[233], 8);  // no variant table, no stamps
    EXPECT_EQ(plug[1001], 'x');
    EXPECT_EQ(pagerCodePlug(), plugBytes());
    EXPECT_EQ(view.firmwareText, "FW Ver : 0.7");
    // The quick write hands the focus back to the serial field and skips both processEvents and
    // the capcode auto-increase.
    EXPECT_EQ(Strings(view.calls.end() - 5, view.calls.end()),
              (Strings{"enabled", "message Write Success !", "progress 0", "focus serial", "text "}));
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "events"), 0);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "increase"), 0);
}

class QuickWriteRefusal : public ProgrammingFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(QuickWriteRefusal, KeepsTheNewSerialRecord) {
    connect(GetParam().options);
    const SerialRecordBytes record = buildSerialRecord("QW1234567890");
    // Whichever step refuses, this record must still be in the code plug afterwards.
    std::copy(record.begin(), record.end(), plug.range(field::SerialRecord).begin());
    operations.QuickWrite();
    const Strings& tail = GetParam().tail;
    ASSERT_GE(view.calls.size(), tail.size());
    EXPECT_EQ(Strings(view.calls.end() - long(tail.size()), view.calls.end()), tail);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), &plug[1040]));
    EXPECT_EQ(port.IsOpen(), !GetParam().closesPort);
    EXPECT_TRUE(view.windowEnabled);
}

// The quick write reads no serial: the model is request 1, the firmware 2 and the first block 3,
// so refusing from request 3 fails the first block.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickWriteRefusal,
    ::testing::Values(
        Refusal{"model", from(1, fault(&sim::SimulatorOptions::silence)),
                {"message Read Model Name Fail !", "progress 0", "text "}, false},
        Refusal{"other_model", fault(&sim::SimulatorOptions::otherModel),
                {"message This pager is not KV350 !", "progress 0", "text "}, false},
        Refusal{"firmware", from(2, fault(&sim::SimulatorOptions::silence)),
                {"progress 0", "text ", "message Read Firmware Version Fail !"}, true},
        Refusal{"write", from(3, fault(&sim::SimulatorOptions::refuseWrite)),
                {"progress 0", "text ", "enabled", "message Write Error!"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Outcomes beyond the message, for callers that act on them

struct Ending {
    const char* name;
    sim::SimulatorOptions options;
    // The operation to run, as a member pointer, so one test covers Read, Write, Verify and
    // QuickWrite.
    void (ProgrammingOperations::*operation)();
    // What lastOutcome() must report after the operation.
    OperationOutcome outcome;
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class OperationEnding : public ProgrammingFixture, public ::testing::WithParamInterface<Ending> {};

TEST_P(OperationEnding, IsTheOutcome) {
    connect(GetParam().options);
    // The flipped byte matters only to Verify; Read overwrites it and Write sends it.
    plug[0] ^= 0xFF;  // a Verify finds the pager different
    (operations.*GetParam().operation)();
    EXPECT_EQ(operations.lastOutcome(), GetParam().outcome);
}

sim::SimulatorOptions hangUpAfter(int requests) {
    sim::SimulatorOptions o;
    o.hangUpAfter = requests;
    return o;
}

// from(4) refuses Write's first block after its three reads; hangUpAfter(5) drops the link once
// the probe, three reads and the first block have been answered.
INSTANTIATE_TEST_SUITE_P(
    Cases, OperationEnding,
    ::testing::Values(
        Ending{"read", {}, &ProgrammingOperations::Read, OperationOutcome::Succeeded},
        Ending{"read_other_model", fault(&sim::SimulatorOptions::otherModel),
               &ProgrammingOperations::Read, OperationOutcome::PagerRefused},
        Ending{"read_silent", from(1, fault(&sim::SimulatorOptions::silence)),
               &ProgrammingOperations::Read, OperationOutcome::LinkFailed},
        Ending{"write", {}, &ProgrammingOperations::Write, OperationOutcome::Succeeded},
        Ending{"write_bad_serial", badSerialChecksum(), &ProgrammingOperations::Write,
               OperationOutcome::PagerRefused},
        Ending{"write_refused_block", from(4, fault(&sim::SimulatorOptions::refuseWrite)),
               &ProgrammingOperations::Write, OperationOutcome::LinkFailed},
        Ending{"write_hang_up", hangUpAfter(5), &ProgrammingOperations::Write,
               OperationOutcome::LinkFailed},
        Ending{"verify_differs", {}, &ProgrammingOperations::Verify, OperationOutcome::Differs},
        Ending{"quick_write_other_model", fault(&sim::SimulatorOptions::otherModel),
               &ProgrammingOperations::QuickWrite, OperationOutcome::PagerRefused},
        Ending{"quick_write", {}, &ProgrammingOperations::QuickWrite, OperationOutcome::Succeeded}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The link dropping, and operations that would overlap

using LinkTrouble = ProgrammingFixture;

TEST_F(LinkTrouble, AnAdapterPulledMidTransferIsReportedAndNothingStaysDisabled) {
    sim::SimulatorOptions options;
    options.hangUpAfter = 6;  // probe, three reads, two blocks
    connect(options);
    operations.Write();
    // Exactly one message, the failure's, with none added by the cleanup.
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(view.windowEnabled);
    EXPECT_EQ(view.progress, 0);
    EXPECT_EQ(view.operationText, "");
    EXPECT_FALSE(port.IsOpen());
    // Neither the operation nor the watch is left marked busy, so both can run again.
    EXPECT_FALSE(operations.running());
    EXPECT_FALSE(watch.portBusy());
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "increase"), 0);

    // The next operation tries to open the port again and fails with its own
    // message, not a stale one.
    view.messages.clear();
    operations.Read();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(view.windowEnabled);
}

// The message names the operation that stopped and what that means for the
// pager and the code plug, and keeps the port's code and the system's text.
struct Interruption {
    const char* name;
    int hangUpAfter;  // requests answered, counting the watch's probe
    void (ProgrammingOperations::*run)();
    // The expected start of the message, before the port error's own text.
    std::string meaning;
};
void PrintTo(const Interruption& i, std::ostream* os) {
    *os << i.name;
}

class Interrupted : public ProgrammingFixture,
                    public ::testing::WithParamInterface<Interruption> {};

TEST_P(Interrupted, TheMessageSaysWhatTheStopMeans) {
    sim::SimulatorOptions options;
    options.hangUpAfter = GetParam().hangUpAfter;
    connect(options);
    const std::vector<std::uint8_t> before = plugBytes();
    (operations.*GetParam().run)();
    ASSERT_EQ(view.messages.size(), 1u);
    const std::string& text = view.messages[0];
    const std::string support = "\n\nSerial port error (code ";
    // The message must start with the meaning, then a blank line and the port error's code; the
    // system's text for the error follows the closing parenthesis.
    EXPECT_EQ(text.substr(0, GetParam().meaning.size() + support.size()),
              GetParam().meaning + support)
        << text;
    EXPECT_NE(text.find("): Input/output error"), std::string::npos) << text;
    // Only Read and Verify are held to an unchanged code plug; a failed Write can leave its stamps
    // in the code plug, as the refused-block test shows.
    if (GetParam().run != &ProgrammingOperations::Write &&
        GetParam().run != &ProgrammingOperations::QuickWrite) {
        EXPECT_EQ(plugBytes(), before);
    }
}

// Counting the probe: 3 answers two more requests of Read or Verify; 2 stops Write at its serial
// read, before any block; 6 answers Write's three reads and two blocks, hence 2 of 9; 4 answers
// the quick write's model, firmware and one block, hence 1 of 9.
INSTANTIATE_TEST_SUITE_P(
    PortErrors, Interrupted,
    ::testing::Values(
        Interruption{"read", 3, &ProgrammingOperations::Read,
                     "Read stopped: the link to the programming board failed.\n"
                     "The code plug was left as it was."},
        Interruption{"verify", 3, &ProgrammingOperations::Verify,
                     "Verify stopped: the link to the programming board failed.\n"
                     "Neither the pager nor the code plug was changed."},
        Interruption{"write_before_its_blocks", 2, &ProgrammingOperations::Write,
                     "Write stopped before the pager was written: the link to the programming "
                     "board failed.\nThe pager was left as it was."},
        Interruption{"write_in_its_blocks", 6, &ProgrammingOperations::Write,
                     "Write stopped after 2 of 9 blocks: the link to the programming board "
                     "failed.\nThe pager may now hold part of the new code plug and must be "
                     "written again."},
        Interruption{"quick_write_in_its_blocks", 4, &ProgrammingOperations::QuickWrite,
                     "Write stopped after 1 of 9 blocks: the link to the programming board "
                     "failed.\nThe pager may now hold part of the new code plug and must be "
                     "written again."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTrouble, NoSecondOperationOrWatchCycleStartsWhileOneRuns) {
    connect();
    int nested = 0;
    // Runs at each processEvents call during the Write, trying every other operation and a watch
    // cycle from inside it.
    view.onProcessEvents = [&] {
        ++nested;
        operations.Read();
        operations.Verify();
        operations.QuickWrite();
        watch.Timer1Timer();
    };
    const int framesBefore = board().framesReceived();
    operations.Write();
    // processEvents runs once per block, nine times.
    EXPECT_EQ(nested, 9);
    EXPECT_EQ(view.messages, Strings{"Write Success !"});
    // Only the Write's three reads and nine blocks reached the board; none of the nested
    // operations or watch cycles sent a frame.
    EXPECT_EQ(board().framesReceived() - framesBefore, 3 + 9);  // three reads, nine blocks
    EXPECT_EQ(pagerCodePlug(), plugBytes());
    // The watch still counts the board connected after its skipped cycles.
    EXPECT_TRUE(watch.BoardConnected());
}

}  // namespace
}  // namespace kv350
