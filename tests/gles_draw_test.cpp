// What the GLES 2 layer draws where the show's frames do not reach: a unit
// whose texture is incomplete, flat shading, read-back layouts, draws held
// back, and a context made after another.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <vector>

#include "harness/es_context.h"
#include "platform/gl_proc.h"

namespace {

constexpr int kSize = 16;

class GlesDraw : public testing::Test {
protected:
    static void SetUpTestSuite() { context_ = new EsContext(kSize, kSize); }
    static void TearDownTestSuite() { delete context_; }

    void SetUp() override {
        ASSERT_TRUE(context_->ok()) << context_->error();
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glShadeModel(GL_SMOOTH);
        glDisable(GL_TEXTURE_2D);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    static std::vector<uint8_t> Pixel(int x, int y) {
        std::vector<uint8_t> rgba(4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        rgba.resize(3);
        return rgba;
    }

    static void RedSquare() {
        glColor3f(1, 0, 0);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex3f(-1, -1, 0);
        glTexCoord2f(1, 0);
        glVertex3f(1, -1, 0);
        glTexCoord2f(1, 1);
        glVertex3f(1, 1, 0);
        glTexCoord2f(0, 1);
        glVertex3f(-1, 1, 0);
        glEnd();
    }

    static EsContext* context_;
};

EsContext* GlesDraw::context_ = nullptr;

// GL 1.1 draws as if texturing were off where GLES 2 would sample black.
TEST_F(GlesDraw, IncompleteTexturesLeaveTheColourAsIfTexturingWereOff) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const std::vector<uint8_t> white(2 * 2 * 3, 255), blue = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A 2 x 2 level 0 alone under GL's initial, mipmapping filter, then no texture at all.
    glTexImage2D(GL_TEXTURE_2D, 0, 3, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, white.data());
    glEnable(GL_TEXTURE_2D);
    for (GLuint bound : {texture, 0u}) {
        SCOPED_TRACE(bound);
        glBindTexture(GL_TEXTURE_2D, bound);
        RedSquare();
        EXPECT_EQ(Pixel(8, 8), (std::vector<uint8_t>{255, 0, 0}));
    }
    // Complete once its filter needs no smaller levels: blue texels then modulate red to black.
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, blue.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    RedSquare();
    EXPECT_EQ(Pixel(8, 8), (std::vector<uint8_t>{0, 0, 0}));
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 2);
}

// Flat shading colours a quad by its fourth vertex and a triangle by its third.
TEST_F(GlesDraw, FlatShadingTakesTheProvokingVertexColour) {
    glShadeModel(GL_FLAT);
    glBegin(GL_QUADS);
    glColor3f(1, 0, 0);
    glVertex3f(-1, -1, 0);
    glColor3f(0, 1, 0);
    glVertex3f(1, -1, 0);
    glColor3f(0, 0, 1);
    glVertex3f(1, 1, 0);
    glColor3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
    for (int at : {2, 8, 13}) EXPECT_EQ(Pixel(at, at), (std::vector<uint8_t>{255, 255, 0})) << at;
}

// GL_RGB rows come back packed to the pack alignment, whatever GLES 2 reads.
TEST_F(GlesDraw, ReadPixelsLaysRgbRowsOutToThePackAlignment) {
    RedSquare();
    for (GLint alignment : {1, 4}) {
        SCOPED_TRACE(alignment);
        const size_t row = alignment == 1 ? 9 : 12;
        std::vector<uint8_t> rgb(row * 2, 7);
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        glReadPixels(4, 4, 3, 2, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        for (size_t y = 0; y < 2; ++y) {
            for (size_t x = 0; x < 3; ++x) {
                EXPECT_EQ(rgb[y * row + x * 3], 255);
                EXPECT_EQ(rgb[y * row + x * 3 + 1], 0);
            }
        }
        if (alignment == 4) {
            EXPECT_EQ(rgb[9], 7) << "the row's padding is left alone";
        }
    }
}

using ActiveTextureProc = void (*)(GLenum);
using MultiTexCoordProc = void (*)(GLenum, GLfloat, GLfloat);

// A complete 2 x 2 texture on the active unit, texels given bottom row first.
GLuint Texture(std::vector<uint8_t> texels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    return texture;
}

// The two units modulate in turn, each with its own coordinates, and sphere
// mapping on a unit replaces the coordinates given with ones from the eye
// direction reflected in the normal: right of and above the view's centre
// they pass 0.5, left of and below it they stay under.
TEST_F(GlesDraw, TwoUnitsModulateAndSphereMappingTakesCoordinatesFromTheView) {
    const auto active_texture = reinterpret_cast<ActiveTextureProc>(GetGLProcAddress("glActiveTextureARB"));
    const auto tex_coord = reinterpret_cast<MultiTexCoordProc>(GetGLProcAddress("glMultiTexCoord2fARB"));
    ASSERT_TRUE(active_texture && tex_coord);
    active_texture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    Texture({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    active_texture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    Texture({255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 128, 255});
    glMatrixMode(GL_PROJECTION);
    gluPerspective(90, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0, 0, -2);
    auto square = [&] {
        glColor3f(1, 1, 1);
        tex_coord(GL_TEXTURE0, 0.9f, 0.1f);
        tex_coord(GL_TEXTURE1, 0.9f, 0.9f);
        glBegin(GL_QUADS);
        glVertex3f(-2, -2, 0);
        glVertex3f(2, -2, 0);
        glVertex3f(2, 2, 0);
        glVertex3f(-2, 2, 0);
        glEnd();
    };
    // Unit 0's bottom-right texel, green, times unit 1's top-right one.
    square();
    EXPECT_EQ(Pixel(12, 12), (std::vector<uint8_t>{0, 128, 0}));
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    active_texture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    square();
    EXPECT_EQ(Pixel(12, 12), (std::vector<uint8_t>{255, 128, 255}));
    EXPECT_EQ(Pixel(3, 3), (std::vector<uint8_t>{255, 255, 255}));
    active_texture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_2D);
    active_texture(GL_TEXTURE0);
}

// The layer answers these itself, as GL 1.1 would: a name is a texture once
// bound, and the unpack alignment is the last one set.
TEST_F(GlesDraw, TexturesAndTheUnpackAlignmentAreAnsweredAsGlWould) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    EXPECT_FALSE(glIsTexture(0));
    EXPECT_FALSE(glIsTexture(texture)) << "generated, not yet bound";
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(glIsTexture(texture));
    for (GLint alignment : {1, 8, 4}) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        GLint read = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &read);
        EXPECT_EQ(read, alignment);
    }
}

