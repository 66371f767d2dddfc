/*
 * Builds a 3DS file as a tree of chunks and flattens it to bytes. The builders return chunks that
 * nest as children of one another, and Write turns the outermost into the file, recursing through
 * the rest. Numbers are written low byte first whatever the host's order.
 */
#include "support/model3ds_writer.h"

#include <cstring>

namespace model3ds {

namespace {
void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes U32(uint32_t value) {
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}
}  // namespace

// A chunk's own data comes before its children, each child written whole with its own header.
Bytes Write(const Chunk& chunk) {
    Bytes body = chunk.data;
    for (const Chunk& child : chunk.children) Append(body, Write(child));
    Bytes out = U16(chunk.id);
    // The length counts the 6-byte header (2 for the id, 4 for the length) as well as data and
    // children: one vertex has 2 + 12 bytes of data and a length of 20. A length set on the chunk
    // is written as it stands, so it can disagree with the body.
    Append(out, U32(chunk.length ? *chunk.length : uint32_t(body.size() + 6)));
    Append(out, body);
    return out;
}

Bytes String(const std::string& text) {
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

Bytes U16(uint16_t value) { return {uint8_t(value), uint8_t(value >> 8)}; }

Bytes Floats(const std::vector<float>& values) {
    Bytes out;
    for (float v : values) {
        uint32_t bits;
        // Copies the float's bit pattern, not its value: 1.0 is 0x3F800000 and comes out as 00 00
        // 80 3F.
        std::memcpy(&bits, &v, sizeof bits);
        Append(out, U32(bits));
    }
    return out;
}

Bytes Join(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& part : parts) Append(out, part);
    return out;
}

Chunk Model(std::vector<Chunk> editor) { return {0x4D4D, {}, {{0x3D3D, {}, std::move(editor)}}}; }

Chunk Material(const std::string& name, std::vector<Chunk> children) {
    // The name goes in ahead of the children the caller gave, whose order is kept.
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

Chunk Faces(const std::vector<std::array<uint16_t, 3>>& triangles, std::vector<Chunk> groups) {
    Bytes data = U16(uint16_t(triangles.size()));
    // Each triangle takes 8 bytes: three vertex indices and a fixed fourth number.
    for (const auto& t : triangles) Append(data, Join({U16(t[0]), U16(t[1]), U16(t[2]), U16(7)}));
    return {0x4120, data, std::move(groups)};
}

Chunk Group(const std::string& material, const std::vector<uint16_t>& faces) {
    // The name's closing zero marks where the face count begins.
    Bytes data = String(material);
    Append(data, U16(uint16_t(faces.size())));
    for (uint16_t f : faces) Append(data, U16(f));
    return {0x4130, data};
}

Chunk Light() { return {0x4600, Floats({1, 2, 3})}; }

Chunk Unknown(uint16_t id, size_t bytes) { return {id, Bytes(bytes, 0xAB)}; }

}  // namespace model3ds
