/*
 * Holds the relative paths of the pictures, the font and the model, and deletes the unpacked files
 * from the current directory. The loaders walk the two tables by index and the deletion walks them
 * too, so a path added there is both loaded and removed. The asserts tie the slot names used by
 * the acts to the table positions.
 */
#include "demo/data_files.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files.h"

// The header's extern declaration gives this table external linkage, which constexpr alone would
// not, while constexpr lets the asserts below read it during compilation.
constexpr const char* kScenePaths[kSceneTextureCount] = {
    "textures/tex5.bmp",  "textures/tex1.bmp",     "textures/grid.bmp",
    "textures/grid.bmp",  "textures/grid.bmp",     "textures/white.bmp",
    "textures/tex12.bmp", "textures/grid.bmp",     "textures/grid.bmp",
    "textures/tex5.bmp",  "textures/tex5.bmp",     "textures/tex9.bmp",
    "textures/tex4.bmp",  "textures/tex1.bmp",     "textures/fonts.bmp",
    "textures/black.bmp", "textures/grid.bmp",     "textures/grid.bmp",
    "textures/code.bmp",  "textures/codemask.bmp", "textures/grid.bmp",
    "textures/grid.bmp",  "textures/music.bmp",    "textures/musicmask.bmp",
    "textures/gfx.bmp",   "textures/gfxmask.bmp",  "textures/grid.bmp",
    "textures/grid.bmp",
};

constexpr const char* kPicturePaths[kPictureFileCount] = {
    "textures/kvlogo.jpg",       "textures/kvlogo5mask.jpg", "textures/tarnwick.jpg",
    "textures/tarnwickmask.jpg", "textures/bio06.bmp",       "textures/ready.jpg",
    "textures/779.jpg",          "textures/779mask.jpg",
};

namespace {

// Compares two strings at compile time. The loop stops at the first difference or at the end of a,
// so the result is true only when both end together: "tex1" against "tex12" stops with the
// terminator against '2' and gives false.
constexpr bool Same(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

}  // namespace

// Moving a named entry without changing its slot number stops the build here instead of showing
// the wrong picture in an act.
static_assert(Same(kScenePaths[kGridSlot], "textures/grid.bmp"));
static_assert(Same(kScenePaths[kWhiteSlot], "textures/white.bmp"));
static_assert(Same(kScenePaths[kTex12Slot], "textures/tex12.bmp"));
static_assert(Same(kScenePaths[kTex9Slot], "textures/tex9.bmp"));
static_assert(Same(kScenePaths[kTex4Slot], "textures/tex4.bmp"));
static_assert(Same(kScenePaths[kTex1Slot], "textures/tex1.bmp"));
static_assert(Same(kScenePaths[kBlackSlot], "textures/black.bmp"));
static_assert(Same(kScenePaths[kCodeSlot], "textures/code.bmp"));
static_assert(Same(kScenePaths[kCodeMaskSlot], "textures/codemask.bmp"));
static_assert(Same(kScenePaths[kMusicSlot], "textures/music.bmp"));
static_assert(Same(kScenePaths[kMusicMaskSlot], "textures/musicmask.bmp"));
static_assert(Same(kScenePaths[kGfxSlot], "textures/gfx.bmp"));
static_assert(Same(kScenePaths[kGfxMaskSlot], "textures/gfxmask.bmp"));
static_assert(Same(kPicturePaths[kKvLogo], "textures/kvlogo.jpg"));
static_assert(Same(kPicturePaths[kKvLogoMask], "textures/kvlogo5mask.jpg"));
static_assert(Same(kPicturePaths[kTitleLogo], "textures/tarnwick.jpg"));
static_assert(Same(kPicturePaths[kTitleMask], "textures/tarnwickmask.jpg"));
static_assert(Same(kPicturePaths[kWallPicture], "textures/bio06.bmp"));
static_assert(Same(kPicturePaths[kReadyPicture], "textures/ready.jpg"));
static_assert(Same(kPicturePaths[k779Logo], "textures/779.jpg"));
static_assert(Same(kPicturePaths[k779Mask], "textures/779mask.jpg"));

const char* const kFontPath = "textures/fonts.bmp";
const char* const kModelPath = "./estrella2.3ds";

namespace {

// The data program's list; "textures/" is a folder, which this call leaves.
const char* const kUnpackedFiles[] = {"Tarnwick.xm", "Tex9.jpg", "estrella2.3ds", "textures/"};

const char* const kTextureFolder = "textures";

bool SameNameAnyCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters because tolower is undefined for negative values other than EOF, which
        // bytes above 127 become where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Removes the texture folder, whatever its letter case, only when it is empty.
void RemoveTextureFolder() {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(".", error)) {
        if (!entry.is_directory(error)) continue;
        if (!SameNameAnyCase(entry.path().filename().string(), kTextureFolder)) continue;
        // Not remove_all: a folder that still holds other files makes this call fail into error,
        // which is ignored, so those files stay.
        fs::remove(entry.path(), error);
    }
}

}  // namespace

void DeleteUnpackedFiles() {
    for (const char* name : kUnpackedFiles) DeleteFileA(name);
    // Slots share files: a second deletion of one simply finds nothing.
    for (const char* path : kScenePaths) DeleteFileA(path);
    for (const char* path : kPicturePaths) DeleteFileA(path);
    // Has to come last, because the folder can go only after the loops above have emptied it.
    RemoveTextureFolder();
}
