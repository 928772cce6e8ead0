// The KV350 programmer: one main window over the one code plug of the run.
#include <filesystem>

#include "codeplug/CodePlug.h"
#include "editor/Frmabout.h"
#include "editor/Frmmain.h"
#include "link/CommPort.h"
#include "platform/Roots.h"
#include "toolkit/Application.h"
#include "toolkit/EventWait.h"
#include "toolkit/Fonts.h"

int main(int argc, char** argv) {
    kv350::toolkit::Application app(argc, argv);
    kv350::toolkit::installFontSubstitutes();
    kv350::toolkit::installEventWait();
    app.setWindowIcon(QIcon(kv350::TfmAbout::productPicture()));
    // Ties the windows to the installed desktop entry (its icon and name in
    // the task bar, the Wayland application id).
    app.setDesktopFileName(QStringLiteral(KV350_APP_ID));

    kv350::CodePlug plug;
    kv350::TCommPort commPort;
    kv350::TfmMain fmMain(plug, commPort, kv350::sysfsRootFromEnvironment(),
                          std::filesystem::current_path());
    fmMain.show();
    return app.exec();
}
