#include "toolkit/EditEvents.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace kv350::toolkit {
namespace {

// Focus is global, so one flag for the whole program: while a handler runs, the
// focus events it causes (a message box, the focus put back) are not edits.
bool handlerRunning = false;

// When the focus left an edit for a mouse click and the exit handler put it
// back, the press that moved it is still on its way to the clicked control;
// it and its release are dropped so that the refused click does nothing.
// Under a window manager the release may already have gone, to the window
// the message box blocked: then only the press is dropped.
class RefusedClickEater : public QObject {
public:
    static void armFor(QWidget* clicked) {
        auto* eater = new RefusedClickEater(clicked);
        qApp->installEventFilter(eater);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (watched != target_) break;
                if (QGuiApplication::mouseButtons() == Qt::NoButton) finish();
                return true;
            case QEvent::MouseButtonRelease:
                finish();
                return watched == target_ || target_.isNull();
            default: break;
        }
        return false;
    }

private:
    explicit RefusedClickEater(QWidget* target) : QObject(qApp), target_(target) {}
    void finish() {
        qApp->removeEventFilter(this);
        deleteLater();
    }
    QPointer<QWidget> target_;
};

class EditEventFilter : public QObject {
public:
    explicit EditEventFilter(QWidget* edit) : QObject(edit), edit_(edit) {}

    EditHandler enter, exit;
    KeyPressHandler keyPress;
    KeyDownHandler keyDown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != edit_) return false;
        switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut: focusChanged(static_cast<QFocusEvent*>(event)); return false;
            case QEvent::KeyPress: return keyPressed(static_cast<QKeyEvent*>(event));
            default: return false;
        }
    }

private:
    void focusChanged(QFocusEvent* event) {
        const Qt::FocusReason reason = event->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
        if (handlerRunning) return;
        const EditHandler& handler = event->gotFocus() ? enter : exit;
        if (!handler) return;
        QWidget* const destination = QApplication::focusWidget();
        {
            // Cleared also when the handler throws, or every later edit would stay deaf.
            struct Running {
                Running() { handlerRunning = true; }
                ~Running() { handlerRunning = false; }
            } running;
            handler();
        }
        // The window may not be active again yet (a window manager gives the
        // activation back after the box has gone): then the focus put back is
        // only the window's focus widget.
        const bool refused = event->lostFocus() && edit_->window()->focusWidget() == edit_;
        if (refused && reason == Qt::MouseFocusReason && destination && destination != edit_)
            RefusedClickEater::armFor(destination);
    }

    bool keyPressed(QKeyEvent* event) {
        if (keyDown && keyDown(event->key())) return true;
        if (!keyPress) return false;
        const QChar character = typedCharacter(event);
        return !character.isNull() && keyPress(character);
    }

    // The character a key types, as the edit's key-press handler sees it; keys
    // that type nothing (arrows, Delete, function keys, Tab) have none.
    static QChar typedCharacter(const QKeyEvent* event) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: return QChar('\r');
            case Qt::Key_Backspace: return QChar('\b');
            case Qt::Key_Escape: return QChar(27);
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            // X11 gives Delete the DEL character (127) as text; it edits, like
            // Backspace and the cursor keys, and types nothing.
            case Qt::Key_Delete:
                return QChar();
            default: break;
        }
        if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A &&
            event->key() <= Qt::Key_Z)
            return QChar(event->key() - Qt::Key_A + 1);
        const QString text = event->text();
        return text.isEmpty() ? QChar() : text.front();
    }

    QWidget* edit_;
};

// One filter per edit, found again by its name (it has no meta-object of its
// own to cast by).
EditEventFilter* filterFor(QWidget* edit) {
    static const QString kName = QStringLiteral("kv350EditEvents");
    if (QObject* existing = edit->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
        return static_cast<EditEventFilter*>(existing);
    auto* filter = new EditEventFilter(edit);
    filter->setObjectName(kName);
    edit->installEventFilter(filter);
    return filter;
}

}  // namespace

void onEnter(QWidget* edit, EditHandler handler) { filterFor(edit)->enter = std::move(handler); }
void onExit(QWidget* edit, EditHandler handler) { filterFor(edit)->exit = std::move(handler); }
void onKeyPress(QWidget* edit, KeyPressHandler handler) {
    filterFor(edit)->keyPress = std::move(handler);
}
void onKeyDown(QWidget* edit, KeyDownHandler handler) {
    filterFor(edit)->keyDown = std::move(handler);
}

bool editHandlerRunning() { return handlerRunning; }

}  // namespace kv350::toolkit

