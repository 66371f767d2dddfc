// What the GLES 2 layer draws where the show's frames do not reach: a unit
// whose texture is incomplete, flat shading, and read-back layouts.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "harness/es_context.h"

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

}  // namespace
