// Writes every picture and the star model of the show, and the contact sheet.
// Usage: make_content <output folder> <bold font> <mono font> <contact sheet>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/contact_sheet.h"
#include "content/font_atlas.h"
#include "content/image_files.h"
#include "content/patterns.h"
#include "content/pictures.h"
#include "content/star_model.h"

namespace {

constexpr int kPictureQuality = 92;
constexpr int kMaskQuality = 98;

// Saves pictures under the root folder and keeps a copy of each for the contact sheet. A failed
// write is reported and clears ok, but the run goes on, so one bad path does not hide the others.
class Writer {
public:
    explicit Writer(std::filesystem::path root) : root_(std::move(root)) {}

    bool ok = true;
    std::vector<SheetEntry> sheet;

    void Bmp(const std::string& name, const Canvas& c) { Write(name, c, 0); }
    void Jpeg(const std::string& name, const Canvas& c, int quality) { Write(name, c, quality); }

private:
    // Quality 0 selects BMP, so a JPEG must be asked for with a quality above 0.
    void Write(const std::string& name, const Canvas& c, int quality) {
        RgbImage image{c.width, c.height, c.ToBytes()};
        std::string error;
        std::string path = (root_ / name).string();
        bool written = quality ? WriteJpeg(path, image, quality, error) : WriteBmp(path, image, error);
        if (!written) {
            std::fprintf(stderr, "make_content: %s\n", error.c_str());
            ok = false;
        }
        // The picture is moved, so this must follow the write. It is kept even if the write
        // failed, and the label drops the folder: "textures/grid.bmp" becomes "grid.bmp".
        sheet.push_back({std::filesystem::path(name).filename().string(), std::move(image)});
    }

    std::filesystem::path root_;
};

}  // namespace

// Returns 2 for a wrong argument count, 1 when something could not be read or written, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_content <output folder> <bold font> <mono font> <contact sheet>\n");
        return 2;
    }
    std::filesystem::path root = argv[1];
    std::error_code ec;
    // Creates the root as well. With an error code the call does not throw on a file system error;
    // a missing folder shows up when the first picture cannot be written.
    std::filesystem::create_directories(root / "textures", ec);
    Fonts fonts;
    std::string error;
    // Stops at the first font that fails, so the message is about that one. Both must be open
    // before any generator draws text.
    if (!fonts.bold.Open(argv[2], error) || !fonts.mono.Open(argv[3], error)) {
        std::fprintf(stderr, "make_content: %s\n", error.c_str());
        return 1;
    }

    Writer w(root);
    w.Bmp("textures/tex1.bmp", BackdropPattern());
    w.Bmp("textures/grid.bmp", GridPattern());
    w.Bmp("textures/tex4.bmp", CircuitPattern());
    w.Bmp("textures/tex9.bmp", BrickPattern());
    w.Bmp("textures/tex5.bmp", WavePattern());
    w.Bmp("textures/tex12.bmp", DotPattern());
    w.Bmp("textures/bio06.bmp", WallPattern());
    w.Bmp("textures/white.bmp", Canvas(16, 16, {1, 1, 1}));
    w.Bmp("textures/black.bmp", Canvas(16, 16));
    w.Bmp("textures/fonts.bmp", FontAtlas(fonts.mono));

    // Picture and mask come from one MaskedPicture, so the two files belong to the same drawing.
    MaskedPicture title = TitleLogo(fonts);
    w.Jpeg("textures/tarnwick.jpg", title.picture, kPictureQuality);
    w.Jpeg("textures/tarnwickmask.jpg", MaskPicture(title.silhouette), kMaskQuality);
    w.Jpeg("textures/ready.jpg", ReadyScreen(fonts), kPictureQuality);
    MaskedPicture emblem = Emblem(fonts);
    w.Jpeg("textures/779.jpg", emblem.picture, kPictureQuality);
    w.Jpeg("textures/779mask.jpg", MaskPicture(emblem.silhouette), kMaskQuality);
    MaskedPicture group = GroupLogo(fonts);
    w.Jpeg("textures/kvlogo.jpg", group.picture, kPictureQuality);
    w.Jpeg("textures/kvlogo5mask.jpg", MaskPicture(group.silhouette), kMaskQuality);

    const struct {
        const char* file;
        const char* role;
        const char* handle;
    } cards[] = {{"code", "CODE", "Nullfield"}, {"music", "MUSIC", "Quillon"}, {"gfx", "GRAPHICS", "Ashgrove"}};
    // Each card gives two files, such as code.bmp and codemask.bmp.
    for (const auto& card : cards) {
        MaskedPicture c = CreditCard(fonts, card.role, card.handle);
        w.Bmp(std::string("textures/") + card.file + ".bmp", c.picture);
        w.Bmp(std::string("textures/") + card.file + "mask.bmp", MaskPicture(c.silhouette));
    }

    // This one goes in the root folder, apart from textures/tex9.bmp.
    w.Jpeg("tex9.jpg", CellPattern(), kPictureQuality);
    Model3ds star = StarModel();
    std::vector<uint8_t> model = Write3ds(star);
    std::FILE* f = std::fopen((root / "estrella2.3ds").c_str(), "wb");
    // The tests run in order: nothing is written without a file, and the close counts because it
    // flushes the last bytes.
    if (!f || std::fwrite(model.data(), 1, model.size(), f) != model.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "make_content: cannot write %s\n", (root / "estrella2.3ds").c_str());
        return 1;
    }

    // Comes last because it needs every picture recorded in w.sheet. Its path is used as given,
    // not placed under the root folder.
    if (!WritePng(argv[4], ContactSheet(w.sheet, star, fonts.bold), error)) {
        std::fprintf(stderr, "make_content: %s\n", error.c_str());
        return 1;
    }
    // Picture failures are reported only here, so the model and the sheet are still made after
    // one.
    return w.ok ? 0 : 1;
}
