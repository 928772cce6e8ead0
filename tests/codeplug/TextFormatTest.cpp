// The readable code-plug text: every image comes back byte for byte, readable
// values read as the window shows them, and the text is checked with the
// editors' own rules and messages on the way back.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "codeplug/AlertOptions.h"
#include "codeplug/DefaultTables.h"
#include "codeplug/PromptText.h"
#include "codeplug/Records.h"
#include "codeplug/TextFormat.h"
#include "codeplug/TextSchema.h"

namespace kv350 {
namespace {

// A default CodePlug with its identity stamped, returned as a plain image.
Image stampedDefault() {
    CodePlug plug;
    plug.StampIdentity();
    return plug.image();
}

// The image is taken by value, so the caller's copy stays as it was and only the returned image
// carries the overwritten offsets.
Image withBytes(Image image, std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
    for (auto [offset, value] : bytes) image[std::size_t(offset)] = value;
    return image;
}

// Image -> text -> image, and the text read back writes the same text again.
void expectRoundTrip(const Image& image, const std::string& what) {
    // The image is encoded, decoded, compared byte by byte, then encoded again. The second text
    // must equal the first, so the text is a fixed point of the round trip.
    const std::string text = codePlugToText(image);
    const CodePlugFromText back = codePlugFromText(text);
    // gtest builds the streamed message only when the assertion fails, so errors.front() is read
    // only when errors is non-empty. The full text is printed to find the line.
    ASSERT_TRUE(back.errors.empty()) << what << ": line " << back.errors.front().line << ": "
                                     << back.errors.front().message << "\n"
                                     << text;
    ASSERT_TRUE(back.image) << what;
    // Comparing byte by byte, rather than the whole arrays, names the first offset that differs.
    for (std::size_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(int((*back.image)[i]), int(image[i])) << what << ": byte " << i << "\n" << text;
    EXPECT_EQ(codePlugToText(*back.image), text) << what;
}

// The text with `from` replaced by `to` the first time it occurs, and the line
// it occurs on.
struct Edited {
    std::string text;
    int line;
};
Edited edit(const std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos) return {text, 0};
    std::string edited = text;
    edited.replace(at, from.size(), to);
    // The line is 1-based: newlines before the match plus one. A match on the text's third line
    // has two newlines before it and gives 3.
    return {edited, int(std::count(text.begin(), text.begin() + long(at), '\n')) + 1};
}

// ---- Round trip

TEST(TextRoundTrip, DefaultImageAndEveryPromptSetReadWithoutRawValues) {
    expectRoundTrip(DefaultImage(), "default image");
    expectRoundTrip(stampedDefault(), "stamped default image");
    // No readable field of the stamped default may fall back to the raw tag.
    EXPECT_EQ(codePlugToText(stampedDefault()).find(": !raw"), std::string::npos);
    // Every prompt language is selected in turn. Each must round-trip and read without any !raw
    // value.
    for (int item = 0; item < kPromptLanguageCount; ++item) {
        CodePlug plug;
        plug.StampIdentity();
        selectPromptLanguage(plug, PromptLanguageItem(item));
        const std::string name(kPromptLanguageItemTexts[std::size_t(item)]);
        expectRoundTrip(plug.image(), name);
        EXPECT_EQ(codePlugToText(plug.image()).find(": !raw"), std::string::npos) << name;
    }
}

// Random images hold mostly values no editor writes; images a few bits or
// bytes away from the default one keep most values readable. Both come back.
TEST(TextRoundTrip, RandomImagesComeBackByteForByte) {
    // A fixed seed makes every run draw the same images, so a failure repeats.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> offset(0, kCodePlugSize - 1);
    for (int run = 0; run < 600; ++run) {
        Image image;
        for (auto& b : image) b = std::uint8_t(byte(random));
        expectRoundTrip(image, "random image " + std::to_string(run));
        // A fatal failure stops the test at the first bad image rather than piling up hundreds of
        // reports.
        if (HasFatalFailure()) return;
    }
    for (int run = 0; run < 1400; ++run) {
        Image image = stampedDefault();
        // Runs make 1 to 12 changes (1 + run % 12). Run 13, for instance, makes 2. Odd runs flip
        // one bit per change, even runs overwrite a whole byte.
        const int changes = 1 + run % 12;
        for (int c = 0; c < changes; ++c) {
            if (run % 2)
                image[offset(random)] ^= std::uint8_t(1u << (byte(random) % 8));
            else
                image[offset(random)] = std::uint8_t(byte(random));
        }
        expectRoundTrip(image, "changed default image " + std::to_string(run));
        if (HasFatalFailure()) return;
    }
}

// Every field's byte masks are ORed into covered. A mask that meets bits already set means two
// fields share a bit. A final byte short of 0xFF means some bit has no field.
TEST(TextRoundTrip, EveryBitOfTheImageHasExactlyOneField) {
    std::array<std::uint8_t, kCodePlugSize> covered{};
    // A std::function rather than a plain lambda, because the lambda calls itself to walk nested
    // entries.
    std::function<void(const TextEntry&)> visit = [&](const TextEntry& entry) {
        if (entry.item) {
            for (const ItemByte& b : entry.item->bytes) {
                EXPECT_EQ(covered[b.address] & b.mask, 0)
                    << entry.key << " overlaps at byte " << b.address;
                covered[b.address] |= b.mask;
            }
        }
        for (const TextEntry& child : entry.entries) visit(child);
    };
    visit(textSchema());
    for (std::size_t b = 0; b < covered.size(); ++b) EXPECT_EQ(covered[b], 0xFF) << "byte " << b;
}

// ---- How values read

struct Shown {
    const char* name;
    Image image;
    std::vector<std::string> lines;  // each found in the text
};
// gtest calls this when it prints a parameter, so failures show the case name instead of the whole
// image.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << s.name;
}

class TextShows : public ::testing::TestWithParam<Shown> {};

// Each expected line only has to occur somewhere in the text. The same image must also round-trip.
TEST_P(TextShows, ValuesAsThePagerHoldsThem) {
    const std::string text = codePlugToText(GetParam().image);
    for (const std::string& line : GetParam().lines)
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    expectRoundTrip(GetParam().image, GetParam().name);
}

Image german() {
    CodePlug plug;
    plug.StampIdentity();
    selectPromptLanguage(plug, PromptLanguageItem::German);
    return plug.image();
}

// The cases check how values read: a default image, the German prompt set, values outside each
// list shown as numbers, values the editors refuse shown as raw bytes with their offsets, values
// kept behind Disable and 240 sec., the history total over 70, and a built serial record.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextShows,
    ::testing::Values(
        Shown{
            "the default image",
            stampedDefault(),
            {"# KV350 code plug, text format 1\n", "  model-name: KV350\n",
             "  serial-number: none\n", "  firmware-version: 0.3\n",
             "    frequency-range: 130-180MHz\n    frequency-hz: 153000000\n    channel: 1.25KHz\n",
             "  baud-rate: 1200 bps\n", "    capcode: 1234567\n    enabled: true\n",
             "  cap-8: {capcode: 1234566, enabled: false}\n",
             "  mail-drop-1: {alert-length: Disable, history: 9, memory: 3.0KB}\n",
             "  personal-group: {alert-length: 8 sec, memory: 3KB}\n",
             // Disable keeps the time bits: the default image holds 2 there.
             "  out-of-range: {item: Disable, kept: 5 min.}\n", "  password: \"1234\"\n",
             "  up-or-escape: {indent: 4, text: UP OR ESCAPE, display-attribute: 4}\n",
             "  opaque-0: 55 AA AA 55\n", "  spare-bits-54: 24\n"}},
        Shown{"German prompts in Unicode, with the logo's trailing spaces",
              german(),
              {"  prompt-language-type: German\n",
               "  power-up-logo: {indent: 5, text: \"VESTRA  \"}\n",
               "  up-or-escape: {indent: 5, text: Menü/zurück, display-attribute: 4}\n"}},
        Shown{
            "values outside the lists as numbers",
            withBytes(stampedDefault(), {{53, 0x92}, {940, 2}, {1066, 255}, {247, 9}, {58, 0x47}}),
            {"    display: 9\n", "    type: 2\n", "  sc-variant: 255\n", "  menu-alert-tone: 9\n",
             "  prompt-language-type: 7\n"}},
        Shown{"values the editors refuse as raw bytes",
              withBytes(stampedDefault(), {{864, 0xE0},
                                           {865, 0},
                                           {866, 0},
                                           {892, 12},
                                           {233, 9},
                                           {19, 0},
                                           {912, 2},
                                           {277, 19}}),
              {"    capcode: !raw 60 00 00  # bytes 864-866\n    enabled: true\n",
               "  password: !raw 0C 02 03 04  # bytes 892-895\n",
               "  screen-contrast: !raw 09  # byte 233\n",
               "  mail-drop-5: {alert-length: Disable, history: !raw 00, memory: 0.5KB}\n",
               "  synthesizer: !raw 80 02 05 03 00 00 00 00 07 00 82 F1 03 36 80  # bytes 65, "
               "912-925\n",
               "  no-pages: !raw 04 13 4E 4F"}},
        Shown{
            "kept values behind Disable and 240 sec.",
            withBytes(stampedDefault(), {{60, 0x4E}, {55, 0x00}, {209, 16}, {56, 0x80}, {217, 1}}),
            {"  sequential-lockout: {item: 240 sec., kept: 120 sec.}\n",
             "  mail-drop-1: {alert-length: {item: Disable, kept: 16 sec}",
             "  mail-drop-9: {alert-length: 1 sec,"}},
        Shown{"a history total over 70 keeps every history raw",
              withBytes(stampedDefault(), {{18, 10}, {19, 10}, {20, 10}, {21, 10}, {22, 10}}),
              {"  mail-drop-1: {alert-length: Disable, history: !raw 0A, memory: 3.0KB}\n",
               "  mail-drop-e: {alert-length: Disable, history: !raw 01, memory: 0.5KB}\n"}},
        Shown{"a serial number and two menu items disabled",
              [] {
                  // The serial record is built from a 12-character string and copied over the
                  // image's SerialRecord range. The other four offsets are then overwritten to
                  // give the expected lines.
                  CodePlug plug;
                  plug.StampIdentity();
                  const auto record = buildSerialRecord("AB1234567890");
                  std::copy(record.begin(), record.end(), plug.range(field::SerialRecord).begin());
                  return withBytes(plug.image(), {{192, 255}, {193, 255}, {194, 18}, {992, 0}});
              }(),
              {"  serial-number: \"AB1234567890\"\n", "  programmed: false\n",
               "    set-alert-disable: true\n    pager-off-disable: true\n    auto-sleep-disable: "
               "false\n"}}));

