// Renders every page of the main window, at the design size and at double
// size, the dialogs, and the window after a Read from the simulated board,
// into the directory given as the only argument.
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdio>

#include "BoardSimulator.h"
#include "FakeDeviceTree.h"
#include "codeplug/CodePlug.h"
#include "codeplug/Records.h"
#include "editor/CapcodeEditor.h"
#include "editor/Frmabout.h"
#include "editor/Frmalertset.h"
#include "editor/Frmfunbitset.h"
#include "editor/Frmmain.h"
#include "link/CommPort.h"
#include "toolkit/Application.h"
#include "toolkit/EventWait.h"
#include "toolkit/Fonts.h"
#include "toolkit/MessageBox.h"
#include "toolkit/WindowPlacement.h"
#include "ui_Frmmain.h"

namespace {

// Lets the window lay itself out and paint before it is grabbed.
void settle() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void save(QWidget& widget, const QString& file) {
    settle();
    if (!widget.grab().save(file)) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
}

// A dialog as its button opens it (shown without its modal loop), and drawn at
// twice the resolution for the double-size check.
void saveDialog(QWidget& dialog, const QDir& out, const QString& name) {
    dialog.show();
    save(dialog, out.filePath(name + QStringLiteral(".png")));
    QPixmap doubled(dialog.size() * 2);
    doubled.setDevicePixelRatio(2);
    dialog.render(&doubled);
    doubled.save(out.filePath(name + QStringLiteral("-2x.png")));
    dialog.hide();
}

// A pager with its own capcodes, serial number and SC variant on the simulated
// board, read through the Pager menu; the message boxes answer by themselves.
void saveAfterRead(const QDir& out) {
    QTemporaryDir root;
    kv350::sim::FakeDeviceTree tree(root.path().toStdString());
    kv350::sim::SimulatorOptions options;
    kv350::CodePlug pager;
    pager.StampIdentity();
    kv350::writeCapcodeValue(pager, 0, 1300417);
    kv350::writeCapcodeValue(pager, 1, 1300418);
    kv350::writeCapcodeOn(pager, 1, true);
    const kv350::SerialRecordBytes serial = kv350::buildSerialRecord("KV3502212047");
    std::copy(serial.begin(), serial.end(), pager.range(kv350::field::SerialRecord).begin());
    pager[66] = 12;
    pager[1066] = 1;
    options.memory = kv350::sim::pagerMemoryFrom(pager.image());
    kv350::sim::BoardSimulator board(options);
    tree.addUsbSerial("ttyUSB0", "USB-Serial Controller", "pl2303", board.devicePath());

    kv350::toolkit::installEventWait();
    kv350::toolkit::setMessagePresenter(
        [](const kv350::toolkit::MessageRequest&) { return kv350::toolkit::MessageResult::Ok; });
    QTemporaryDir startup;
    kv350::CodePlug plug;
    kv350::TCommPort port(tree.devRoot());
    kv350::TfmMain window(plug, port, tree.sysfsRoot(), startup.path().toStdString());
    window.show();
    settle();
    window.watch().Timer1Timer();
    window.form().mnuRead->trigger();
    save(window, out.filePath(QStringLiteral("after-read.png")));
    kv350::toolkit::setMessagePresenter({});
}

}  // namespace

int main(int argc, char** argv) {
    kv350::toolkit::Application app(argc, argv);
    kv350::toolkit::installFontSubstitutes();
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv350-screenshots OUTPUT-DIRECTORY\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir startup;  // no default.tbl: the built-in image

    kv350::CodePlug plug;
    kv350::TCommPort port(startup.path().toStdString());  // no devices: nothing is probed
    kv350::TfmMain window(plug, port, startup.path().toStdString(), startup.path().toStdString());
    window.show();
    const char* pages[] = {"page-frequency-capcode", "page-alert-status", "page-prompts-edit"};
    for (const QString& suffix : {QString(), QStringLiteral("-2x")}) {
        if (!suffix.isEmpty())
            kv350::toolkit::resizeFrame(&window, 2 * kv350::toolkit::frameSize(&window));
        for (int page = 0; page < 3; ++page) {
            window.form().PageControl1->setCurrentIndex(page);
            save(window, out.filePath(QString::fromLatin1(pages[page]) + suffix + ".png"));
        }
    }
    window.aboutBox().show();
    save(window.aboutBox(), out.filePath(QStringLiteral("about.png")));
    window.aboutBox().hide();

    // The function-bit dialog of the first capcode and the message-type dialog
    // over the built-in image.
    kv350::toolkit::resizeFrame(&window,
                                {kv350::TfmMain::kDesignWidth, kv350::TfmMain::kDesignHeight});
    window.capcodes().FunBitCapcode = 0;
    saveDialog(window.funBitDialog(), out, QStringLiteral("dialog-function-bits"));
    saveDialog(window.alertSetDialog(), out, QStringLiteral("dialog-message-types"));
    window.hide();

    saveAfterRead(out);
    return 0;
}
