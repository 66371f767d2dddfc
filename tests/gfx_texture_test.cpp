/*
 * Checks RvTexture against a live GL context. Most tests write a small image into a temporary
 * folder that is also the working directory, load it by relative name, then read the texels, sizes
 * and filters back from GL rather than trusting the object. The fixture also gathers the trace
 * lines, so a test can tell which loader ran and in what order. GL state such as the pack and
 * unpack alignments and the bound texture is shared by the helpers and the code under test, so
 * several checks depend on who set it last.
 */
#include "gfx/rv_texture.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "diag/display.h"
#include "diag/trace.h"
#include "platform/gl_proc.h"
#include "support/gl_test_context.h"
#include "support/image_files.h"
#include "harness/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Level 0 of a texture as GL returns it: rows tightly packed, lowest texture row first.
struct Texels {
    int width = 0, height = 0;
    Bytes pixels;
};

// Leaves the texture bound and the pack alignment at 1. Formats other than GL_RGBA are sized at
// three bytes a texel, so pass only GL_RGB or GL_RGBA.
Texels ReadTexture(uint32_t id, GLenum format = GL_RGB) {
    Texels t;
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
    t.pixels.resize(size_t(t.width) * t.height * (format == GL_RGBA ? 4 : 3));
    // The buffer has no room for row padding. At GL's initial alignment of 4, a 1-texel RGB row
    // would step 4 bytes instead of 3 and run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, t.pixels.data());
    return t;
}

GLint TexParameter(uint32_t id, GLenum name) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

GLint LevelParameter(uint32_t id, GLenum name) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

// Members are built in declaration order and destroyed in reverse, so the folder exists before cwd
// enters it and outlives cwd. Textures local to a test body are gone before the context is.
class TextureTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test issues GL
        // calls without a context.
        ASSERT_TRUE(gl.ok());
        // The lambda captures nothing so that it converts to a plain function pointer; the string
        // reaches it through the user argument instead.
        SetTraceSink([](const char* line, void* user) { static_cast<std::string*>(user)->append(line); }, &trace);
    }
    // The sink holds a pointer to trace, which dies with the fixture, so it has to be detached
    // first.
    void TearDown() override { SetTraceSink(nullptr, nullptr); }

    GlTestContext gl;
    TempDir dir;
    ScopedCwd cwd{dir.path()};
    std::string trace;
};

// Every channel distinct, so a swapped channel or a misplaced row shows.
Bytes Pattern(int width, int height, int channels) {
    Bytes pixels;
    // The cast wraps modulo 256: index 0 gives 11, index 9 gives 272 - 256 = 16. As 29 is odd,
    // values repeat only after 256 bytes, and the largest pattern used here has 48.
    for (int i = 0; i < width * height * channels; ++i) pixels.push_back(uint8_t(i * 29 + 11));
    return pixels;
}

void ExpectFilters(uint32_t id, GLint min_filter, GLint mag_filter) {
    EXPECT_EQ(TexParameter(id, GL_TEXTURE_MIN_FILTER), min_filter);
    EXPECT_EQ(TexParameter(id, GL_TEXTURE_MAG_FILTER), mag_filter);
}

TEST_F(TextureTest, BmpUploadsBottomRowFirstWhateverTheUnpackAlignment) {
    for (int width : {1, 2, 4}) {
        SCOPED_TRACE(width);
        const Bytes pixels = Pattern(width, 4, 3);
        WriteFile(dir / "pic.bmp", Bmp(width, 4, pixels));
        // BMP rows of 3, 6 and 12 bytes are padded to 4, 8 and 12 in the file, while alignment 8
        // would make GL step 8, 8 and 16. A loader relying on the current setting would therefore
        // skew widths 1 and 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        RvTexture texture;
        texture.LoadBMP("pic.bmp");
        ASSERT_NE(texture.texture_id, 0u);
        EXPECT_EQ(texture.width, width);
        EXPECT_EQ(texture.height, 4);
        const Texels t = ReadTexture(texture.texture_id);
        EXPECT_EQ(t.width, width);
        EXPECT_EQ(t.height, 4);
        EXPECT_EQ(t.pixels, pixels);
        ExpectFilters(texture.texture_id, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
        EXPECT_EQ(LevelParameter(texture.texture_id, GL_TEXTURE_ALPHA_SIZE), 0);
        // The loader may change the alignment for its upload but must hand back the caller's
        // value.
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 8);
    }
    EXPECT_NE(trace.find("RvTexture->LoadBMP: pic.bmp\n"), std::string::npos);
}