// ---- Values taken back as the editors store them

TEST(TextEncode, ReadableValuesAreStoredAsTheEditorsStoreThem) {
    // Five edits go into one text, so a single decode checks how each readable value is stored
    // back.
    std::string text = codePlugToText(stampedDefault());
    text =
        edit(text,
             "    frequency-range: 130-180MHz\n    frequency-hz: 153000000\n    channel: 1.25KHz",
             "    frequency-range: 400-499MHz\n    frequency-hz: 460000000\n    channel: 6.25KHz")
            .text;
    text = edit(text, "capcode: 1234567\n    enabled: true", "capcode: 1234560\n    enabled: true")
               .text;
    text =
        edit(text, "no-pages: {indent: 4, text: NO PAGES}", "no-pages: {indent: 2, text: NOTHING}")
            .text;
    text = edit(text, "password: \"1234\"", "password: 42").text;
    text = edit(text, "mail-drop-2: {alert-length: Disable", "mail-drop-2: {alert-length: 16 sec")
               .text;
    const CodePlugFromText back = codePlugFromText(text);
    ASSERT_TRUE(back.image) << back.errors.front().message;
    CodePlug plug;
    plug.replaceAll(*back.image);
    // 460 MHz in the 400-499 MHz band: N = 70176, R = 10056, band code 0x60.
    EXPECT_EQ(plug[65], 0x60);
    // Casting to int makes a failure print the bytes as numbers rather than as characters.
    EXPECT_EQ((std::vector<int>(plug.image().begin() + 912, plug.image().begin() + 926)),
              (std::vector<int>{4, 6, 0, 0, 0, 0, 0, 1, 0x00, 0x4E, 0x91, 0x02, 0x24, 0x40}));
    // The capcode 1234560 is stored over bytes 864 to 866.
    EXPECT_EQ((std::vector<int>{plug[864], plug[865], plug[866]}),
              (std::vector<int>{0x92, 0xD6, 0x80}));
    // The shorter text leaves the record's filler spaces.
    EXPECT_EQ(plug[276], 0x02);
    // 7 matches the seven characters of NOTHING, and 0x02 at byte 276 matches the indent of 2.
    EXPECT_EQ(plug[277], 7);
    // 7 characters plus 11 spaces fill the 18 bytes from 278.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(plug.data() + 278), 18),
              "NOTHING" + std::string(11, ' '));
    // The password 42 is stored one digit per byte and padded to four digits: 0, 0, 4, 2.
    EXPECT_EQ((std::vector<int>{plug[892], plug[893], plug[894], plug[895]}),
              (std::vector<int>{0, 0, 4, 2}));
    // Setting mail drop 2's alert length to 16 sec changes byte 55 and byte 210.
    EXPECT_EQ(plug[55], 0x40);
    EXPECT_EQ(plug[210], 16);
    // None of these edits breaks an editor rule that only warns.
    EXPECT_TRUE(back.warnings.empty());
}

