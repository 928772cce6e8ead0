// The code plug as readable text: one YAML document that names every field of
// the layout and shows its value as a person reads it, with the same checks as
// the editors on the way back. Table file -> text -> table file gives back
// every byte: values outside a list are kept as numbers, values the editors
// would refuse as their raw bytes ("!raw"), and carried bytes as hex.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codeplug/CodePlug.h"
#include "codeplug/TextNode.h"

namespace kv350 {

inline constexpr int kTextFormatVersion = 1;
// The first line of every text, followed by the version.
inline constexpr char kTextFormatHeader[] = "# KV350 code plug, text format ";

std::string codePlugToText(const Image& image);

struct CodePlugFromText {
    std::optional<Image> image;       // only when no value was refused
    std::vector<TextError> errors;    // each refusal with its line, in the order found
    std::vector<TextError> warnings;  // what the editors warn about but store
};
// Reads a text back. Never throws: any input, however malformed, gives either
// the image or the errors.
CodePlugFromText codePlugFromText(std::string_view text);

// Whether a file starts as a code-plug text (its first line), as opposed to a
// table file.
bool isCodePlugText(std::string_view start);

// Every value of the text by its path ("capcodes.cap-1.capcode") as the text
// writes it, in the text's order: what a difference is reported in.
struct TextField {
    std::string path;
    std::string value;
};
std::vector<TextField> codePlugFields(const Image& image);

}  // namespace kv350
