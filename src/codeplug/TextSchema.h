// The fields of the code-plug text format: every field of the layout under a
// name that explains itself, each with the readable form a person reads it in
// and the rule (the editors' own) that takes that form back into the image.
// Bytes the program carries without knowing them are listed as hex.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codeplug/CodePlug.h"
#include "codeplug/TextNode.h"

namespace kv350 {

// Values the pager shares out under one limit, checked as a whole.
enum class TextTotal { None, History, Memory };

// A byte an item has bits in, and which of its bits.
struct ItemByte {
    std::size_t address;
    std::uint8_t mask;
};

// One value of the text: the bits of the image it stands for, its readable form
// and the way back.
struct TextItem {
    std::vector<Field> fields;
    // The same bits byte by byte, in address order (its raw form lists them so).
    std::vector<ItemByte> bytes;
    // The readable form; nothing where the value has none (a value the editors
    // would refuse), so that only its raw bytes give it back.
    std::function<std::optional<TextNode>(const CodePlug&)> show;
    // Takes a readable form into the image, writing the item's own bits only;
    // each refusal goes to `errors` with its line.
    std::function<void(const TextNode&, CodePlug&, TextErrors&)> take;
    TextTotal total = TextTotal::None;
    // Bytes the program does not interpret: always written as hex.
    bool carried = false;
};

// A key of the text: a value, or a section of further keys.
struct TextEntry {
    std::string key;
    std::optional<TextItem> item;
    std::vector<TextEntry> entries;
    bool flow = false;  // a section written on one line
};

// The whole format, in the order of the text; the root has no key.
const TextEntry& textSchema();

// Bytes in hex, two digits each, separated by spaces; `perLine` bytes to a
// line (0: one line).
std::string hexBytes(const std::vector<std::uint8_t>& bytes, std::size_t perLine = 0);
// Nothing unless the text is whole bytes of two hex digits each, separated by
// blanks or line ends.
std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view text);

}  // namespace kv350
