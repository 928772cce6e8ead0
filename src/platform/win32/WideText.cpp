/*
 * Converts UTF-16 text to UTF-8 in two WideCharToMultiByte calls: the first measures the output,
 * the second fills a string of exactly that size.
 */
#include "platform/win32/WideText.h"

#include <windows.h>

namespace kv350 {

std::string utf8FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    // The explicit length means no terminating NUL is counted, so the result holds only the
    // converted characters.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace kv350