// A battery level out of order still yields an image, with 1.00V stored as 100. The editors'
// warning is attached to the edited line.
TEST(TextEncode, BatteryLevelsOutOfOrderAreStoredWithTheEditorsWarning) {
    const std::string text = codePlugToText(stampedDefault());
    const Edited e =
        edit(text, "battery-gauge-level-high: 1.39V", "battery-gauge-level-high: 1.00V");
    const CodePlugFromText back = codePlugFromText(e.text);
    ASSERT_TRUE(back.image);
    EXPECT_EQ((*back.image)[899], 100);
    EXPECT_EQ(back.warnings, (std::vector<TextError>{{e.line, kBatteryOrderMessage}}));
}

// ---- Refusals: nothing is taken, each refusal is told with its line

struct Refusal {
    const char* name;
    std::string from;
    std::string to;
    std::string message;
    int lineOffset = 0;  // the refusal stands this many lines after the edit
};
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class TextRefuses : public ::testing::TestWithParam<Refusal> {};

// No image is produced. Exactly one error is expected, on the edited line plus the case's
// lineOffset.
TEST_P(TextRefuses, TheValueWithTheEditorsMessageAndItsLine) {
    const Edited e = edit(codePlugToText(stampedDefault()), GetParam().from, GetParam().to);
    const CodePlugFromText back = codePlugFromText(e.text);
    EXPECT_FALSE(back.image);
    EXPECT_EQ(back.errors,
              (std::vector<TextError>{{e.line + GetParam().lineOffset, GetParam().message}}));
}

