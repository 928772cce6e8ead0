// kv350-cli detect, read, write, verify and write-serial end to end: the
// command-line program against the simulated board, the frames it sent and
// what the pager holds afterwards; and how each failure ends.
#include <cstring>

#include "CliFixture.h"
#include "codeplug/Records.h"

namespace kv350 {
namespace {

using test::blockRequests;
using test::bytesOf;
using test::CliFixture;
using test::stampedDefaultImage;
using Strings = std::vector<std::string>;

// A substring test, since the checks look for single lines inside the program's whole stderr.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Joins the expected request lists in order, for example the probe, then the nine block writes,
// then the nine block reads.
Strings concat(std::initializer_list<Strings> parts) {
    Strings all;
    for (const Strings& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// What Write puts into the code plug before it sends it to a pager whose
// serial record is erased: the placeholder, the contrast table of the SC
// variant, the identity stamps and the programmed flag.
Image asWrittenToErasedSerial(const Image& image) {
    CodePlug plug;
    plug.replaceAll(image);
    // The 11 bytes of the placeholder go to the start of the serial record.
    std::memcpy(plug.range(field::SerialRecord).data(), kSerialPlaceholder, 11);
    applyScVariantTable(plug);
    plug.StampIdentity();
    plug.set(field::ProgrammedFlag, 1);
    return plug.image();
}

// ---- detect

using Detect = CliFixture;

TEST_F(Detect, ListsTheCandidatesAndTheBoardsPort) {
    // The board is plugged in on ttyUSB0, which the fake device tree lists as COM33.
    plugBoard();
    const auto run = cli({"detect"});
    EXPECT_EQ(run.status, 0) << run.err;
    // stdout lists each candidate port as its name, a tab and its device path, then the port the
    // board answered on.
    EXPECT_EQ(run.out, "COM33\t" + (adapters.devRoot() / "ttyUSB0").string() + "\nboard\tCOM33\n");
    EXPECT_TRUE(has(run.err, " The Programmed Board Connect !")) << run.err;
    // Detecting sends exactly one frame, the probe.
    EXPECT_EQ(requests(), Strings{"probe"});
}

TEST_F(Detect, WithoutAdapterTheSixteenStandardPortsAndNoBoard) {
    // With no board, status is 4, yet stdout still lists COM1 to COM16, the first on ttyS0, and
    // ends with board none.
    const auto run = cli({"detect"});
    EXPECT_EQ(run.status, 4);
    EXPECT_TRUE(run.out.starts_with("COM1\t" + (adapters.devRoot() / "ttyS0").string() + "\n"))
        << run.out;
    EXPECT_TRUE(has(run.out, "COM16\t")) << run.out;
    EXPECT_TRUE(run.out.ends_with("board\tnone\n")) << run.out;
    EXPECT_TRUE(has(run.err, " The Programmed Board Disconnect !")) << run.err;
}

TEST_F(Detect, ANamedPortIsTheOnlyOneProbed) {
    // A second simulator that is not in the fake device tree, so it is reached only through its
    // device path.
    sim::BoardSimulator unlisted{{}};
    plugBoard();
    const auto byPath = cli({"detect", "--port", unlisted.devicePath()});
    EXPECT_EQ(byPath.status, 0) << byPath.err;
    EXPECT_TRUE(byPath.out.ends_with("board\t" + unlisted.devicePath() + "\n")) << byPath.out;
    // Only the named port is probed: one frame to the unlisted board, and none to the plugged one.
    EXPECT_EQ(unlisted.framesReceived(), 1);
    EXPECT_EQ(requests(), Strings{});

    // No board answers on COM34, so read ends with status 4 before any frame reaches the plugged
    // board.
    const auto empty = cli({"read", "--port", "COM34", "x.tbl"});
    EXPECT_EQ(empty.status, 4);
    EXPECT_TRUE(has(empty.err, "kv350-cli: no programming board answers on COM34\n")) << empty.err;
    EXPECT_EQ(requests(), Strings{});
}

// ---- read

using Read = CliFixture;

TEST_F(Read, SavesThePagersCodePlugAsItIs) {
    sim::PagerMemory memory = sim::defaultPagerMemory();
    // Bytes changed near the start, in the middle and at the last offset, 1151, show that the file
    // is the first 1152 bytes of the pager's memory, unchanged.
    memory[66] = 12;
    memory[864] = 0x8F;
    memory[1151] = 0x5A;
    sim::SimulatorOptions options;
    options.memory = memory;
    plugBoard(options);
    const auto run = cli({"read", "pager.tbl"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fileBytes("pager.tbl"),
              std::vector<std::uint8_t>(memory.begin(), memory.begin() + 1152));
    EXPECT_TRUE(has(run.err, "Read Success!\n")) << run.err;
    EXPECT_TRUE(has(run.err, "FW Ver : 1.2\n")) << run.err;
    // Read probes, reads at 1056, then reads the nine blocks.
    EXPECT_EQ(requests(), concat({{"probe", "read 1056"}, blockRequests("read")}));
    // stderr is a file here, so the progress bar, which uses carriage returns, is left out.
    EXPECT_FALSE(has(run.err, "\r")) << "no progress bar for a script";
}

TEST_F(Read, DrawsAProgressBarOnATerminal) {
    plugBoard();
    // stderr is a pseudo-terminal: the bar is redrawn in place after \r, and it ends at 9/9, one
    // step per block.
    const auto run = cli({"read", "pager.tbl"}, true);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has(run.err, "\r Read ..... [")) << run.err;
    EXPECT_TRUE(has(run.err, "###] 9/9")) << run.err;
    EXPECT_TRUE(has(run.err, "Read Success!")) << run.err;
}

// ---- write

using Write = CliFixture;

TEST_F(Write, ProgramsThePagerVerifiesItAndStepsTheCapcodesInTheFile) {
    plugBoard();
    CodePlug plug;
    plug.replaceAll(stampedDefaultImage());
    // Capcode 1 at 1000000, SC variant 1 and the programmed flag cleared; the pager must end up
    // with asWrittenToErasedSerial of this very file.
    writeCapcodeValue(plug, 0, 1000000);
    plug.set(field::ScVariant, 1);  // SC2: contrast table C
    plug.set(field::ProgrammedFlag, 0);
    const Image file = plug.image();
    writeTable("batch.tbl", file);

    // Steps capcodes 1 and 2 in the file after writing, and reads the plug back to verify it.
    const auto run = cli({"write", "batch.tbl", "--auto-increase", "1,2", "--verify"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(pagerDump(), bytesOf(asWrittenToErasedSerial(file)));
    // After the probe come reads at 1056, 1040 and 66, then the nine block writes; --verify adds
    // the nine block reads.
    EXPECT_EQ(requests(), concat({{"probe", "read 1056", "read 1040", "read 66"},
                                  blockRequests("write"),
                                  blockRequests("read")}));
    for (const char* line :
         {"Serial No. Tarn0000000\n", "FW Ver : 0.3\n", "Write Success !\n", "Verify Success!\n",
          "batch.tbl: cap-1 is now 1000001\n", "batch.tbl: cap-2 is now 1234561\n"})
        EXPECT_TRUE(has(run.err, line)) << line << "\n" << run.err;

    // Only the two capcodes change in the file; the old file is its backup.
    writeCapcodeValue(plug, 0, 1000001);
    // Each capcode goes up by 1: 1000000 to 1000001, and 1234560 to 1234561.
    writeCapcodeValue(plug, 1, 1234561);
    EXPECT_EQ(fileBytes("batch.tbl"), bytesOf(plug.image()));
    // The file as it was before stepping is kept beside it as batch.BAK.
    EXPECT_EQ(fileBytes("batch.BAK"), bytesOf(file));
}

TEST_F(Write, TheLastCapcodeIsNotSteppedPastTheRange) {
    plugBoard();
    CodePlug plug;
    plug.replaceAll(stampedDefaultImage());
    // Capcode 1 at the top of the range cannot be stepped.
    writeCapcodeValue(plug, 0, kCapcodeMax);
    writeTable("last.tbl", plug.image());
    const auto run = cli({"write", "last.tbl", "--auto-increase", "1"});
    // The pager is still written, then stepping fails with status 3 and the range message, and the
    // file keeps its bytes.
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_TRUE(has(run.err, "Write Success !\nPlease insert a number between 8 to 2097151!\n"))
        << run.err;
    EXPECT_EQ(fileBytes("last.tbl"), bytesOf(plug.image()));
}

TEST_F(Write, TakesTheTextOfACodePlug) {
    plugBoard();
    writeTable("pager.tbl", stampedDefaultImage());
    ASSERT_EQ(cli({"dump", "-o", "plug.yaml", "pager.tbl"}).status, 0);
    // write accepts the text form as well, and programs the same image as from the table file.
    const auto run = cli({"write", "plug.yaml"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(pagerDump(), bytesOf(asWrittenToErasedSerial(stampedDefaultImage())));

    const auto stepping = cli({"write", "plug.yaml", "--auto-increase", "1"});
    // A usage error, status 2: a text file has no table capcodes to step.
    EXPECT_EQ(stepping.status, 2);
    EXPECT_TRUE(has(stepping.err, "--auto-increase steps the capcodes of a table file"))
        << stepping.err;
}

// ---- verify

using Verify = CliFixture;

TEST_F(Verify, ComparesEveryByteUpToTheLast) {
    plugBoard();
    writeTable("same.tbl", stampedDefaultImage());
    Image last = stampedDefaultImage();
    // Only the last byte, at offset 1151, differs, so a comparison that stopped early would pass.
    last[1151] ^= 0x01;
    writeTable("last.tbl", last);

    const auto same = cli({"verify", "same.tbl"});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_TRUE(has(same.err, "Verify Success!\n")) << same.err;
    // Verify needs only the probe and the nine block reads.
    EXPECT_EQ(requests(), concat({{"probe"}, blockRequests("read")}));

    const auto differs = cli({"verify", "last.tbl"});
    // A mismatch ends with status 1, as diff does.
    EXPECT_EQ(differs.status, 1);
    EXPECT_TRUE(has(differs.err, "Verify Error!\n")) << differs.err;
}

// ---- write-serial

using WriteSerial = CliFixture;

TEST_F(WriteSerial, WritesTheDefaultFileWithTheScannedSerialNumber) {
    plugBoard();
    Image defaults = stampedDefaultImage();
    defaults[10] = 0x50;  // the user's own defaults
    writeTable("default.tbl", defaults);
    // The spaces around the number and the lower-case letters are accepted: the record below is
    // built from AB1234567890.
    const auto run = cli({"write-serial", " ab1234567890 "});
    EXPECT_EQ(run.status, 0) << run.err;
    CodePlug expected;
    expected.replaceAll(defaults);
    // The expected pager image is default.tbl with the serial record replaced and the programmed
    // flag set.
    const SerialRecordBytes record = buildSerialRecord("AB1234567890");
    std::copy(record.begin(), record.end(), expected.range(field::SerialRecord).begin());
    expected.set(field::ProgrammedFlag, 1);
    EXPECT_EQ(pagerDump(), bytesOf(expected.image()));
    // Reads at 1056 and 66, then the nine block writes, with no verify reads.
    EXPECT_EQ(requests(), concat({{"probe", "read 1056", "read 66"}, blockRequests("write")}));
    EXPECT_TRUE(has(run.err, "Write Success !\n")) << run.err;
    EXPECT_EQ(fileBytes("default.tbl"), bytesOf(defaults))
        << "the file keeps its own serial number";

    const auto tooShort = cli({"write-serial", "AB12345678"});
    EXPECT_EQ(tooShort.status, 2);
    // 12 is the first run's count (3 + 9): the 10-character serial number is refused with status 2
    // before any frame is sent.
    EXPECT_EQ(requests().size(), 12u) << "nothing sent for a serial number that is too short";
}

// ---- How failures end

struct Failure {
    const char* name;
    sim::SimulatorOptions options;
    Strings args;
    int status;
    std::string message;
};
// Lets gtest print a case by its name instead of the struct's bytes.
void PrintTo(const Failure& f, std::ostream* os) {
    *os << f.name;
}

// Turns on one fault flag, picked by member pointer, from request `from` on; the cases below get
// Board Disconnect with 0 and Read Model Error with the default 1.
sim::SimulatorOptions fault(bool sim::SimulatorOptions::*kind, int from = 1) {
    sim::SimulatorOptions o;
    o.*kind = true;
    o.faultsFrom = from;
    return o;
}

sim::SimulatorOptions hangUpAfter(int requests) {
    sim::SimulatorOptions o;
    o.hangUpAfter = requests;
    return o;
}

// One bit of byte 15 in an otherwise valid serial record is flipped, and the record is placed at
// offset 1040 of the pager's memory.
sim::SimulatorOptions badSerialChecksum() {
    SerialRecordBytes record = buildSerialRecord("AB0000000001");
    record[15] ^= 0x01;
    sim::SimulatorOptions o;
    std::copy(record.begin(), record.end(), o.memory.begin() + 1040);
    return o;
}

// Parameterised over Failure; each case gets its own board with its options and its own plug.tbl.
class Failures : public CliFixture, public ::testing::WithParamInterface<Failure> {};

TEST_P(Failures, EndWithTheirStatusAndMessage) {
    plugBoard(GetParam().options);
    writeTable("plug.tbl", stampedDefaultImage());
    const auto run = cli(GetParam().args);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    // The message only has to appear somewhere in stderr.
    EXPECT_TRUE(has(run.err, GetParam().message)) << run.err;
}

// In these cases status 2 is a usage error, 3 a file error, 4 a board or link error and 5 a pager
// of the wrong kind or serial number; each test is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, Failures,
    ::testing::Values(
        Failure{"silent_board",
                fault(&sim::SimulatorOptions::silence, 0),
                {"read", "out.tbl"},
                4,
                " The Programmed Board Disconnect !"},
        Failure{"silent_pager",
                fault(&sim::SimulatorOptions::silence),
                {"read", "out.tbl"},
                4,
                "Read Model Error!"},
        Failure{"other_model_read",
                fault(&sim::SimulatorOptions::otherModel),
                {"read", "out.tbl"},
                5,
                "This pager is not KV350 !"},
        Failure{"other_model_write",
                fault(&sim::SimulatorOptions::otherModel),
                {"write", "plug.tbl"},
                5,
                "This pager is not KV350 !"},
        Failure{"bad_serial",
                badSerialChecksum(),
                {"write", "plug.tbl"},
                5,
                "Serial No. Checksum Error !"},
        Failure{"refused_block",
                fault(&sim::SimulatorOptions::refuseWrite, 6),
                {"write", "plug.tbl"},
                4,
                "Write Error!"},
        // The port error's wording is the operations' own; any message will do.
        Failure{"hang_up", hangUpAfter(6), {"write", "plug.tbl"}, 4, "\n"},
        Failure{"bad_reply",
                fault(&sim::SimulatorOptions::badChecksum, 3),
                {"verify", "plug.tbl"},
                4,
                "Read Error!"},
        Failure{
            "missing_file",
            {},
            {"write", "missing.tbl"},
            3,
            "missing.tbl: Can't perform one of the following file operations: Open, Seek, Read, "
            "Close."},
        Failure{"unwritable_target", {}, {"read", "."}, 3, ".: the table file cannot be written"},
        Failure{"unknown_command", {}, {"program", "plug.tbl"}, 2, "A subcommand is required"},
        Failure{"missing_argument", {}, {"verify"}, 2, "FILE is required"},
        Failure{"bad_auto_increase",
                {},
                {"write", "plug.tbl", "--auto-increase", "3"},
                2,
                "--auto-increase: takes 1, 2 or 1,2, not 3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliFixture, AFileOfAnotherModelIsNotWritten) {
    plugBoard();
    Image other = stampedDefaultImage();
    // Another model's name at offset 1056, so write turns the file down with status 3 before any
    // frame is sent.
    std::memcpy(&other[1056], "KV220", 5);
    writeTable("other.tbl", other);
    const auto run = cli({"write", "other.tbl"});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(has(run.err, "other.tbl: The file is not KV350 code-plug file.")) << run.err;
    EXPECT_EQ(requests(), Strings{}) << "refused before the board is looked for";
}

}  // namespace
}  // namespace kv350
