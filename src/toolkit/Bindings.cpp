/*
 * Handlers are connected through lambdas with the widget as context object, so each connection
 * ends with its widget; onFirstShow runs the handler at once for a visible widget, otherwise a
 * one-shot filter runs it on the first Show event.
 */
#include "toolkit/Bindings.h"

#include <QEvent>

namespace kv350::toolkit {

void onUserClick(QAbstractButton* button, std::function<void()> handler) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [handler = std::move(handler)] { handler(); });
}

void onStateChange(QCheckBox* box, std::function<void()> handler) {
    QObject::connect(box, &QCheckBox::toggled, box, [handler = std::move(handler)] { handler(); });
}

void onUserPick(QComboBox* combo, std::function<void()> handler) {
    QObject::connect(combo, &QComboBox::activated, combo,
                     [handler = std::move(handler)] { handler(); });
}

// An index outside 0..count-1 becomes -1, which blanks the combo; setCurrentIndex emits no
// activated signal, so onUserPick handlers stay silent.
void showItem(QComboBox* combo, int index) {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

namespace {

class FirstShowFilter : public QObject {
public:
    FirstShowFilter(QWidget* widget, std::function<void()> handler)
        : QObject(widget), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Removing the filter before calling the handler keeps a Show raised inside the
            // handler from running it a second time.
            watched->removeEventFilter(this);
            handler_();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> handler_;
};

}  // namespace

void onFirstShow(QWidget* widget, std::function<void()> handler) {
    if (widget->isVisible()) {
        handler();
        return;
    }
    widget->installEventFilter(new FirstShowFilter(widget, std::move(handler)));
}

}  // namespace kv350::toolkit
