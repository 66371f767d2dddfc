/*
 * Builds what the show needs in a GL context and ends the show. The first successful InitDemo
 * loads everything, starts the clock and then the music; later runs, with show_playing set, reload
 * the textures for the new context but keep clock, music and meshes. CleanupDemo tells such a
 * context change from the real end, and only the latter deletes the files, since a rebuild reads
 * them again.
 */
#include "demo/demo.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <string>

#include "demo/assets.h"
#include "demo/bezier.h"
#include "demo/data_files.h"
#include "demo/show_state.h"
#include "gfx/bmp_reader.h"
#include "gfx/picture_file.h"
#include "music/music.h"
#include "platform/timer.h"

namespace {

constexpr int kStartOrder = 34;

// Set once the music plays: from then on a new cycle is a fullscreen toggle
// that carries the show on.
bool show_playing = false;

void SetFixedState() {
    glClearColor(0, 0, 0, 0.5f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_TEXTURE_2D);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void MakeQuadric() {
    if (SceneQuadric != nullptr) gluDeleteQuadric(SceneQuadric);
    SceneQuadric = gluNewQuadric();
    gluQuadricNormals(SceneQuadric, GLU_SMOOTH);
    gluQuadricTexture(SceneQuadric, GL_TRUE);
}

// The new context has none of the old one's textures: the model keeps its
// meshes and gets its material textures again.
void RemakeModelTextures() {
    for (MaterialRecord& material : StarModel.materials) {
        if (material.map_name[0] != '\0') {
            material.texture.Load((StarModel.texture_dir + material.map_name).c_str());
        } else {
            material.texture.LoadColorTex(material.color[0], material.color[1], material.color[2]);
        }
    }
}

}  // namespace

GLuint UploadPlainTexture(const Image& image, GLint filter) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows of three-byte pixels need not fill a multiple of four bytes: a width of 3 gives 9,
    // where the default alignment would step 12. LoadSceneTextures sets 4 back after its last
    // upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, image.width, image.height, 0, GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return name;
}

std::optional<Image> LoadBitmapFile(const char* path) {
    Image image;
    if (path == nullptr || !LoadPicture(path, DecodeBmp, IfUnreadable::kNothing, &image, kMaxBmpFileBytes))
        return std::nullopt;
    return image;
}

bool LoadSceneTextures() {
    bool loaded = false;
    for (int slot = 0; slot < kSceneTextureCount; ++slot) {
        const std::optional<Image> image = LoadBitmapFile(kScenePaths[slot]);
        // A file that fails costs only its own slot; InitDemo gives up only when every slot fails.
        if (!image) continue;
        loaded = true;
        SceneTextures[slot] = UploadPlainTexture(*image, GL_LINEAR);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return loaded;
}

int LoadPictureTextures() {
    for (int i = 0; i < kPictureFileCount; ++i) PictureTextures[i].Load(kPicturePaths[i]);
    FontTexture.Load(kFontPath);
    return 0;
}

bool InitDemo() {
    SetFixedState();
    if (!LoadSceneTextures()) return false;
    MakeQuadric();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    if (show_playing) {
        RemakeModelTextures();
        // Its name belonged to the old context; the next capture makes a new one.
        CaptureTexture.texture_id = 0;
    } else {
        StarModel.Load(kModelPath);
    }
    LoadPictureTextures();
    // Started after the loads, so their duration does not count as show time, and left alone on a
    // later cycle so the scenes go on where they were.
    if (!show_playing) {
        QueryPerformanceFrequency(&DemoClock.frequency);
        QueryPerformanceCounter(&DemoClock.start_count);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetupBezierGrid();
    if (!show_playing) {
        InitMusic();
        StartMusic(kStartOrder);
        show_playing = true;
    }
    return true;
}

void CleanupDemo() {
    // A cycle that ends while the program still runs and the music plays is a toggle. A first
    // InitDemo that failed leaves show_playing false, so its cleanup goes on to FinishShow.
    if (running != 0 && show_playing) return;
    FinishShow();
}

void FinishShow() {
    ReleaseMusic();
    DeleteUnpackedFiles();
    show_playing = false;
}
