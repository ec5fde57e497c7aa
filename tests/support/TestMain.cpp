// Test entry for test programs that need Qt: one QApplication (offscreen in CI) for every test.
#include <QApplication>
#include <gtest/gtest.h>

#ifdef XRA_WINDOW_TESTS
#include "tests/support/windows/WindowState.h"
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef XRA_WINDOW_TESTS
    InstallWindowStateReset();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
