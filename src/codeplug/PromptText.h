// The power-up logo and the thirty prompts as the user edits them: the pager's
// single-byte characters, the rules that turn an entry into a prompt record
// (indent nibble, 18 text bytes, the logo's presence flag), alignment, the
// language switch and the two edit layouts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codeplug/CodePlug.h"
#include "codeplug/DefaultTables.h"

namespace kv350 {

// The pager's characters are the bytes of the Windows-1252 code page. The five
// bytes that code page leaves undefined stand for the control characters of the
// same value, so every byte has a character and back (the Russian set's glyph
// codes and an erased pager's 0xFF show as they are and store unchanged).
char16_t pagerCharOfByte(std::uint8_t byte);
// Nothing for a character the pager cannot store.
std::optional<std::uint8_t> pagerByteOfChar(char16_t character);
std::u16string pagerTextOfBytes(std::string_view bytes);
std::optional<std::string> pagerBytesOfText(std::u16string_view text);

// The same in UTF-8, the encoding of the code-plug text format.
std::string utf8OfPagerBytes(std::string_view bytes);
struct PagerBytesOfUtf8 {
    std::optional<std::string> bytes;  // nothing when refused
    // The first character the pager has no byte for, in UTF-8; empty when the
    // text itself is not valid UTF-8.
    std::string refused;
};
PagerBytesOfUtf8 pagerBytesOfUtf8(std::string_view utf8);

inline constexpr int kLogoPrompt = 0;

enum class PromptStoreResult { Stored, TooLong };
inline constexpr char kPromptTooLongMessage[] = "Can not exceed 18 characters exclude left space!";
// "%1" stands for the character that has no byte.
inline constexpr char kRefusedCharacterMessage[] =
    "The pager has no character \"%1\"; it can not be stored.";

// Stores an entry (the edit's text as pager bytes) into record k: its leading
// spaces become the indent nibble (at most 15, the rest stay in the text), the
// text without surrounding spaces the counted bytes. A text of more than 18
// characters after its leading spaces is refused and nothing changes. An empty
// entry is kept as one space; for the logo it also clears LogoMode (2 otherwise).
PromptStoreResult storePromptEntry(CodePlug& plug, int k, std::string_view entry);

enum class PromptAlignment { Right, Centre, Left };
// The entry trimmed and padded with leading spaces to sit right, centred or left
// in an edit that takes `maxLength` characters.
std::string alignPromptEntry(std::string_view entry, PromptAlignment alignment, int maxLength);

// Copies the built-in prompt set of a language over all 31 records, logo included.
void copyPromptSet(CodePlug& plug, PromptLanguageItem item);
// The language switch: the logo is present again, both language codes name the
// language, and its prompt set replaces every record.
void selectPromptLanguage(CodePlug& plug, PromptLanguageItem item);
std::optional<int> promptLanguageItemOfCode(std::uint8_t code);

// Items "English", "Spainish", "French", "German", "Russian" (PromptLanguageItem).
inline constexpr std::array<std::string_view, kPromptLanguageCount> kPromptLanguageItemTexts = {
    "English", "Spainish", "French", "German", "Russian"};

// Items "English(Large)", "English(Small)", "Spainish", "French", "German".
inline constexpr std::array<std::uint8_t, 5> kLogoFontCodes = {0, 2, 5, 6, 8};
inline constexpr std::array<std::string_view, 5> kLogoFontItemTexts = {
    "English(Large)", "English(Small)", "Spainish", "French", "German"};
inline constexpr std::array<std::string_view, 2> kDateDisplayItemTexts = {"dd-mm-yy", "mm-dd-yy"};

// Large prompts use the pager's bold font and hold 16 characters, small ones 21;
// the edit is as wide as one character more.
struct PromptLayout {
    bool bold;
    int maxLength;
    int widthCharacters;
};
inline constexpr PromptLayout kLargePromptLayout{true, 16, 17};
inline constexpr PromptLayout kSmallPromptLayout{false, 21, 22};

// Only English (language item 0) has large prompts, and only some of them.
bool isLargePrompt(int tag, int languageItem);
const PromptLayout& logoLayout(int logoFontItem);

}  // namespace kv350
