#pragma once
// The 3DS writer of the generators and the tests. A file is a tree of chunks
// built as data, then written with every length computed, unless a chunk
// states its own length (to make damaged files). Write3ds builds that tree
// for a whole model: materials (name, diffuse colour, optional texture map)
// and named triangle meshes with mapping coordinates and one face group each.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace model3ds {

using Bytes = std::vector<uint8_t>;

struct Chunk {
    Chunk(uint16_t chunk_id = 0, Bytes leading = {}, std::vector<Chunk> chunk_children = {})
        : id(chunk_id), data(std::move(leading)), children(std::move(chunk_children)) {}

    uint16_t id = 0;
    Bytes data;  // the chunk's own leading data, before its children
    std::vector<Chunk> children;
    std::optional<uint32_t> length;  // written instead of the true length when set
};

Bytes Write(const Chunk& chunk);

Bytes String(const std::string& text);  // with its zero byte
Bytes U16(uint16_t value);
Bytes Floats(const std::vector<float>& values);
Bytes Join(const std::vector<Bytes>& parts);

// 0x4D4D holding one 0x3D3D with the given children.
Chunk Model(std::vector<Chunk> editor);
Chunk Material(const std::string& name, std::vector<Chunk> children = {});
Chunk Diffuse(std::vector<Chunk> colours);
Chunk FloatColour(float red, float green, float blue);
Chunk ByteColour(uint8_t red, uint8_t green, uint8_t blue);
Chunk TextureMap(const std::string& file);
Chunk Object(const std::string& name, std::vector<Chunk> children);
Chunk TriangleMesh(std::vector<Chunk> children);
Chunk Vertices(const std::vector<std::array<float, 3>>& positions);
Chunk Mapping(const std::vector<std::array<float, 2>>& coordinates);
Chunk Faces(const std::vector<std::array<uint16_t, 3>>& triangles, std::vector<Chunk> groups = {});
Chunk Group(const std::string& material, const std::vector<uint16_t>& faces);
Chunk Light();
Chunk Unknown(uint16_t id = 0x7777, size_t bytes = 5);

}  // namespace model3ds

struct ModelMaterial {
    std::string name;
    float diffuse[3] = {1, 1, 1};
    std::string texture_map;  // empty for a plain colour
};

// Vertices are given in the show's frame (y up); the file gets the 3DS frame
// (z up) that the reader turns back.
struct ModelMesh {
    std::string name;
    std::vector<float> vertices;   // x, y, z per vertex
    std::vector<float> texcoords;  // u, v per vertex
    std::vector<uint16_t> faces;   // three indices per triangle, counter-clockwise from outside
    std::string material;
};

struct Model3ds {
    std::vector<ModelMaterial> materials;
    std::vector<ModelMesh> meshes;
};

std::vector<uint8_t> Write3ds(const Model3ds& model);
