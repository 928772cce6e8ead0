// main() of the suites that drive widgets: an offscreen application with the
// program's own exception report and font substitutes.
#include <gtest/gtest.h>

#include "toolkit/Application.h"
#include "toolkit/Fonts.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kv350::toolkit::Application app(argc, argv);
    kv350::toolkit::installFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
