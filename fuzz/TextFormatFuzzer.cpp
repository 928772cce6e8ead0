// Any text through the decoder of the readable code-plug format.
//
// Properties: the decoder never throws and gives either an image or at least
// one refusal, never both; every refusal names a line of the text (or none);
// and an image it accepts comes back byte for byte through its own text
// (text -> image -> text -> image), as every image does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "codeplug/TextFormat.h"

namespace kv350::fuzz {
namespace {

void checkDecoding(std::string_view text) {
    const CodePlugFromText decoded = codePlugFromText(text);
    FUZZ_CHECK(decoded.image.has_value() != !decoded.errors.empty());
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    for (const TextError& error : decoded.errors) {
        FUZZ_CHECK(error.line >= 0 && error.line <= lines);
        FUZZ_CHECK(!error.message.empty());
    }
    if (!decoded.image) return;
    const CodePlugFromText again = codePlugFromText(codePlugToText(*decoded.image));
    FUZZ_CHECK(again.errors.empty());
    FUZZ_CHECK(again.image == decoded.image);
}

}  // namespace
}  // namespace kv350::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv350::fuzz::checkDecoding(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
