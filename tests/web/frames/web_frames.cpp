// The show's frames at the positions the page asks for, drawn on the page's
// WebGL canvas through the GL 1.1 layer and stepped as the capture tool steps a
// still: frames not kept draw only the corner the show copies, each kept frame
// is read back and left in the page's file system for the browser case.
//   tarnwick_web_frames FPS WIDTHxHEIGHT ORDER:ROW...
#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "diag/display.h"
#include "harness/frame_size.h"
#include "harness/run_folder.h"
#include "harness/show_position.h"
#include "harness/show_stepper.h"
#include "platform/sdl_video.h"

namespace {

// The page stays alive between yields; its timers run no faster than this.
constexpr double kYieldMs = 200;

// A canvas whose picture survives the page's turns, as an offscreen buffer
// that is never swapped keeps its own: the run-up yields to the page between
// frames whose corner the next frame may copy. Otherwise as the show's own.
bool StartCanvasGl() {
    EmscriptenWebGLContextAttributes wanted;
    emscripten_webgl_init_context_attributes(&wanted);
    wanted.alpha = false;
    wanted.depth = true;
    wanted.stencil = false;
    wanted.antialias = false;
    wanted.preserveDrawingBuffer = true;
    wanted.majorVersion = 1;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &wanted);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        std::fprintf(stderr, "no WebGL context on #canvas\n");
        return false;
    }
    return StartGlLayer(reinterpret_cast<void*>(static_cast<intptr_t>(context)));
}

// RGB rows, top first, as the capture tool writes them.
bool KeepFrame(FrameSize size, ShowPosition at) {
    const size_t row = static_cast<size_t>(size.width) * 3;
    std::vector<uint8_t> bottom_first(row * size.height), rgb(row * size.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width, size.height, GL_RGB, GL_UNSIGNED_BYTE, bottom_first.data());
    for (int y = 0; y < size.height; ++y)
        std::copy_n(bottom_first.data() + row * (size.height - 1 - y), row, rgb.data() + row * y);
    const std::string path = "/frames/" + std::to_string(at.order) + "_" + std::to_string(at.row) + ".rgb";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool ok = file && std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    if (file && std::fclose(file) != 0) return false;
    if (!ok) return false;
    EM_ASM({ Module["frameKept"](UTF8ToString($0)); }, path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int fps = 0;
    FrameSize size;
    std::vector<ShowPosition> positions;
    bool usable = argc >= 4 && std::sscanf(argv[1], "%d", &fps) == 1 && fps > 0 && ParseFrameSize(argv[2], &size);
    for (int i = 3; usable && i < argc; ++i) {
        ShowPosition at;
        usable = ParseShowPosition(argv[i], &at) && (positions.empty() || positions.back() < at);
        positions.push_back(at);
    }
    if (!usable) {
        std::fprintf(stderr, "usage: tarnwick_web_frames FPS WIDTHxHEIGHT ORDER:ROW... (positions rising)\n");
        return 2;
    }
    if (!StartCanvasGl() ||
        emscripten_set_canvas_element_size("#canvas", size.width, size.height) != EMSCRIPTEN_RESULT_SUCCESS)
        return 1;
    SetShowView(size.width, size.height);
    std::error_code failed;
    std::filesystem::create_directories("/frames", failed);
    if (failed) {
        std::fprintf(stderr, "cannot make /frames\n");
        return 1;
    }
    RunFolder run;
    std::string error;
    if (!run.Unpack(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    ShowStepper show(fps);
    if (!show.Start()) {
        std::fprintf(stderr, "the show could not start\n");
        return 1;
    }
    double yielded = emscripten_get_now();
    for (const ShowPosition& at : positions) {
        show.RunUpTo(at, [&] {
            if (emscripten_get_now() - yielded > kYieldMs) {
                emscripten_sleep(0);
                yielded = emscripten_get_now();
            }
        });
        if (show.AtEnd()) {
            std::fprintf(stderr, "the show ended before %d:%d\n", at.order, at.row);
            return 1;
        }
        show.Draw();
        if (!KeepFrame(size, at)) {
            std::fprintf(stderr, "cannot keep the frame at %d:%d\n", at.order, at.row);
            return 1;
        }
        show.Next();
    }
    FinishShow();
    return 0;
}
