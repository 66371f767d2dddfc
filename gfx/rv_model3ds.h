#pragma once
// One model read from a 3DS file: meshes with smooth vertex normals and
// per-material triangle lists, and materials each with a texture.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/rv_texture.h"

struct FaceGroup {
    std::vector<uint16_t> indices;
    int32_t index_count = 0;
    int32_t material = 0;
};

struct MaterialRecord {
    char name[80] = {};
    RvTexture texture;
    bool texture_ready = false;
    uint8_t color[4] = {0, 0, 0, 0};
};

struct MeshRecord {
    char name[80] = {};
    std::vector<float> vertices;   // vertex_count x (x, y, z)
    std::vector<float> normals;    // vertex_count x (x, y, z)
    std::vector<float> texcoords;  // texcoord_count x (u, v)
    std::vector<uint16_t> indices;
    int32_t index_count = 0;
    int32_t group_count = 0;
    int32_t vertex_count = 0;
    int32_t texcoord_count = 0;
    bool has_texcoords = false;
    std::vector<FaceGroup> groups;
    float pos_x = 0, pos_y = 0, pos_z = 0;
    float rot_x = 0, rot_y = 0, rot_z = 0;
};

class RvModel3DS {
public:
    RvModel3DS() = default;
    virtual ~RvModel3DS() = default;

    void Load(const char* path);
    void Draw();

    std::string texture_dir;
    int32_t mesh_count = 0;
    int32_t material_count = 0;
    bool show_normals = false;
    std::vector<MaterialRecord> materials;
    std::vector<MeshRecord> meshes;
    float pos_x = 0, pos_y = 0, pos_z = 0;
    float rot_x = 0, rot_y = 0, rot_z = 0;
    float scale = 1.0f;
    bool lit = true;
    bool visible = true;
    std::FILE* file = nullptr;
};
