/*
 * Turns a YAML text into a TextNode tree straight from yaml-cpp's parse events. NodeBuilder keeps
 * a stack of open maps and lists, and each finished value goes to the frame beneath it. In a list
 * it becomes the next item; in a map it is first a key and then that key's value; with no frame
 * beneath it, it becomes the root. Refusals gather in one TextErrors: most are only noted and
 * reading goes on, while an alias or a broken bound on size or depth stops all further building.
 * parseTextNodes asks for at most two documents and hands out the root only when nothing at all
 * was refused.
 */
#include "codeplug/TextParser.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_set>

namespace kv350 {
namespace {

// A code plug's text nests five deep and holds a few thousand values.
constexpr std::size_t kMaxDepth = 16;
// Counted in counted(): each scalar, null and opened map or list, including a container that is
// then skipped, but nothing inside a skipped one.
constexpr std::size_t kMaxValues = 100'000;

constexpr char kRawTag[] = "!raw";

int lineOf(const YAML::Mark& mark) {
    return mark.line + 1;
}

// Builds the value tree from the parser's events. Once the text breaks a
// bound, the rest of it is not built: it is refused anyway.
class NodeBuilder : public YAML::EventHandler {
public:
    explicit NodeBuilder(TextErrors& errors) : errors_(errors) {}

    int documents() const { return documents_; }
    int documentLine() const { return documentLine_; }
    TextNode takeRoot() { return root_ ? std::move(*root_) : TextNode::map(); }

    // Counting every start lets parseTextNodes tell a second document from the first, and the line
    // kept is where that second one is reported.
    void OnDocumentStart(const YAML::Mark& mark) override {
        ++documents_;
        documentLine_ = lineOf(mark);
    }
    void OnDocumentEnd() override {}

    // A null is an empty scalar flagged to add, which refuses it as a key and, as a value, moves
    // it to its key's line.
    void OnNull(const YAML::Mark& mark, YAML::anchor_t) override {
        TextNode empty;
        empty.line = lineOf(mark);
        add(std::move(empty), true);
    }
    // Unlike most refusals this one stops the build: refuse sets stopped_, after which counted()
    // fails and nothing more is opened or added.
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t) override {
        refuse(lineOf(mark), "The format has no aliases (*name); write the value itself");
    }
    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t,
                  const std::string& value) override {
        TextNode scalar = TextNode::text(value);
        scalar.line = lineOf(mark);
        tagged(scalar, tag);
        add(std::move(scalar), false);
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t,
                         YAML::EmitterStyle::value) override {
        open(TextNode::list(), mark, tag);
    }
    void OnSequenceEnd() override { close(); }
    void OnMapStart(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t,
                    YAML::EmitterStyle::value) override {
        open(TextNode::map(), mark, tag);
    }
    void OnMapEnd() override { close(); }

private:
    // One open map or list. haveKey is set between a key and its value, dropValue makes the next
    // value vanish, and keys holds the map's keys so far to catch repeats.
    struct Frame {
        TextNode node;
        bool haveKey = false;
        std::string key;
        int keyLine = 0;
        bool dropValue = false;  // the value of a refused key
        std::unordered_set<std::string> keys;
    };

    void refuse(int line, std::string message) {
        errors_.add(line, std::move(message));
        stopped_ = true;
    }

    // Besides !raw, only the empty tag, "?", "!" and the standard string tag pass; any other is
    // noted, but the value is still built.
    void tagged(TextNode& node, const std::string& tag) {
        if (tag == kRawTag)
            node.raw = true;
        else if (!tag.empty() && tag != "?" && tag != "!" && tag != "tag:yaml.org,2002:str")
            errors_.add(node.line, "Unknown tag " + tag + "; the format knows only !raw");
    }

    // Each call counts one value; the call that passes kMaxValues (the 100,001st) refuses and
    // stops, and every call after a stop answers no.
    bool counted(int line) {
        if (stopped_) return false;
        if (++values_ > kMaxValues) refuse(line, "The text holds far more values than a code plug");
        return !stopped_;
    }