// Each case edits one value of the stamped default text. The expected message is the editors' own
// wording where one exists. "A field given twice" uses lineOffset 1 because the duplicate sits on
// the second line of its replacement.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRefuses,
    ::testing::Values(
        Refusal{"frequency above its band", "frequency-hz: 153000000", "frequency-hz: 180000010",
                "Frequency setting error(130000000 < = Frequency < =180000000 )"},
        Refusal{"frequency in another band", "frequency-hz: 153000000", "frequency-hz: 460000000",
                "Frequency setting error(130000000 < = Frequency < =180000000 )"},
        Refusal{"frequency off the 1.25 kHz raster", "frequency-hz: 153000000",
                "frequency-hz: 153001000", "Channel Spacing Error!"},
        Refusal{"frequency off the 6.25 kHz raster",
                "frequency-hz: 153000000\n    channel: 1.25KHz",
                "frequency-hz: 153001250\n    channel: 6.25KHz", "Channel Spacing Error!"},
        Refusal{"a raster the band has not", "channel: 1.25KHz", "channel: 12.50KHz",
                "The channel of 130-180MHz is 6.25KHz, 1.25KHz"},
        Refusal{"capcode above 2097151", "capcode: 1234567", "capcode: 2097152",
                "Please insert a number between 8 to 2097151!"},
        Refusal{"capcode below 8", "capcode: 1234563", "capcode: 7",
                "Please insert a number between 8 to 2097151!"},
        Refusal{"password of five digits", "password: \"1234\"", "password: 12345",
                "Please insert a number between 0000 to 9999"},
        Refusal{"password with a letter", "password: \"1234\"", "password: 12a4",
                "Please insert a number between 0000 to 9999"},
        Refusal{"prompt of 19 characters", "text: NO PAGES}", "text: NO PAGES - NO MEMOS}",
                "Can not exceed 18 characters exclude left space!"},
        Refusal{"prompt with a character the pager has not", "text: NO PAGES}", "text: NO ЖAGES}",
                "The pager has no character \"Ж\"; it can not be stored."},
        Refusal{"indent beyond 15", "no-pages: {indent: 4", "no-pages: {indent: 16",
                "The indent is 0 to 15 leading spaces"},
        Refusal{"history beyond 9", "mail-drop-4: {alert-length: Disable, history: 0",
                "mail-drop-4: {alert-length: Disable, history: 10",
                "The history of a mail drop is 0 to 9"},
        Refusal{"history total over 70", "mail-drop-1: {alert-length: Disable, history: 9",
                "mail-drop-1: {alert-length: Disable, history: !raw 28",
                "The total amount of history can not exceed 70!"},
        Refusal{"memory total over 27 KB", "memory: 3KB}", "memory: 15KB}",
                "The total amount of memory can not exceed 27KB!"},
        Refusal{
            "a value no item names", "display: Alpha", "display: Fancy",
            "\"Fancy\" is not a value of display: one of STD Numeric, PRC Numeric, Alpha, Ideo, "
            "Tone Only, Disable, or a number 0 to 15"},
        Refusal{"a number too large for its field", "display: Alpha", "display: 16",
                "\"16\" is not a value of display: one of STD Numeric, PRC Numeric, Alpha, Ideo, "
                "Tone Only, Disable, or a number 0 to 15"},
        Refusal{"a check box neither true nor false", "enabled: true", "enabled: yes",
                "enabled is true or false, not \"yes\""},
        Refusal{"a serial number too short", "serial-number: none", "serial-number: AB12",
                "A serial number is 12 to 14 characters of plain ASCII, or none"},
        Refusal{"raw bytes of the wrong count", "sc-variant: 255", "sc-variant: !raw FF FF",
                "pager.sc-variant takes 1 byte in hex, two digits each (byte 1066)"},
        Refusal{"raw bytes reaching into another field", "capcode: 1234567",
                "capcode: !raw 92 D6 87",
                "capcodes.cap-1.capcode: bits 80 of byte 864 belong to other fields"},
        Refusal{"carried bytes that are not hex", "opaque-0: 55 AA AA 55", "opaque-0: 55 AA AA 5G",
                "carried.opaque-0 takes 4 bytes in hex, two digits each (bytes 0-3)"},
        Refusal{"an unknown field", "  bandwidth: WB\n", "  squelch: 3\n  bandwidth: WB\n",
                "Unknown field frequency.squelch"},
        Refusal{"a field given twice", "  bandwidth: WB\n", "  bandwidth: WB\n  bandwidth: NB\n",
                "bandwidth is given twice", 1},
        Refusal{"an unknown tag", "bandwidth: WB", "bandwidth: !hex WB",
                "Unknown tag !hex; the format knows only !raw"},
        Refusal{"a firmware version far too large", "firmware-version: 0.3",
                "firmware-version: 99999999999999999999.9", "firmware-version is 0.0 to 25.5, in tenths"},
        Refusal{"a section marked raw", "frequency:\n", "frequency: !raw\n",
                "frequency is a section; !raw marks a value"},
        Refusal{"a header of a newer format", "text format 1", "text format 2",
                "This text is in format 2; this program reads format 1"},
        Refusal{"no header", "# KV350 code plug, text format 1", "# pager settings",
                "The first line must be \"# KV350 code plug, text format 1\""}));

