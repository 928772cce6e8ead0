#include "toolkit/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kv350::toolkit {

QSize frameExtra(const QWidget* window) {
    return window->frameGeometry().size() - window->size();
}

QSize frameSize(const QWidget* window) {
    return window->frameGeometry().size();
}

void resizeFrame(QWidget* window, QSize outer) {
    const QSize inner = outer - frameExtra(window);
    window->resize(std::max(inner.width(), 1), std::max(inner.height(), 1));
}

void centreFrame(QWidget* window, const QRect& area) {
    const QSize outer = frameSize(window);
    // A frame larger than the area keeps its top left corner (title bar and
    // menu) on the screen.
    const int left = area.x() + std::max(0, (area.width() - outer.width()) / 2);
    const int top = area.y() + std::max(0, (area.height() - outer.height()) / 2);
    // For a window, the position is that of its frame.
    window->move(left, top);
}

QRect availableArea(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QSize fitProportionally(QSize design, QSize available) {
    if (design.width() <= available.width() && design.height() <= available.height()) return design;
    if (design.isEmpty() || available.isEmpty()) return available.boundedTo(design);
    // Whole numbers throughout, so that the side that limits is exactly the
    // available one and the other never rounds beyond its own.
    const qint64 widthLimited = qint64(available.width()) * design.height();
    const qint64 heightLimited = qint64(available.height()) * design.width();
    if (widthLimited <= heightLimited)
        return {available.width(), int(widthLimited / design.width())};
    return {int(heightLimited / design.height()), available.height()};
}

StartPlacement::StartPlacement(QWidget* window, QSize designOuter)
    : QObject(window), window_(window), design_(designOuter) {
    window->installEventFilter(this);
}

void StartPlacement::place() {
    placeForFrame();
    following_ = true;
}

void StartPlacement::placeForFrame() {
    const QRect area = availableArea(window_);
    if (design_.isValid()) resizeFrame(window_, fitProportionally(design_, area.size()));
    centreFrame(window_, area);
    placedExtra_ = frameExtra(window_);
}

// The window manager frames a window after it was mapped and then moves it by
// the frame's left and top widths: from that move on the frame is known.
bool StartPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (following_ && frameExtra(window_) != placedExtra_) {
                following_ = false;
                placeForFrame();
            }
            break;
        // Only a hide and show from the program count. The window system's own
        // (minimised and restored) leave the window where the user has put it.
        case QEvent::Show:
            // Shown again: the frame is known from the time before.
            if (event->spontaneous()) break;
            if (hidden_) place();
            hidden_ = false;
            break;
        case QEvent::Hide:
            if (event->spontaneous()) break;
            hidden_ = true;
            following_ = false;
            break;
        case QEvent::WindowStateChange:
            following_ = false;
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kv350::toolkit
