// The forms name the fonts of the desktop they were designed on (MS Sans Serif,
// Tahoma, Courier New). Debian has none of them; metric-compatible Liberation
// families stand in, so a field sized for 22 "W" still holds 21 characters.
#pragma once

namespace kv350::toolkit {

// Call once, before the first window is created.
void installFontSubstitutes();

}  // namespace kv350::toolkit
