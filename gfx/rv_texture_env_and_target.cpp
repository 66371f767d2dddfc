// RvTexture's sky and environment maps, its loads from resources, the
// render target and the sphere-mapped pair on two units; the show calls none
// of them.
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <vector>

#include "diag/display.h"
#include "diag/fatal.h"
#include "diag/trace.h"
#include "gfx/rv_texture.h"
#include "gfx/texture_upload.h"
#include "platform/gl_proc.h"

namespace {

constexpr int kRenderTargetSize = 128;

using ActiveTextureProc = void (*)(GLenum);
using MultiTexCoord2fProc = void (*)(GLenum, GLfloat, GLfloat);
// Both pointers are null until InitMultitexture fills them.
ActiveTextureProc active_texture = nullptr;
MultiTexCoord2fProc multi_tex_coord_2f = nullptr;

}  // namespace

void RvTexture::LoadSkyboxTex(const char* file_path) {
    Trace("RvTexture->LoadSkyboxTex: %s\n", file_path);
    // No filters are set, so GL's defaults apply; the default minifying filter reads mipmaps,
    // which the BMP load builds.
    LoadBmpTexture(this, file_path, SetClamp);
}

void RvTexture::LoadEnvMapJPG(const char* file_path) {
    Trace("RvTexture->LoadEnvMapJPG: %s\n", file_path);
    // Sets the sphere-map mode without enabling generation; BindSphereMapPair does both for its
    // units.
    LoadJpegTexture(this, file_path, SetSphereMapGeneration, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
}

void RvTexture::LoadJPGClamped(const char* file_path) {
    LoadJpegTexture(
        this, file_path,
        [] {
            // These enables are state of the active texture unit and outlast the load, while the
            // clamp belongs to the new texture. The generation mode is left as it stands.
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            SetClamp();
        },
        GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
}

void RvTexture::LoadFromResource(const char* name) {
    path = KeepPathCopy(Lowercase(name));
    // The lowercased copy is only for matching the extension; the loaders get the name as given.
    if (std::strstr(path, ".bmp")) LoadBMPResource(name);
    if (std::strstr(path, ".tga")) LoadTGAResource(name);
}

// The program carries no resources, so the lookups below always come back empty.
void RvTexture::LoadBMPResource(const char* name) { Trace("RvTexture->LoadBMPResource: %s\n", name); }

void RvTexture::LoadTGAResource(const char* name) { Trace("RvTexture->LoadTGAResource: %s\n", name); }

void RvTexture::InitRenderTarget() {
    std::vector<GLuint> blank(kRenderTargetSize * kRenderTargetSize * 3, 0);
    glGenTextures(1, &texture_id);
    glBindTexture(GL_TEXTURE_2D, texture_id);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, kRenderTargetSize, kRenderTargetSize, 0, GL_RGB, GL_UNSIGNED_INT,
                 blank.data());
    // Only level 0 exists, so a minifying filter that uses mipmaps would leave the texture
    // incomplete.
    SetFilters(GL_LINEAR, GL_LINEAR);
    // Drawing stays confined to the target's size until CopyRenderTarget restores the show's
    // viewport.
    glViewport(0, 0, kRenderTargetSize, kRenderTargetSize);
}

void RvTexture::CopyRenderTarget() {
    glBindTexture(GL_TEXTURE_2D, texture_id);
    // The copy takes the lower-left 128 x 128 of the read buffer and has to come before the clear,
    // which would wipe the picture.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, kRenderTargetSize, kRenderTargetSize, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    RestoreShowViewport();
    // Set after the clear above, so this colour takes effect from the next one.
    glClearColor(0.0f, 0.0f, 0.0f, 0.15f);
}

void InitMultitexture() {
    active_texture = reinterpret_cast<ActiveTextureProc>(GetGLProcAddress("glActiveTextureARB"));
    multi_tex_coord_2f = reinterpret_cast<MultiTexCoord2fProc>(GetGLProcAddress("glMultiTexCoord2fARB"));
    if (!active_texture || !multi_tex_coord_2f) FatalError("%s", "Error: can not load multi-texture extension");
}

void BindSphereMapPair(RvTexture& first, RvTexture& second) {
    // Fills active_texture before the loop calls through it; a failed lookup goes to FatalError.
    InitMultitexture();
    RvTexture* units[2] = {&first, &second};
    for (int unit = 0; unit < 2; ++unit) {
        // The enables and generation modes below are kept per unit, so they are repeated for both.
        // Unit 1 is still the active one on return.
        active_texture(GL_TEXTURE0 + unit);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, units[unit]->texture_id);
        SetSphereMapGeneration();
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
}
