// The generated files through the show's own readers: the BMP reader, the
// texture loader and the 3DS reader, in a real GL context.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include "gfx/bmp_reader.h"
#include "gfx/rv_model3ds.h"
#include "gfx/rv_texture.h"
#include "support/gl_test_context.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDir = TARNWICK_CONTENT_DIR;

}  // namespace

TEST(ContentThroughShowReaders, EveryBmpReadsWithItsSizeAndUpright) {
    const struct {
        const char* name;
        int size;
    } cases[] = {
        {"tex1.bmp", 256},  {"grid.bmp", 256},     {"tex4.bmp", 256},      {"tex9.bmp", 256},  {"tex5.bmp", 256},
        {"tex12.bmp", 256}, {"bio06.bmp", 256},    {"white.bmp", 16},      {"black.bmp", 16},  {"fonts.bmp", 512},
        {"code.bmp", 256},  {"codemask.bmp", 256}, {"music.bmp", 256},     {"musicmask.bmp", 256},
        {"gfx.bmp", 256},   {"gfxmask.bmp", 256},
    };
    for (const auto& c : cases) {
        const std::optional<Image> image = ReadBmpImage((kDir / "textures" / c.name).c_str());
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->width, c.size) << c.name;
        EXPECT_EQ(image->height, c.size) << c.name;
    }
    // The reader gives the bottom row first: the atlas's top row of cells
    // (codes 0 to 15, all blank) ends the buffer, and 'A' (row 4 from the
    // top) has ink where the text writer will look for it.
    const std::optional<Image> atlas = ReadBmpImage((kDir / "textures/fonts.bmp").c_str());
    ASSERT_TRUE(atlas);
    auto ink = [&](int column, int row_from_top) {
        int cell = atlas->width / 16, lit = 0;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                int row = atlas->height - 1 - (row_from_top * cell + y);
                lit += atlas->pixels[(static_cast<size_t>(row) * atlas->width + column * cell + x) * 3] > 128;
            }
        return lit;
    };
    EXPECT_GT(ink(1, 4), 0);
    EXPECT_EQ(ink(1, 0), 0);
}

TEST(ContentThroughShowReaders, EveryJpegLoadsAsATextureOfItsSize) {
    GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    const struct {
        const char* name;
        int size;
    } cases[] = {
        {"textures/kvlogo.jpg", 256}, {"textures/kvlogo5mask.jpg", 256}, {"textures/tarnwick.jpg", 512},
        {"textures/tarnwickmask.jpg", 512}, {"textures/ready.jpg", 512}, {"textures/779.jpg", 256},
        {"textures/779mask.jpg", 256}, {"tex9.jpg", 256},
    };
    // The loader lowercases the whole path, as the show's relative names allow.
    ScopedCwd cwd(kDir);
    for (const auto& c : cases) {
        ASSERT_TRUE(fs::exists(c.name)) << c.name;  // a missing file would end the process
        RvTexture texture;
        texture.Load(c.name);
        ASSERT_NE(texture.texture_id, 0u) << c.name;
        GLint width = 0, height = 0;
        glBindTexture(GL_TEXTURE_2D, texture.texture_id);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, c.size) << c.name;
        EXPECT_EQ(height, c.size) << c.name;
    }
}

TEST(ContentThroughShowReaders, StarModelLoadsWithEveryMaterialTextured) {
    GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    TempDir dir;
    fs::copy_file(kDir / "estrella2.3ds", dir / "estrella2.3ds");
    fs::copy_file(kDir / "tex9.jpg", dir / "tex9.jpg");
    ScopedCwd cwd(dir.path());
    RvModel3DS star;
    star.Load("./estrella2.3ds");
    ASSERT_EQ(star.meshes.size(), 13u);
    ASSERT_EQ(star.materials.size(), 3u);
    EXPECT_STREQ(star.materials[0].texture.path, "./tex9.jpg");
    for (const MaterialRecord& m : star.materials) {
        EXPECT_TRUE(m.texture_ready) << m.name;
        EXPECT_NE(m.texture.texture_id, 0u) << m.name;
    }
    for (const MeshRecord& mesh : star.meshes) {
        EXPECT_TRUE(mesh.has_texcoords) << mesh.name;
        ASSERT_EQ(mesh.groups.size(), 1u) << mesh.name;
        EXPECT_EQ(mesh.groups[0].indices.size(), mesh.indices.size()) << mesh.name;
        EXPECT_LT(static_cast<size_t>(mesh.groups[0].material), star.materials.size()) << mesh.name;
        // smooth normals point away from the centre of the star
        for (size_t v = 0; v < mesh.VertexCount(); ++v) {
            const float* p = &mesh.vertices[v * 3];
            const float* n = &mesh.normals[v * 3];
            EXPECT_GT(p[0] * n[0] + p[1] * n[1] + p[2] * n[2], 0.0f) << mesh.name << " vertex " << v;
        }
    }
}
