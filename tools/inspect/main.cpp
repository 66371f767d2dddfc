// tarnwick-inspect FILE [--ppm OUT]: reads a picture through the show's own
// loaders, as RvTexture::Load chooses them, and prints what reached GL: level 0
// of the texture, which GLU has rescaled when a side is not a power of two.
// A ".3ds" file goes through the model reader instead: one line per mesh and
// per material, then the reader's lines about damaged chunks.
#include <GL/gl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diag/trace.h"
#include "gfx/rv_model3ds.h"
#include "gfx/rv_texture.h"
#include "harness/hidden_gl.h"
#include "platform/file_io.h"
#include "sha256.h"

namespace {

void KeepLine(const char* line, void* lines) { static_cast<std::string*>(lines)->append(line); }

std::string NameAsOpened(const char* path) {
    std::string name(path);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t start = name.find_first_not_of('"');
    if (start == std::string::npos) return "";
    return name.substr(start, name.find('"', start) - start);
}

bool WriteNetpbm(const char* path, int width, int height, int channels, const std::vector<uint8_t>& pixels) {
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    if (channels == 3)
        std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    else
        std::fprintf(out, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", width, height);
    const bool written = std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
    return std::fclose(out) == 0 && written;
}

int InspectImage(const char* path, const char* ppm_path) {
    HiddenGl gl("tarnwick-inspect", 64, 64);
    if (!gl.ok()) {
        std::fprintf(stderr, "tarnwick-inspect: %s\n", gl.error().c_str());
        return 1;
    }
    std::string trace;
    SetTraceSink(KeepLine, &trace);
    RvTexture texture;
    texture.Load(path);
    SetTraceSink(nullptr, nullptr);
    if (!texture.texture_id) {
        std::fprintf(stderr, "%starnwick-inspect: %s: refused by the loaders\n", trace.c_str(), path);
        return 1;
    }

    GLint width = 0, height = 0, alpha_bits = 0;
    glBindTexture(GL_TEXTURE_2D, texture.texture_id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alpha_bits);
    const int channels = alpha_bits > 0 ? 4 : 3;
    std::vector<uint8_t> pixels(size_t(width) * height * channels);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, channels == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    std::printf("image %d %d %d %s\n", width, height, channels, Sha256Hex(pixels.data(), pixels.size()).c_str());
    if (ppm_path && !WriteNetpbm(ppm_path, width, height, channels, pixels)) {
        std::fprintf(stderr, "tarnwick-inspect: cannot write %s\n", ppm_path);
        return 1;
    }
    return 0;
}

// Reads without textures, so a missing map file does not end the tool the
// way it ends the show.
int InspectModel(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(path.c_str(), &bytes) != ReadFailure::kNone) {
        std::fprintf(stderr, "tarnwick-inspect: cannot open %s\n", path.c_str());
        return 1;
    }

    RvModel3DS model;
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) model.texture_dir = path.substr(0, slash + 1);
    std::string trace;
    SetTraceSink(KeepLine, &trace);
    model.Read(bytes.data(), bytes.size());
    SetTraceSink(nullptr, nullptr);

    for (const MeshRecord& mesh : model.meshes)
        std::printf("mesh %s vertices %zu faces %zu groups %zu texcoords %zu\n", mesh.name, mesh.VertexCount(),
                    mesh.indices.size() / 3, mesh.groups.size(), mesh.TexcoordCount());
    for (const MaterialRecord& material : model.materials)
        std::printf("material %s map %s\n", material.name, material.map_name[0] ? material.map_name : "-");
    std::fputs(trace.c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = nullptr;
    const char* ppm_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ppm") == 0 && i + 1 < argc)
            ppm_path = argv[++i];
        else if (!path)
            path = argv[i];
        else
            path = nullptr, i = argc;
    }
    if (!path) {
        std::fprintf(stderr, "usage: tarnwick-inspect FILE [--ppm OUT]\n");
        return 2;
    }
    const std::string lowered = NameAsOpened(path);
    if (lowered.find(".3ds") != std::string::npos) {
        if (ppm_path) {
            std::fprintf(stderr, "tarnwick-inspect: --ppm is for pictures\n");
            return 2;
        }
        return InspectModel(path);
    }
    // The loaders open the name lowercased and unquoted, and end the process
    // silently when that fails.
    std::FILE* file = std::fopen(lowered.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "tarnwick-inspect: cannot open %s\n", lowered.c_str());
        return 1;
    }
    std::fclose(file);
    // Message boxes of the BMP reader land on standard error without a display.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return InspectImage(path, ppm_path);
}
