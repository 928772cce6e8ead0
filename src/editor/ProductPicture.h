// The product picture, a pager: a dark case with a lit display and two keys.
// The About box shows it, the windows take it as their icon, and the build
// writes it out as the desktop icon (SVG, and PNG at the theme's sizes), all
// from the one list of shapes here.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <optional>
#include <vector>

class QPainter;

namespace kv350 {

// The picture is drawn on a square canvas of this many units.
inline constexpr int kProductPictureUnits = 76;

struct PictureShape {
    QPainterPath outline;  // in canvas units
    QColor fill;
    std::optional<QColor> stroke;  // drawn centred on the outline
    qreal strokeWidth = 0;
};

// The shapes from back to front. The label is in glyph outlines, so that the
// SVG needs no font where it is shown.
std::vector<PictureShape> productPictureShapes();

// Draws the picture into the square (0, 0, size, size) of `painter`.
void paintProductPicture(QPainter& painter, int size);
// The picture on a transparent square of `size` pixels.
QImage productPictureImage(int size);
// The picture as a stand-alone SVG document with a 0 0 76 76 view box.
QByteArray productPictureSvg();

}  // namespace kv350
