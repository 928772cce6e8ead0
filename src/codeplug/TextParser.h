// Reading the YAML of a code-plug text into the format's value tree, straight
// from the parser's events: one document, plain keys, no aliases, and hard
// bounds on nesting and size, so that a hostile text costs no more than a
// code plug's own. Never throws.
#pragma once

#include <string_view>
#include <vector>

#include "codeplug/TextNode.h"

namespace kv350 {

struct ParsedText {
    TextNode root;                  // meaningful only without errors
    std::vector<TextError> errors;  // each with its line
};

ParsedText parseTextNodes(std::string_view yaml);

}  // namespace kv350
