/*
 * Converts a code plug image to a versioned YAML text and back, and lists its fields by dotted
 * path. Writing walks the text schema into a TextNode tree. Each item gets its readable form only
 * when taking that form back reproduces every masked bit; otherwise it gets its hex bytes.
 * yaml-cpp then emits the tree after a header line and a comment block. Reading strips a byte
 * order mark, checks the size and the header, parses the nodes, and walks the same schema, writing
 * values into an all-zero plug and gathering every error before checking the history and memory
 * totals.
 */
#include "codeplug/TextFormat.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cstring>
#include <exception>

#include "codeplug/AlertOptions.h"
#include "codeplug/MessageTypes.h"
#include "codeplug/TextParser.h"
#include "codeplug/TextSchema.h"

namespace kv350 {
namespace {

// The UTF-8 byte order mark, which decode and isCodePlugText skip before looking at the header.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A raw value is tagged "!raw": a local tag named "raw".
constexpr char kRawTagName[] = "raw";
// A code plug's text is a few kilobytes.
constexpr std::size_t kMaxTextSize = 1 << 20;
// A prompt record's 20 bytes fit one line.
constexpr std::size_t kHexBytesPerLine = 20;

// Emitted as YAML comment lines between the header line and the document.
constexpr char kConventions[] =
    "# Values read as the window shows them; a number stands for a value none of the\n"
    "# window's items names. \"!raw\" marks a value the window would refuse, kept as\n"
    "# its bytes in hex (only its own bits); it is taken back as it stands.\n";

std::string headerLine() {
    return kTextFormatHeader + std::to_string(kTextFormatVersion);
}

Image zeroImage() {
    // Both the give-back test and reading start from all zeros, so any bit that no item covers
    // comes out 0.
    return Image{};
}

CodePlug plugOf(const Image& image) {
    CodePlug plug;
    plug.replaceAll(image);
    return plug;
}

std::string describeBytes(const std::vector<ItemByte>& bytes) {
    std::vector<std::size_t> addresses;
    for (const ItemByte& b : bytes) addresses.push_back(b.address);
    if (addresses.empty()) return {};
    // The span test assumes ascending addresses without repeats; e.g. 5, 6, 7, 8 gives 8 - 5 + 1 =
    // 4 and reads "bytes 5-8".
    const bool contiguous = addresses.back() - addresses.front() + 1 == addresses.size();
    if (addresses.size() == 1) return "byte " + std::to_string(addresses.front());
    if (contiguous)
        return "bytes " + std::to_string(addresses.front()) + "-" +
               std::to_string(addresses.back());
    std::string text = "bytes";
    // Runs are joined by commas; e.g. 10, 11, 12, 20 gives "bytes 10-12, 20": 10 starts a run, 12
    // ends it, and 20 both starts and ends one, so it gets no dash.
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const bool runStart = i == 0 || addresses[i - 1] + 1 != addresses[i];
        const bool runEnd = i + 1 == addresses.size() || addresses[i + 1] != addresses[i] + 1;
        if (runStart) {
            text += i == 0 ? " " : ", ";
            text += std::to_string(addresses[i]);
        }
        if (runEnd && !runStart) {
            text += '-';
            text += std::to_string(addresses[i]);
        }
    }
    return text;
}

// ---- Image to text

TextNode rawNode(const TextItem& item, const CodePlug& plug) {
    std::vector<std::uint8_t> values;
    // Only the item's own bits are shown, so bits of other fields sharing a byte never appear in
    // its hex.
    for (const ItemByte& b : item.bytes) values.push_back(plug[b.address] & b.mask);
    TextNode node = TextNode::text(hexBytes(values, kHexBytesPerLine));
    node.hexBlock = values.size() > kHexBytesPerLine;
    // Carried items are always written raw but untagged, because reading treats them as raw
    // anyway; only tagged values get the byte comment.
    node.raw = !item.carried;
    if (node.raw) node.comment = describeBytes(item.bytes);
    return node;
}

// A readable form counts only when taking it back gives every bit of the item
// as it stands.
bool givesBack(const TextItem& item, const TextNode& readable, const CodePlug& plug) {
    // The readable node is taken into a zero scratch plug, and each masked byte is compared with
    // the original; any take error or differing bit sends the item raw.
    CodePlug scratch = plugOf(zeroImage());
    TextErrors errors;
    item.take(readable, scratch, errors);
    if (!errors.empty()) return false;
    return std::all_of(item.bytes.begin(), item.bytes.end(), [&](const ItemByte& b) {
        return (scratch[b.address] & b.mask) == (plug[b.address] & b.mask);
    });
}

// The shared limits a code plug already exceeds: its values of that kind can
// only be kept raw, as no editor would take them.
struct ExceededTotals {
    // Each flag is set when the image's own total already exceeds its limit.
    bool history;
    bool memory;

