/*
 * Builds a 3DS file as a tree of chunks and flattens it into bytes. The small builders each return
 * one chunk with its id and payload, and Write turns a tree into bytes from the leaves up.
 * Write3ds uses them to convert a whole model: MaterialChunk and MeshChunk make the subtrees,
 * which it gathers under one root. Numbers are little-endian throughout.
 */
#include "content/model3ds_writer.h"

#include "platform/byte_order.h"

namespace model3ds {

namespace {
void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
}  // namespace

// Children are written first, because a chunk's length covers them and its own 6-byte header: 2
// bytes of id and 4 of length. Four bytes of data and no children give a length of 10. A stated
// length changes only that number; the body is still written whole, and the parent counts the
// bytes really there.
Bytes Write(const Chunk& chunk) {
    Bytes body = chunk.data;
    for (const Chunk& child : chunk.children) Append(body, Write(child));
    Bytes out = U16(chunk.id);
    AppendLe32(out, chunk.length ? *chunk.length : uint32_t(body.size() + 6));
    Append(out, body);
    return out;
}

Bytes String(const std::string& text) {
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

Bytes U16(uint16_t value) {
    Bytes out;
    AppendLe16(out, value);
    return out;
}

Bytes Floats(const std::vector<float>& values) {
    Bytes out;
    for (float v : values) AppendLeFloat(out, v);
    return out;
}

Bytes Join(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& part : parts) Append(out, part);
    return out;
}

Chunk Model(std::vector<Chunk> editor) { return {0x4D4D, {}, {{0x3D3D, {}, std::move(editor)}}}; }

Chunk Material(const std::string& name, std::vector<Chunk> children) {
    // The name chunk goes ahead of whatever children the caller gave.
    children.insert(children.begin(), Chunk{0xA000, String(name)});
    return {0xAFFF, {}, std::move(children)};
}

Chunk Diffuse(std::vector<Chunk> colours) { return {0xA020, {}, std::move(colours)}; }

Chunk FloatColour(float red, float green, float blue) { return {0x0010, Floats({red, green, blue})}; }

Chunk ByteColour(uint8_t red, uint8_t green, uint8_t blue) { return {0x0011, {red, green, blue}}; }

Chunk TextureMap(const std::string& file) { return {0xA200, {}, {{0xA300, String(file)}}}; }

Chunk Object(const std::string& name, std::vector<Chunk> children) {
    return {0x4000, String(name), std::move(children)};
}

Chunk TriangleMesh(std::vector<Chunk> children) { return {0x4100, {}, std::move(children)}; }

// The count field has 16 bits, so a mesh must stay within 65535 vertices. Each vertex then takes
// 12 bytes.
Chunk Vertices(const std::vector<std::array<float, 3>>& positions) {
    Bytes data = U16(uint16_t(positions.size()));
    for (const auto& p : positions) Append(data, Floats({p[0], p[1], p[2]}));
    return {0x4110, data};
}

Chunk Mapping(const std::vector<std::array<float, 2>>& coordinates) {
    Bytes data = U16(uint16_t(coordinates.size()));
    for (const auto& c : coordinates) Append(data, Floats({c[0], c[1]}));
    return {0x4140, data};
}

// A triangle is four 16-bit words: three vertex indices and a fixed 7. The groups are child
// chunks, so they follow the whole list.
Chunk Faces(const std::vector<std::array<uint16_t, 3>>& triangles, std::vector<Chunk> groups) {
    Bytes data = U16(uint16_t(triangles.size()));
    for (const auto& t : triangles) Append(data, Join({U16(t[0]), U16(t[1]), U16(t[2]), U16(7)}));
    return {0x4120, data, std::move(groups)};
}

// The zero byte ending the material name marks where the face count starts.
Chunk Group(const std::string& material, const std::vector<uint16_t>& faces) {
    Bytes data = String(material);
    Append(data, U16(uint16_t(faces.size())));
    for (uint16_t f : faces) Append(data, U16(f));
    return {0x4130, data};
}

Chunk Light() { return {0x4600, Floats({1, 2, 3})}; }

Chunk Unknown(uint16_t id, size_t bytes) { return {id, Bytes(bytes, 0xAB)}; }

}  // namespace model3ds

namespace {

using model3ds::Bytes;
using model3ds::Chunk;

// The texture chunk is left out when there is no file name, so a plain colour has just its name
// and diffuse chunks.
Chunk MaterialChunk(const ModelMaterial& m) {
    std::vector<Chunk> children = {
        model3ds::Diffuse({model3ds::FloatColour(m.diffuse[0], m.diffuse[1], m.diffuse[2])})};
    if (!m.texture_map.empty()) children.push_back(model3ds::TextureMap(m.texture_map));
    return model3ds::Material(m.name, std::move(children));
}

Chunk MeshChunk(const ModelMesh& mesh) {
    std::vector<std::array<float, 3>> positions;
    // Maps (x, y, z) to (x, -z, y): (1, 2, 3) becomes (1, -3, 2). This is a rotation, not a
    // mirror, so the triangles keep their winding. Values short of a full vertex at the end are
    // dropped.
    for (size_t i = 0; i + 2 < mesh.vertices.size(); i += 3)
        positions.push_back({mesh.vertices[i], -mesh.vertices[i + 2], mesh.vertices[i + 1]});
    // The mapping's count is the vertex count, whatever the coordinates given.
    Chunk mapping{0x4140, model3ds::Join({model3ds::U16(uint16_t(positions.size())), model3ds::Floats(mesh.texcoords)})};
    std::vector<std::array<uint16_t, 3>> triangles;
    for (size_t i = 0; i + 2 < mesh.faces.size(); i += 3)
        triangles.push_back({mesh.faces[i], mesh.faces[i + 1], mesh.faces[i + 2]});
    // A single group lists every triangle by its position, 0 to n - 1, so the whole mesh has one
    // material. The 16-bit numbers limit a mesh to 65535 triangles.
    std::vector<uint16_t> all_faces(triangles.size());
    for (size_t f = 0; f < all_faces.size(); ++f) all_faces[f] = uint16_t(f);
    Chunk faces = model3ds::Faces(triangles, {model3ds::Group(mesh.material, all_faces)});
    return model3ds::Object(mesh.name,
                            {model3ds::TriangleMesh({model3ds::Vertices(positions), mapping, faces})});
}

}  // namespace

std::vector<uint8_t> Write3ds(const Model3ds& model) {
    // The number 3 as four little-endian bytes, used for both version chunks.
    const Bytes version = {3, 0, 0, 0};
    std::vector<Chunk> editor = {{0x3D3E, version}};
    // Materials come before meshes, so a reader going front to back knows each name before a face
    // group refers to it.
    for (const ModelMaterial& m : model.materials) editor.push_back(MaterialChunk(m));
    for (const ModelMesh& mesh : model.meshes) editor.push_back(MeshChunk(mesh));
    // The root is built by hand because model3ds::Model has no place for the version chunk beside
    // the editor chunk.
    return model3ds::Write({0x4D4D, {}, {{0x0002, version}, {0x3D3D, {}, std::move(editor)}}});
}
