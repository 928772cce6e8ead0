/*
 * Parses a typed decimal entry into a saturated value and its zero-padded display text, and
 * formats a plain value the same way.
 */
#include "editor/NumericEntry.h"

#include <limits>

namespace kv350 {

std::optional<DecimalEntry> readDecimalEntry(const QString& text) {
    QStringView rest = QStringView(text).trimmed();
    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == u'-' || rest.front() == u'+')) {
        negative = rest.front() == u'-';
        rest = rest.mid(1);
    }
    if (rest.isEmpty()) return std::nullopt;
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max();
    std::int64_t magnitude = 0;
    for (QChar c : rest) {
        if (c < u'0' || c > u'9') return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Checks against (max - digit) / 10 before multiplying, so the value sticks at the int64
        // maximum instead of overflowing; twenty nines give the maximum.
        magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
    }
    QString digits = rest.toString();
    while (digits.size() > 1 && digits.front() == u'0') digits.remove(0, 1);
    // Leading zeros are stripped first, so "-000" becomes "0" without a sign. "-42" becomes
    // "-000042": seven characters, the sign included.
    if (digits == u"0") negative = false;
    const QString sign = negative ? QStringLiteral("-") : QString();
    const qsizetype width = 7 - sign.size();
    if (digits.size() < width) digits.prepend(QString(width - digits.size(), u'0'));
    return DecimalEntry{negative ? -magnitude : magnitude, sign + digits};
}

QString sevenDigits(std::int64_t value) {
    // QString::number yields an optional sign and digits, which readDecimalEntry always accepts.
    return readDecimalEntry(QString::number(value))->zeroPadded;
}

}  // namespace kv350
