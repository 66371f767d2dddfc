// RvModel3DS::Read: the chunk walk of a 3DS file held in memory. Every length,
// count, index and string is checked against its chunk and the arrays before
// use; a chunk that fails a check is traced once and reading of it stops.
#include <cmath>
#include <cstring>

#include "diag/trace.h"
#include "gfx/rv_model3ds.h"
#include "platform/byte_order.h"

namespace {

// Chunk ids as they stand in the first two bytes of a header. The methods below follow this
// nesting: kEditor holds kMaterial and kObject, kObject holds kTriangleMesh, that holds the
// vertex, mapping and face lists, and kFaceMaterial sits inside kFaceList. Other ids are stepped
// over by their length.
constexpr uint16_t kEditor = 0x3D3D;
constexpr uint16_t kMaterial = 0xAFFF;
constexpr uint16_t kMaterialName = 0xA000;
constexpr uint16_t kDiffuse = 0xA020;
constexpr uint16_t kColorFloat = 0x0010, kColorFloatGamma = 0x0013;
constexpr uint16_t kColorByte = 0x0011, kColorByteGamma = 0x0012;
constexpr uint16_t kTextureMap = 0xA200;
constexpr uint16_t kMapName = 0xA300;
constexpr uint16_t kObject = 0x4000;
constexpr uint16_t kTriangleMesh = 0x4100;
constexpr uint16_t kVertexList = 0x4110;
constexpr uint16_t kMappingList = 0x4140;
constexpr uint16_t kFaceList = 0x4120;
constexpr uint16_t kFaceMaterial = 0x4130;

// A header is a 16-bit id and a 32-bit length. The length counts the header too, so an empty chunk
// has length 6.
constexpr size_t kHeaderSize = 6;
// Size of a name buffer with its zero byte, so a name has at most 79 characters. ReadString takes
// an array of exactly this size, which the name fields of the records must match.
constexpr size_t kNameSize = 80;
constexpr size_t kMaxTexturePath = 259;

// Walks one file and fills the model. Positions are offsets from the start of the data, and each
// body is passed as a begin and an end that lies within the file, so a method checks its reads
// against its own end alone.
class ChunkReader {
public:
    ChunkReader(const uint8_t* data, size_t size, RvModel3DS* model) : data_(data), size_(size), model_(model) {}

    // The first chunk's id is not looked at; its length only bounds the scan of its children, and
    // is cut to the file's size when it claims more.
    void ReadFile() {
        if (size_ < kHeaderSize) {
            Trace("RvModel3DS: file of %zu bytes has no chunk\n", size_);
            return;
        }
        size_t end = U32(2);
        if (end < kHeaderSize) {
            Trace("RvModel3DS: first chunk has length %zu\n", end);
            return;
        }
        if (end > size_) {
            Trace("RvModel3DS: first chunk of %zu bytes runs past the end of the file at %zu\n", end, size_);
            end = size_;
        }
        // A second kEditor chunk would replace what the first one gave, because ReadEditor assigns
        // both vectors anew.
        Scan(kHeaderSize, end, true, [this](uint16_t id, size_t begin, size_t child_end) {
            if (id == kEditor) ReadEditor(begin, child_end);
        });
    }

private:
    // These three check no bounds: the caller must already have shown that the 2 or 4 bytes lie
    // inside its chunk.
    uint16_t U16(size_t at) const { return LoadLe16(data_ + at); }
    uint32_t U32(size_t at) const { return LoadLe32(data_ + at); }
    float F32(size_t at) const { return LoadLeFloat(data_ + at); }

    // Calls visit(id, body begin, end) for each child between begin and end. A
    // child that runs past its parent is cut at the parent's end and is the
    // last one read; a length too short to step over ends the scan. Only the
    // scan that reports traces, so repeated scans of one level trace once.
    template <class Visit>
    void Scan(size_t begin, size_t end, bool report, Visit visit) const {
        size_t at = begin;
        while (at < end) {
            if (end - at < kHeaderSize) {
                if (report) Trace("RvModel3DS: chunk header at %zu runs past its parent's end at %zu\n", at, end);
                return;
            }
            const uint16_t id = U16(at);
            const size_t length = U32(at + 2);
            // A length of 0 would leave the position where it is and loop for ever; 1 to 5 would
            // land inside this same header.
            if (length < kHeaderSize) {
                if (report) Trace("RvModel3DS: chunk %04x at %zu has length %zu\n", id, at, length);
                return;
            }
            // Compared with the bytes left, not by adding length to the position, since that sum
            // could wrap where size_t has 32 bits.
            if (length > end - at) {
                if (report)
                    Trace("RvModel3DS: chunk %04x at %zu of %zu bytes runs past its parent's end at %zu\n", id, at,
                          length, end);
                visit(id, at + kHeaderSize, end);
                return;
            }
            // A chunk at 6 with length 20 has its body from 12 to 26, and the next header is read
            // at 26.
            visit(id, at + kHeaderSize, at + length);
            at += length;
        }
    }

