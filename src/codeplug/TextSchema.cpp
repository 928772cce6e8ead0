/*
 * Describes, once, the whole text format as a tree of entries: sections that only group, and items
 * that tie one key to fields of the image. Each item has a show function, which gives the value's
 * text node or nothing when the stored bytes have no readable form, and a take function, which
 * checks a node and writes the image or notes each refusal in a TextErrors. The section builders
 * share helpers for combo lists, check boxes, ranged numbers and items that keep bits as "kept".
 * buildSchema puts eight sections together, marks every bit they cover, adds a carried section for
 * every layout bit left over, and records for each item the bytes and bit masks it touches.
 */
#include "codeplug/TextSchema.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

#include "codeplug/AlertOptions.h"
#include "codeplug/DefaultTables.h"
#include "codeplug/Frequency.h"
#include "codeplug/FunctionBits.h"
#include "codeplug/MessageTypes.h"
#include "codeplug/PromptText.h"
#include "codeplug/Records.h"

namespace kv350 {
namespace {

using std::string_view;

// ---- Reading values

std::uint8_t fieldMax(const Field& f) {
    // A bit field's largest value has all its bits set, so width 3 gives 7; a byte field may hold
    // any byte.
    return f.isBits() ? std::uint8_t((1u << f.width) - 1) : std::uint8_t(255);
}

// Decimal digits with an optional sign, held at the 64-bit limits.
std::optional<std::int64_t> parseInteger(string_view text) {
    // Digits after one optional sign; an empty text, a lone sign or any other character gives
    // nothing.
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Saturates instead of overflowing: once the next digit would pass the int64 limit the
        // value stays at the limit, so an over-long number such as 99999999999999999999 fails each
        // later range check instead of wrapping into range.
        value = value > (kLimit - digit) / 10 ? kLimit : value * 10 + digit;
    }
    return negative ? -value : value;
}

// Digits only.
std::optional<std::int64_t> parseWhole(string_view text) {
    // Refuses any sign, so "+5" and "-0" are not whole numbers here, though parseInteger takes
    // them.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    return parseInteger(text);
}

// The scalar of a value that must be one, or nothing with the refusal noted.
const std::string* scalarOf(const TextNode& node, string_view key, TextErrors& errors) {
    // A map or list in place of a single value is refused, named by key, at the node's line.
    if (node.isScalar()) return &node.scalar;
    errors.add(node, std::string(key) + " takes a single value");
    return nullptr;
}

// The value of `key` in a map that must hold it.
const TextNode* member(const TextNode& map, string_view owner, string_view key,
                       TextErrors& errors) {
    // A missing key has no line of its own, so it is reported at the map's line.
    if (const TextNode* value = map.find(key)) return value;
    errors.add(map, std::string(owner) + " has no " + std::string(key));
    return nullptr;
}

// Keys of a map-valued item other than those it knows.
void refuseOtherKeys(const TextNode& map, string_view owner,
                     std::initializer_list<string_view> known, TextErrors& errors) {
    // Each unknown key is reported at its value's line; callers still go on to read the known
    // keys, so one pass reports everything.
    for (const auto& [key, value] : map.entries)
        if (std::find(known.begin(), known.end(), key) == known.end())
            errors.add(value, std::string(owner) + " has no field " + key);
}

// Joins with comma and space for refusal messages: {a, b} gives "a, b".
std::string joined(std::span<const string_view> texts) {
    std::string all;
    for (string_view t : texts) {
        if (!all.empty()) all += ", ";
        all += t;
    }
    return all;
}

// Only the exact words true and false are taken; True, yes or 1 are refused, since the parser
// hands over every scalar as its plain text.
std::optional<bool> parseBool(const TextNode& node, string_view key, TextErrors& errors) {
    const std::string* s = scalarOf(node, key, errors);
    if (!s) return std::nullopt;
    if (*s == "true") return true;
    if (*s == "false") return false;
    errors.add(node, std::string(key) + " is true or false, not \"" + *s + "\"");
    return std::nullopt;
}

TextNode boolText(bool value) {
    return TextNode::text(value ? "true" : "false");
}

// ---- Lists: the codes of a combo box's items and their texts

struct Choice {
    std::uint8_t code;
    string_view text;
};
using Choices = std::vector<Choice>;

// Codes are positions in the whole array, not in the slice: first 2 with count 3 gives codes 2, 3
// and 4.
template <std::size_t N>
Choices itemsByIndex(const std::array<string_view, N>& texts, std::size_t first = 0,
                     std::size_t count = N) {
    Choices choices;
    for (std::size_t i = first; i < first + count; ++i)
        choices.push_back({std::uint8_t(i), texts[i]});
    return choices;
}

// Pairs each text with the code at the same position; the static_assert holds both arrays to one
// length.
template <std::size_t N, std::size_t M>
Choices itemsByCode(const std::array<string_view, N>& texts,
                    const std::array<std::uint8_t, M>& codes) {
    static_assert(N == M);
    Choices choices;
    for (std::size_t i = 0; i < N; ++i) choices.push_back({codes[i], texts[i]});
    return choices;
}

// The first item with the code gives its text; a code no item names is written as its number, so 7
// with no item coded 7 shows as "7", which takeChoice reads back.
std::string showChoice(const Choices& choices, std::uint8_t code) {
    for (const Choice& c : choices)
        if (c.code == code) return std::string(c.text);
    return std::to_string(code);
}

std::string choiceTexts(const Choices& choices) {
    std::string all;
    for (const Choice& c : choices) {
        if (!all.empty()) all += ", ";
        all += c.text;
    }
    return all;
}

// An item's text, or a number for a code the list does not name.
std::optional<std::uint8_t> takeChoice(const TextNode& node, string_view key,
                                       const Choices& choices, std::uint8_t max,
                                       TextErrors& errors) {
    const std::string* s = scalarOf(node, key, errors);
    if (!s) return std::nullopt;
    // Item texts are matched before numbers, so a listed text always means its item.
    for (const Choice& c : choices)
        if (c.text == *s) return c.code;
    // A whole number up to max stores any code, named or not, which lets an unnamed code
    // round-trip; with fieldMax a three-bit field takes at most 7.
    if (const auto number = parseWhole(*s); number && *number <= max) return std::uint8_t(*number);
    errors.add(node, "\"" + *s + "\" is not a value of " + std::string(key) + ": one of " +
                         choiceTexts(choices) + ", or a number 0 to " + std::to_string(max));
    return std::nullopt;
}

// ---- Entries

TextEntry section(std::string key, std::vector<TextEntry> entries, bool flow = false) {
    // A grouping entry with no item of its own; flow asks for its children on one line.
    return {std::move(key), std::nullopt, std::move(entries), flow};
}

TextEntry entry(std::string key, TextItem item) {
    return {std::move(key), std::move(item), {}, false};
}

TextEntry choiceEntry(std::string key, Field f, Choices choices) {
    TextItem item;
    item.fields = {f};
    item.show = [f, choices](const CodePlug& plug) {
        return TextNode::text(showChoice(choices, plug.get(f)));
    };
    // key is captured here, before the return below moves it into the entry; a capture taken after
    // the move would leave the refusal messages without their name.
    item.take = [f, choices, key](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        if (const auto code = takeChoice(node, key, choices, fieldMax(f), errors))
            plug.set(f, *code);
    };
    return entry(std::move(key), std::move(item));
}

// A check box: checked is 1, or 0 where the pager keeps an "off" bit.
TextEntry checkEntry(std::string key, Field f, bool inverted = false) {
    TextItem item;
    item.fields = {f};
    item.show = [f, inverted](const CodePlug& plug) {
        // An inverted box shows true for a stored 0: (0 == 1) is false, and false != true is true;
        // taking true stores true != true, that is 0.
        return boolText((plug.get(f) == 1) != inverted);
    };
    item.take = [f, inverted, key](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        if (const auto checked = parseBool(node, key, errors)) plug.set(f, *checked != inverted);
    };
    return entry(std::move(key), std::move(item));
}

// A number the user picks from a range, stored plus `offset`. A stored value
// outside the range has no readable form.
TextEntry numberEntry(std::string key, Field f, int min, int max, int offset, std::string refusal) {
    TextItem item;
    item.fields = {f};
    // The stored byte minus offset must fall in min..max to be shown: with offset 1 and min 0, a
    // stored 4 shows as 3 and a stored 0 has no readable form.
    item.show = [=](const CodePlug& plug) -> std::optional<TextNode> {
        const int value = plug.get(f) - offset;
        if (value < min || value > max) return std::nullopt;
        return TextNode::text(std::to_string(value));
    };
    item.take = [=](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        const std::string* s = scalarOf(node, key, errors);
        if (!s) return;
        const auto value = parseInteger(*s);
        // parseInteger saturates, so a huge text also falls outside min..max here, and the cast
        // below only ever sees min + offset to max + offset.
        if (!value || *value < min || *value > max) return errors.add(node, refusal);
        plug.set(f, std::uint8_t(*value + offset));
    };
    return entry(std::move(key), std::move(item));
}

// Printable ASCII is 0x20 to 0x7E, the space included and DEL left out.
bool printableAscii(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](std::uint8_t b) { return b >= 0x20 && b < 0x7F; });
}

