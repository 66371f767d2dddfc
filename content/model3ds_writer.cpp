#include "content/model3ds_writer.h"

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutFloat(Bytes& b, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(b, v);
}

void PutString(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

Bytes Chunk(uint16_t id, const Bytes& body) {
    Bytes b;
    PutU16(b, id);
    PutU32(b, static_cast<uint32_t>(body.size() + 6));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

Bytes MaterialChunk(const ModelMaterial& m) {
    Bytes body = Chunk(0xA000, [&] { Bytes s; PutString(s, m.name); return s; }());
    Bytes color;
    for (float c : m.diffuse) PutFloat(color, c);
    Append(body, Chunk(0xA020, Chunk(0x0010, color)));
    if (!m.texture_map.empty()) {
        Bytes name;
        PutString(name, m.texture_map);
        Append(body, Chunk(0xA200, Chunk(0xA300, name)));
    }
    return Chunk(0xAFFF, body);
}

Bytes MeshChunk(const ModelMesh& mesh) {
    const uint16_t vertex_count = static_cast<uint16_t>(mesh.vertices.size() / 3);
    Bytes vertices;
    PutU16(vertices, vertex_count);
    for (size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
        PutFloat(vertices, mesh.vertices[i]);
        PutFloat(vertices, -mesh.vertices[i + 2]);
        PutFloat(vertices, mesh.vertices[i + 1]);
    }
    Bytes mapping;
    PutU16(mapping, vertex_count);
    for (float t : mesh.texcoords) PutFloat(mapping, t);

    const uint16_t face_count = static_cast<uint16_t>(mesh.faces.size() / 3);
    Bytes faces;
    PutU16(faces, face_count);
    for (size_t i = 0; i + 2 < mesh.faces.size(); i += 3) {
        PutU16(faces, mesh.faces[i]);
        PutU16(faces, mesh.faces[i + 1]);
        PutU16(faces, mesh.faces[i + 2]);
        PutU16(faces, 7);  // all three edges visible
    }
    Bytes group;
    PutString(group, mesh.material);
    PutU16(group, face_count);
    for (uint16_t f = 0; f < face_count; ++f) PutU16(group, f);
    Append(faces, Chunk(0x4130, group));

    Bytes trimesh = Chunk(0x4110, vertices);
    Append(trimesh, Chunk(0x4140, mapping));
    Append(trimesh, Chunk(0x4120, faces));
    Bytes object;
    PutString(object, mesh.name);
    Append(object, Chunk(0x4100, trimesh));
    return Chunk(0x4000, object);
}

}  // namespace

std::vector<uint8_t> Write3ds(const Model& model) {
    Bytes editor;
    Bytes version;
    PutU32(version, 3);
    Append(editor, Chunk(0x3D3E, version));
    for (const ModelMaterial& m : model.materials) Append(editor, MaterialChunk(m));
    for (const ModelMesh& mesh : model.meshes) Append(editor, MeshChunk(mesh));
    Bytes file = Chunk(0x0002, version);
    Append(file, Chunk(0x3D3D, editor));
    return Chunk(0x4D4D, file);
}
