// Shared main of every test program: a QApplication (offscreen) so event loops,
// timers and widgets work in every test.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    // The real X server tier in a run without an X display: skipped (ctest's
    // SKIP_RETURN_CODE), not failed; scripts/test runs that tier under xvfb-run.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb")
        && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("QT_QPA_PLATFORM=xcb without an X display: skipped\n", stderr);
        return 77;
    }
    TmwTest::TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