TEST(TextRefuses, AMissingFieldIsToldAtItsSection) {
    const std::string text = codePlugToText(stampedDefault());
    // Deleting the bandwidth line leaves the frequency section without that field.
    const Edited e = edit(text, "  bandwidth: WB\n", "");
    const CodePlugFromText back = codePlugFromText(e.text);
    EXPECT_FALSE(back.image);
    // The section starts on the line of its first field.
    const int section = edit(text, "  synthesizer:", "").line;
    EXPECT_EQ(back.errors, (std::vector<TextError>{{section, "frequency has no bandwidth"}}));
}

// A text with two bad values gets both errors, in line order, and no image.
TEST(TextRefuses, EveryRefusalIsToldNotOnlyTheFirst) {
    std::string text = codePlugToText(stampedDefault());
    const Edited first = edit(text, "capcode: 1234567", "capcode: 3000000");
    // The first edit keeps every line in place, so first.line is still right for the text that is
    // decoded.
    const Edited second = edit(first.text, "password: \"1234\"", "password: 99999");
    const CodePlugFromText back = codePlugFromText(second.text);
    EXPECT_FALSE(back.image);
    EXPECT_EQ(back.errors, (std::vector<TextError>{{first.line, kCapcodeRangeMessage},
                                                   {second.line, kManualPasswordRangeMessage}}));
}