bool printableAscii(string_view text) {
    return printableAscii(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A stamp of fixed length in plain ASCII.
TextEntry asciiEntry(std::string key, Field f) {
    // Shown only when every byte is printable, and taken only at exactly the field's length, so
    // text and field match byte for byte.
    TextItem item;
    item.fields = {f};
    item.show = [f](const CodePlug& plug) -> std::optional<TextNode> {
        const auto bytes = plug.range(f);
        if (!printableAscii(bytes)) return std::nullopt;
        return TextNode::text(std::string(bytes.begin(), bytes.end()));
    };
    item.take = [f, key](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        const std::string* s = scalarOf(node, key, errors);
        if (!s) return;
        if (s->size() != f.length || !printableAscii(*s))
            return errors.add(
                node, key + " is " + std::to_string(f.length) + " characters of plain ASCII");
        std::copy(s->begin(), s->end(), plug.range(f).begin());
    };
    return entry(std::move(key), std::move(item));
}

// ---- Identity and state of the pager

constexpr char kNoSerial[] = "none";

TextEntry serialEntry() {
    TextItem item;
    item.fields = {field::SerialRecord};
    item.show = [](const CodePlug& plug) -> std::optional<TextNode> {
        const SerialRecordBytes record = readSerialRecord(plug);
        // A fully erased record reads as none; otherwise the text runs to the first zero byte
        // within kSerialTextSize, and quoting keeps an all-digit serial as text.
        if (isErasedSerial(record)) return TextNode::text(kNoSerial);
        const auto end = std::find(record.begin(), record.begin() + kSerialTextSize, 0);
        const std::string text(record.begin(), end);
        if (!printableAscii(text)) return std::nullopt;
        return TextNode::text(text, true);
    };
    item.take = [](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        const std::string* s = scalarOf(node, "serial-number", errors);
        if (!s) return;
        SerialRecordBytes record;
        // none refills the whole record with 0xFF; any other text must be printable and within the
        // length bounds before buildSerialRecord lays out the record.
        if (*s == kNoSerial) {
            record.fill(0xFF);
        } else {
            if (s->size() < std::size_t(kSerialMinTextSize) ||
                s->size() > std::size_t(kSerialTextSize) || !printableAscii(*s))
                return errors.add(node,
                                  "A serial number is 12 to 14 characters of plain ASCII, or " +
                                      std::string(kNoSerial));
            record = buildSerialRecord(*s);
        }
        std::copy(record.begin(), record.end(), plug.range(field::SerialRecord).begin());
    };
    return entry("serial-number", std::move(item));
}

// The firmware version in tenths, as "FW Ver" shows it: 0.3 for 3.
TextEntry firmwareEntry() {
    TextItem item;
    item.fields = {field::FirmwareVersion};
    item.show = [](const CodePlug& plug) {
        const int tenths = plug.get(field::FirmwareVersion);
        // Tenths split at the dot: 123 gives "12.3" and 3 gives "0.3".
        return TextNode::text(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10));
    };
    item.take = [](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        const std::string* s = scalarOf(node, "firmware-version", errors);
        if (!s) return;
        // Reading "12.3" gives whole 12 and tenth 3, stored as 123; "12" has no dot, so tenth 0
        // and 120 stored; "12.34", ".5" and "5." are refused, since the fraction must be one digit
        // and the whole part present.
        const auto dot = s->find('.');
        const auto whole = parseWhole(string_view(*s).substr(0, dot));
        std::optional<std::int64_t> tenth = 0;
        if (dot != std::string::npos) {
            const string_view fraction = string_view(*s).substr(dot + 1);
            tenth = fraction.size() == 1 ? parseWhole(fraction) : std::nullopt;
        }
        // whole > 25 is tested before whole * 10, so a saturated whole part never reaches the
        // multiplication; 25.6 passes the first test and fails at 256.
        if (!whole || !tenth || *whole > 25 || *whole * 10 + *tenth > 255)
            return errors.add(node, "firmware-version is 0.0 to 25.5, in tenths");
        plug.set(field::FirmwareVersion, std::uint8_t(*whole * 10 + *tenth));
    };
    return entry("firmware-version", std::move(item));
}

TextEntry pagerSection() {
    // Code 0 is named none, and the variant texts take codes from 1 up.
    Choices sc = {{0, "none"}};
    for (std::size_t i = 0; i < kScVariantTexts.size(); ++i)
        sc.push_back({std::uint8_t(i + 1), kScVariantTexts[i]});
    std::vector<TextEntry> entries = {
        asciiEntry("model-name", field::ModelName),
        asciiEntry("model-stamp", bytes(field::ModelStamp.offset, 5)),
        asciiEntry("version-stamp", field::VersionStamp),
        serialEntry(),
        firmwareEntry(),
        choiceEntry("programmed", field::ProgrammedFlag, {{0, "false"}, {1, "true"}}),
        choiceEntry("sc-variant", field::ScVariant, sc),
    };
    return section("pager", std::move(entries));
}

// ---- Frequency

// The raster of a band by the channel text: the low band's two, or the band's own.
std::optional<Raster> rasterOfChannel(int band, string_view text) {
    // The low band offers two rasters, items 0 and 1; every other band offers only its item 0.
    for (int item = 0; item < (band == kLowBand ? 2 : 1); ++item) {
        const Raster raster = rasterOf(band, item);
        if (text == channelStepText(raster.stepHz)) return raster;
    }
    // The channel combo's own name of the 1.25 kHz raster.
    if (band == kLowBand && text == "Auto") return rasterOf(band, 1);
    return std::nullopt;
}

// The channel texts a band accepts, listed for the refusal message.
std::string channelTexts(int band) {
    std::string texts = channelStepText(rasterOf(band, 0).stepHz);
    if (band == kLowBand) texts += ", " + channelStepText(rasterOf(band, 1).stepHz);
    return texts;
}

// Band, frequency and raster: the digits, the step code and both divider words
// follow from them, as the frequency editor computes them.
TextEntry synthesizerEntry() {
    TextItem item;
    item.fields = {field::BandCode, field::FreqDigits, field::ChannelStep, field::PllRWord,
                   field::PllNWord};
    item.show = [](const CodePlug& plug) -> std::optional<TextNode> {
        // The band follows from the first frequency digit and the step from its stored code;
        // either unknown leaves the synthesizer without a readable form.
        const auto band = bandForFirstDigit(plug.get(field::FreqDigits.byteAt(0)));
        const auto step = stepHzForCode(plug.get(field::ChannelStep));
        if (!band || !step) return std::nullopt;
        TextNode node = TextNode::map();
        node.add("frequency-range", TextNode::text(std::string(kBands[std::size_t(*band)].text)));
        // shownFrequencyTens counts tens of hertz, so the hertz written always end in 0.
        node.add("frequency-hz",
                 TextNode::text(std::to_string(shownFrequencyTens(plug, *step) * 10)));
        node.add("channel", TextNode::text(channelStepText(*step)));
        return node;
    };
    item.take = [](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        constexpr string_view kKey = "synthesizer";
        if (!node.isMap())
            return errors.add(node, "synthesizer takes frequency-range, frequency-hz and channel");
        refuseOtherKeys(node, kKey, {"frequency-range", "frequency-hz", "channel"}, errors);
        // All three keys are looked up before any return, so each missing one is reported at once.
        const TextNode* rangeNode = member(node, kKey, "frequency-range", errors);
        const TextNode* hzNode = member(node, kKey, "frequency-hz", errors);
        const TextNode* channelNode = member(node, kKey, "channel", errors);
        if (!rangeNode || !hzNode || !channelNode) return;
        const std::string* range = scalarOf(*rangeNode, "frequency-range", errors);
        const std::string* hz = scalarOf(*hzNode, "frequency-hz", errors);
        const std::string* channel = scalarOf(*channelNode, "channel", errors);
        if (!range || !hz || !channel) return;
        int band = -1;
        // The band is found by its exact text; with no match the refusal lists the first three
        // band texts.
        for (std::size_t b = 0; b < kBands.size(); ++b)
            if (kBands[b].text == *range) band = int(b);
        if (band < 0) {
            std::array<string_view, 3> texts{kBands[0].text, kBands[1].text, kBands[2].text};
            return errors.add(*rangeNode, "frequency-range is one of " + joined(texts));
        }
        const Band& b = kBands[std::size_t(band)];
        const auto raster = rasterOfChannel(band, *channel);
        if (!raster)
            return errors.add(*channelNode, "The channel of " + std::string(b.text) + " is " +
                                                channelTexts(band));
        const auto frequency = parseInteger(*hz);
        if (!frequency) return errors.add(*hzNode, "frequency-hz is a whole number of hertz");
        switch (checkFrequency(b, *frequency, raster->stepHz)) {
            case FrequencyRefusal::OutOfBand:
                return errors.add(*hzNode, frequencyRangeMessage(b));
            case FrequencyRefusal::OffRaster:
                return errors.add(*hzNode, kChannelSpacingMessage);
            case FrequencyRefusal::None:
                break;
        }
        // Nothing is written until range, channel and frequency all pass; storeSynthesizer then
        // derives the remaining words from the frequency, the band's multiplier and reference, and
        // the raster step.
        plug.set(field::BandCode, b.bandCode);
        plug.set(field::ChannelStep, raster->stepCode);
        storeSynthesizer(plug, *frequency, {b.multiplier, b.referenceHz, raster->stepHz});
    };
    return entry("synthesizer", std::move(item));
}

TextEntry baudRateEntry() {
    TextItem item;
    item.fields = {field::BaudParamA, field::BaudParamB, field::BaudRate};
    item.show = [](const CodePlug& plug) -> std::optional<TextNode> {
        // Only the rate code is read to show the value, while the two other fields are listed as
        // the item's so that they count as covered; storeBaudRate is given just the chosen item's
        // index.
        const auto baud = baudItemForCode(plug.get(field::BaudRate));
        if (!baud) return std::nullopt;
        return TextNode::text(std::string(kBaudItemTexts[std::size_t(*baud)]));
    };
    item.take = [](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        const std::string* s = scalarOf(node, "baud-rate", errors);
        if (!s) return;
        const auto found = std::find(kBaudItemTexts.begin(), kBaudItemTexts.end(), *s);
        if (found == kBaudItemTexts.end())
            return errors.add(node, "baud-rate is one of " + joined(kBaudItemTexts));
        storeBaudRate(plug, int(found - kBaudItemTexts.begin()));
    };
    return entry("baud-rate", std::move(item));
}

TextEntry frequencySection() {
    std::vector<TextEntry> entries = {
        synthesizerEntry(),
        baudRateEntry(),
        choiceEntry("bandwidth", field::Bandwidth, itemsByIndex(kBandwidthItemTexts)),
    };
    return section("frequency", std::move(entries));
}

// ---- Capcodes

Choices messageTypeChoices() {
    // Each item of the message-type combo with the code messageTypeCode gives it, so a stored code
    // need not equal the item's position.
    Choices choices;
    for (int item = 0; item < kMessageTypeItemCount; ++item)
        choices.push_back({messageTypeCode(item), kMessageTypeItemTexts[std::size_t(item)]});
    return choices;
}

// The address of capcode #k+1: bits 0-22 of its word. Bit 23 is the ON flag.
TextEntry capcodeValueEntry(int k) {
    const std::uint16_t o = CapcodeOffset(k);
    TextItem item;
    // The low 7 bits of the first byte and the next two bytes whole, so layOut records masks 0x7F,
    // 0xFF and 0xFF; bit 7 of the first byte belongs to the enabled box of capcodeSection.
    item.fields = {bits(o, 0, 7), bytes(std::uint16_t(o + 1), 2)};
    item.show = [k](const CodePlug& plug) -> std::optional<TextNode> {
        const std::uint32_t value = readCapcode(plug, k).value;
        // An address outside capcodeInRange is neither shown nor taken.
        if (!capcodeInRange(value)) return std::nullopt;
        return TextNode::text(std::to_string(value));
    };
    item.take = [k](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        const std::string* s = scalarOf(node, "capcode", errors);
        if (!s) return;
        const auto value = parseInteger(*s);
        if (!value || !capcodeInRange(*value)) return errors.add(node, kCapcodeRangeMessage);
        writeCapcodeValue(plug, k, std::uint32_t(*value));
    };
    return entry("capcode", std::move(item));
}

TextEntry functionBitSection(int c, int i) {
    // Function bits are lettered from a: bit 0 is fun-bit-a, bit 3 is fun-bit-d.
    const std::string letter(1, char('a' + i));
    // message-display offers only the first kFunDisplayItemCount display items; other stored codes
    // still round-trip as numbers.
    std::vector<TextEntry> entries = {
        checkEntry("enable", field::funEnableBit(c, i)),
        checkEntry("priority-alert", field::funPriorityBit(c, i)),
        choiceEntry("message-display", field::funDispNibble(c, i),
                    itemsByIndex(kDisplayItemTexts, 0, kFunDisplayItemCount)),
        choiceEntry("message-type", field::funMsgTypeByte(c, i), messageTypeChoices()),
    };
    return section("fun-bit-" + letter, std::move(entries), true);
}

TextEntry capcodeSection(int k) {
    std::vector<TextEntry> entries = {
        capcodeValueEntry(k),
        checkEntry("enabled", bits(CapcodeOffset(k), 7, 1)),
    };
    // Only capcodes below kFunctionBitCapcodes carry priority, display, type and the function
    // bits; the rest hold just their address and enabled box and are written on one line each.
    if (k < kFunctionBitCapcodes) {
        const std::size_t i = std::size_t(k);
        entries.push_back(checkEntry("priority", field::CapPriority[i]));
        entries.push_back(
            choiceEntry("display", field::CapDisp[i], itemsByIndex(kDisplayItemTexts)));
        entries.push_back(choiceEntry("type", field::CapMsgType[i], messageTypeChoices()));
        for (int bit = 0; bit < kFunctionBitCount; ++bit)
            entries.push_back(functionBitSection(k, bit));
    }
    // Keys count from 1: capcode 0 is cap-1.
    return section("cap-" + std::to_string(k + 1), std::move(entries), k >= kFunctionBitCapcodes);
}

TextEntry capcodesSection() {
    std::vector<TextEntry> entries;
    for (int k = 0; k < kCapcodeCount; ++k) entries.push_back(capcodeSection(k));
    return section("capcodes", std::move(entries));
}

// ---- Message types

// A combo item that leaves some bits as they were ("Disable" keeps the mail
// drop's alert length): the item alone when those bits are 0, else the item
// and what the bits keep, {item: Disable, kept: 16 sec}.
struct KeepingChoice {
    std::string item;
    std::optional<std::string> kept;
};

// With nothing kept the value stays a plain item; otherwise it is a one-line map of item and kept.
TextNode keepingText(const KeepingChoice& choice) {
    if (!choice.kept) return TextNode::text(choice.item);
    TextNode node = TextNode::map(true);
    node.add("item", TextNode::text(choice.item));
    node.add("kept", TextNode::text(*choice.kept));
    return node;
}

// The item and, when given, the kept value's node.
struct KeepingTaken {
    const TextNode* item = nullptr;
    const TextNode* kept = nullptr;
};

// A plain scalar is the item with nothing kept; a map must hold both item and kept, so {item: X}
// alone is refused for lacking kept, while unknown keys are reported without stopping the read.
std::optional<KeepingTaken> takeKeeping(const TextNode& node, string_view key, TextErrors& errors) {
    if (node.isScalar()) return KeepingTaken{&node, nullptr};
    if (!node.isMap()) {
        errors.add(node, std::string(key) + " takes an item, or {item: ..., kept: ...}");
        return std::nullopt;
    }
    refuseOtherKeys(node, key, {"item", "kept"}, errors);
    KeepingTaken taken{member(node, key, "item", errors), member(node, key, "kept", errors)};
    if (!taken.item || !taken.kept) return std::nullopt;
    return taken;
}

TextEntry mailDropAlertEntry(int k) {
    const Field on = field::MdAlertOn[std::size_t(k)];
    const Field length = field::MdAlertLen[std::size_t(k)];
    // Beep, 1 sec and 16 sec are items 1..3; a length no item has shows as its number.
    const Choices lengths =
        itemsByCode(std::array<string_view, 3>{kMdAlertLenItemTexts[1], kMdAlertLenItemTexts[2],
                                               kMdAlertLenItemTexts[3]},
                    kMdAlertLenCodes);
    const std::string off(kMdAlertLenItemTexts[0]);
    TextItem item;
    item.fields = {on, length};
    // Switched on, the length is shown as its item or number; switched off, item 0 is shown alone
    // when the length code is 0 and with that length as kept otherwise.
    item.show = [=](const CodePlug& plug) {
        const std::uint8_t code = plug.get(length);
        if (plug.get(on) == 1) return TextNode::text(showChoice(lengths, code));
        return keepingText(
            {off, code == 0 ? std::nullopt : std::optional(showChoice(lengths, code))});
    };
    item.take = [=](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        const auto taken = takeKeeping(node, "alert-length", errors);
        if (!taken) return;
        // Item 0 switches the alert off; without kept the length bits stay as the image held them,
        // while with kept any byte value may be stored through the list or as a number.
        if (taken->item->isScalar() && taken->item->scalar == off) {
            plug.set(on, 0);
            if (!taken->kept) return;
            if (const auto code = takeChoice(*taken->kept, "kept", lengths, 255, errors))
                plug.set(length, *code);
            return;
        }
        // A kept length goes only with item 0.
        if (taken->kept) return errors.add(*taken->kept, "Only " + off + " keeps an alert length");
        // Item 0 is put in front so a refusal names every item; a text equal to it was handled
        // above, and any other accepted item or number switches the alert on with that length
        // code.
        Choices all = lengths;
        all.insert(all.begin(), {0, off});
        if (const auto code = takeChoice(*taken->item, "alert-length", all, 255, errors)) {
            plug.set(on, 1);
            plug.set(length, *code);
        }
    };
    return entry("alert-length", std::move(item));
}

// Memory items take their codes from pgMemoryCode, not from their positions.
Choices pgMemoryChoices() {
    Choices choices;
    for (std::size_t i = 0; i < kPgMemoryItemTexts.size(); ++i)
        choices.push_back({pgMemoryCode(int(i)), kPgMemoryItemTexts[i]});
    return choices;
}

Choices mdMemoryChoices() {
    Choices choices;
    for (std::size_t i = 0; i < kMdMemoryItemTexts.size(); ++i)
        choices.push_back({mdMemoryCode(int(i)), kMdMemoryItemTexts[i]});
    return choices;
}

// e must carry an item, since it is dereferenced unchecked; every entry built through entry() has
// one.
TextEntry withTotal(TextEntry e, TextTotal total) {
    e.item->total = total;
    return e;
}

TextEntry personalGroupSection() {
    std::vector<TextEntry> entries = {
        choiceEntry("alert-length", field::PgAlertLen,
                    itemsByCode(kPgAlertLenItemTexts, kPgAlertLenCodes)),
        withTotal(choiceEntry("memory", field::PgMemory, pgMemoryChoices()), TextTotal::Memory),
    };
    return section("personal-group", std::move(entries), true);
}

// Mail drops 1..9 and A..E, as the message-type combo names them.
TextEntry mailDropSection(int k) {
    const std::size_t r = std::size_t(k);
    // History is stored one above what is shown: a stored 1 is history 0, and a shown 9 is stored
    // as 10.
    std::vector<TextEntry> entries = {
        mailDropAlertEntry(k),
        withTotal(numberEntry("history", field::MdHistory[r], 0, kMaxHistoryCount, 1,
                              "The history of a mail drop is 0 to 9"),
                  TextTotal::History),
        withTotal(choiceEntry("memory", field::MdMemory[r], mdMemoryChoices()), TextTotal::Memory),
    };
    // Mail drops are keyed by one character of "123456789abcde": k 0 gives mail-drop-1 and k 9
    // gives mail-drop-a, so k must stay below that string's 14 characters.
    return section("mail-drop-" + std::string(1, "123456789abcde"[k]), std::move(entries), true);
}

TextEntry messageTypesSection() {
    std::vector<TextEntry> entries = {personalGroupSection()};
    for (int k = 0; k < kMailDropCount; ++k) entries.push_back(mailDropSection(k));
    return section("message-types", std::move(entries));
}

// ---- Alert & Status

std::optional<std::size_t> indexOf(std::span<const string_view> texts, string_view text) {
    // The position of the first equal text, or nothing.
    const auto found = std::find(texts.begin(), texts.end(), text);
    if (found == texts.end()) return std::nullopt;
    return std::size_t(found - texts.begin());
}

// "240 sec." keeps the time bits of the shorter lockouts.
TextEntry sequentialLockoutEntry() {
    TextItem item;
    // Time, max flag and on flag are read together, since the item shown depends on all three.
    item.fields = {field::SeqLockTime, field::SeqLockMax, field::SeqLockOn};
    item.show = [](const CodePlug& plug) -> std::optional<TextNode> {
        const int time = plug.get(field::SeqLockTime);
        const bool on = plug.get(field::SeqLockOn) == 1;
        // With the max flag set the item is item 5, shown only while switched on; a stored time t
        // then keeps item t + 1 as kept, and time 0 keeps nothing.
        if (plug.get(field::SeqLockMax) == 1) {
            if (!on) return std::nullopt;
            return keepingText(
                {std::string(kSeqLockItemTexts[5]),
                 time == 0 ? std::nullopt
                           : std::optional(std::string(kSeqLockItemTexts[std::size_t(time + 1)]))});
        }
        // Without the max flag, a switched-off lockout with a nonzero time has no readable form;
        // every other state is the item seqLockItem picks.
        if (!on && time != 0) return std::nullopt;
        return TextNode::text(std::string(kSeqLockItemTexts[std::size_t(seqLockItem(plug))]));
    };
    item.take = [](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        constexpr string_view kKey = "sequential-lockout";
        const auto taken = takeKeeping(node, kKey, errors);
        if (!taken) return;
        const std::string* s = scalarOf(*taken->item, kKey, errors);
        if (!s) return;
        const auto chosen = indexOf(kSeqLockItemTexts, *s);
        if (!chosen)
            return errors.add(*taken->item,
                              std::string(kKey) + " is one of " + joined(kSeqLockItemTexts));
        // The item is stored first; for item 5 a kept time then overwrites the time bits.
        storeSeqLockItem(plug, int(*chosen));
        if (!taken->kept) return;
        if (*chosen != 5)
            return errors.add(*taken->kept,
                              "Only " + std::string(kSeqLockItemTexts[5]) + " keeps a time");
        // The kept time's position among items 1 to 4 is the stored time: the text of item 3
        // stores time 2.
        const std::string* k = scalarOf(*taken->kept, "kept", errors);
        const auto time =
            k ? indexOf(std::span(kSeqLockItemTexts).subspan(1, 4), *k) : std::nullopt;
        if (!time)
            return errors.add(*taken->kept, "The kept time is one of " +
                                                joined(std::span(kSeqLockItemTexts).subspan(1, 4)));
        plug.set(field::SeqLockTime, std::uint8_t(*time));
    };
    return entry("sequential-lockout", std::move(item));
}

// "Disable" keeps the time bits.
TextEntry outOfRangeEntry() {
    // times are items 1 to 4, so a stored time t shows as item t + 1 and a kept text at position p
    // in times stores time p.
    const auto times = std::span(kOutOfRangeItemTexts).subspan(1, 4);
    TextItem item;
    item.fields = {field::OutOfRangeTime, field::OutOfRangeOn};
    // Switched on, the time's item is shown; switched off, item 0 alone when the time is 0, else
    // with that time as kept.
    item.show = [times](const CodePlug& plug) {
        const std::size_t time = plug.get(field::OutOfRangeTime);
        if (plug.get(field::OutOfRangeOn) == 1) return TextNode::text(std::string(times[time]));
        return keepingText({std::string(kOutOfRangeItemTexts[0]),
                            time == 0 ? std::nullopt : std::optional(std::string(times[time]))});
    };
    item.take = [times](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        constexpr string_view kKey = "out-of-range";
        const auto taken = takeKeeping(node, kKey, errors);
        if (!taken) return;
        const std::string* s = scalarOf(*taken->item, kKey, errors);
        if (!s) return;
        const auto chosen = indexOf(kOutOfRangeItemTexts, *s);
        if (!chosen)
            return errors.add(*taken->item,
                              std::string(kKey) + " is one of " + joined(kOutOfRangeItemTexts));
        // The item is stored before its kept time is checked, so a kept time overwrites whatever
        // time bits that store left.
        storeOutOfRangeItem(plug, int(*chosen));
        if (!taken->kept) return;
        if (*chosen != 0)
            return errors.add(*taken->kept,
                              "Only " + std::string(kOutOfRangeItemTexts[0]) + " keeps a time");
        const std::string* k = scalarOf(*taken->kept, "kept", errors);
        const auto time = k ? indexOf(times, *k) : std::nullopt;
        if (!time) return errors.add(*taken->kept, "The kept time is one of " + joined(times));
        plug.set(field::OutOfRangeTime, std::uint8_t(*time));
    };
    return entry("out-of-range", std::move(item));
}

TextEntry contrastTableEntry() {
    // One field from the first table byte, as long as the table has entries, so the table is read
    // and written as contiguous bytes.
    const Field table =
        bytes(field::ContrastTable[0].offset, std::uint16_t(field::ContrastTable.size()));
    TextItem item;
    item.fields = {table};
    item.show = [table](const CodePlug& plug) {
        TextNode list = TextNode::list();
        for (std::uint8_t b : plug.range(table))
            list.items.push_back(TextNode::text(std::to_string(b)));
        return list;
    };
    item.take = [table](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        const std::string refusal = "contrast-table is a list of 8 numbers 0 to 255, one per level";
        // The list must have exactly the table's length, and every entry is checked before any
        // byte is copied, so a refused list leaves the table as it was.
        if (node.kind != TextNode::Kind::List || node.items.size() != table.length)
            return errors.add(node, refusal);
        std::vector<std::uint8_t> values;
        for (const TextNode& value : node.items) {
            const auto number = value.isScalar() ? parseWhole(value.scalar) : std::nullopt;
            if (!number || *number > 255) return errors.add(value, refusal);
            values.push_back(std::uint8_t(*number));
        }
        std::copy(values.begin(), values.end(), plug.range(table).begin());
    };
    return entry("contrast-table", std::move(item));
}

TextEntry alertStatusSection() {
    // The battery items carry BatteryTable's codes, and all four battery levels share them.
    const Choices battery = itemsByCode(kBatteryItemTexts, BatteryTable);
    // The high, med and low levels are BatteryLevel 2, 1 and 0; boxes whose stored bit means off
    // are inverted, so a checked box there stores 0.
    std::vector<TextEntry> entries = {
        sequentialLockoutEntry(),
        choiceEntry("reminder-gap", field::ReminderGap, itemsByIndex(kReminderGapItemTexts)),
        outOfRangeEntry(),
        choiceEntry("read-timeout", field::ReadTimeout, itemsByIndex(kReadTimeoutItemTexts)),
        choiceEntry("paging-display-mode", field::PagingDisplayMode,
                    itemsByIndex(kPagingDisplayItemTexts)),
        choiceEntry("polarity", field::Polarity, itemsByIndex(kPolarityItemTexts)),
        choiceEntry("battery-gauge-level-high", field::BatteryLevel[2], battery),
        choiceEntry("battery-gauge-level-med", field::BatteryLevel[1], battery),
        choiceEntry("battery-gauge-level-low", field::BatteryLevel[0], battery),
        choiceEntry("battery-gauge-level-low-copy", field::BatteryLevelCopy, battery),
        numberEntry("screen-contrast", field::ContrastLevel, 1, 8, 0,
                    "The screen contrast is 1 to 8"),
        numberEntry("contrast-value", field::ContrastValue, 0, 255, 0,
                    "contrast-value is 0 to 255"),
        contrastTableEntry(),
        checkEntry("alert-and-vibrate", field::AlertVibrate),
        checkEntry("disp-source-addr", field::DispSourceAddrOff, true),
        checkEntry("long-message-control", field::LongMsgControl),
        checkEntry("push-key-lamp-on", field::PushKeyLampOn),
        checkEntry("low-battery-alert", field::LowBatteryAlert),
        checkEntry("direct-show-lamp-on", field::DirectShowLampOn),
        checkEntry("duplicate-msg", field::DuplicateMsgOff, true),
        checkEntry("message-count", field::MsgCountOff, true),
        checkEntry("discard-error-msg", field::DiscardErrMsgOff, true),
        checkEntry("read-key-delete-on", field::ReadKeyDelete),
        checkEntry("read-key-pager-off", field::ReadKeyPagerOff),
        checkEntry("air-program-enable", field::AirProgram),
    };
    return section("alert-status", std::move(entries));
}

// ---- Menu of the pager

std::string keyOfCaption(string_view caption) {
    // Spaces become hyphens and ASCII capitals lower case, other characters stay: "Power Off"
    // would become power-off.
    std::string key;
    for (char c : caption)
        key.push_back(c == ' ' ? '-' : char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    return key;
}

// The seven boxes; the list of enabled items packed against its end follows
// from them, so a list packed otherwise has no readable form.
TextEntry menuItemsEntry() {
    // The list is kMenuItemCount bytes from the first MenuEnabled byte.
    const Field list = bytes(field::MenuEnabled[0].offset, std::uint16_t(kMenuItemCount));
    TextItem item;
    item.fields = {list};
    item.show = [list](const CodePlug& plug) -> std::optional<TextNode> {
        const auto stored = plug.range(list);
        const auto disabled = unpackMenuList(stored);
        const auto packed = packMenuList(disabled);
        // Unpacking and packing again must give back the stored bytes exactly; a list packed any
        // other way would not survive the text, so it has no readable form.
        if (!std::equal(packed.begin(), packed.end(), stored.begin())) return std::nullopt;
        TextNode node = TextNode::map();
        for (int j = 0; j < kMenuItemCount; ++j)
            node.add(keyOfCaption(kMenuItemCaptions[std::size_t(j)]),
                     boolText(disabled[std::size_t(j)]));
        return node;
    };
    item.take = [list](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        if (!node.isMap()) return errors.add(node, "menu-items takes the seven menu boxes");
        std::array<bool, kMenuItemCount> disabled{};
        bool complete = true;
        std::vector<std::string> keys;
        for (string_view caption : kMenuItemCaptions) keys.push_back(keyOfCaption(caption));
        // Unknown boxes are reported, and every known box is still read, so each missing or
        // malformed one is reported as well.
        for (const auto& [key, value] : node.entries)
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                errors.add(value, "menu-items has no box " + key);
        for (std::size_t j = 0; j < keys.size(); ++j) {
            const TextNode* box = member(node, "menu-items", keys[j], errors);
            const auto checked = box ? parseBool(*box, keys[j], errors) : std::nullopt;
            if (!checked) {
                complete = false;
                continue;
            }
            disabled[j] = *checked;
        }
        // Any missing or refused box leaves the stored list untouched.
        if (!complete) return;
        const auto packed = packMenuList(disabled);
        std::copy(packed.begin(), packed.end(), plug.range(list).begin());
    };
    return entry("menu-items", std::move(item));
}

TextEntry menuSection() {
    std::vector<TextEntry> entries = {
        menuItemsEntry(),
        choiceEntry("menu-alert-tone", field::MenuAlertTone,
                    itemsByCode(kMenuAlertToneItemTexts, kMenuAlertToneCodes)),
    };
    return section("menu-of-pager", std::move(entries));
}

// ---- Manual write

TextEntry passwordEntry() {
    TextItem item;
    item.fields = {field::ManualPassword};
    item.show = [](const CodePlug& plug) -> std::optional<TextNode> {
        const auto digits = plug.range(field::ManualPassword);
        // A stored digit above 9 leaves the password without a readable form; quoting keeps
        // leading zeros and all-digit passwords as text.
        if (std::any_of(digits.begin(), digits.end(), [](std::uint8_t d) { return d > 9; }))
            return std::nullopt;
        return TextNode::text(manualPasswordText(plug), true);
    };
    item.take = [](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        const std::string* s = scalarOf(node, "password", errors);
        if (!s) return;
        const auto value = parseManualPassword(*s);
        if (!value) return errors.add(node, kManualPasswordRangeMessage);
        storeManualPassword(plug, *value);
    };
    return entry("password", std::move(item));
}

TextEntry manualWriteSection() {
    // The boxes for fields whose bit means off are inverted: a checked box stores 0.
    std::vector<TextEntry> entries = {
        checkEntry("manual-write-enable", field::ManualWriteOff, true),
        checkEntry("password-required-enable", field::ManualPwdRequired),
        checkEntry("frequency-modification-enable", field::ManualFreqModifOff, true),
        checkEntry("password-modification-enable", field::ManualPwdModif),
        passwordEntry(),
    };
    return section("manual-write", std::move(entries));
}

// ---- Prompts

// The keys of prompt records 0..30, after the labels of the prompt edits.
constexpr std::array<string_view, kPromptCount> kPromptKeys = {
    "power-up-logo",  "no-pages",          "up-or-escape",   "message-lock",       "message-unlock",
    "message-delete", "delete-all",        "move-to-memo",   "set-scroll",         "set-time",
    "set-alarm",      "set-alert",         "pager-off",      "tone-only",          "sleep",
    "silent",         "pager-off-confirm", "delete-confirm", "delete-all-confirm", "time-set",
    "alarm-set",      "scroll-set",        "auto-sleep-set", "start-end",          "message-area",
    "mail-drop-area", "silent-and-beep",   "zoom-in",        "zoom-out",           "chirp-on",
    "chirp-off",
};

// Unused text bytes are filled with it, and leftover bytes that all equal it are not written out.
constexpr std::uint8_t kFiller = ' ';

// A prompt record: its indent (the leading spaces shown), its text (the bytes
// that count, as Unicode), the pager's display attribute when it is not 0, and
// the leftover bytes after the text when they are not the spaces the built-in
// tables pad with. A length above 18 has no readable form.
TextEntry promptEntry(int k) {
    // The record is one attribute byte, one length byte and then kPromptTextSize text bytes; the
    // item claims all of it.
    const std::uint16_t o = PromptOffset(k);
    const std::string key(kPromptKeys[std::size_t(k)]);
    TextItem item;
    item.fields = {bytes(o, kPromptRecordSize)};
    item.show = [o](const CodePlug& plug) -> std::optional<TextNode> {
        const std::uint8_t attribute = plug[o];
        const std::size_t length = plug[o + 1];
        if (length > std::size_t(kPromptTextSize)) return std::nullopt;
        const auto* text = plug.image().data() + o + 2;
        TextNode node = TextNode::map(true);
        // The attribute byte packs the indent in its low nibble and the display attribute in its
        // high one: 0x23 gives indent 3 and display-attribute 2.
        node.add("indent", TextNode::text(std::to_string(attribute & 0x0F)));
        node.add("text", TextNode::text(utf8OfPagerBytes(
                             string_view(reinterpret_cast<const char*>(text), length))));
        if (attribute >> 4)
            node.add("display-attribute", TextNode::text(std::to_string(attribute >> 4)));
        // Leftover is everything after the text's length up to the end of the text area, written
        // as hex only when some byte is not a space.
        const std::vector<std::uint8_t> leftover(text + length, text + kPromptTextSize);
        if (std::any_of(leftover.begin(), leftover.end(),
                        [](std::uint8_t b) { return b != kFiller; }))
            node.add("leftover", TextNode::text(hexBytes(leftover)));
        return node;
    };
    item.take = [o, key](const TextNode& node, CodePlug& plug, TextErrors& errors) {
        if (!node.isMap()) return errors.add(node, key + " takes {indent: ..., text: ...}");
        refuseOtherKeys(node, key, {"indent", "text", "display-attribute", "leftover"}, errors);
        const TextNode* indentNode = member(node, key, "indent", errors);
        const TextNode* textNode = member(node, key, "text", errors);
        if (!indentNode || !textNode) return;
        const std::string* indentText = scalarOf(*indentNode, "indent", errors);
        const auto indent = indentText ? parseWhole(*indentText) : std::nullopt;
        // Indent, display attribute, leftover, text and length are checked in turn; the first that
        // fails is reported, and nothing of the record is written.
        if (!indent || *indent > kPromptMaxIndent)
            return errors.add(*indentNode, "The indent is 0 to 15 leading spaces");
        std::int64_t attribute = 0;
        if (const TextNode* a = node.find("display-attribute")) {
            const std::string* s = scalarOf(*a, "display-attribute", errors);
            const auto value = s ? parseWhole(*s) : std::nullopt;
            if (!value || *value > 15) return errors.add(*a, "display-attribute is 0 to 15");
            attribute = *value;
        }
        std::vector<std::uint8_t> leftover;
        if (const TextNode* l = node.find("leftover")) {
            const auto hex = l->isScalar() ? parseHexBytes(l->scalar) : std::nullopt;
            if (!hex) return errors.add(*l, "leftover is bytes in hex: 20 20 41");
            leftover = *hex;
        }
        const std::string* text = scalarOf(*textNode, "text", errors);
        if (!text) return;
        const PagerBytesOfUtf8 pager = pagerBytesOfUtf8(*text);
        if (!pager.bytes) {
            if (pager.refused.empty()) return errors.add(*textNode, "The text is not valid UTF-8");
            std::string message = kRefusedCharacterMessage;
            // kRefusedCharacterMessage must hold %1, which is replaced by the refused characters.
            message.replace(message.find("%1"), 2, pager.refused);
            return errors.add(*textNode, message);
        }
        if (pager.bytes->size() > std::size_t(kPromptTextSize))
            return errors.add(*textNode, kPromptTooLongMessage);
        std::array<std::uint8_t, kPromptTextSize> record;
        record.fill(kFiller);
        std::copy(pager.bytes->begin(), pager.bytes->end(), record.begin());
        // Leftovers are never shown; a longer text covers their first bytes.
        const std::size_t room = record.size() - pager.bytes->size();
        // Only as much leftover as fits after the text is kept: with 4 bytes of room, a 6-byte
        // leftover keeps its first 4.
        std::copy_n(leftover.begin(), std::min(room, leftover.size()),
                    record.begin() + std::ptrdiff_t(pager.bytes->size()));
        // The attribute is at most 15, so shifted by four it fills only the high nibble above the
        // indent.
        plug[o] = std::uint8_t(attribute << 4 | *indent);
        plug[o + 1] = std::uint8_t(pager.bytes->size());
        std::copy(record.begin(), record.end(), plug.data() + o + 2);
    };
    return entry(key, std::move(item));
}

TextEntry promptsSection() {
    // Language items carry the codes languageCode gives, and both language fields share the list;
    // logo-mode names only codes 0 and 2, other stored codes being written as numbers.
    Choices languages;
    for (int item = 0; item < kPromptLanguageCount; ++item)
        languages.push_back(
            {languageCode(PromptLanguageItem(item)), kPromptLanguageItemTexts[std::size_t(item)]});
    std::vector<TextEntry> entries = {
        choiceEntry("prompt-language-type", field::PromptLanguage, languages),
        choiceEntry("prompt-language-copy", field::PromptLanguageCopy, languages),
        choiceEntry("logo-font", field::LogoFont, itemsByCode(kLogoFontItemTexts, kLogoFontCodes)),
        choiceEntry("logo-mode", field::LogoMode, {{0, "empty"}, {2, "present"}}),
        choiceEntry("date-display-method", field::DateFormat, itemsByIndex(kDateDisplayItemTexts)),
    };
    for (int k = 0; k < kPromptCount; ++k) entries.push_back(promptEntry(k));
    return section("prompts", std::move(entries));
}

// ---- Carried bytes

using ImageMask = std::array<std::uint8_t, kCodePlugSize>;

// Marks the bits a field uses: a bit field sets width bits from its shift, so width 3 at shift 2
// gives 0x1C; a byte field marks its whole bytes.
void addMask(ImageMask& mask, const Field& f) {
    if (f.isBits()) {
        mask[f.offset] |= std::uint8_t(((1u << f.width) - 1) << f.shift);
        return;
    }
    for (std::size_t i = f.offset; i < f.end(); ++i) mask[i] = 0xFF;
}

// ORs in every field of every item beneath e.
void addCoverage(ImageMask& covered, const TextEntry& e) {
    if (e.item)
        for (const Field& f : e.item->fields) addMask(covered, f);
    for (const TextEntry& child : e.entries) addCoverage(covered, child);
}

// Carried items get no show or take of their own.
TextItem carriedItem(std::vector<Field> fields) {
    TextItem item;
    item.fields = std::move(fields);
    item.carried = true;
    return item;
}

// Everything the named values leave: whole bytes by the layout's carried runs
// ("opaque-67" for bytes 67..191) and the spare bits of bytes shared with
// named bits ("spare-bits-54").
TextEntry carriedSection(const ImageMask& covered) {
    // Walks the layout's fields in turn; next skips bytes an earlier field already walked, so
    // overlapping fields are not listed twice, and bytes outside every layout field get no entry.
    std::vector<TextEntry> entries;
    std::size_t next = 0;
    for (const Field& f : kLayout) {
        if (f.end() <= next) continue;
        for (std::size_t b = std::max<std::size_t>(f.offset, next); b < f.end(); ++b) {
            // An uncovered byte opens a run that ends at the first covered byte or at the layout
            // field's end, so one opaque entry never spans two layout fields.
            if (covered[b] == 0) {
                std::size_t end = b;
                while (end < f.end() && covered[end] == 0) ++end;
                entries.push_back(
                    entry("opaque-" + std::to_string(b),
                          carriedItem({bytes(std::uint16_t(b), std::uint16_t(end - b))})));
                // The loop's own step then moves on to the byte after the run.
                b = end - 1;
            } else if (covered[b] != 0xFF) {
                // A partly covered byte gives a one-bit field for each free bit: a covered mask of
                // 0x8F leaves bits 4, 5 and 6; a fully covered byte gives nothing.
                std::vector<Field> spare;
                for (std::uint8_t bit = 0; bit < 8; ++bit)
                    if (!(covered[b] & (1u << bit)))
                        spare.push_back(bits(std::uint16_t(b), bit, 1));
                entries.push_back(
                    entry("spare-bits-" + std::to_string(b), carriedItem(std::move(spare))));
            }
        }
        next = f.end();
    }
    return section("carried", std::move(entries));
}

// Records for each item, in rising byte order, every byte it touches with the mask of its bits:
// the capcode address item gives its first byte with 0x7F and the next two with 0xFF.
void layOut(TextEntry& e) {
    if (e.item) {
        ImageMask mask{};
        for (const Field& f : e.item->fields) addMask(mask, f);
        for (std::size_t b = 0; b < mask.size(); ++b)
            if (mask[b]) e.item->bytes.push_back({b, mask[b]});
    }
    for (TextEntry& child : e.entries) layOut(child);
}

TextEntry buildSchema() {
    std::vector<TextEntry> sections = {
        pagerSection(),       frequencySection(), capcodesSection(),    messageTypesSection(),
        alertStatusSection(), menuSection(),      manualWriteSection(), promptsSection(),
    };
    TextEntry root = section("", std::move(sections));
    // Coverage is taken from the named sections before carried is added, so carried holds just
    // what they leave; layOut then runs over carried as well.
    ImageMask covered{};
    addCoverage(covered, root);
    root.entries.push_back(carriedSection(covered));
    layOut(root);
    return root;
}

}  // namespace

const TextEntry& textSchema() {
    // Built on the first call and then shared; a function-local static is initialised once, even
    // when first calls run concurrently.
    static const TextEntry schema = buildSchema();
    return schema;
}

std::string hexBytes(const std::vector<std::uint8_t>& bytes, std::size_t perLine) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Upper-case pairs separated by spaces, with a line break instead every perLine bytes when
        // perLine is not 0: {0x20, 0x20, 0x41} with perLine 2 gives "20 20" and "41" on two lines.
        if (i > 0) text.push_back(perLine && i % perLine == 0 ? '\n' : ' ');
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (true) {
        while (i < text.size() && blank(text[i])) ++i;
        // Blank or empty text gives an empty list, not nothing.
        if (i == text.size()) return bytes;
        // Each byte is exactly two characters followed by a blank or the end: "20 20 41" gives
        // three bytes, while "2020" and a lone "2" are refused.
        if (i + 2 > text.size() || (i + 2 < text.size() && !blank(text[i + 2])))
            return std::nullopt;
        std::uint8_t value = 0;
        // from_chars in base 16 takes either case; the end check refuses a pair it reads only in
        // part, such as "4g".
        const auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (ec != std::errc() || end != text.data() + i + 2) return std::nullopt;
        bytes.push_back(value);
        i += 2;
    }
}

}  // namespace kv350
