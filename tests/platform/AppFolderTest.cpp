// The data folder: XRA_HOME when set, names in the program's "\Name" form joined beneath it.
#include "platform/AppFolder.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

class AppFolderTest : public ::testing::Test
{
  protected:
    // XRA_HOME is saved before each test and restored or removed afterwards, so tests that change
    // it leave the environment as they found it.
    void SetUp() override
    {
        if (const char* old = std::getenv("XRA_HOME"))
            old_ = old;
    }
    void TearDown() override
    {
        if (old_)
            setenv("XRA_HOME", old_->c_str(), 1);
        else
            unsetenv("XRA_HOME");
    }
    // Stays empty when XRA_HOME was unset at SetUp.
    std::optional<std::string> old_;
};

} // namespace

TEST_F(AppFolderTest, HomeVariableNamesTheFolderAndIsCreated)
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("xra-home-" + std::to_string(::getpid())) / "inner";
    // Removing the parent first makes Path() responsible for creating both missing levels.
    std::filesystem::remove_all(dir.parent_path());
    setenv("XRA_HOME", dir.c_str(), 1);
    EXPECT_EQ(AppFolder::Path(), dir.string());
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // Leading and inner backslashes become path separators beneath the folder.
    EXPECT_EQ(AppFolder::Join("\\tmpPrj.prj"), (dir / "tmpPrj.prj").string());
    EXPECT_EQ(AppFolder::Join("\\AEQ\\Tmp"), (dir / "AEQ" / "Tmp").string());
    std::filesystem::remove_all(dir.parent_path());
}

TEST_F(AppFolderTest, WithoutTheVariableTheUsersDataFolderIsUsed)
{
    unsetenv("XRA_HOME");
    const std::string path = AppFolder::Path();
    EXPECT_FALSE(path.empty());
    EXPECT_TRUE(QDir(QString::fromStdString(path)).exists());
}