TEST(TextRefuses, SyntaxErrorsCarryTheirLine) {
    const Edited e = edit(codePlugToText(stampedDefault()), "  bandwidth: WB", "  bandwidth: [WB");
    const CodePlugFromText back = codePlugFromText(e.text);
    ASSERT_EQ(back.errors.size(), 1u);
    EXPECT_FALSE(back.image);
    // The parser may notice the unclosed bracket only after the edited line, so only the lower
    // bound on the line is checked.
    EXPECT_GE(back.errors.front().line, e.line);
}

// ---- Any input: an image or errors, never an exception or a crash

TEST(TextRefuses, HostileTextsGiveErrorsAndNothingElse) {
    // Every hostile text must come back as an image or as errors, never as an exception.
    const std::string header = "# KV350 code plug, text format 1\n";
    const std::string valid = codePlugToText(stampedDefault());
    std::vector<std::string> texts = {
        "",
        header,
        header + std::string(3000, '['),
        header +
            [] {
                std::string s;
                // 1500 lines, each indented one space more than the last, give nesting 1500 levels
                // deep.
                for (int i = 0; i < 1500; ++i) s += std::string(std::size_t(i), ' ') + "- \n";
                return s;
            }(),
        header +
            "a: &a [1, 1, 1, 1, 1, 1, 1, 1, 1, 1]\nb: &b [*a, *a, *a, *a, *a, *a, *a, *a]\n"
            "c: &c [*b, *b, *b, *b, *b, *b, *b, *b]\nd: [*c, *c, *c, *c, *c, *c, *c, *c]\n",
        header + "pager: &p {x: *p}\n",
        header + ",\n",  // the document loader of yaml-cpp never returns on this
        header + "? [pager]: x\n? {a: b}\n: y\n",
        header + "pager: !raw\n",
        header + "--- a\n--- b\n",
        header + std::string("\0\xFF\xFE prompts: \"\xC3\x28\"", 17),
        header + std::string(2 << 20, 'x'),
        header + "prompts:\n  no-pages: {indent: 4, text: \"\xED\xA0\x80\"}\n",
    };
    std::string manyKeys = header;
    // 20000 unknown top-level keys.
    for (int i = 0; i < 20000; ++i) manyKeys += "k" + std::to_string(i) + ": 1\n";
    texts.push_back(manyKeys);
    // Prefixes of the valid text, cut every 97 characters, end mid-field and mid-section.
    for (std::size_t cut = 0; cut < valid.size(); cut += 97) texts.push_back(valid.substr(0, cut));
    std::mt19937 random(7);
    for (int run = 0; run < 200; ++run) {
        std::string garbled = valid;
        // Each garbled copy has 1 to 20 characters overwritten with random bytes.
        for (int c = 0; c < 1 + run % 20; ++c)
            garbled[random() % garbled.size()] = char(random() % 256);
        texts.push_back(garbled);
    }
    for (const std::string& text : texts) {
        CodePlugFromText back;
        ASSERT_NO_THROW(back = codePlugFromText(text));
        // Having an image must mean having no errors, and having errors must mean no image.
        EXPECT_NE(back.image.has_value(), !back.errors.empty()) << text.substr(0, 80);
    }
}

// ---- Fields by path, for differences

TEST(TextFields, NameEveryValueByItsPath) {
    // Values are looked up by dotted path. A missing path reads as "(none)", so a failure shows
    // that it was absent.
    const std::vector<TextField> fields = codePlugFields(stampedDefault());
    auto value = [&](const std::string& path) -> std::string {
        for (const TextField& f : fields)
            if (f.path == path) return f.value;
        return "(none)";
    };
    EXPECT_EQ(value("capcodes.cap-1.capcode"), "1234567");
    EXPECT_EQ(value("capcodes.cap-1.fun-bit-c.message-display"), "Alpha");
    EXPECT_EQ(value("frequency.synthesizer.frequency-hz"), "153000000");
    EXPECT_EQ(value("prompts.start-end.text"), "START  END");
    // A list value reads as one bracketed line.
    EXPECT_EQ(value("alert-status.contrast-table"), "[13, 15, 17, 19, 21, 23, 25, 27]");
    // Carried bytes read as hex pairs on a single line, with no line break.
    EXPECT_EQ(value("carried.opaque-67").substr(0, 12), "88 02 00 64 ");
    EXPECT_EQ(value("carried.opaque-67").find('\n'), std::string::npos);
}

}  // namespace
}  // namespace kv350
