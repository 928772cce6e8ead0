/*
 * Converts between the pager's single bytes and UTF-16 or UTF-8 text. A table covers 0x80..0x9F
 * and every other byte is its own code point. It turns an edited entry into a prompt record of
 * indent plus text, pads entries for alignment, and switches the prompt language by copying a
 * built-in set into the code plug. An incoming UTF-8 text passes through pagerBytesOfUtf8 first;
 * storePromptEntry then splits it into the indent and the text that storePrompt writes.
 */
#include "codeplug/PromptText.h"

#include <algorithm>

#include "codeplug/Records.h"

namespace kv350 {
namespace {

// Characters of the bytes 0x80..0x9F; the undefined bytes keep their own value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Prompt tags searched by isLargePrompt; only the English set gives these the large layout.
constexpr std::array<int, 12> kLargeEnglishTags = {1, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 26};

// A blank is a space: the pager's other low bytes are characters of their own
// and stay in the text.
std::string_view trimmedLeft(std::string_view text) {
    // Only ' ' is trimmed; an all-space text becomes empty.
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view trimmed(std::string_view text) {
    text = trimmedLeft(text);
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace

char16_t pagerCharOfByte(std::uint8_t byte) {
    // Any byte outside 0x80..0x9F maps to the same code point, so 0xFF becomes U+00FF.
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t(byte);
}

std::optional<std::uint8_t> pagerByteOfChar(char16_t character) {
    // Code points below 0x80 and 0xA0..0xFF map straight back. Anything else must be found in the
    // table, whose index gives the byte; a character above 0xFF that is not in the table has no
    // byte.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return std::uint8_t(character);
    const auto* found = std::find(std::begin(kHighControls), std::end(kHighControls), character);
    if (found == std::end(kHighControls)) return std::nullopt;
    return std::uint8_t(0x80 + (found - std::begin(kHighControls)));
}

std::u16string pagerTextOfBytes(std::string_view bytes) {
    std::u16string text;
    // One UTF-16 unit per byte, so the text has as many units as there are bytes.
    text.reserve(bytes.size());
    for (char byte : bytes) text.push_back(pagerCharOfByte(std::uint8_t(byte)));
    return text;
}

std::optional<std::string> pagerBytesOfText(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (char16_t character : text) {
        const auto byte = pagerByteOfChar(character);
        // A single character with no byte refuses the whole text.
        if (!byte) return std::nullopt;
        bytes.push_back(char(*byte));
    }
    return bytes;
}

namespace {

void appendUtf8(std::string& out, char32_t c) {
    // Encodes 1 to 4 bytes by code point range; pager characters are at most 0xFFFF, so only a
    // refused code point reaches the 4-byte branch.
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// The code point at `at`, advancing past it; nothing for a malformed, overlong
// or surrogate sequence.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
    // The caller's loop guarantees `at` is inside the text.
    const auto lead = std::uint8_t(text[at]);
    int length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // A sequence cut short by the end of the text is refused.
    if (at + std::size_t(length) > text.size()) return std::nullopt;
    for (int i = 1; i < length; ++i) {
        const auto next = std::uint8_t(text[at + std::size_t(i)]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects an overlong form (C0 80 would decode to 0, below 0x80), code points beyond U+10FFFF
    // and surrogates.
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    // `at` moves only on success; on failure the caller stops anyway.
    at += std::size_t(length);
    return c;
}

}  // namespace

std::string utf8OfPagerBytes(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char byte : bytes) appendUtf8(text, pagerCharOfByte(std::uint8_t(byte)));
    return text;
}

PagerBytesOfUtf8 pagerBytesOfUtf8(std::string_view utf8) {
    std::string bytes;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto c = nextCodePoint(utf8, at);
        // Invalid UTF-8 returns no bytes and an empty `refused`, which is how callers tell it
        // apart from a character the pager lacks.
        if (!c) return {};
        // Code points above U+FFFF have no pager byte.
        const auto byte = *c <= 0xFFFF ? pagerByteOfChar(char16_t(*c)) : std::nullopt;
        if (!byte) {
            PagerBytesOfUtf8 refused;
            appendUtf8(refused.refused, *c);
            return refused;
        }
        bytes.push_back(char(*byte));
    }
    return {bytes, {}};
}

PromptStoreResult storePromptEntry(CodePlug& plug, int k, std::string_view entry) {
    const std::string_view body = trimmedLeft(entry);
    // The first limit counts everything after the leading spaces, trailing spaces included.
    if (body.size() > std::size_t(kPromptTextSize)) return PromptStoreResult::TooLong;
    int lead = int(entry.size() - body.size());
    int extra = 0;
    // With 20 leading spaces the indent is 15 and 5 spaces stay at the front of the text.
    if (lead >= kPromptMaxIndent) {
        extra = lead - kPromptMaxIndent;
        lead = kPromptMaxIndent;
    }
    std::string text(std::size_t(extra), ' ');
    // trimmed also drops trailing spaces, so the size is checked again once the extra spaces are
    // added.
    text += trimmed(entry);
    // Spaces beyond the indent count as text; a shown record never holds more
    // than 15 + 18 characters, but a longer entry must not spill out of its record.
    if (text.size() > std::size_t(kPromptTextSize)) return PromptStoreResult::TooLong;
    // Tested before an empty text becomes a space, so an empty logo sets LogoMode to 0 and any
    // text sets it to 2.
    if (k == kLogoPrompt) plug.set(field::LogoMode, text.empty() ? 0 : 2);
    // An empty record is stored as a single space.
    if (text.empty()) text.assign(1, ' ');
    storePrompt(plug, k, std::uint8_t(lead), text);
    return PromptStoreResult::Stored;
}

std::string alignPromptEntry(std::string_view entry, PromptAlignment alignment, int maxLength) {
    const std::string_view text = trimmed(entry);
    int spaces = 0;
    switch (alignment) {
        case PromptAlignment::Right:
            // With maxLength 16 and 10 characters, Right gives 6 spaces and Centre 3; a longer
            // text makes the count negative, and the clamp below turns that into 0.
            spaces = maxLength - int(text.size());
            break;
        case PromptAlignment::Centre:
            spaces = (maxLength - int(text.size())) / 2;
            break;
        case PromptAlignment::Left:
            break;
    }
    return std::string(std::size_t(std::max(spaces, 0)), ' ') + std::string(text);
}

void copyPromptSet(CodePlug& plug, PromptLanguageItem item) {
    const PromptSetBytes& set = PromptSet(item);
    // The set is split over two plug ranges: its first head.size() bytes go to the first, the rest
    // to the second.
    const auto head = plug.range(field::Prompt0to28);
    const auto tail = plug.range(field::Prompt29to30);
    std::copy(set.begin(), set.begin() + std::ptrdiff_t(head.size()), head.begin());
    std::copy(set.begin() + std::ptrdiff_t(head.size()), set.end(), tail.begin());
}

void selectPromptLanguage(CodePlug& plug, PromptLanguageItem item) {
    // Sets the logo back to present before the new prompt set is copied in.
    plug.set(field::LogoMode, 2);
    plug.set(field::PromptLanguage, languageCode(item));
    plug.set(field::PromptLanguageCopy, languageCode(item));
    copyPromptSet(plug, item);
}

std::optional<int> promptLanguageItemOfCode(std::uint8_t code) {
    // Linear search; the first item whose code matches wins.
    for (int item = 0; item < kPromptLanguageCount; ++item)
        if (languageCode(PromptLanguageItem(item)) == code) return item;
    return std::nullopt;
}

bool isLargePrompt(int tag, int languageItem) {
    // True only for the English item and one of the listed tags.
    return languageItem == int(PromptLanguageItem::English) &&
           std::find(kLargeEnglishTags.begin(), kLargeEnglishTags.end(), tag) !=
               kLargeEnglishTags.end();
}

const PromptLayout& logoLayout(int logoFontItem) {
    // Item 0, "English(Large)", uses the large layout; every other item uses the small one.
    return logoFontItem == 0 ? kLargePromptLayout : kSmallPromptLayout;
}

}  // namespace kv350
