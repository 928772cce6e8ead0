// A main window over its own code plug, started in a temporary start-up
// directory with message boxes and file dialogs recorded.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "codeplug/CodePlug.h"
#include "editor/Frmmain.h"
#include "support/Recorders.h"
#include "support/TempDir.h"
#include "ui_Frmmain.h"

namespace kv350::test {

class MainWindowFixture : public ::testing::Test {
protected:
    // Creates and shows the window; call after putting files into `dir`.
    void start() {
        window = std::make_unique<TfmMain>(plug, dir.path());
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    Ui::TfmMain& ui() { return window->form(); }

    TempDir dir;
    MessageRecorder messages;
    FileDialogRecorder dialogs;
    CodePlug plug;
    std::unique_ptr<TfmMain> window;
};

// The default image with the identity stamps, as the window holds it at start.
inline Image stampedDefaultImage() {
    CodePlug plug;
    plug.StampIdentity();
    return plug.image();
}

}  // namespace kv350::test
