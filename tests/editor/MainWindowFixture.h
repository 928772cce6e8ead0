// A main window over its own code plug, started in a temporary start-up
// directory with message boxes and file dialogs recorded. Its serial port and
// device list point at an empty tree, so the connection watch finds nothing.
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
        std::filesystem::create_directories(dir / "sys");
        std::filesystem::create_directories(dir / "dev");
        port = std::make_unique<TCommPort>(dir / "dev");
        window = std::make_unique<TfmMain>(plug, *port, dir / "sys", dir.path());
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    Ui::TfmMain& ui() { return window->form(); }

    TempDir dir;
    MessageRecorder messages;
    FileDialogRecorder dialogs;
    CodePlug plug;
    std::unique_ptr<TCommPort> port;
    std::unique_ptr<TfmMain> window;
};

// The default image with the identity stamps, as the window holds it at start.
inline Image stampedDefaultImage() {
    CodePlug plug;
    plug.StampIdentity();
    return plug.image();
}

}  // namespace kv350::test
