#include "demo_data_fixture.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "content/model3ds_writer.h"
#include "demo/data_files.h"
#include "demo_support.h"
#include "harness/square_module.h"

namespace {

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
    using namespace model3ds;
    const Bytes file = Write(Model({
        Material("skin", {TextureMap("Tex9.jpg")}),
        Object("spike", {TriangleMesh({Vertices({{0, 0, 0}, {0.3f, 0, 0}, {0, 0.3f, 0}}),
                                       Faces({{0, 1, 2}}, {Group("skin", {0})})})}),
    }));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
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
