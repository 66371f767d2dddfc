/*
 * Resets the GL state and shared globals such as the clock and timeline before each test, so what
 * one test leaves there does not reach the next. A test then swaps in its own textures, picks the
 * song position with At, which the show reads through the installed FixedPosition, draws, and
 * reads pixels back with Red or Channel.
 */
#pragma once
// A GL context set up as the show's window leaves it, with helpers to put the
// show's state and position where a test needs them.
#include <cstdint>
#include <vector>

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "demo/assets.h"
#include "demo/demo.h"
#include "demo/effects.h"
#include "demo/show_state.h"
#include "diag/display.h"
#include "music/music.h"
#include "support/gl_test_context.h"

class FixedPosition : public MusicPositionSource {
public:
    int order = 34;
    int row = 0;
    int Order() const override { return order; }
    int Row() const override { return row; }
};

// One texture of w x h texels, each given as red, green, blue bytes.
inline GLuint MakeTexture(int w, int h, const std::vector<uint8_t>& rgb, GLint filter = GL_NEAREST) {
    return UploadPlainTexture(Image{w, h, 3, rgb}, filter);
}

inline GLuint SolidTexture(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 16; ++i) rgb.insert(rgb.end(), {r, g, b});
    return MakeTexture(4, 4, rgb);
}

// An RvTexture standing for a loaded picture; `path` tells pictures apart.
inline void UsePicture(RvTexture& texture, GLuint name, char* path) {
    texture.texture_id = name;
    texture.path = path;
}

class ActsScene : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here ends SetUp, and GoogleTest then does not run the test body.
        ASSERT_TRUE(gl.ok());
        SetShowView(800, 600);
        glClearColor(0, 0, 0, 0.5f);
        glClearDepth(1.0);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_DEPTH_TEST);
        glShadeModel(GL_SMOOTH);
        glEnable(GL_TEXTURE_2D);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The quadric is a global, made by the first test and reused by later ones.
        if (SceneQuadric == nullptr) {
            SceneQuadric = gluNewQuadric();
            gluQuadricNormals(SceneQuadric, GLU_SMOOTH);
            gluQuadricTexture(SceneQuadric, GL_TRUE);
        }
        black = SolidTexture(0, 0, 0);
        // Texture names belong to a GL context and each test has its own, so the slots are
        // refilled every time.
        for (GLuint& slot : SceneTextures) slot = black;
        for (RvTexture& picture : PictureTextures) UsePicture(picture, black, nullptr);
        UsePicture(FontTexture, black, nullptr);
        StarModel.meshes.clear();
        StarModel.materials.clear();
        DemoClock = DemoClockRecord{};
        TimelineState = TimelineStateRecord{};
        tunnel_depth = 30.0f;
        tunnel_angle = 0.1f;
        backdrop_phase = 0.2f;
        SetMusicPositionSource(&position);
    }
    // The position is a member, so its address must be withdrawn before the fixture is destroyed.
    void TearDown() override { SetMusicPositionSource(nullptr); }

    void At(int order, int row) {
        position.order = order;
        position.row = row;
    }
    uint8_t Red(int x, int y) const {
        uint8_t rgb[3];
        gl.Pixel(x, y, rgb);
        return rgb[0];
    }
    uint8_t Channel(const std::vector<uint8_t>& frame, int x, int y, int c) const {
        // Three bytes a pixel: at width 800, channel 1 of (10, 300) is byte (240000 + 10) * 3 + 1
        // = 720031.
        return frame[(static_cast<size_t>(y) * gl.width() + x) * 3 + c];
    }

    GlTestContext gl;
    FixedPosition position;
    GLuint black = 0;
};