TEST_F(TextureTest, TgaUploadsInFileOrderKeepingAlphaOf32Bits) {
    for (int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        const Bytes pixels = Pattern(2, 4, bits / 8);
        WriteFile(dir / "pic.tga", Tga(2, 4, bits, pixels));
        RvTexture texture;
        texture.Load("pic.tga");
        ASSERT_NE(texture.texture_id, 0u);
        EXPECT_EQ(texture.width, 2);
        EXPECT_EQ(texture.height, 4);
        // Reading 32-bit files as RGBA puts the alpha bytes into the comparison too; an RGB read
        // would drop them.
        const Texels t = ReadTexture(texture.texture_id, bits == 32 ? GL_RGBA : GL_RGB);
        EXPECT_EQ(t.pixels, pixels);
        ExpectFilters(texture.texture_id, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
        // Alpha bits must be present exactly when the file has 32 bits. Their number is left open
        // because GL chooses the real depth.
        EXPECT_EQ(LevelParameter(texture.texture_id, GL_TEXTURE_ALPHA_SIZE) > 0, bits == 32);
    }
    EXPECT_NE(trace.find("RvTexture->LoadTGA: pic.tga\n"), std::string::npos);
}

TEST_F(TextureTest, TgaHeadersOutsideTheAcceptedFormCreateNothing) {
    const Bytes good = Tga(2, 2, 24, Pattern(2, 2, 3));
    // Each call copies the good file and changes one byte, so a case fails for that byte alone.
    auto with = [&good](size_t offset, uint8_t value) {
        Bytes file = good;
        file[offset] = value;
        return file;
    };
    // Offsets index the 18-byte TGA header, whose sizes are little-endian. The last case sets the
    // high byte of the width: 0xFF * 256 + 2 = 65282 texels a row, with data for only two.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"image ID present", with(0, 4)},
        {"colour map present", with(1, 1)},
        {"run-length encoded", with(2, 10)},
        {"colour-map fields set", with(5, 1)},
        {"x origin set", with(8, 1)},
        {"y origin set", with(11, 1)},
        {"zero width", with(12, 0)},
        {"zero height", with(14, 0)},
        {"16 bits", with(16, 16)},
        {"pixels cut short", Bytes(good.begin(), good.end() - 1)},
        {"header cut short", Bytes(good.begin(), good.begin() + 15)},
        {"empty", Bytes()},
        {"huge size, few pixels", with(13, 0xFF)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "bad.tga", c.file);
        RvTexture texture;
        texture.Load("bad.tga");
        EXPECT_EQ(texture.texture_id, 0u);
    }
    // A zero texture_id would not reveal a name that was generated and then dropped. This relies
    // on the context handing out names from 1 upwards, so any name left behind by the loop pushes
    // this one higher.
    GLuint next = 0;
    glGenTextures(1, &next);
    EXPECT_EQ(next, 1u) << "a rejected file made a texture name";
}

