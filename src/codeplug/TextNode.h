// The values of the code-plug text format as a small tree: what the field
// items of the format build and read, and what the YAML layer writes out and
// parses back, with the line each value stood on.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv350 {

struct TextNodeEntry;

struct TextNode {
    enum class Kind { Scalar, Map, List };

    Kind kind = Kind::Scalar;
    std::string scalar;
    std::vector<TextNodeEntry> entries;  // a map, in its order
    std::vector<TextNode> items;                            // a list
    // Marked "!raw": the value's bytes as they stand, taken back unchecked.
    bool raw = false;
    // Where the value stood in a parsed text, from 1; 0 for a built value.
    int line = 0;

    // How it is written: a map or list on one line, or hex over several lines.
    bool flow = false;
    bool hexBlock = false;
    bool quoted = false;  // digits that are text, such as a password
    std::string comment;  // after the value, on its line

    static TextNode text(std::string value, bool quoted = false);
    static TextNode map(bool flow = false);
    static TextNode list();

    TextNode& add(std::string key, TextNode value);
    const TextNode* find(std::string_view key) const;
    bool isScalar() const { return kind == Kind::Scalar; }
    bool isMap() const { return kind == Kind::Map; }
};

// One key of a map and its value. (A std::pair of a string and a node would do,
// but clang with libstdc++ then asks whether the pair can be built before the
// node's class is complete, and refuses it.)
struct TextNodeEntry {
    std::string key;
    TextNode value;
};

inline TextNode& TextNode::add(std::string key, TextNode value) {
    entries.push_back({std::move(key), std::move(value)});
    return entries.back().value;
}

inline const TextNode* TextNode::find(std::string_view key) const {
    for (const auto& [k, v] : entries)
        if (k == key) return &v;
    return nullptr;
}

inline TextNode TextNode::text(std::string value, bool quoted) {
    TextNode node;
    node.scalar = std::move(value);
    node.quoted = quoted;
    return node;
}

inline TextNode TextNode::map(bool flow) {
    TextNode node;
    node.kind = Kind::Map;
    node.flow = flow;
    return node;
}

inline TextNode TextNode::list() {
    TextNode node;
    node.kind = Kind::List;
    node.flow = true;
    return node;
}

// A refused value and where it stood; line 0 when no line applies.
struct TextError {
    int line = 0;
    std::string message;

    bool operator==(const TextError&) const = default;
};

// The refusals of one text; beyond the first hundred a reader learns nothing more.
class TextErrors {
public:
    static constexpr std::size_t kMaxErrors = 100;

    void add(const TextNode& at, std::string message) { add(at.line, std::move(message)); }
    void add(int line, std::string message) {
        if (list_.size() < kMaxErrors) list_.push_back({line, std::move(message)});
        ++count_;
    }
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    const std::vector<TextError>& list() const { return list_; }
    std::vector<TextError> take() { return std::move(list_); }

private:
    std::vector<TextError> list_;
    std::size_t count_ = 0;
};

}  // namespace kv350
