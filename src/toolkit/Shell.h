// Hands a web or mail address to the desktop (browser, mail program). Tests
// replace the opener with a recorder.
#pragma once

#include <QString>
#include <functional>

namespace kv350::toolkit {

using ShellOpener = std::function<void(const QString& address)>;

// The result is not examined: when nothing is registered for the address,
// nothing visible happens.
void openWithShell(const QString& address);
ShellOpener setShellOpener(ShellOpener opener);

}  // namespace kv350::toolkit