TEST_F(TextureTest, JpegUploadsTopRowFirst) {
    // Top half red, bottom half blue, in whole 8 x 8 blocks so that the colours survive.
    Bytes pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pixels.insert(pixels.end(), {uint8_t(y < 8 ? 255 : 0), 0, uint8_t(y < 8 ? 0 : 255)});
    WriteFile(dir / "pic.jpg", Jpeg(16, 16, 3, pixels));
    RvTexture texture;
    texture.Load("pic.jpg");
    ASSERT_NE(texture.texture_id, 0u);
    EXPECT_EQ(texture.width, 0) << "JPEG loads leave the recorded size alone";
    // The size has to come from GL here, since the object does not record it.
    const Texels t = ReadTexture(texture.texture_id);
    // The size checks are fatal because the loop below indexes the texels read back by the
    // source's length.
    ASSERT_EQ(t.width, 16);
    ASSERT_EQ(t.height, 16);
    // JPEG is lossy, so a small error per channel is allowed.
    for (size_t i = 0; i < pixels.size(); ++i) EXPECT_NEAR(t.pixels[i], pixels[i], 4) << i;
    ExpectFilters(texture.texture_id, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    EXPECT_NE(trace.find("RvTexture->LoadJPG: pic.jpg\n"), std::string::npos);
}

TEST_F(TextureTest, GreyscaleJpegBecomesRgbAndCmykIsRefused) {
    Bytes grey;
    for (int i = 0; i < 8 * 8; ++i) grey.push_back(i < 32 ? 40 : 200);
    WriteFile(dir / "grey.jpg", Jpeg(8, 8, 1, grey));
    RvTexture texture;
    texture.Load("grey.jpg");
    ASSERT_NE(texture.texture_id, 0u);
    const Texels t = ReadTexture(texture.texture_id);
    // Guards the indexing below, which reaches 3 * 63 + 2 = 191 in 192 bytes.
    ASSERT_EQ(t.pixels.size(), 8u * 8 * 3);
    for (int i = 0; i < 64; ++i) {
        // Red may drift from the source through compression, but green and blue must equal red
        // exactly, because all three come from one grey sample.
        EXPECT_NEAR(t.pixels[3 * i], grey[i], 3) << i;
        EXPECT_EQ(t.pixels[3 * i + 1], t.pixels[3 * i]);
        EXPECT_EQ(t.pixels[3 * i + 2], t.pixels[3 * i]);
    }

    WriteFile(dir / "cmyk.jpg", Jpeg(8, 8, 4, Bytes(8 * 8 * 4, 128)));
    RvTexture cmyk;
    cmyk.Load("cmyk.jpg");
    EXPECT_EQ(cmyk.texture_id, 0u);
    EXPECT_NE(trace.find("cmyk.jpg has 4 colour components"), std::string::npos) << trace;
}

TEST_F(TextureTest, LoadLowercasesStripsQuotesAndTestsEachExtension) {
    const Bytes bmp_pixels = Pattern(2, 2, 3);
    WriteFile(dir / "textures/pic.bmp", Bmp(2, 2, bmp_pixels));
    Bytes jpeg_pixels(8 * 8 * 3, 255);
    WriteFile(dir / "a.bmp.jpg", Jpeg(8, 8, 3, jpeg_pixels));
    // Valid BMP data under another extension: the name, not the content, decides whether a loader
    // runs.
    WriteFile(dir / "notes.txt", Bmp(2, 2, bmp_pixels));

    RvTexture upper;
    // Only the lowercase name was written, so on a case-sensitive file system the load works only
    // if the name is lowered before the file is opened.
    upper.Load("TEXTURES/PIC.BMP");
    EXPECT_STREQ(upper.path, "textures/pic.bmp");
    EXPECT_NE(upper.texture_id, 0u);
    EXPECT_NE(trace.find("RvTexture->LoadBMP: textures/pic.bmp\n"), std::string::npos);

    RvTexture quoted;
    // Leading quotes are skipped and the name ends at the next quote. Had the rest been kept, its
    // .jpg would have brought in the JPEG loader as well.
    quoted.Load("\"\"textures/pic.bmp\"ignored.jpg\"");
    EXPECT_STREQ(quoted.path, "textures/pic.bmp");
    EXPECT_EQ(ReadTexture(quoted.texture_id).pixels, bmp_pixels);
    // Compares addresses, not text; the two strings are equal.
    EXPECT_NE(quoted.path, upper.path) << "each load makes its own copy";

    // The BMP reader refuses the JPEG data with its box, then the JPEG loader takes it.
    testing::internal::CaptureStderr();
    RvTexture both;
    both.Load("a.bmp.jpg");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown DIB file format."), std::string::npos);
    ASSERT_NE(both.texture_id, 0u);
    EXPECT_EQ(ReadTexture(both.texture_id).width, 8);
    const size_t bmp_line = trace.find("RvTexture->LoadBMP: a.bmp.jpg\n");
    EXPECT_NE(bmp_line, std::string::npos);
    EXPECT_GT(trace.find("RvTexture->LoadJPG: a.bmp.jpg\n"), bmp_line);

    // Loaders write a trace line when they run, so an unchanged trace shows that neither an
    // unknown extension nor a name made only of quotes reached one.
    const std::string before = trace;
    RvTexture none;
    none.Load("notes.txt");
    none.Load("\"\"");
    EXPECT_EQ(none.texture_id, 0u);
    EXPECT_EQ(trace, before);
}

TEST_F(TextureTest, MissingFilesEndTheProcessWithTheirNameAndCodeOne) {
    // This style runs the child by starting the test program afresh instead of continuing from a
    // bare fork, which matters when the process may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* name : {"missing.bmp", "missing.tga", "missing.jpg"}) {
        SCOPED_TRACE(name);
        // The load runs in a child process, so its exit does not end the test run. The expected
        // text is matched as a pattern against the child's stderr.
        EXPECT_EXIT(RvTexture().Load(name), testing::ExitedWithCode(1),
                    std::string("Error: cant open ") + name + "!\n");
    }
}

