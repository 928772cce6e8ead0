/*
 * Builds the pager picture as one list of filled, optionally stroked painter paths on a square
 * canvas, and renders that list three ways. It paints through a QPainter scaled to the requested
 * size, rasterizes into a transparent QImage, and writes an SVG document. For the SVG, each
 * QPainterPath is converted element by element into path data.
 */
#include "editor/ProductPicture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>

namespace kv350 {

namespace {

const QString kLabel = QStringLiteral("KV350");

QPainterPath roundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath ellipse(const QRectF& rect) {
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

// The label centred on the display, as the glyphs' outlines.
QPainterPath label(const QRectF& display) {
    // The text is turned into outlines in this 11-pixel bold font, so the glyphs of whatever font
    // Qt resolves here are what the picture and the SVG hold.
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(11);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    // Centred horizontally by advance width; vertically, a box of the font's height is centred and
    // the baseline is placed one ascent below its top.
    const QPointF baseline(
        display.left() + (display.width() - metrics.horizontalAdvance(kLabel)) / 2,
        display.top() + (display.height() - metrics.height()) / 2 + metrics.ascent());
    QPainterPath path;
    path.addText(baseline, font, kLabel);
    return path;
}

QString svgNumber(qreal value) {
    // Six significant digits in the shortest form: 10 gives "10" and 12.3456789 gives "12.3457".
    return QString::number(value, 'g', 6);
}

QString svgColour(const QColor& colour) {
    // Written as #rrggbb without alpha; every colour in the list is built from three components
    // only.
    return colour.name(QColor::HexRgb);
}

// SVG path data: moves, lines and cubic curves, which is all a QPainterPath
// holds. A subpath that ends with a line back to its start is closed, so
// that a stroke joins its ends as Qt's does.
QString svgPathData(const QPainterPath& path) {
    QString data;
    QPointF subpathStart;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!data.isEmpty()) data += QLatin1Char(' ');
        // Looks ahead: this element ends its subpath when the path ends or the next element starts
        // a new subpath.
        const bool endsSubpath = i + 1 == path.elementCount() || path.elementAt(i + 1).isMoveTo();
        switch (e.type) {
            case QPainterPath::MoveToElement:
                subpathStart = e;
                data += QStringLiteral("M%1 %2").arg(svgNumber(e.x), svgNumber(e.y));
                break;
            case QPainterPath::LineToElement:
                // Only a line back to the start that is also the subpath's last element becomes Z;
                // such a line in the middle of a subpath stays an L.
                if (endsSubpath && QPointF(e) == subpathStart)
                    data += QLatin1Char('Z');
                else
                    data += QStringLiteral("L%1 %2").arg(svgNumber(e.x), svgNumber(e.y));
                break;
            case QPainterPath::CurveToElement: {
                // A cubic is stored as a CurveToElement holding the first control point, followed
                // by two data elements for the second control point and the end point; both are
                // consumed here.
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                data += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                            .arg(svgNumber(e.x), svgNumber(e.y), svgNumber(c2.x), svgNumber(c2.y),
                                 svgNumber(end.x), svgNumber(end.y));
                i += 2;
                break;
            }
            // Data elements are written with their curve and skipped through i += 2.
            case QPainterPath::CurveToDataElement:
                break;
        }
    }
    return data;
}

}  // namespace

std::vector<PictureShape> productPictureShapes() {
    // The display rectangle is shared by the lit background and the label, so the label is centred
    // on the display.
    const QRectF display(14, 22, 48, 20);
    return {
        {roundedRect(QRectF(6, 14, 64, 48), 10), QColor(48, 52, 64), QColor(20, 22, 28), 2},
        {roundedRect(display, 0), QColor(170, 205, 150), std::nullopt, 0},
        {label(display), QColor(40, 60, 40), std::nullopt, 0},
        {ellipse(QRectF(18, 47, 10, 10)), QColor(200, 60, 50), std::nullopt, 0},
        {ellipse(QRectF(48, 47, 10, 10)), QColor(210, 210, 215), std::nullopt, 0},
    };
}

void paintProductPicture(QPainter& painter, int size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Canvas units become pixels: at size 152, each unit is 2 pixels.
    painter.scale(qreal(size) / kProductPictureUnits, qreal(size) / kProductPictureUnits);
    for (const PictureShape& shape : productPictureShapes()) {
        painter.fillPath(shape.outline, shape.fill);
        // The stroke is drawn after the fill, so it lies on top, half inside and half outside the
        // outline.
        if (shape.stroke) painter.strokePath(shape.outline, QPen(*shape.stroke, shape.strokeWidth));
    }
    painter.restore();
}

QImage productPictureImage(int size) {
    // Filled transparent so the corners outside the rounded case stay see-through.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintProductPicture(painter, size);
    return image;
}

QByteArray productPictureSvg() {
    QString svg = QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                      "viewBox=\"0 0 %1 %1\">\n")
                      .arg(kProductPictureUnits);
    for (const PictureShape& shape : productPictureShapes()) {
        svg += QStringLiteral("  <path fill=\"%1\" fill-rule=\"%2\"")
                   .arg(svgColour(shape.fill), shape.outline.fillRule() == Qt::WindingFill
                                                   ? QStringLiteral("nonzero")
                                                   : QStringLiteral("evenodd"));
        if (shape.stroke)
            svg += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"")
                       .arg(svgColour(*shape.stroke), svgNumber(shape.strokeWidth));
        svg += QStringLiteral(" d=\"%1\"/>\n").arg(svgPathData(shape.outline));
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

}  // namespace kv350