    // Reads a zero-ended string of at most 80 bytes into name; returns the
    // position after it, or 0 when the zero byte is missing.
    size_t ReadString(size_t begin, size_t end, char (&name)[kNameSize]) const {
        // An empty body gives a limit of 0, so no zero byte is found and the string counts as
        // unended.
        const size_t limit = end - begin < kNameSize ? end - begin : kNameSize;
        const void* zero = std::memchr(data_ + begin, 0, limit);
        if (!zero) {
            // The part that fits is kept and ended, so the name can still be printed: 5 bytes
            // without a zero give 5 characters, 80 bytes give the first 79. The caller learns of
            // the failure from the 0 returned, which cannot be a real position because bodies
            // begin after a header.
            std::memcpy(name, data_ + begin, limit < kNameSize ? limit : kNameSize - 1);
            name[limit < kNameSize ? limit : kNameSize - 1] = '\0';
            Trace("RvModel3DS: string at %zu has no zero byte within %zu bytes\n", begin, limit);
            return 0;
        }
        const size_t length = static_cast<const uint8_t*>(zero) - (data_ + begin);
        std::memcpy(name, data_ + begin, length + 1);
        return begin + length + 1;
    }

    // How many records of record_size, after a 16-bit count, fit in the chunk;
    // traces when the count claims more.
    size_t CountThatFits(size_t begin, size_t end, size_t record_size, const char* what) const {
        if (end - begin < 2) {
            Trace("RvModel3DS: %s at %zu has no count\n", what, begin);
            return 0;
        }
        const size_t count = U16(begin);
        // A body of 30 bytes with 12-byte records holds (30 - 2) / 12 = 2, so a count of 5 comes
        // back as 2. Callers can then read that many records without further length checks.
        const size_t fits = (end - begin - 2) / record_size;
        if (count <= fits) return count;
        Trace("RvModel3DS: %s at %zu counts %zu but its chunk holds %zu\n", what, begin, count, fits);
        return fits;
    }

    // Counts first, then fills, so neither vector grows while a record's address is in use.
    // Materials are read before meshes, wherever they stand in the file, because ReadFaceGroup
    // looks its material up by name in the finished list.
    void ReadEditor(size_t begin, size_t end) {
        size_t meshes = 0, materials = 0;
        Scan(begin, end, true, [&](uint16_t id, size_t, size_t) {
            meshes += id == kObject;
            materials += id == kMaterial;
        });
        model_->materials = std::vector<MaterialRecord>(materials);
        size_t index = 0;
        Scan(begin, end, false, [&](uint16_t id, size_t child, size_t child_end) {
            if (id == kMaterial && index < materials) ReadMaterial(&model_->materials[index++], child, child_end);
        });
        model_->meshes = std::vector<MeshRecord>(meshes);
        index = 0;
        Scan(begin, end, false, [&](uint16_t id, size_t child, size_t child_end) {
            if (id == kObject && index < meshes) ReadObject(&model_->meshes[index++], child, child_end);
        });
    }

    static uint8_t ColorByte(float value) {
        // Written as a negated test so that NaN gives 0 as well; converting NaN or an out-of-range
        // float to a byte is undefined. In between the fraction is dropped: 0.5 gives 127.
        if (!(value > 0.0f)) return 0;
        if (value >= 1.0f) return 255;
        return static_cast<uint8_t>(value * 255.0f);
    }

    void ReadMaterial(MaterialRecord* material, size_t begin, size_t end) {
        Scan(begin, end, true, [&](uint16_t id, size_t child, size_t child_end) {
            if (id == kMaterialName) {
                // The result is ignored because nothing follows the name in this chunk; an unended
                // name stays in its cut form.
                ReadString(child, child_end, material->name);
            } else if (id == kDiffuse) {
                Scan(child, child_end, true, [&](uint16_t color_id, size_t at, size_t color_end) {
                    const bool floats = color_id == kColorFloat || color_id == kColorFloatGamma;
                    const bool bytes = color_id == kColorByte || color_id == kColorByteGamma;
                    if (!floats && !bytes) return;
                    // Three floats take 12 bytes and three byte values take 3. When several colour
                    // chunks are present, the last one that is long enough wins.
                    if (color_end - at < (floats ? 12u : 3u)) {
                        Trace("RvModel3DS: colour chunk at %zu is too short\n", at);
                        return;
                    }
                    for (int i = 0; i < 3; ++i) material->color[i] = floats ? ColorByte(F32(at + 4 * i)) : data_[at + i];
                    material->color[3] = 255;
                });
            } else if (id == kTextureMap) {
                Scan(child, child_end, true, [&](uint16_t map_id, size_t at, size_t map_end) {
                    if (map_id == kMapName) ReadMapName(material, at, map_end);
                });
            }
        });
    }