TEST_F(TextureTest, CaptureScreenRefillsOneTextureWithTheDrawnPixels) {
    auto draw_and_capture = [](RvTexture& texture, float left_red, float right_green) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // glClear respects the scissor box, so two clears paint columns 0 to 63 red and 64 to 127
        // green without any geometry or matrices.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 64, 96);
        glClearColor(left_red, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(64, 0, 64, 96);
        glClearColor(0, right_green, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Left on, the scissor would confine the first clear of the next call to the right half.
        glDisable(GL_SCISSOR_TEST);
        texture.CaptureScreen();
    };
    RvTexture texture;
    draw_and_capture(texture, 1, 1);
    const uint32_t first = texture.texture_id;
    ASSERT_NE(first, 0u);
    Texels t = ReadTexture(first);
    ASSERT_EQ(t.width, 128);
    const int mid_row = t.height / 2;
    // Captures t by reference and works out the address on each call, so it reads the new texels
    // once t is reassigned below.
    auto texel = [&t](int x, int y) { return &t.pixels[(size_t(y) * t.width + x) * 3]; };
    // Columns 10 and 120 lie well away from the colour edge at 64, where scaling could blend the
    // halves.
    EXPECT_EQ(texel(10, mid_row)[0], 255);
    EXPECT_EQ(texel(10, mid_row)[1], 0);
    EXPECT_EQ(texel(120, mid_row)[1], 255);
    ExpectFilters(first, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);

    draw_and_capture(texture, 0, 0);
    EXPECT_EQ(texture.texture_id, first);
    t = ReadTexture(first);
    EXPECT_EQ(texel(10, mid_row)[0], 0);
    EXPECT_EQ(texel(120, mid_row)[1], 0);
}

// Leaves the texture bound and the pack alignment at 1. The level's size is fetched first because
// the buffer is sized from it.
Bytes ReadLevel(uint32_t id, int level, int* width, int* height) {
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, height);
    Bytes pixels(size_t(*width) * *height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

int LargestDifference(const Bytes& a, const Bytes& b) {
    // Bytes differ by 255 at most, so 256 marks a size mismatch that no tolerance on bytes could
    // let through.
    int largest = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

// The capture texture drawn the way the capture acts draw it, at a distance.
Bytes DrawnWith(const GlTestContext& gl, uint32_t id, float depth) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SetShowView(800, 600);
    // A more negative depth makes the quad smaller on screen, so the mipmapping filter picks
    // smaller levels.
    glTranslatef(0, 0, depth);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id);
    // White leaves the texels unchanged under GL's initial modulate mode.
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-0.22f, -0.165f, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-0.22f, 0.165f, 0);
    glTexCoord2f(1, 1);
    glVertex3f(0.22f, 0.165f, 0);
    glTexCoord2f(1, 0);
    glVertex3f(0.22f, -0.165f, 0);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    // Both matrices go back to identity because the next pass places its raster position at (-1,
    // -1), which they transform.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return gl.ReadPixels();
}