    bool forces(TextTotal total) const {
        return (total == TextTotal::History && history) || (total == TextTotal::Memory && memory);
    }
};

TextNode build(const TextEntry& entry, const CodePlug& plug, const ExceededTotals& exceeded) {
    if (!entry.item) {
        TextNode map = TextNode::map(entry.flow);
        for (const TextEntry& child : entry.entries)
            map.add(child.key, build(child, plug, exceeded));
        return map;
    }
    const TextItem& item = *entry.item;
    // Under an exceeded total every value goes raw, so checkTotal finds no readable value when the
    // text is read back and does not refuse it.
    if (item.carried || exceeded.forces(item.total)) return rawNode(item, plug);
    if (auto readable = item.show(plug); readable && givesBack(item, *readable, plug))
        return std::move(*readable);
    return rawNode(item, plug);
}

TextNode document(const Image& image) {
    const CodePlug plug = plugOf(image);
    const ExceededTotals exceeded{historyTotal(plug) > kHistoryLimit,
                                  memoryTotal(plug) > kMemoryLimit};
    return build(textSchema(), plug, exceeded);
}

void emit(YAML::Emitter& out, const TextNode& node, bool inFlow) {
    switch (node.kind) {
        case TextNode::Kind::Scalar:
            // A raw value carries the "!raw" tag that the conventions block describes.
            if (node.raw) out << YAML::LocalTag(kRawTagName);
            if (node.hexBlock)
                out << YAML::Literal;
            else if (node.quoted)
                out << YAML::DoubleQuoted;
            out << node.scalar;
            // A comment after a block would run into the block itself.
            if (!node.comment.empty() && !inFlow && !node.hexBlock)
                out << YAML::Comment(node.comment);
            return;
        case TextNode::Kind::Map:
            // A flow map makes every nested value flow too, which suppresses their comments.
            if (node.flow) out << YAML::Flow;
            out << YAML::BeginMap;
            for (const auto& [key, value] : node.entries) {
                out << YAML::Key << key << YAML::Value;
                emit(out, value, inFlow || node.flow);
            }
            out << YAML::EndMap;
            return;
        case TextNode::Kind::List:
            out << YAML::Flow << YAML::BeginSeq;
            for (const TextNode& value : node.items) emit(out, value, true);
            out << YAML::EndSeq;
            return;
    }
}

std::string emitted(const TextNode& node) {
    YAML::Emitter out;
    emit(out, node, false);
    return out.c_str();
}

// ---- Text to image

std::string pathOf(const std::string& owner, const std::string& key) {
    // E.g. owner "pager" and key "model-name" give "pager.model-name"; the root has an empty
    // owner.
    return owner.empty() ? key : owner + "." + key;
}

void takeRaw(const TextItem& item, const std::string& path, const TextNode& node, CodePlug& plug,
             TextErrors& errors) {
    const std::vector<ItemByte>& bytes = item.bytes;
    // A non-scalar node is treated like unreadable hex.
    const auto values = node.isScalar() ? parseHexBytes(node.scalar) : std::nullopt;
    if (!values || values->size() != bytes.size())
        return errors.add(node, path + " takes " + std::to_string(bytes.size()) +
                                    (bytes.size() == 1 ? " byte" : " bytes") +
                                    " in hex, two digits each (" + describeBytes(bytes) + ")");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // All bytes are checked before any is written, so a rejected value leaves the plug
        // untouched; e.g. mask 0x0F with value 0x3A leaves foreign bits 0x30.
        const std::uint8_t foreign = (*values)[i] & ~bytes[i].mask;
        if (foreign)
            return errors.add(node, path + ": bits " + hexBytes({foreign}) + " of byte " +
                                        std::to_string(bytes[i].address) +
                                        " belong to other fields");
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::uint8_t& b = plug[bytes[i].address];
        // Only masked bits change; the value has none outside the mask, so the OR is enough.
        b = std::uint8_t((b & ~bytes[i].mask) | (*values)[i]);
    }
}

