// Numbers typed into the numeric edits (capcodes, frequency): what counts as a
// number, and how a capcode entry is shown again.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace kv350 {

struct DecimalEntry {
    // Saturated at the 64-bit limits, so that a range check refuses an entry of
    // any length instead of wrapping it into range.
    std::int64_t value;
    // The number as "%07d" writes it, at its full length.
    QString zeroPadded;
};

// Blanks around it, an optional sign and at least one digit; anything else
// (only pasting gets it into an edit) is no number.
std::optional<DecimalEntry> readDecimalEntry(const QString& text);

// "%07d": seven digits with leading zeros.
QString sevenDigits(std::int64_t value);

}  // namespace kv350
