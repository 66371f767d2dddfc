#include <cmath>

#include <GL/gl.h>

#include "demo/assets.h"
#include "demo/effects.h"
#include "demo/show_state.h"

void DrawStarModel() {
    // The comparison stays at GL's initial one, so every fragment passes.
    glEnable(GL_ALPHA_TEST);
    const int count = static_cast<int>(StarModel.meshes.size());
    for (int i = 0; i < count; ++i) {
        // The first eight meshes swing together; later ones each at their own speed.
        const float k = static_cast<float>(i < 8 ? 8 : i);
        const float phase = k * DemoClock.seconds * 0.2f;
        const float angle = static_cast<float>(12.0 * std::sin(static_cast<double>(phase)));
        MeshRecord& mesh = StarModel.meshes[i];
        mesh.rot_y = angle;
        mesh.rot_x = angle;
        mesh.rot_z = angle;
    }
    glEnable(GL_DEPTH_TEST);
    StarModel.Draw();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}
