// Where windows appear and how large, counted as the user sees them: with the
// frame the window manager puts around them. The frame is known only once the
// window manager has framed the window, some time after it was first shown;
// without a window manager (offscreen) the platform's own frame counts, if any.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

namespace kv350::toolkit {

// What the frame adds to the window's own size; nothing until it is known.
QSize frameExtra(const QWidget* window);
// The window's outer size, frame included.
QSize frameSize(const QWidget* window);
// Resizes the window so that, frame included, it has the size `outer`.
void resizeFrame(QWidget* window, QSize outer);
// Moves the window so that its frame is centred in `area`.
void centreFrame(QWidget* window, const QRect& area);
// The part of the window's screen that windows may take (no panels, no docks).
QRect availableArea(const QWidget* window);

// The largest size with the proportions of `design` that fits in `available`;
// `design` itself when it fits.
QSize fitProportionally(QSize design, QSize available);

// A window centred on its screen, frame included. With a design size, the
// window also takes that size, frame included; on a screen too small for it,
// the largest size of the same proportions that fits, so that all of it (menu
// and status bar too) is on the screen. Without one it keeps its own size.
//
// The first placement is made before the window exists on the screen, so that
// the window manager puts the frame where the window was placed; once it has
// framed the window, which moves the window inside its frame, the placement is
// made again for the frame now known (unless the window was maximised or the
// like meanwhile). Every later show places the window again.
class StartPlacement : public QObject {
public:
    explicit StartPlacement(QWidget* window, QSize designOuter = QSize());

    // Call before the window is first shown.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeForFrame();

    QWidget* window_;
    QSize design_;
    QSize placedExtra_;
    bool following_ = false;
    bool hidden_ = false;
};

}  // namespace kv350::toolkit
