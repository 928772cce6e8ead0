/*
 * Forwards an address to a replaceable opener held in a function-local static. That opener starts
 * as the desktop-services one, and setting an empty opener restores it.
 */
#include "toolkit/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace kv350::toolkit {
namespace {

void openWithDesktop(const QString& address) { QDesktopServices::openUrl(QUrl(address)); }

ShellOpener& opener() {
    static ShellOpener current = openWithDesktop;
    return current;
}

}  // namespace

void openWithShell(const QString& address) { opener()(address); }

ShellOpener setShellOpener(ShellOpener replacement) {
    ShellOpener previous = opener();
    opener() = replacement ? std::move(replacement) : ShellOpener(openWithDesktop);
    return previous;
}

}  // namespace kv350::toolkit
