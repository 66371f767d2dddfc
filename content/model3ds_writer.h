#pragma once
// A small 3DS writer: materials (name, diffuse colour, optional texture map)
// and named triangle meshes with mapping coordinates and one face group each.
// Vertices are given in the show's frame (y up); the file gets the 3DS frame
// (z up) that the reader turns back.
#include <cstdint>
#include <string>
#include <vector>

struct ModelMaterial {
    std::string name;
    float diffuse[3] = {1, 1, 1};
    std::string texture_map;  // empty for a plain colour
};

struct ModelMesh {
    std::string name;
    std::vector<float> vertices;   // x, y, z per vertex
    std::vector<float> texcoords;  // u, v per vertex
    std::vector<uint16_t> faces;   // three indices per triangle, counter-clockwise from outside
    std::string material;
};

struct Model {
    std::vector<ModelMaterial> materials;
    std::vector<ModelMesh> meshes;
};

std::vector<uint8_t> Write3ds(const Model& model);
