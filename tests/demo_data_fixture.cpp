#include "demo_data_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "demo/data_files.h"
#include "demo_support.h"
#include "support/square_module.h"

namespace {

class Bytes {
public:
    void U8(int v) { data.push_back(static_cast<char>(v)); }
    void U16(int v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(uint32_t v) {
        U16(static_cast<int>(v & 0xFFFF));
        U16(static_cast<int>(v >> 16));
    }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Text(const std::string& s, size_t width) {
        for (size_t i = 0; i < width; ++i) U8(i < s.size() ? s[i] : 0);
    }
    void Append(const Bytes& other) { data.insert(data.end(), other.data.begin(), other.data.end()); }
    // A 3DS chunk around `body`.
    static Bytes Chunk(int id, const Bytes& body) {
        Bytes chunk;
        chunk.U16(id);
        chunk.U32(static_cast<uint32_t>(body.data.size() + 6));
        chunk.Append(body);
        return chunk;
    }
    void Save(const std::filesystem::path& path) const {
        std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    std::vector<char> data;
};

// Two silent channels: order after order of one empty pattern.
void WriteModule(const std::filesystem::path& path) {
    XmModule module;
    module.name = "fixture";
    module.tracker = "tests";
    module.channels = 2;
    module.orders.assign(90, 0);
    module.patterns = {{64, std::vector<XmCell>(128)}};
    SaveModule(path, module);
}

// One triangle mesh named "spike" in a material mapped with "Tex9.jpg".
void WriteModel(const std::filesystem::path& path) {
    Bytes material_name;
    material_name.Text("skin", 5);
    Bytes map_name;
    map_name.Text("Tex9.jpg", 9);
    Bytes material = Bytes::Chunk(0xA000, material_name);
    material.Append(Bytes::Chunk(0xA200, Bytes::Chunk(0xA300, map_name)));
    Bytes vertices;
    vertices.U16(3);
    for (float v : {0.0f, 0.0f, 0.0f, 0.3f, 0.0f, 0.0f, 0.0f, 0.3f, 0.0f}) vertices.F32(v);
    Bytes faces;
    faces.U16(1);
    for (int v : {0, 1, 2, 0}) faces.U16(v);
    Bytes face_material;
    face_material.Text("skin", 5);
    face_material.U16(1);
    face_material.U16(0);
    faces.Append(Bytes::Chunk(0x4130, face_material));
    Bytes mesh = Bytes::Chunk(0x4110, vertices);
    mesh.Append(Bytes::Chunk(0x4120, faces));
    Bytes object;
    object.Text("spike", 6);
    object.Append(Bytes::Chunk(0x4100, mesh));
    Bytes version;
    version.U32(3);
    Bytes main = Bytes::Chunk(0x0002, version);
    Bytes editor = Bytes::Chunk(0xAFFF, material);
    editor.Append(Bytes::Chunk(0x4000, object));
    main.Append(Bytes::Chunk(0x3D3D, editor));
    Bytes::Chunk(0x4D4D, main).Save(path);
}

}  // namespace

void WriteSolidJpeg(const std::filesystem::path& path, int width, int height, unsigned char red,
                    unsigned char green, unsigned char blue) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row;
    for (int x = 0; x < width; ++x) row.insert(row.end(), {red, green, blue});
    JSAMPROW rows[1] = {row.data()};
    for (int y = 0; y < height; ++y) jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

void WriteShowData(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "textures");
    for (const char* path : kScenePaths) WriteSolidBmp(dir / path, 16, 16, 200, 100, 50);
    for (const char* path : kPicturePaths) {
        const std::string name = path;
        if (name.find(".jpg") != std::string::npos) {
            WriteSolidJpeg(dir / path, 16, 16, 90, 90, 90);
        } else {
            WriteSolidBmp(dir / path, 16, 16, 90, 90, 90);
        }
    }
    WriteModel(dir / "estrella2.3ds");
    // The model's reader asks for its map by the lowercased name.
    WriteSolidJpeg(dir / "tex9.jpg", 16, 16, 200, 0, 0);
    WriteModule(dir / "tarnwick.xm");
}