    // Reads into a local buffer, so a name that is unended or too long leaves the record
    // untouched. texture_ready then stays unset, and Load gives the material a texture of its
    // plain colour.
    void ReadMapName(MaterialRecord* material, size_t begin, size_t end) {
        char name[kNameSize];
        if (!ReadString(begin, end, name)) return;
        if (model_->texture_dir.size() + std::strlen(name) > kMaxTexturePath) {
            Trace("RvModel3DS: texture path %s%s is longer than %zu characters\n", model_->texture_dir.c_str(), name,
                  kMaxTexturePath);
            return;
        }
        std::memcpy(material->map_name, name, sizeof name);
        material->texture_ready = true;
    }

    // The children start right after the object's name. Without its zero byte their position is
    // unknown, so the mesh keeps the cut name and gets no geometry.
    void ReadObject(MeshRecord* mesh, size_t begin, size_t end) {
        const size_t children = ReadString(begin, end, mesh->name);
        if (!children) return;
        Scan(children, end, true, [&](uint16_t id, size_t child, size_t child_end) {
            if (id == kTriangleMesh) ReadTriangleMesh(mesh, child, child_end);
        });
    }

    // Takes two passes because a face list may stand before the vertex list, while ReadFaces needs
    // the vertices to check its indices and to compute normals.
    void ReadTriangleMesh(MeshRecord* mesh, size_t begin, size_t end) {
        Scan(begin, end, true, [&](uint16_t id, size_t child, size_t child_end) {
            if (id == kVertexList) {
                const size_t count = CountThatFits(child, child_end, 12, "vertex list");
                mesh->vertices.resize(count * 3);
                // ReadFaces adds to these sums, so they must start at zero.
                mesh->normals.assign(count * 3, 0.0f);
                for (size_t i = 0; i < count; ++i) {
                    const size_t at = child + 2 + 12 * i;
                    // Turns the axes so that the file's z points up along y: (1, 2, 3) becomes (1,
                    // 3, -2). This is a pure rotation, so the winding of the faces is unchanged.
                    mesh->vertices[3 * i] = F32(at);
                    mesh->vertices[3 * i + 1] = F32(at + 8);
                    mesh->vertices[3 * i + 2] = -F32(at + 4);
                }
            } else if (id == kMappingList) {
                const size_t count = CountThatFits(child, child_end, 8, "mapping list");
                mesh->texcoords.resize(count * 2);
                for (size_t i = 0; i < count * 2; ++i) mesh->texcoords[i] = F32(child + 2 + 4 * i);
                mesh->has_texcoords = true;
            }
        });
        Scan(begin, end, false, [&](uint16_t id, size_t child, size_t child_end) {
            if (id == kFaceList) ReadFaces(mesh, child, child_end);
        });
    }

    void ReadFaces(MeshRecord* mesh, size_t begin, size_t end) {
        // The count as the file states it, kept to tell a list that CountThatFits has shortened
        // from a whole one.
        const size_t stated = end - begin < 2 ? 0 : U16(begin);
        const size_t count = CountThatFits(begin, end, 8, "face list");
        mesh->indices.clear();
        mesh->indices.reserve(count * 3);
        const size_t vertex_count = mesh->VertexCount();
        // Both pointers stay valid through the loop, which resizes neither vector.
        float* normals = mesh->normals.data();
        const float* v = mesh->vertices.data();
        bool whole = count == stated;
        for (size_t f = 0; f < count; ++f) {
            const size_t at = begin + 2 + 8 * f;
            // A face record is 8 bytes, of which only the three corner indices in the first 6 are
            // read.
            const uint16_t a = U16(at), b = U16(at + 2), c = U16(at + 4);
            // Faces before the bad one are kept. With no vertices every index fails here, so the
            // empty arrays are not touched.
            if (a >= vertex_count || b >= vertex_count || c >= vertex_count) {
                Trace("RvModel3DS: face %zu of mesh %s uses a vertex past its %zu vertices\n", f, mesh->name,
                      vertex_count);
                whole = false;
                break;
            }
            mesh->indices.insert(mesh->indices.end(), {a, b, c});
            // The face normal is (b - c) x (b - a). For a = (0,0,0), b = (1,0,0), c = (0,1,0) that
            // is (1,-1,0) x (1,0,0) = (0,0,1), towards the side from which the corners run
            // anticlockwise. Its length is twice the triangle's area, so larger faces weigh more
            // in the sum at each vertex.
            const float e1[3] = {v[3 * b] - v[3 * c], v[3 * b + 1] - v[3 * c + 1], v[3 * b + 2] - v[3 * c + 2]};
            const float e2[3] = {v[3 * b] - v[3 * a], v[3 * b + 1] - v[3 * a + 1], v[3 * b + 2] - v[3 * a + 2]};
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
            for (const uint16_t vertex : {a, b, c})
                for (int k = 0; k < 3; ++k) normals[3 * vertex + k] += n[k];
        }
        // The groups follow the last face, so they are found only after a whole list.
        if (!whole) return;
        // With 3 faces the children begin 2 + 24 = 26 bytes into the body.
        const size_t children = begin + 2 + 8 * count;
        size_t groups = 0;
        Scan(children, end, true, [&](uint16_t id, size_t, size_t) { groups += id == kFaceMaterial; });
        // Draw reaches triangles only through groups, so faces without a kFaceMaterial child add
        // nothing to the picture.
        if (!groups) return;
        mesh->groups = std::vector<FaceGroup>(groups);
        size_t index = 0;
        Scan(children, end, false, [&](uint16_t id, size_t child, size_t child_end) {
            if (id == kFaceMaterial && index < groups) ReadFaceGroup(*mesh, &mesh->groups[index++], child, child_end);
        });
    }