// The capture's chain, built without the mipmap builder, is the builder's to
// the last bit, and so is the picture drawn with it near and far. Noise is the
// hardest case for rounding; the ramps show a misplaced row.
TEST_F(TextureTest, CaptureBuildsTheMipmapBuildersPictureWithoutIt) {
    for (const char* kind : {"noise", "ramps"}) {
        SCOPED_TRACE(kind);
        Bytes picture(128 * 96 * 3);
        uint32_t seed = 7;
        for (size_t i = 0; i < picture.size(); ++i) {
            // Unsigned overflow wraps, and the fixed seed gives the same noise on each run. The
            // top byte is used because the low bits of such a generator repeat quickly.
            seed = seed * 1664525u + 1013904223u;
            // i / 3 is the pixel number: byte 400 belongs to pixel 133, which is x = 5, y = 1.
            const size_t x = i / 3 % 128, y = i / 3 / 128;
            picture[i] = std::string(kind) == "noise" ? uint8_t(seed >> 24) : uint8_t(i % 3 == 0 ? x * 2 : y * 2 + x % 3);
        }
        // Texturing also applies to fragments from glDrawPixels, so it must be off for the picture
        // to arrive unchanged.
        glDisable(GL_TEXTURE_2D);
        // Rows are 128 * 3 = 384 bytes, a multiple of 4, so this adds no padding. It is set on
        // each pass because the builder's upload below leaves 1, and the capture is expected to
        // preserve 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glRasterPos2f(-1, -1);
        glDrawPixels(128, 96, GL_RGB, GL_UNSIGNED_BYTE, picture.data());

        RvTexture capture;
        capture.CaptureScreen();
        // The second capture goes into the existing texture, so the levels compared below are
        // those of a refill.
        capture.CaptureScreen();
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 4);
        Bytes read(128 * 96 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The builder is fed what the framebuffer holds, not the source picture, so both chains
        // start from the same pixels.
        glReadPixels(0, 0, 128, 96, GL_RGB, GL_UNSIGNED_BYTE, read.data());
        GLuint built = 0;
        glGenTextures(1, &built);
        glBindTexture(GL_TEXTURE_2D, built);
        // The builder does not set filters, and GL's initial one differs from the capture's, which
        // would spoil the drawn comparison.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 128, 96, GL_RGB, GL_UNSIGNED_BYTE, read.data());

        // Eight levels, from 128 down to 1, where halving gives 0 and ends the loop. They are
        // square because the 96 rows are stretched to the next power of two, 128.
        for (int level = 0, side = 128; side >= 1; ++level, side /= 2) {
            SCOPED_TRACE(level);
            int width = 0, height = 0, built_width = 0, built_height = 0;
            const Bytes ours = ReadLevel(capture.texture_id, level, &width, &height);
            const Bytes theirs = ReadLevel(built, level, &built_width, &built_height);
            EXPECT_EQ(width, side);
            EXPECT_EQ(height, side);
            EXPECT_EQ(built_width, side);
            EXPECT_EQ(built_height, side);
            EXPECT_EQ(LargestDifference(ours, theirs), 0);
        }
        for (float depth : {-0.4f, -1.5f, -4.0f, -12.0f}) {
            SCOPED_TRACE(depth);
            // The two draws may run in either order; each clears the screen and resets the
            // matrices itself.
            EXPECT_EQ(LargestDifference(DrawnWith(gl, capture.texture_id, depth), DrawnWith(gl, built, depth)), 0);
        }
        glDeleteTextures(1, &built);
    }
}

