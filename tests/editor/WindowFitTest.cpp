// On a screen smaller than the design size the main window starts as large as
// fits in proportion, centred, menu and status bar on the screen, its controls
// scaled as on a resize. This suite's offscreen screen is that of a 1366 x 768
// laptop at 125 %: 1093 x 614 for the program (small-screen.json).
#include <QGuiApplication>
#include <QScreen>

#include "editor/MainWindowFixture.h"
#include "toolkit/PanelStatusBar.h"

namespace kv350 {
namespace {

using WindowFit = test::MainWindowFixture;

TEST_F(WindowFit, OnASmallScreenTheWindowStartsAsLargeAsFits) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1093, 614));
    start();

    // 762 x 698 times 614 / 698, frame included.
    const QRect frame = window->frameGeometry();
    EXPECT_EQ(frame.size(), QSize(670, 614));
    EXPECT_TRUE(screen.contains(frame));
    EXPECT_NEAR(frame.left() - screen.left(), screen.right() - frame.right(), 1);
    for (QWidget* bar :
         {static_cast<QWidget*>(ui().MainMenu1), static_cast<QWidget*>(ui().StatusBar1)}) {
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(screen.contains(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())))
            << bar->objectName().toStdString();
    }

    const double x = 670.0 / 762, y = 614.0 / 698;
    EXPECT_DOUBLE_EQ(window->scaleX(), x);
    EXPECT_DOUBLE_EQ(window->scaleY(), y);
    for (const auto& slot : window->layoutSnapshot()) {
        const std::string name = slot.control->objectName().toStdString();
        EXPECT_EQ(slot.control->geometry().topLeft(),
                  QPoint(int(slot.geometry.left() * x), int(slot.geometry.top() * y)))
            << name;
        EXPECT_EQ(slot.control->height(), int(slot.geometry.height() * y)) << name;
    }
    EXPECT_EQ(ui().edtCap0->font().pointSize(), 7);  // 8 points times 0.879
    EXPECT_EQ(ui().StatusBar1->height(), int(window->statusBarSnapshot().height * y));
    // The pages end above the status bar.
    EXPECT_LE(ui().PageControl1->geometry().bottom(), ui().centralwidget->height());
}

}  // namespace
}  // namespace kv350
