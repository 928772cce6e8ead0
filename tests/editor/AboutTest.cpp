// The About box: texts, links and their hover style; its picture, which is
// also the desktop icon.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <cstdlib>

#include "editor/Frmabout.h"
#include "editor/MainWindowFixture.h"
#include "editor/ProductPicture.h"
#include "ui_Frmabout.h"

namespace kv350 {
namespace {

// ShellRecorder collects whatever the box hands to the shell, so clicks can be checked without a
// browser or mail client starting. The box needs no show() for the text checks, only for the
// clicks.
TEST(AboutBox, ShowsNameVersionAndOpensItsLinks) {
    test::ShellRecorder shell;
    TfmAbout about;
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.form().ProductName->text(), "KV350 Programmer");
    EXPECT_EQ(about.form().Label1->text(), "Version 1.1.0 (2022.3.2)");
    EXPECT_EQ(about.form().Label2->text(), "Homepage : ");
    EXPECT_EQ(about.form().Label3->text(), "Email Address(es) : ");
    EXPECT_TRUE(about.form().ProductName->font().bold());
    EXPECT_FALSE(about.form().Image1->pixmap().isNull());
    about.show();
    // Both links are clicked in turn, so the recorder must hold exactly two entries, in click
    // order.
    QTest::mouseClick(about.form().lblUrl, Qt::LeftButton);
    QTest::mouseClick(about.form().lblEmail, Qt::LeftButton);
    ASSERT_EQ(shell.opened().size(), 2u);
    EXPECT_EQ(shell.opened()[0], about.form().lblUrl->text());
    // The web link is opened as its own label text, while the email label gets a "mailto:" prefix
    // before it goes to the shell.
    EXPECT_EQ(shell.opened()[1], "mailto:" + about.form().lblEmail->text());
    EXPECT_TRUE(shell.opened()[0].contains("example.com"));
}

TEST(AboutBox, LinksOpenOnALeftClickOnly) {
    test::ShellRecorder shell;
    TfmAbout about;
    about.show();
    // Right, middle and back clicks on both links must open nothing. The left click that follows
    // proves the links were live all along.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::BackButton}) {
        QTest::mouseClick(about.form().lblUrl, button);
        QTest::mouseClick(about.form().lblEmail, button);
    }
    EXPECT_TRUE(shell.opened().empty());
    QTest::mouseClick(about.form().lblEmail, Qt::LeftButton);
    EXPECT_EQ(shell.opened().size(), 1u);
}

// Enter and Leave are sent straight to the label, so the hover style can be checked without a
// shown window or a real mouse. Underline is present before, during and after hovering; only bold
// toggles.
TEST(AboutBox, LinksTurnBoldUnderTheMouse) {
    TfmAbout about;
    QLabel* link = about.form().lblUrl;
    EXPECT_TRUE(link->font().underline());
    EXPECT_FALSE(link->font().bold());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(link, &enter);
    EXPECT_TRUE(link->font().bold());
    EXPECT_TRUE(link->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_FALSE(link->font().bold());
    EXPECT_TRUE(link->font().underline());
}

// The shapes an SVG document draws, read back as QPainter would draw them:
// the subset the icon writer uses (paths of M, L, C and Z; fill, fill-rule,
// stroke, stroke-width).
QImage renderSvgPaths(const QByteArray& svg, int size, QString& viewBox) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Any area that no path covers keeps alpha 0, which is what the corner checks rely on.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            viewBox = a.value("viewBox").toString();
            // The scale is the image size divided by the last viewBox number. For example, "0 0 76
            // 76" at size 76 gives scale 1, and at size 152 it gives scale 2.
            const qreal scale = size / viewBox.split(' ').last().toDouble();
            painter.scale(scale, scale);
            continue;
        }
        if (xml.name() != QLatin1String("path")) continue;
        QPainterPath path;
        // Only the exact value "nonzero" selects winding fill. Any other value, or a missing
        // attribute, selects odd-even.
        path.setFillRule(a.value("fill-rule") == QLatin1String("nonzero") ? Qt::WindingFill
                                                                          : Qt::OddEvenFill);
        // A command letter is joined to its first number, so "M6 14" splits into the tokens "M6"
        // and "14".
        const QStringList tokens = a.value("d").toString().split(' ', Qt::SkipEmptyParts);
        for (int i = 0; i < tokens.size();) {
            const QChar command = tokens[i][0];
            // For k == 0 the command letter is stripped from the current token; for k > 0 the
            // number is read from the k-th following token.
            auto number = [&](int k) {
                return (k == 0 ? tokens[i].mid(1) : tokens[i + k]).toDouble();
            };
            // i advances by the number of tokens each command consumed: 2 for M and L, 6 for C, 1
            // for Z.
            if (command == 'M') {
                path.moveTo(number(0), number(1));
                i += 2;
            } else if (command == 'L') {
                path.lineTo(number(0), number(1));
                i += 2;
            } else if (command == 'C') {
                path.cubicTo(number(0), number(1), number(2), number(3), number(4), number(5));
                i += 6;
            } else {
                // Any token that is not M, L or C must be exactly "Z". Otherwise the expectation
                // fails, but the path is still closed.
                EXPECT_EQ(tokens[i], "Z");
                path.closeSubpath();
                i += 1;
            }
        }
        painter.fillPath(path, QColor(a.value("fill").toString()));
        // The stroke is drawn only when the element has a stroke attribute. Its width is read from
        // stroke-width.
        if (a.hasAttribute("stroke"))
            painter.strokePath(path, QPen(QColor(a.value("stroke").toString()),
                                          a.value("stroke-width").toDouble()));
    }
    // A malformed document ends the loop at atEnd() with an error set. That error is reported here
    // rather than passing silently.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return image;
}

