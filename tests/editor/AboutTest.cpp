// The About box: texts, links and their hover style.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "editor/Frmabout.h"
#include "editor/MainWindowFixture.h"
#include "ui_Frmabout.h"

namespace kv350 {
namespace {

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
    QTest::mouseClick(about.form().lblUrl, Qt::LeftButton);
    QTest::mouseClick(about.form().lblEmail, Qt::LeftButton);
    ASSERT_EQ(shell.opened().size(), 2u);
    EXPECT_EQ(shell.opened()[0], about.form().lblUrl->text());
    EXPECT_EQ(shell.opened()[1], "mailto:" + about.form().lblEmail->text());
    EXPECT_TRUE(shell.opened()[0].contains("example.com"));
}

TEST(AboutBox, LinksOpenOnALeftClickOnly) {
    test::ShellRecorder shell;
    TfmAbout about;
    about.show();
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::BackButton}) {
        QTest::mouseClick(about.form().lblUrl, button);
        QTest::mouseClick(about.form().lblEmail, button);
    }
    EXPECT_TRUE(shell.opened().empty());
    QTest::mouseClick(about.form().lblEmail, Qt::LeftButton);
    EXPECT_EQ(shell.opened().size(), 1u);
}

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

using AboutFromMenu = test::MainWindowFixture;

// The box stands in the middle of the screen wherever the main window is.
TEST_F(AboutFromMenu, HelpAboutShowsTheBoxModallyOnTheScreensCentreAndOkClosesIt) {
    start();
    window->move(toolkit::availableArea(window.get()).topLeft());
    bool sawModal = false;
    QRect frame;
    QTimer::singleShot(50, [&] {
        sawModal = QApplication::activeModalWidget() == &window->aboutBox();
        frame = window->aboutBox().frameGeometry();
        QTest::mouseClick(window->aboutBox().form().OKButton, Qt::LeftButton);
    });
    window->form().mnuAbout->trigger();
    EXPECT_TRUE(sawModal);
    const QRect screen = toolkit::availableArea(window.get());
    EXPECT_NEAR(frame.left() - screen.left(), screen.right() - frame.right(), 1);
    EXPECT_NEAR(frame.top() - screen.top(), screen.bottom() - frame.bottom(), 1);
    EXPECT_FALSE(window->aboutBox().isVisible());
    EXPECT_EQ(plug.image(), test::stampedDefaultImage());
}

}  // namespace
}  // namespace kv350
