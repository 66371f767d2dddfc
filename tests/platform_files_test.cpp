/*
 * Pins down which files DeleteFileA picks: the last part of the path is matched without regard to
 * case, among the plain files of the one folder that the rest of the path names. Each test fills
 * its own temporary folder with small files, makes the call and then checks both the result and
 * what is left on disk.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/files.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;

namespace {
void Touch(const fs::path& path) { std::ofstream(path) << "x"; }
}  // namespace

TEST(DeleteFileA, MatchesTheNameWithoutRegardToCase) {
    TempDir dir;
    Touch(dir / "tarnwick.xm");
    Touch(dir / "estrella2.3ds");
    EXPECT_TRUE(DeleteFileA((dir / "Tarnwick.xm").string().c_str()));
    EXPECT_FALSE(fs::exists(dir / "tarnwick.xm"));
    EXPECT_TRUE(fs::exists(dir / "estrella2.3ds"));
}

TEST(DeleteFileA, RelativeNamesAreLookedUpInTheCurrentFolder) {
    TempDir dir;
    fs::create_directory(dir / "textures");
    Touch(dir / "Tex9.JPG");
    Touch(dir / "textures" / "tex9.jpg");
    ScopedCwd cwd(dir.path());
    EXPECT_TRUE(DeleteFileA("Tex9.jpg"));
    EXPECT_FALSE(fs::exists(dir / "Tex9.JPG"));
    // Only the name is matched inside its folder, never the folder's content.
    EXPECT_TRUE(fs::exists(dir / "textures" / "tex9.jpg"));
    EXPECT_TRUE(DeleteFileA("textures/TEX9.jpg"));
    EXPECT_FALSE(fs::exists(dir / "textures" / "tex9.jpg"));
}

TEST(DeleteFileA, EverySpellingOfTheNameGoes) {
    TempDir dir;
    Touch(dir / "demo.log");
    // On a case-sensitive file system this is a second file, and the single call below must remove
    // both.
    Touch(dir / "DEMO.LOG");
    EXPECT_TRUE(DeleteFileA((dir / "Demo.Log").string().c_str()));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(DeleteFileA, MissingFilesFoldersAndPrefixesAreLeftAlone) {
    TempDir dir;
    fs::create_directory(dir / "Textures");
    Touch(dir / "tarnwick.xm.bak");
    EXPECT_FALSE(DeleteFileA((dir / "tarnwick.xm").string().c_str()));
    // This differs from an existing folder only in case, so the name does match, yet folders are
    // not deleted.
    EXPECT_FALSE(DeleteFileA((dir / "textures").string().c_str()));
    EXPECT_FALSE(DeleteFileA((dir / "missing" / "file").string().c_str()));
    EXPECT_FALSE(DeleteFileA(""));
    EXPECT_TRUE(fs::exists(dir / "Textures"));
    EXPECT_TRUE(fs::exists(dir / "tarnwick.xm.bak"));
}