TEST_F(TextureTest, ColorTextureIsTwoByTwoOfOneColour) {
    RvTexture texture;
    texture.LoadColorTex(10, 200, 30);
    ASSERT_NE(texture.texture_id, 0u);
    const Texels t = ReadTexture(texture.texture_id);
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.pixels, Bytes({10, 200, 30, 10, 200, 30, 10, 200, 30, 10, 200, 30}));
    ExpectFilters(texture.texture_id, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    // Unlike the BMP loader, this one leaves its own alignment behind. Rows of 6 bytes need it: at
    // 4 GL would step 8.
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);
}

TEST_F(TextureTest, OperationsTheShowDoesNotCallSetTheirState) {
    const Bytes pixels = Pattern(4, 4, 3);
    WriteFile(dir / "sky.bmp", Bmp(4, 4, pixels));
    WriteFile(dir / "env.jpg", Jpeg(8, 8, 3, Bytes(8 * 8 * 3, 90)));

    RvTexture sky;
    sky.LoadSkyboxTex("sky.bmp");
    EXPECT_EQ(ReadTexture(sky.texture_id).pixels, pixels);
    EXPECT_EQ(TexParameter(sky.texture_id, GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(TexParameter(sky.texture_id, GL_TEXTURE_WRAP_T), GL_CLAMP);
    EXPECT_EQ(TexParameter(sky.texture_id, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);

    RvTexture env;
    env.LoadEnvMapJPG("env.jpg");
    ExpectFilters(env.texture_id, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    // Texture generation belongs to the texture unit, not to the texture, so it outlasts the load
    // and affects whatever is drawn next.
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP);

    RvTexture filtered;
    filtered.LoadJPG("env.jpg", GL_NEAREST, GL_NEAREST);
    ExpectFilters(filtered.texture_id, GL_NEAREST, GL_NEAREST);

    RvTexture clamped;
    clamped.LoadJPGClamped("env.jpg");
    EXPECT_EQ(TexParameter(clamped.texture_id, GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
    // This loader works without announcing itself in the trace.
    EXPECT_EQ(trace.find("LoadJPGClamped"), std::string::npos);

    RvTexture resource;
    resource.LoadFromResource("LOGO.TGA");
    // The stored path is lowercase, while the trace line keeps the caller's spelling.
    EXPECT_STREQ(resource.path, "logo.tga");
    EXPECT_EQ(resource.texture_id, 0u);
    EXPECT_NE(trace.find("RvTexture->LoadTGAResource: LOGO.TGA\n"), std::string::npos);

    RvTexture target;
    target.InitRenderTarget();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Element 2 of the viewport is its width: 128 while the target is being drawn, and 800 again
    // after the copy.
    EXPECT_EQ(viewport[2], 128);
    EXPECT_EQ(ReadTexture(target.texture_id).width, 128);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    target.CopyRenderTarget();
    const Texels copied = ReadTexture(target.texture_id);
    // Byte 2 is the blue channel of the first texel, which shows that the cleared colour reached
    // the texture.
    EXPECT_EQ(copied.pixels[2], 255);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);

    BindSphereMapPair(sky, env);
    GLint bound = 0;
    // This query answers for the active unit only. The call leaves the unit holding env active, so
    // unit 0 has to be selected before sky's binding can be seen.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), env.texture_id);
    // Past GL 1.1 on every system, so fetched by name.
    reinterpret_cast<PFNGLACTIVETEXTUREPROC>(GetGLProcAddress("glActiveTexture"))(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), sky.texture_id);
}

}  // namespace
