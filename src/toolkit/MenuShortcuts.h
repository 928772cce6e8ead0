// Menu shortcuts that win over the key bindings of the focused control: a
// line edit takes Ctrl+E as "end of line" on X11, so File > Exit's Ctrl+E
// would do nothing whenever an edit holds the focus, as the invisible focus
// edit does most of the time.
#pragma once

#include <QWidget>

namespace kv350::toolkit {

// From now on, in `window`, a key that is the shortcut of one of the window's
// enabled actions triggers the action whatever control has the focus.
void giveMenuShortcutsPrecedence(QWidget* window);

}  // namespace kv350::toolkit
