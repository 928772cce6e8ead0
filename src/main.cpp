// The KV350 programmer: one main window over the one code plug of the run.
#include <filesystem>

#include "codeplug/CodePlug.h"
#include "editor/Frmabout.h"
#include "editor/Frmmain.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"

int main(int argc, char** argv) {
    kv350::toolkit::Application app(argc, argv);
    kv350::toolkit::installFontSubstitutes();
    app.setWindowIcon(QIcon(kv350::TfmAbout::productPicture()));

    kv350::CodePlug plug;
    kv350::TfmMain fmMain(plug, std::filesystem::current_path());
    fmMain.show();
    return app.exec();
}
