// Test entry for test programs that need Qt: one QApplication (offscreen in CI) for every test.
#include <QApplication>
#include <gtest/gtest.h>

#ifdef XRA_WINDOW_TESTS
#include "tests/support/windows/WindowState.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef XRA_WINDOW_TESTS
    InstallWindowStateReset();
    // Windows write their working files into the data folder: never the user's own.
    std::filesystem::path home;
    if (!std::getenv("XRA_HOME")) {
        home = std::filesystem::temp_directory_path() / ("xra-tests-" + std::to_string(::getpid()));
        setenv("XRA_HOME", home.c_str(), 1);
    }
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef XRA_WINDOW_TESTS
    if (!home.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
#endif
    return result;
}