// The values of a shared total as the text gave them.
struct TotalEntry {
    // Holds the item, the line for a limit error, and whether the value was given readable rather
    // than raw.
    const TextItem* item;
    int line;
    bool readable;
};

struct Reading {
    CodePlug plug = plugOf(zeroImage());
    TextErrors errors;
    std::vector<TotalEntry> history;
    std::vector<TotalEntry> memory;
};

void takeEntries(const TextEntry& schema, const TextNode& map, const std::string& path,
                 Reading& reading) {
    // A section given as a scalar or a list is reported with the keys it should hold, and nothing
    // below it is read.
    if (!map.isMap()) {
        std::string keys;
        for (const TextEntry& child : schema.entries)
            keys += (keys.empty() ? "" : ", ") + child.key;
        return reading.errors.add(map, (path.empty() ? "The code plug" : path) + " holds " + keys);
    }
    // Each unknown key is reported, but the known keys are still read.
    for (const auto& [key, value] : map.entries) {
        const bool known = std::any_of(schema.entries.begin(), schema.entries.end(),
                                       [&key = key](const TextEntry& e) { return e.key == key; });
        if (!known) reading.errors.add(value, "Unknown field " + pathOf(path, key));
    }
    for (const TextEntry& child : schema.entries) {
        const std::string childPath = pathOf(path, child.key);
        const TextNode* value = map.find(child.key);
        // A missing key is reported and skipped, so the other fields are still checked.
        if (!value) {
            reading.errors.add(map,
                               (path.empty() ? "The code plug" : path) + " has no " + child.key);
            continue;
        }
        if (!child.item) {
            // A section tagged raw is reported but still walked, so errors in its fields are
            // reported too.
            if (value->raw)
                reading.errors.add(*value, childPath + " is a section; !raw marks a value");
            takeEntries(child, *value, childPath, reading);
            continue;
        }
        const TextItem& item = *child.item;
        // Carried items are always taken raw, whatever their tag.
        const bool raw = item.carried || value->raw;
        if (raw)
            takeRaw(item, childPath, *value, reading.plug, reading.errors);
        else
            item.take(*value, reading.plug, reading.errors);
        // Raw values are recorded too, because their bits count in the sum.
        if (item.total == TextTotal::History) reading.history.push_back({&item, value->line, !raw});
        if (item.total == TextTotal::Memory) reading.memory.push_back({&item, value->line, !raw});
    }
}

// A total is the editors' check of a value against the others: it holds as
// soon as one value of it is readable. Told once, at its first value.
void checkTotal(const std::vector<TotalEntry>& entries, const CodePlug& plug, int limit,
                const char* message, TextErrors& errors) {
    // With no readable value the total is skipped: raw values are taken as they stand, as build
    // writes them when the image already exceeds the limit.
    if (std::none_of(entries.begin(), entries.end(),
                     [](const TotalEntry& e) { return e.readable; }))
        return;
    int sum = 0;
    // Each item's value is read from its first field in the finished plug.
    for (const TotalEntry& e : entries) sum += plug.get(e.item->fields.front());
    if (sum > limit) errors.add(entries.front().line, message);
}

const TextNode* at(const TextNode& root, std::initializer_list<const char*> path) {
    const TextNode* node = &root;
    for (const char* key : path) {
        // A non-map anywhere along the path, or a missing key, gives null.
        node = node->isMap() ? node->find(key) : nullptr;
        if (!node) return nullptr;
    }
    return node;
}

