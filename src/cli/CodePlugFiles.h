// Code plugs named on the command line: a table file (*.tbl, the image
// itself) or the readable text, told apart by the text's first line; and the
// files the commands write. Every failure is told on the given stream.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "codeplug/CodePlug.h"

namespace kv350::cli {

// What a code plug whose model name is not "KV350" meets: refused as the
// window's Open refuses it, or only pointed out (for looking at it).
enum class ModelCheck { Refuse, Warn };

struct LoadedCodePlug {
    Image image;
    bool text;  // read from the readable text rather than a table file
};
std::optional<LoadedCodePlug> loadCodePlug(const std::filesystem::path& path, ModelCheck check,
                                           std::ostream& err);

// The image a code plug's text gives, with its warnings and errors told as
// "PATH:LINE: message"; nothing when a value is refused.
std::optional<Image> imageOfText(const std::filesystem::path& path, const std::string& text,
                                 std::ostream& err);

// The content of a file, up to a little more than the text reader takes;
// nothing, with the reason told, when the file cannot be read.
std::optional<std::string> readText(const std::filesystem::path& path, std::ostream& err);

// A table file written as Save writes one: never truncated, the file it
// replaces kept as its backup (*.BAK).
bool saveTableFile(const std::filesystem::path& path, const Image& image, std::ostream& err);

// A text file written beside its target first, then put in its place, so
// that a failed write leaves the old file as it was.
bool saveTextFile(const std::filesystem::path& path, const std::string& text, std::ostream& err);

}  // namespace kv350::cli
