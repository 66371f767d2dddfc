/*
 * Draws the opening scene in layers: the tunnel, the trembling title logo over it, and late in
 * order 55 one more picture on top.
 */
#include <cmath>

#include <GL/gl.h>

#include "demo/acts.h"
#include "demo/assets.h"
#include "demo/data_files.h"
#include "demo/effects.h"
#include "demo/overlay.h"
#include "demo/show_state.h"
#include "music/music.h"

void DrawOpeningTunnel() {
    DrawCylinderTunnel(SceneTextures[TimelineState.tunnel_texture_index]);
    const float tremble = 50.0f * DemoClock.seconds;
    // Swings between -0.51 and -0.49, which keeps the 1 x 1 logo centred on the view axis.
    const float j = static_cast<float>(std::cos(static_cast<double>(tremble)) * 0.01 - 0.5);
    DrawMaskedLogo(PictureTextures[kTitleLogo], PictureTextures[kTitleMask], j, j, -1.0f);
    // With itself as mask the picture is drawn opaque over the title logo.
    if (MusicOrder() == 55 && MusicRow() >= 122) {
        DrawMaskedLogo(PictureTextures[kReadyPicture], PictureTextures[kReadyPicture], -0.5f, -0.5f, -0.9f);
    }
}
