/*
 * Tests the start and end of the show against real files and GL contexts: loading textures into
 * their slots, deleting the unpacked data, carrying the show across two window cycles and ending
 * it in a process of its own. The tests that call the show's code here enter a temporary folder
 * with ScopedCwd, since the show uses relative paths; the process test hands its folder to a
 * separate program instead. The value of `running` when CleanupDemo is called decides whether data
 * and music are kept.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "demo/assets.h"
#include "demo/data_files.h"
#include "demo/demo.h"
#include "demo/show_state.h"
#include "demo_data_fixture.h"
#include "demo_support.h"
#include "music/music.h"
#include "support/gl_test_context.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Only forgets the names and deletes no texture. Without it a slot filled in an earlier pass would
// still look loaded.
void ForgetSceneTextures() {
    for (GLuint& name : SceneTextures) name = 0;
}

void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

TEST(LoadSceneTextures, LoadsEachSlotWhoseFileReads) {
    GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    struct Case {
        std::vector<std::string> files;
        bool loaded;
        std::set<int> slots;
    };
    const Case cases[] = {
        {{}, false, {}},
        {{"white.bmp"}, true, {5}},
        {{"grid.bmp"}, true, {2, 3, 4, 7, 8, 16, 17, 20, 21, 26, 27}},
        {{"tex1.bmp", "black.bmp"}, true, {1, 13, 15}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ScopedCwd cwd(dir.path());
        fs::create_directory("textures");
        for (const std::string& file : c.files) WriteSolidBmp(dir / "textures" / file, 8, 8, 1, 2, 3);
        ForgetSceneTextures();
        EXPECT_EQ(LoadSceneTextures(), c.loaded);
        // A set drops duplicates, so its size equals the slot count only if no two slots share a
        // name.
        std::set<GLuint> names;
        for (int slot = 0; slot < kSceneTextureCount; ++slot) {
            EXPECT_EQ(SceneTextures[slot] != 0, c.slots.count(slot) == 1) << "slot " << slot;
            if (SceneTextures[slot] != 0) names.insert(SceneTextures[slot]);
        }
        // A file shared by slots is uploaded once per slot.
        EXPECT_EQ(names.size(), c.slots.size());
    }
}

TEST(LoadSceneTextures, UploadsEveryWidthRowForRow) {
    GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    // BMP rows are padded to 4 bytes: widths 5, 6 and 7 take 15, 18 and 21 bytes of pixels in rows
    // of 16, 20 and 24, while 8 and 64 need no padding.
    for (int width : {5, 6, 7, 8, 64}) {
        TempDir dir;
        ScopedCwd cwd(dir.path());
        fs::create_directory("textures");
        WriteSolidBmp(dir / "textures/white.bmp", width, 3, 10, 20, 30);
        ForgetSceneTextures();
        ASSERT_TRUE(LoadSceneTextures());
        glBindTexture(GL_TEXTURE_2D, SceneTextures[5]);
        GLint w = 0, h = 0, min_filter = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, 3);
        EXPECT_EQ(min_filter, GL_LINEAR);
        std::vector<uint8_t> texels(width * 3 * 3);
        // The vector has no row padding. With the default alignment of 4, rows of width 5 would
        // start 16 bytes apart and run past its 45 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        for (size_t i = 0; i < texels.size(); i += 3) {
            ASSERT_EQ(texels[i], 10) << "width " << width << " texel " << i / 3;
            ASSERT_EQ(texels[i + 1], 20);
            ASSERT_EQ(texels[i + 2], 30);
        }
    }
}

TEST(LoadBitmapFile, MissingFileGivesNothingWithoutAMessage) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    EXPECT_FALSE(LoadBitmapFile(nullptr));
    EXPECT_FALSE(LoadBitmapFile("textures/none.bmp"));
}

struct CleanupCase {
    const char* name;
    std::vector<std::string> files;  // as the data program might have spelt them
    std::vector<std::string> kept;
    // Whether "textures" itself must survive, because a foreign file is in it.
    bool folder_kept;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of raw bytes.
void PrintTo(const CleanupCase& c, std::ostream* out) { *out << c.name; }

class DeleteUnpackedFilesTest : public ::testing::TestWithParam<CleanupCase> {};

TEST_P(DeleteUnpackedFilesTest, DeletesTheShowsFilesWhateverTheirCase) {
    const CleanupCase& c = GetParam();
    TempDir dir;
    ScopedCwd cwd(dir.path());
    // The whole set comes first, so the files of a case are extra to it; on a case-sensitive file
    // system another spelling is a second file beside the first.
    WriteShowData(dir.path());
    for (const std::string& file : c.files) Touch(file);
    for (const std::string& file : c.kept) Touch(file);
    DeleteUnpackedFiles();
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        left.push_back(fs::relative(entry.path(), dir.path()).string());
    }
    std::vector<std::string> expected = c.kept;
    // The recursive listing includes folders, so a surviving one has to be expected by name.
    if (c.folder_kept) expected.push_back("textures");
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteUnpackedFilesTest,
    ::testing::Values(
        CleanupCase{"AllGone", {}, {}, false},
        CleanupCase{"OtherCase", {"textures/TEX5.BMP", "textures/Ready.jpg"}, {}, false},
        CleanupCase{"ForeignPictureKeepsTheFolder", {}, {"textures/mine.png"}, true},
        CleanupCase{"OtherFilesBesideStay", {}, {"demo.log", "Tarnwick.dat"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A fullscreen toggle ends one window cycle with `running` set and starts the
// next in a new GL context; only the final cycle end finishes the show.
TEST(ShowCycles, ToggleCarriesTheShowIntoTheNewContext) {
    // SDL's dummy driver lets the music start without a sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    ScopedCwd cwd(dir.path());
    WriteShowData(dir.path());
    running = 1;
    int64_t start = 0;
    size_t meshes = 0;
    void* module = nullptr;
    {
        GlTestContext first;
        ASSERT_TRUE(first.ok());
        ASSERT_TRUE(InitDemo());
        start = DemoClock.start_count;
        meshes = StarModel.meshes.size();
        ASSERT_EQ(meshes, 1u);
        module = music_module;
        ASSERT_NE(module, nullptr);
        // `running` is still 1, so the files and the module must outlast this call.
        CleanupDemo();
    }
    EXPECT_TRUE(fs::exists("tarnwick.xm"));
    EXPECT_TRUE(fs::exists("textures/white.bmp"));
    EXPECT_EQ(music_module, module);
    {
        GlTestContext second;
        ASSERT_TRUE(second.ok());
        ASSERT_TRUE(InitDemo());
        // The clock keeps its origin, so show time goes on and does not start from zero.
        EXPECT_EQ(DemoClock.start_count, start);
        // A second load appended to the first would give 2 here.
        EXPECT_EQ(StarModel.meshes.size(), meshes);
        ASSERT_EQ(StarModel.materials.size(), 1u);
        // Texture names belong to a context, and the first one is gone, so the textures have to be
        // made anew.
        EXPECT_TRUE(glIsTexture(StarModel.materials[0].texture.texture_id));
        EXPECT_EQ(music_module, module);
        for (int slot = 0; slot < kSceneTextureCount; ++slot) {
            EXPECT_TRUE(glIsTexture(SceneTextures[slot])) << "slot " << slot;
        }
        for (int i = 0; i < kPictureFileCount; ++i) EXPECT_TRUE(glIsTexture(PictureTextures[i].texture_id));
        EXPECT_TRUE(glIsTexture(FontTexture.texture_id));
        EXPECT_EQ(CaptureTexture.texture_id, 0u);
        EXPECT_TRUE(glIsEnabled(GL_MAP2_VERTEX_3));
        EXPECT_NE(SceneQuadric, nullptr);
        // Now the same call is the final one and has to remove module, files and folder.
        running = 0;
        CleanupDemo();
    }
    EXPECT_EQ(music_module, nullptr);
    EXPECT_FALSE(fs::exists("tarnwick.xm"));
    EXPECT_FALSE(fs::exists("textures"));
}

// The show ends itself at order 89: a real process, its exit code and what it
// leaves behind.
TEST(ShowEnd, OrderEightyNineEndsTheProcessAndRemovesTheData) {
    struct Case {
        int order;
        bool foreign_file;
        int exit_code;
        bool data_left;
    };
    const Case cases[] = {
        {89, false, 0, false},
        {89, true, 0, false},
        {88, false, 4, true},  // the show goes on: the program gives up after its frames
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteShowData(dir.path());
        if (c.foreign_file) Touch(dir / "textures/notes.txt");
        const std::string command = "SDL_AUDIODRIVER=dummy '" + std::string(DEMO_END_PROGRAM) + "' '" +
                                    dir.path().string() + "' " + std::to_string(c.order);
        // The shell sets the audio driver for the child alone, and the quotes keep a path with
        // spaces in one piece.
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << "order " << c.order;
        // Code 4 comes from the program's own last return, reached when three frames pass without
        // the show ending the process.
        EXPECT_EQ(WEXITSTATUS(status), c.exit_code) << "order " << c.order;
        EXPECT_EQ(fs::exists(dir / "tarnwick.xm"), c.data_left);
        EXPECT_EQ(fs::exists(dir / "estrella2.3ds"), c.data_left);
        EXPECT_EQ(fs::exists(dir / "tex9.jpg"), c.data_left);
        EXPECT_EQ(fs::exists(dir / "textures/white.bmp"), c.data_left);
        EXPECT_EQ(fs::exists(dir / "textures"), c.data_left || c.foreign_file);
        if (c.foreign_file) {
            EXPECT_TRUE(fs::exists(dir / "textures/notes.txt"));
        }
    }
}

}  // namespace