void warn(const TextNode& root, const CodePlug& plug, std::vector<TextError>& warnings) {
    if (!batteryLevelsAscend(plug)) {
        const TextNode* high = at(root, {"alert-status", "battery-gauge-level-high"});
        warnings.push_back({high ? high->line : 0, kBatteryOrderMessage});
    }
    if (std::memcmp(plug.range(field::ModelName).data(), kModelWord, field::ModelName.length) !=
        0) {
        const TextNode* model = at(root, {"pager", "model-name"});
        warnings.push_back({model ? model->line : 0,
                            "The window opens only code plugs whose model-name is KV350"});
    }
}

std::string_view firstLine(std::string_view text) {
    std::string_view line = text.substr(0, text.find('\n'));
    // Trailing carriage returns, spaces and tabs are dropped, so the header of a CRLF file still
    // matches.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

std::optional<TextError> headerError(std::string_view text) {
    const std::string_view line = firstLine(text);
    if (line == headerLine()) return std::nullopt;
    // A header of another version is told apart from a missing header, and the message names the
    // version the text gives.
    if (line.starts_with(kTextFormatHeader))
        return TextError{1, "This text is in format " +
                                std::string(line.substr(std::strlen(kTextFormatHeader))) +
                                "; this program reads format " +
                                std::to_string(kTextFormatVersion)};
    return TextError{1, "The first line must be \"" + headerLine() + "\""};
}

CodePlugFromText decode(std::string_view text) {
    CodePlugFromText result;
    // The size limit is applied after the mark is removed and before any parsing.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    if (text.size() > kMaxTextSize) {
        result.errors.push_back({0, "The text is larger than a code plug's text can be (1 MiB)"});
        return result;
    }
    if (auto error = headerError(text)) {
        result.errors.push_back(*error);
        return result;
    }
    ParsedText parsed = parseTextNodes(text);
    // Parse errors end decoding before the schema walk.
    if (!parsed.errors.empty()) {
        result.errors = std::move(parsed.errors);
        return result;
    }
    const TextNode& root = parsed.root;
    Reading reading;
    takeEntries(textSchema(), root, "", reading);
    checkTotal(reading.history, reading.plug, kHistoryLimit, kHistoryLimitMessage, reading.errors);
    checkTotal(reading.memory, reading.plug, kMemoryLimit, kMemoryLimitMessage, reading.errors);
    // Warnings and the image come only with an error-free text; otherwise the image stays default.
    if (reading.errors.empty()) {
        warn(root, reading.plug, result.warnings);
        result.image = reading.plug.image();
    }
    result.errors = reading.errors.take();
    return result;
}

// ---- Fields by path

std::string oneLine(const TextNode& node) {
    std::string value = emitted(node);
    std::replace(value.begin(), value.end(), '\n', ' ');
    return value;
}

void flatten(const TextNode& node, const std::string& path, std::vector<TextField>& fields) {
    if (node.isMap()) {
        for (const auto& [key, value] : node.entries) flatten(value, pathOf(path, key), fields);
        return;
    }
    TextNode shown = node;
    // The byte comment and the block style are dropped, so a raw hex value flattens to one line.
    shown.comment.clear();
    shown.hexBlock = false;
    if (shown.isScalar()) std::replace(shown.scalar.begin(), shown.scalar.end(), '\n', ' ');
    fields.push_back({path, oneLine(shown)});
}

}  // namespace

std::string codePlugToText(const Image& image) {
    return headerLine() + "\n" + kConventions + emitted(document(image)) + "\n";
}

CodePlugFromText codePlugFromText(std::string_view text) {
    try {
        return decode(text);
    } catch (const std::exception& e) {
        CodePlugFromText result;
        result.errors.push_back({0, std::string("The text cannot be read: ") + e.what()});
        return result;
    } catch (...) {
        CodePlugFromText result;
        result.errors.push_back({0, "The text cannot be read"});
        return result;
    }
}

bool isCodePlugText(std::string_view start) {
    // Only the header's fixed prefix is checked, so a text of another format version still counts,
    // and decoding then reports its version.
    if (start.starts_with(kByteOrderMark)) start.remove_prefix(kByteOrderMark.size());
    return start.starts_with(kTextFormatHeader);
}

std::vector<TextField> codePlugFields(const Image& image) {
    // Each leaf of the same tree that the text shows becomes one path and value pair.
    std::vector<TextField> fields;
    flatten(document(image), "", fields);
    return fields;
}

}  // namespace kv350
