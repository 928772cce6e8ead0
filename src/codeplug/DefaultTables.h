// The constant tables built into the program: the default image, the five
// prompt sets, the battery table and the SC variant tables of the contrast block.
#pragma once

#include <array>
#include <cstdint>

#include "codeplug/Fields.h"

namespace kv350 {

// The content the code plug starts with before any file or pager is read.
const std::array<std::uint8_t, kCodePlugSize>& DefaultImage();

// Prompt languages in the order of the language combo's items.
enum class PromptLanguageItem { English = 0, Spanish = 1, French = 2, German = 3, Russian = 4 };
inline constexpr int kPromptLanguageCount = 5;
// Language code stored in PromptLanguage for each combo item: 0, 5, 6, 8, 3.
std::uint8_t languageCode(PromptLanguageItem item);

// 31 prompt records of 20 bytes in record order: 0..28 (580 bytes) go to
// 256..835, 29..30 (40 bytes) to 944..983.
using PromptSetBytes = std::array<std::uint8_t, 620>;
const PromptSetBytes& PromptSet(PromptLanguageItem item);

// Battery voltage x 100 of the items "1.58V" .. "1.00V".
inline constexpr std::array<std::uint8_t, 13> BatteryTable = {158, 153, 148, 143, 139, 134, 129,
                                                              124, 119, 114, 109, 105, 100};

// Contrast block (value in effect, eight per-level values, level) for an SC
// variant byte: table C for 1 (SC2), B for 2 or 3 (SC3, SC5), A otherwise.
using ScVariantBytes = std::array<std::uint8_t, 10>;
const ScVariantBytes& ScVariantTable(std::uint8_t scVariant);

}  // namespace kv350
