#pragma once
// One OpenGL 2D texture made from a BMP, TGA or JPEG file or from the frame
// buffer. Objects are long-lived and release nothing when destroyed: textures
// live as long as the GL context.
#include <cstdint>

class RvTexture {
public:
    char* path = nullptr;      // lowercased, unquoted copy of the last Load path
    uint32_t texture_id = 0;   // GL texture name; 0 until a loader succeeds
    int32_t width = 0;
    int32_t height = 0;

    void Load(const char* path);
    void Bind() const;
    void LoadBMP(const char* path);
    void LoadTGA(const char* path);
    void LoadJPG(const char* path);
    void LoadJPG(const char* path, int min_filter, int mag_filter);
    // Copies the 128 x 96 capture corner (diag/display.h) of the read buffer
    // into the texture with its mipmaps, reusing its name and storage after
    // the first call; it allocates nothing.
    void CaptureScreen();
    // A 2 x 2 texture of one colour, for materials without a texture map.
    void LoadColorTex(uint8_t red, uint8_t green, uint8_t blue);

    // Sky and environment maps, resources and the render target, in
    // rv_texture_env_and_target.cpp; the show calls none of them.
    void LoadSkyboxTex(const char* path);
    void LoadEnvMapJPG(const char* path);
    void LoadJPGClamped(const char* path);
    void LoadFromResource(const char* name);
    void LoadBMPResource(const char* name);
    void LoadTGAResource(const char* name);
    void InitRenderTarget();
    void CopyRenderTarget();
};

void InitMultitexture();
void BindSphereMapPair(RvTexture& first, RvTexture& second);