    // The checks run in order: inside a skipped subtree only the depth counter moves; a container
    // where a key belongs is refused and skipped along with the value that follows; a container
    // that is a dropped key's value is skipped; only then is the nesting bound applied and a frame
    // pushed.
    void open(TextNode container, const YAML::Mark& mark, const std::string& tag) {
        if (ignoredDepth_ > 0) {
            ++ignoredDepth_;
            return;
        }
        container.line = lineOf(mark);
        if (!counted(container.line)) return;
        if (!stack_.empty() && stack_.back().node.isMap() && !stack_.back().haveKey) {
            errors_.add(container.line, "A key must be a plain name");
            stack_.back().haveKey = true;
            stack_.back().dropValue = true;
            ignoredDepth_ = 1;
            return;
        }
        if (!stack_.empty() && stack_.back().dropValue) {
            stack_.back().haveKey = false;
            stack_.back().dropValue = false;
            ignoredDepth_ = 1;
            return;
        }
        if (stack_.size() >= kMaxDepth)
            return refuse(container.line, "The text nests far deeper than a code plug");
        tagged(container, tag);
        Frame frame;
        frame.node = std::move(container);
        stack_.push_back(std::move(frame));
    }

    // The end of a skipped container only lowers the depth counter; after a stop, ends are ignored
    // and the open frames are left as they stand.
    void close() {
        if (ignoredDepth_ > 0) {
            --ignoredDepth_;
            return;
        }
        if (stopped_ || stack_.empty()) return;
        TextNode done = std::move(stack_.back().node);
        stack_.pop_back();
        add(std::move(done), false);
    }

    void add(TextNode value, bool isNull) {
        if (ignoredDepth_ > 0 || !counted(value.line)) return;
        if (stack_.empty()) {
            root_ = std::move(value);
            return;
        }
        Frame& top = stack_.back();
        if (top.node.kind == TextNode::Kind::List) {
            top.node.items.push_back(std::move(value));
            return;
        }
        if (!top.haveKey) {
            top.haveKey = true;
            top.keyLine = value.line;
            // A null or !raw key is no plain name, so it is refused and the value after it is
            // dropped.
            if (isNull || value.raw) {
                errors_.add(value.line, "A key must be a plain name");
                top.dropValue = true;
            } else if (!top.keys.insert(value.scalar).second) {
                // In {a: 1, a: 2} the second a is noted as given twice and its 2 is dropped, so
                // the map keeps a: 1.
                errors_.add(value.line, value.scalar + " is given twice");
                top.dropValue = true;
            }
            // The key is taken even when refused, so the next event is still matched to it as its
            // value and dropped, not read as a new key.
            top.key = std::move(value.scalar);
            return;
        }
        top.haveKey = false;
        if (top.dropValue) {
            top.dropValue = false;
            return;
        }
        // An empty value stands on the line of its key.
        if (isNull) value.line = top.keyLine;
        top.node.add(std::move(top.key), std::move(value));
    }

    TextErrors& errors_;
    std::vector<Frame> stack_;
    std::optional<TextNode> root_;
    int ignoredDepth_ = 0;
    std::size_t values_ = 0;
    bool stopped_ = false;
    int documents_ = 0;
    int documentLine_ = 0;
};

}  // namespace

ParsedText parseTextNodes(std::string_view yaml) {
    ParsedText parsed;
    TextErrors errors;
    try {
        std::istringstream in{std::string(yaml)};
        YAML::Parser parser(in);
        NodeBuilder builder(errors);
        // At most two documents are asked for: one code plug, and whether
        // another follows. (Asking until the parser has no more would never
        // end on some malformed texts.)
        if (!parser.HandleNextDocument(builder) || builder.documents() == 0) {
            errors.add(1, "The text holds no code plug");
        } else if (errors.empty()) {
            parsed.root = builder.takeRoot();
            // Only a clean first document leads to this second request; any further document makes
            // the text refused, reported at that document's start.
            if (parser.HandleNextDocument(builder) && builder.documents() > 1)
                errors.add(builder.documentLine(), "A text holds exactly one code plug");
        }
    } catch (const YAML::Exception& e) {
        errors.add(e.mark.line + 1, e.msg);
    } catch (const std::exception& e) {
        errors.add(0, std::string("The text cannot be read: ") + e.what());
    }
    parsed.errors = errors.take();
    return parsed;
}

}  // namespace kv350
