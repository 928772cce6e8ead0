// Spin edits that show a value of the code plug. A byte from an erased pager or
// a foreign file can lie outside the range the user picks from; the spin edit
// then widens its range to show it as it is, so that showing it stores nothing
// new. The user still picks only from the range: a step or an entry away from
// the stored value lands inside it, and the range narrows back.
#pragma once

#include <QSignalBlocker>
#include <algorithm>

#include "toolkit/SpinEdit.h"

namespace kv350 {

struct SpinRange {
    int minimum;
    int maximum;
};

// Shows `value`; the change handler runs, as for every value set from code. A
// value shown before is never clamped into the new range on the way, so the
// handler sees `value` only.
inline void showStoredValue(toolkit::SpinEdit* spin, int value, SpinRange user) {
    {
        const QSignalBlocker quiet(spin);
        spin->setRange(std::min(value, user.minimum), std::max(value, user.maximum));
    }
    spin->setValueFromCode(value);
}

// For the change handler: true when the value shown may be stored, that is when
// it lies in the user's range or is the value stored already. Otherwise the
// value is brought into the user's range, which runs the handler again with it,
// and the answer is false.
inline bool acceptShownValue(toolkit::SpinEdit* spin, int stored, SpinRange user) {
    const int value = spin->value();
    const bool inRange = value >= user.minimum && value <= user.maximum;
    if (value == stored && !inRange) return true;
    spin->setRange(user.minimum, user.maximum);
    return inRange;
}

}  // namespace kv350