TEST(ProductPicture, TheDesktopIconIsTheAboutBoxPicture) {
    QString viewBox;
    // The SVG is rendered at kProductPictureUnits pixels, and the viewBox it declares is captured
    // for the check that follows.
    const QImage fromSvg = renderSvgPaths(productPictureSvg(), kProductPictureUnits, viewBox);
    EXPECT_EQ(viewBox, "0 0 76 76");
    const QImage shown =
        TfmAbout::productPicture().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), QSize(76, 76));
    int differing = 0, opaque = 0;
    for (int y = 0; y < 76; ++y) {
        for (int x = 0; x < 76; ++x) {
            const QColor a = shown.pixelColor(x, y), b = fromSvg.pixelColor(x, y);
            if (a.alpha() == 255) ++opaque;
            // A tolerance of 8 per channel absorbs antialiasing differences between the two
            // renderings. Any pixel beyond it in any channel counts as differing.
            if (std::abs(a.red() - b.red()) > 8 || std::abs(a.green() - b.green()) > 8 ||
                std::abs(a.blue() - b.blue()) > 8 || std::abs(a.alpha() - b.alpha()) > 8)
                ++differing;
        }
    }
    // 64 × 48 / 2 = 1536 is half the area the case spans. Requiring more opaque pixels than that
    // rules out two equally empty pictures matching.
    EXPECT_GT(opaque, 64 * 48 / 2) << "the case is drawn";
    EXPECT_EQ(differing, 0);
}

TEST(ProductPicture, KeepsItsProportionsAtEveryIconSize) {
    // The three sizes are checked in turn, and SCOPED_TRACE names the failing one.
    for (const int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        const QImage icon = productPictureImage(size);
        ASSERT_EQ(icon.size(), QSize(size, size));
        // The case spans 6..70 of 76 units across, 14..62 down: the corners
        // stay clear, its middle is the dark case colour.
        EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(icon.pixelColor(size - 1, size - 1).alpha(), 0);
        // The sample point scales with the icon. At size 16 it is (8, 10), at 48 it is (24, 32),
        // and at 256 it is (128, 175), using integer division.
        const QColor keyRow = icon.pixelColor(size * 38 / 76, size * 52 / 76);
        EXPECT_EQ(keyRow, QColor(48, 52, 64)) << "between the keys";
    }
}

using AboutFromMenu = test::MainWindowFixture;

// The box stands in the middle of the screen wherever the main window is.
TEST_F(AboutFromMenu, HelpAboutShowsTheBoxModallyOnTheScreensCentreAndOkClosesIt) {
    start();
    // The window is placed in the top-left of the available area. That way a box centred on the
    // window rather than on the screen would fail the margin checks.
    window->move(toolkit::availableArea(window.get()).topLeft());
    bool sawModal = false;
    QRect frame;
    // trigger() blocks in the modal loop until the box closes. This timer runs inside that loop to
    // record the modal state and frame, then presses OK.
    QTimer::singleShot(50, [&] {
        sawModal = QApplication::activeModalWidget() == &window->aboutBox();
        frame = window->aboutBox().frameGeometry();
        QTest::mouseClick(window->aboutBox().form().OKButton, Qt::LeftButton);
    });
    window->form().mnuAbout->trigger();
    EXPECT_TRUE(sawModal);
    const QRect screen = toolkit::availableArea(window.get());
    // The left and right margins may differ by one pixel when the leftover width is odd; the same
    // holds for top and bottom.
    EXPECT_NEAR(frame.left() - screen.left(), screen.right() - frame.right(), 1);
    EXPECT_NEAR(frame.top() - screen.top(), screen.bottom() - frame.bottom(), 1);
    EXPECT_FALSE(window->aboutBox().isVisible());
    // Opening and closing the box must leave the codeplug image at its stamped default.
    EXPECT_EQ(plug.image(), test::stampedDefaultImage());
}

}  // namespace
}  // namespace kv350