    void ReadFaceGroup(const MeshRecord& mesh, FaceGroup* group, size_t begin, size_t end) {
        char name[kNameSize];
        // One past the last index stands for no material. Draw tests for it and binds texture 0,
        // so a group whose name matches nothing is still drawn.
        group->material = static_cast<int32_t>(model_->materials.size());
        const size_t list = ReadString(begin, end, name);
        if (!list) return;
        for (size_t i = 0; i < model_->materials.size(); ++i)
            if (std::strcmp(model_->materials[i].name, name) == 0) {
                group->material = static_cast<int32_t>(i);
                break;
            }
        const size_t count = CountThatFits(list, end, 2, "face group");
        const size_t faces = mesh.indices.size() / 3;
        group->indices.reserve(count * 3);
        for (size_t i = 0; i < count; ++i) {
            const size_t face = U16(list + 2 + 2 * i);
            if (face >= faces) {
                Trace("RvModel3DS: face group %s of mesh %s names face %zu of %zu\n", name, mesh.name, face, faces);
                break;
            }
            // Face numbers become vertex indices: face 2 copies entries 6, 7 and 8 of the mesh's
            // list. Draw can then pass the group's own list to OpenGL.
            group->indices.insert(group->indices.end(), mesh.indices.begin() + 3 * face,
                                  mesh.indices.begin() + 3 * face + 3);
        }
    }

    // Borrowed: the bytes and the model must outlive the reader.
    const uint8_t* data_;
    size_t size_;
    RvModel3DS* model_;
};

// Scales the summed face normals to length 1. A vertex that no face uses has a zero sum, and
// dividing it by 1 keeps it zero where 0 / 0 would give NaN.
void NormaliseNormals(MeshRecord* mesh) {
    for (size_t i = 0; i + 2 < mesh->normals.size(); i += 3) {
        float* n = &mesh->normals[i];
        float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length == 0.0f) length = 1.0f;
        n[0] /= length, n[1] /= length, n[2] /= length;
    }
}

// Meshes without mapping coordinates, and the vertices a short mapping list
// leaves out, get planar ones (u = x, v = y), so that every mesh can be drawn
// with a texture-coordinate array of its own covering all its vertices.
void FillPlanarTexcoords(MeshRecord* mesh) {
    const size_t from = mesh->TexcoordCount();
    const size_t to = mesh->VertexCount();
    if (from >= to) return;
    if (from > 0) Trace("RvModel3DS: mesh %s maps %zu of its %zu vertices\n", mesh->name, from, to);
    // Growing keeps the pairs from the file. With 2 pairs for 4 vertices, only vertices 2 and 3
    // are filled in, from positions whose axes are already turned.
    mesh->texcoords.resize(to * 2);
    for (size_t i = from; i < to; ++i) {
        mesh->texcoords[2 * i] = mesh->vertices[3 * i];
        mesh->texcoords[2 * i + 1] = mesh->vertices[3 * i + 1];
    }
}

}  // namespace

// texture_dir must be set before this call, because ReadMapName measures the whole texture path.
// The meshes are finished only after the walk, when each normal sum is complete. All that is kept
// is copied, so the caller may free the data afterwards.
void RvModel3DS::Read(const uint8_t* data, size_t size) {
    ChunkReader(data, size, this).ReadFile();
    for (MeshRecord& mesh : meshes) {
        NormaliseNormals(&mesh);
        FillPlanarTexcoords(&mesh);
    }
}
