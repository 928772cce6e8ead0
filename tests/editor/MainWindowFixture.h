// A main window over its own code plug, started in a temporary start-up
// directory with message boxes and file dialogs recorded. Its serial port and
// device list point at an empty tree, so the connection watch finds nothing.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <initializer_list>
#include <utility>
#include <vector>

#include "codeplug/CodePlug.h"
#include "editor/Frmmain.h"
#include "support/Recorders.h"
#include "support/TempDir.h"
#include "toolkit/WindowPlacement.h"
#include "ui_Frmmain.h"

namespace kv350::test {

// The default image with the identity stamps, as the window holds it at start.
inline Image stampedDefaultImage() {
    CodePlug plug;
    plug.StampIdentity();
    return plug.image();
}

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
    // As the user resizes it: the size counts the frame.
    void resizeOuter(int width, int height) {
        toolkit::resizeFrame(window.get(), QSize(width, height));
    }
    // The stamped default image with some bytes replaced.
    static Image imageWith(std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
        Image image = stampedDefaultImage();
        for (auto [offset, value] : bytes) image[std::size_t(offset)] = value;
        return image;
    }
    // The offsets at which the code plug differs from `before`.
    std::vector<int> changedSince(const Image& before) const {
        std::vector<int> changed;
        for (std::size_t i = 0; i < before.size(); ++i)
            if (plug[i] != before[i]) changed.push_back(int(i));
        return changed;
    }

    TempDir dir;
    MessageRecorder messages;
    FileDialogRecorder dialogs;
    CodePlug plug;
    std::unique_ptr<TCommPort> port;
    std::unique_ptr<TfmMain> window;
};

}  // namespace kv350::test
