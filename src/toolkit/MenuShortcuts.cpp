#include "toolkit/MenuShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace kv350::toolkit {
namespace {

// Before a key goes to the focus widget, Qt asks it with a ShortcutOverride
// event whether it wants the key itself; a widget that accepts it keeps the
// shortcut from firing. For the window's own shortcuts the question is answered
// here, with "no", before any control of the window sees it.
class ShortcutPrecedence : public QObject {
public:
    explicit ShortcutPrecedence(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->window() != window_) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isWindowShortcut(QKeySequence(key->keyCombination()))) return false;
        event->ignore();
        return true;
    }

private:
    bool isWindowShortcut(const QKeySequence& pressed) const {
        for (const QAction* action : window_->findChildren<QAction*>()) {
            if (!action->isEnabled()) continue;
            for (const QKeySequence& shortcut : action->shortcuts())
                if (shortcut.matches(pressed) == QKeySequence::ExactMatch) return true;
        }
        return false;
    }

    QWidget* window_;
};

}  // namespace

void giveMenuShortcutsPrecedence(QWidget* window) {
    qApp->installEventFilter(new ShortcutPrecedence(window));
}

}  // namespace kv350::toolkit
