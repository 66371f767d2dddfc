#pragma once
// One model read from a 3DS file: meshes with smooth vertex normals and
// per-material triangle lists, and materials each with a texture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/rv_texture.h"

struct FaceGroup {
    std::vector<uint16_t> indices;
    int32_t material = 0;  // an index into the model's materials; past them for none
};

struct MaterialRecord {
    char name[80] = {};
    RvTexture texture;
    bool texture_ready = false;
    // White until a colour chunk is read, so a material with neither a map nor
    // a colour shows its texture's own colours.
    uint8_t color[4] = {255, 255, 255, 0};
    char map_name[80] = {};  // the texture map's file name as stored; empty without one
};

struct MeshRecord {
    char name[80] = {};
    std::vector<float> vertices;   // (x, y, z) per vertex
    std::vector<float> normals;    // (x, y, z) per vertex
    std::vector<float> texcoords;  // (u, v) per vertex
    std::vector<uint16_t> indices;
    bool has_texcoords = false;
    std::vector<FaceGroup> groups;
    float pos_x = 0, pos_y = 0, pos_z = 0;
    float rot_x = 0, rot_y = 0, rot_z = 0;

    size_t VertexCount() const { return vertices.size() / 3; }
    size_t TexcoordCount() const { return texcoords.size() / 2; }
};

class RvModel3DS {
public:
    void Load(const char* path);
    // Everything Load reads, from a file already in memory, except the GL
    // parts: no extension check, no textures. A damaged chunk is traced and
    // skipped; what was read before it stays.
    void Read(const uint8_t* data, size_t size);
    void Draw();

    std::string texture_dir;
    bool show_normals = false;
    std::vector<MaterialRecord> materials;
    std::vector<MeshRecord> meshes;
    float pos_x = 0, pos_y = 0, pos_z = 0;
    float rot_x = 0, rot_y = 0, rot_z = 0;
    float scale = 1.0f;
    bool lit = true;
    bool visible = true;
};
