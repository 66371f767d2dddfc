#include <cmath>

#include <GL/gl.h>

#include "demo/acts.h"
#include "demo/assets.h"
#include "demo/effects.h"
#include "demo/overlay.h"
#include "demo/show_state.h"
#include "music/music.h"

namespace {

constexpr int kTitleLogo = 2;  // "textures/tarnwick.jpg"
constexpr int kTitleMask = 3;  // "textures/tarnwickmask.jpg"
constexpr int kReady = 5;      // "textures/ready.jpg"

}  // namespace

void DrawOpeningTunnel() {
    DrawCylinderTunnel(SceneTextures[TimelineState.tunnel_texture_index]);
    const float tremble = 50.0f * DemoClock.seconds;
    const float j = static_cast<float>(std::cos(static_cast<double>(tremble)) * 0.01 - 0.5);
    DrawMaskedLogo(PictureTextures[kTitleLogo], PictureTextures[kTitleMask], j, j, -1.0f);
    // With itself as mask the picture is drawn opaque over the title logo.
    if (MusicOrder() == 55 && MusicRow() >= 122) {
        DrawMaskedLogo(PictureTextures[kReady], PictureTextures[kReady], -0.5f, -0.5f, -0.9f);
    }
}
