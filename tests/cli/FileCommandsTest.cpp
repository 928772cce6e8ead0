// kv350-cli dump, encode and diff on files: the text of a table file, the
// text back into one (or nothing, with each refusal and its line), and the
// fields in which two code plugs differ.
#include <fstream>

#include "CliFixture.h"
#include "codeplug/Records.h"
#include "codeplug/TextFormat.h"

namespace kv350 {
namespace {

using test::bytesOf;
using test::CliFixture;
using test::stampedDefaultImage;

using FileCommands = CliFixture;

// The file's bytes as they are, with no line-ending translation.
std::string contentOf(const std::filesystem::path& file) {
    const auto bytes = test::readBytes(file);
    return {bytes.begin(), bytes.end()};
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Replaces only the first occurrence. A missing one fails the test, naming the text sought, and
// leaves the text unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(FileCommands, DumpAndEncodeGiveBackTheTableFile) {
    Image image = stampedDefaultImage();
    image[67] = 0x42;  // a carried byte
    writeTable("a.tbl", image);
    const auto dump = cli({"dump", "a.tbl"});
    EXPECT_EQ(dump.status, 0) << dump.err;
    // Without -o the text goes to stdout, byte for byte what codePlugToText gives.
    EXPECT_EQ(dump.out, codePlugToText(image));

    EXPECT_EQ(cli({"dump", "a.tbl", "-o", "a.yaml"}).status, 0);
    EXPECT_EQ(contentOf(work / "a.yaml"), dump.out);
    // Encoding the dumped text must give back the table file's bytes, the changed byte included.
    const auto encode = cli({"encode", "a.yaml", "-o", "b.tbl"});
    EXPECT_EQ(encode.status, 0) << encode.err;
    EXPECT_EQ(fileBytes("b.tbl"), bytesOf(image));
}

TEST_F(FileCommands, EncodeWritesNothingWhenAValueIsRefused) {
    writeTable("b.tbl", stampedDefaultImage());
    const std::string text = codePlugToText(stampedDefaultImage());
    std::string bad = replaced(text, "capcode: 1234567", "capcode: 2097152");
    bad = replaced(bad, "frequency-hz: 153000000", "frequency-hz: 153001000");
    writeText(work / "bad.yaml", bad);
    // Line numbers count from 1: the newlines before the first occurrence of part, plus one.
    auto lineOf = [&](const std::string& part) {
        return std::to_string(std::count(bad.begin(), bad.begin() + long(bad.find(part)), '\n') +
                              1);
    };

    const auto run = cli({"encode", "bad.yaml", "-o", "b.tbl"});
    EXPECT_EQ(run.status, 3);
    // Every refused value is reported with its file and line, not just the first one, and then the
    // target is named as not written.
    EXPECT_EQ(run.err, "bad.yaml:" + lineOf("153001000") + ": Channel Spacing Error!\n" +
                           "bad.yaml:" + lineOf("2097152") +
                           ": Please insert a number between 8 to 2097151!\n"
                           "kv350-cli: b.tbl is not written\n");
    // b.tbl keeps its earlier bytes, and no backup is made.
    EXPECT_EQ(fileBytes("b.tbl"), bytesOf(stampedDefaultImage()));
    EXPECT_FALSE(std::filesystem::exists(work / "b.BAK"));
}

TEST_F(FileCommands, DiffNamesEachFieldThatDiffers) {
    CodePlug plug;
    plug.replaceAll(stampedDefaultImage());
    writeTable("a.tbl", plug.image());
    // Three changes of different kinds: a capcode, a choice shown by its name, and a prompt's
    // text.
    writeCapcodeValue(plug, 0, 1234568);
    plug.set(field::Polarity, 1);
    storePrompt(plug, 1, 4, "NO CALLS");
    writeTable("b.tbl", plug.image());
    ASSERT_EQ(cli({"dump", "b.tbl", "-o", "b.yaml"}).status, 0);

    // diff takes a table file or its text form alike, and both must name the same three fields.
    for (const char* other : {"b.tbl", "b.yaml"}) {
        const auto run = cli({"diff", "a.tbl", other});
        // Status 1 means the plugs differ; the status 0 further down means they are the same.
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.out,
                  "capcodes.cap-1.capcode: 1234567 -> 1234568\n"
                  "alert-status.polarity: Normal -> Invert\n"
                  "prompts.no-pages.text: NO PAGES -> NO CALLS\n")
            << other;
    }
    // A table file and its own dump compare equal.
    const auto same = cli({"diff", "b.tbl", "b.yaml"});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");
}

TEST_F(FileCommands, FilesThatAreNoCodePlug) {
    // 100 zero bytes are too short to be a code plug: an error with status 3.
    test::writeBytes(work / "short.tbl", std::vector<std::uint8_t>(100, 0));
    const auto tooShort = cli({"dump", "short.tbl"});
    EXPECT_EQ(tooShort.status, 3);
    EXPECT_EQ(tooShort.err, "kv350-cli: short.tbl: The file is not KV350 code-plug file.\n");

    // Looking at another model's code plug is allowed, with a word of warning.
    Image other = stampedDefaultImage();
    // Only byte 1056 changes; dump still prints the file with status 0, adding the warning on
    // stderr.
    other[1056] = 'X';
    writeTable("other.tbl", other);
    const auto look = cli({"dump", "other.tbl"});
    EXPECT_EQ(look.status, 0);
    EXPECT_EQ(look.err, "kv350-cli: other.tbl: warning: The file is not KV350 code-plug file.\n");
    EXPECT_EQ(look.out, codePlugToText(other));
}

}  // namespace
}  // namespace kv350