// A strip a quarter of the view wide, in the middle of its left or right
// half, in the colour given, placed by the modelview matrix: drawn without
// it, it would cover the whole view.
void QuarterStrip(float side, float red, float green, float blue) {
    glLoadIdentity();
    glTranslatef(side * 0.5f, 0, 0);
    glScalef(0.25f, 1, 1);
    glColor3f(red, green, blue);
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
    glLoadIdentity();
}

// The layer holds draws back to hand them to GLES 2 together. A red strip
// on the left, a change, then a green one on the right: the first must be
// drawn with the state it was given in, in its own place, and before the
// change, as GL 1.1 draws it; the middle between them stays black.
struct HeldDrawCase {
    const char* between;
    void (*change)();
    std::vector<uint8_t> left, right;
    void (*before)() = [] {};
};

const HeldDrawCase kHeldDrawCases[] = {
    {"only the matrix", [] {}, {255, 0, 0}, {0, 255, 0}},
    {"a clear", [] { glClear(GL_COLOR_BUFFER_BIT); }, {0, 0, 0}, {0, 255, 0}},
    {"a blend that draws black",
     [] { glBlendFunc(GL_ZERO, GL_ZERO); },
     {255, 0, 0}, {0, 0, 0},
     [] {
         glEnable(GL_BLEND);
         glBlendFunc(GL_ONE, GL_ZERO);
     }},
    {"texturing, its blue texture bound before",
     [] { glEnable(GL_TEXTURE_2D); },
     {255, 0, 0}, {0, 0, 0},
     [] { Texture({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}); }},
    // The green strip then lies right of where it is looked at.
    {"a viewport on the right half",
     [] { glViewport(kSize / 2, 0, kSize / 2, kSize); },
     {255, 0, 0}, {0, 0, 0}},
};

TEST_F(GlesDraw, HeldDrawsKeepTheirOwnStatePlaceAndOrder) {
    for (const HeldDrawCase& c : kHeldDrawCases) {
        SCOPED_TRACE(c.between);
        SetUp();
        c.before();
        QuarterStrip(-1, 1, 0, 0);
        c.change();
        QuarterStrip(1, 0, 1, 0);
        EXPECT_EQ(Pixel(kSize / 4, kSize / 2), c.left);
        EXPECT_EQ(Pixel(kSize * 3 / 4, kSize / 2), c.right);
        EXPECT_EQ(Pixel(kSize / 2, kSize / 2), (std::vector<uint8_t>{0, 0, 0}));
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
    }
}

// The layer keeps what it last gave each uniform; a new context's program
// starts from zeros, whatever the one before was given.
TEST(GlesContexts, ANewContextDrawsWithItsOwnUniforms) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EsContext context(kSize, kSize);
        ASSERT_TRUE(context.ok()) << context.error();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glPointSize(4);
        glColor3f(1, 0, 0);
        glBegin(GL_POINTS);
        glVertex3f(0, 0, 0);
        glEnd();
        std::vector<uint8_t> rgba(4);
        glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        EXPECT_EQ(rgba, (std::vector<uint8_t>{255, 0, 0, 255}));
    }
}

}  // namespace
