// Whole-file writes: replace on success, leave the old file and no temporary on failure.
#include "core/FileBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {
// This reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
} // namespace

// The second write replaces four bytes with one, and afterwards only a.bin is left in the
// directory, so no temporary file remains.
TEST(FileBytes, ReplacesOldContentAndLeavesNoTemporary)
{
    const fs::path dir = fs::temp_directory_path() / "xra-atomic-test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "a.bin";
    ASSERT_TRUE(FileBytes::WriteAtomically(file, std::vector<std::uint8_t>{1, 2, 3, 4}));
    ASSERT_TRUE(FileBytes::WriteAtomically(file, std::vector<std::uint8_t>{9}));
    EXPECT_EQ(ReadAll(file), std::vector<std::uint8_t>{9});
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

// The target path is a directory, so the write must fail with a message, keep the directory, and
// leave nothing else behind; the second call fails because the parent folder does not exist.
TEST(FileBytes, FailedWriteKeepsTheOldFileAndSaysWhy)
{
    const fs::path dir = fs::temp_directory_path() / "xra-atomic-test2";
    fs::remove_all(dir);
    fs::create_directories(dir / "target-is-a-folder");
    std::string error;
    // A folder in the target's place cannot be replaced by a file.
    EXPECT_FALSE(
        FileBytes::WriteAtomically(dir / "target-is-a-folder", std::vector<std::uint8_t>{1}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(dir / "target-is-a-folder"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no temporary

    EXPECT_FALSE(FileBytes::WriteAtomically(dir / "missing" / "x.bin", std::vector<std::uint8_t>{1}, &error));
    fs::remove_all(dir);
}

// Symlinks to the victim file sit at four names next to the target, and the write must create a
// regular a.prj without changing the victim through any of them.
TEST(FileBytes, LinksPlantedBesideTheTargetAreNeverWrittenThrough)
{
    const fs::path dir = fs::temp_directory_path() / "xra-atomic-test4";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path victim = dir / "victim.bin";
    const fs::path file = dir / "a.prj";
    {
        std::ofstream(victim, std::ios::binary) << "keep";
    }
    // Links at every name a writer might think of: the old fixed temporary and a few guesses.
    for (const char* name : {"a.prj.tmp-write", "a.prj.tmp", "a.prj~", "a.prj.new"})
        fs::create_symlink(victim, dir / name);

    ASSERT_TRUE(FileBytes::WriteAtomically(file, std::vector<std::uint8_t>{7, 8}));
    EXPECT_EQ(ReadAll(file), (std::vector<std::uint8_t>{7, 8}));
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(ReadAll(victim), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    // The six entries are the victim, the four links and a.prj, so every link survives and no
    // temporary file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 6);
    fs::remove_all(dir);
}

// ReadWhole returns the bytes, or nothing for a missing path, for a file larger than the limit
// given as its second argument (2 bytes against 1), and for a directory.
TEST(FileBytes, ReadWholeRefusesMissingAndOversizedFiles)
{
    const fs::path dir = fs::temp_directory_path() / "xra-atomic-test3";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "a.prj";
    ASSERT_TRUE(FileBytes::WriteAtomically(file, std::vector<std::uint8_t>{4, 5}));
    EXPECT_EQ(FileBytes::ReadWhole(file), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_FALSE(FileBytes::ReadWhole(dir / "none").has_value());
    EXPECT_FALSE(FileBytes::ReadWhole(file, 1).has_value()); // above the size limit
    EXPECT_FALSE(FileBytes::ReadWhole(dir).has_value());     // a folder is not a file
    fs::remove_all(dir);
}
