// Shared main of every test program: a QApplication (offscreen) so event loops,
// timers and widgets work in every test.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    TmwTest::TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
