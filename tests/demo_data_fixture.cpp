/*
 * Builds a tiny set of show data in a given folder: pictures of one colour, a one-triangle model
 * and a silent module. WriteShowData takes the picture names from kScenePaths and kPicturePaths,
 * so the set follows those tables, and adds the files that have fixed names.
 */
#include "demo_data_fixture.h"

#include <fstream>
#include <string>
#include <vector>

#include "content/image_files.h"
#include "content/model3ds_writer.h"
#include "demo/data_files.h"
#include "demo_support.h"
#include "harness/square_module.h"

namespace {

// Reports no failure: when the folder is missing, nothing is written.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Two silent channels: order after order of one empty pattern.
void WriteModule(const std::filesystem::path& path) {
    XmModule module;
    module.name = "fixture";
    module.tracker = "tests";
    module.channels = 2;
    // Orders 0 to 89, so a position of 89 exists in the module.
    module.orders.assign(90, 0);
    // 64 rows of 2 channels make the 128 cells.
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
    WriteBytes(path, file);
}

}  // namespace

void WriteSolidJpeg(const std::filesystem::path& path, int width, int height, unsigned char red,
                    unsigned char green, unsigned char blue) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {red, green, blue});
    WriteBytes(path, JpegBytes(width, height, 3, rgb, 95));
}

void WriteShowData(const std::filesystem::path& dir) {
    // The streams create files but not folders, so this comes first.
    std::filesystem::create_directories(dir / "textures");
    for (const char* path : kScenePaths) WriteSolidBmp(dir / path, 16, 16, 200, 100, 50);
    for (const char* path : kPicturePaths) {
        const std::string name = path;
        // The name decides the format, by a case-sensitive match: anything without ".jpg" becomes
        // a BMP.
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
