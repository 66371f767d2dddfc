/*
 * Lays out fixed-size tiles, six to a row, on one Canvas and returns it as 8-bit RGB. ContactSheet
 * works out each tile's corner and hands it to a helper: DrawScaled averages an entry's picture
 * into the square, and DrawStar rasterises the star's triangles against a depth buffer of its own.
 * Both write through Canvas::At, which checks no bounds, so the sheet's size and the tile corners
 * must come from the same cell measures. The star takes the last tile, after the entries.
 */
#include "content/contact_sheet.h"

#include <algorithm>
#include <cmath>

#include "content/canvas.h"

namespace {

// Sizes in pixels. A tile is square, so DrawScaled stretches a picture that is not; the label
// strip lies below the tile.
constexpr int kTile = 176;
constexpr int kLabel = 22;
constexpr int kGap = 12;
constexpr int kColumns = 6;

// The caller keeps x and y inside the picture, and rgb must hold width * height * 3 bytes.
Rgb Texel(const RgbImage& image, int x, int y) {
    const uint8_t* p = image.rgb.data() + (static_cast<size_t>(y) * image.width + x) * 3;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

// Box-filtered scale of the whole picture into the tile.
void DrawScaled(Canvas& sheet, const RgbImage& image, int left, int top) {
    for (int ty = 0; ty < kTile; ++ty)
        for (int tx = 0; tx < kTile; ++tx) {
            // Neighbouring spans meet without overlap: at width 512, column 0 averages texels 0 to
            // 1 and column 1 texels 2 to 4. The max keeps one texel in the span when the picture
            // is smaller than the tile; at width 16, columns 0 to 10 all read texel 0.
            int x0 = tx * image.width / kTile, x1 = std::max(x0 + 1, (tx + 1) * image.width / kTile);
            int y0 = ty * image.height / kTile, y1 = std::max(y0 + 1, (ty + 1) * image.height / kTile);
            Rgb sum;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) sum = sum + Texel(image, x, y);
            sheet.At(left + tx, top + ty) = sum * (1.0f / ((x1 - x0) * (y1 - y0)));
        }
}

// The star drawn red and lit from the upper left, seen turned a little.
void DrawStar(Canvas& sheet, const Model3ds& star, int left, int top) {
    // Larger z is nearer, so the start value loses to any real surface. All meshes share the
    // buffer, which makes their order irrelevant where depths differ.
    std::vector<float> depth(static_cast<size_t>(kTile) * kTile, -1e9f);
    // The scale is about 233 pixels per model unit: a point 0.34 from the origin lands at most
    // 79.2 pixels from the centre, inside the tile's half width of 88.
    const float ay = 0.5f, ax = 0.35f, scale = kTile * 0.45f / 0.34f;
    // Turns the point about the y axis, then about the x axis. The projection is parallel; x and y
    // come out in tile pixels with y down, while z stays in model units.
    auto view = [&](const float* v, float out[3]) {
        float x = v[0] * std::cos(ay) + v[2] * std::sin(ay), z = -v[0] * std::sin(ay) + v[2] * std::cos(ay);
        float y = v[1] * std::cos(ax) - z * std::sin(ax);
        out[2] = v[1] * std::sin(ax) + z * std::cos(ax);
        out[0] = kTile / 2.0f + x * scale;
        out[1] = kTile / 2.0f - y * scale;
    };
    for (const ModelMesh& mesh : star.meshes) {
        const bool hot = mesh.material != "SpikeDeep";
        for (size_t f = 0; f + 2 < mesh.faces.size(); f += 3) {
            float p[3][3];
            for (int k = 0; k < 3; ++k) view(&mesh.vertices[mesh.faces[f + k] * 3], p[k]);
            float ux = p[1][0] - p[0][0], uy = p[1][1] - p[0][1], uz = p[1][2] - p[0][2];
            float vx = p[2][0] - p[0][0], vy = p[2][1] - p[0][1], vz = p[2][2] - p[0][2];
            float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            // A triangle with no extent has no normal, and the division below would fail.
            if (len == 0) continue;
            // screen y points down, so a face turned to the viewer has nz < 0 here
            float light = std::max(0.0f, (-nx * 0.5f + ny * 0.5f - nz * 0.7f) / len);
            // The floor of 0.15 keeps unlit faces visible against the black tile.
            float shade = 0.15f + 0.85f * light;
            Rgb color = Rgb{hot ? 1.0f : 0.62f, 0, 0} * shade;
            // The bounding box is cut to the tile, which keeps both the depth index and the sheet
            // position in range.
            int x0 = std::max(0, static_cast<int>(std::min({p[0][0], p[1][0], p[2][0]})));
            int x1 = std::min(kTile - 1, static_cast<int>(std::max({p[0][0], p[1][0], p[2][0]})) + 1);
            int y0 = std::max(0, static_cast<int>(std::min({p[0][1], p[1][1], p[2][1]})));
            int y1 = std::min(kTile - 1, static_cast<int>(std::max({p[0][1], p[1][1], p[2][1]})) + 1);
            float area = ux * vy - uy * vx;
            // A triangle seen edge-on can have a normal and still cover no screen area, so this
            // test is needed besides the one on len.
            if (area == 0) continue;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    float px = x + 0.5f - p[0][0], py = y + 0.5f - p[0][1];
                    // Solves p = b1 * u + b2 * v. With u = (4, 0), v = (0, 4) and p = (1.5, 1.5),
                    // area is 16 and both weights are 0.375; their sum is under 1, so the pixel is
                    // inside. Dividing by the signed area accepts either winding, so no face is
                    // culled and depth alone decides.
                    float b1 = (px * vy - py * vx) / area, b2 = (ux * py - uy * px) / area;
                    if (b1 < 0 || b2 < 0 || b1 + b2 > 1) continue;
                    float z = p[0][2] + b1 * uz + b2 * vz;
                    float& d = depth[static_cast<size_t>(y) * kTile + x];
                    if (z <= d) continue;
                    d = z;
                    sheet.At(left + x, top + y) = color;
                }
        }
    }
}

}  // namespace

RgbImage ContactSheet(const std::vector<SheetEntry>& entries, const Model3ds& star, const Font& label_font) {
    // The extra tile is the star's, so there is a row even without entries.
    const int count = static_cast<int>(entries.size()) + 1;
    // Rounds up: 12 entries and the star make 13 tiles, and 18 / 6 gives 3 rows.
    const int rows = (count + kColumns - 1) / kColumns;
    const int cell_w = kTile + kGap, cell_h = kTile + kLabel + kGap;
    // Each cell carries the gap on its right and below; the leading kGap supplies the left and top
    // margins.
    Canvas sheet(kGap + kColumns * cell_w, kGap + rows * cell_h, Rgb{0.11f, 0.11f, 0.12f});
    auto label = [&](int index, const std::string& text) {
        int left = kGap + (index % kColumns) * cell_w, top = kGap + (index / kColumns) * cell_h + kTile + 4;
        Mask m = label_font.RenderLine(text, 13);
        // A label wider than the tile is drawn again without the size after the double space. If
        // it is still too wide, the loop below cuts it at the tile's edge.
        if (m.width > kTile) m = label_font.RenderLine(text.substr(0, text.find("  ")), 13);
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < std::min(m.width, kTile); ++x) sheet.Paint(left + x, top + y, {0.85f, 0.85f, 0.85f}, m.At(x, y));
    };
    for (int i = 0; i < count - 1; ++i) {
        DrawScaled(sheet, entries[i].image, kGap + (i % kColumns) * cell_w, kGap + (i / kColumns) * cell_h);
        label(i, entries[i].label + "  " + std::to_string(entries[i].image.width) + "x" +
                     std::to_string(entries[i].image.height));
    }
    const int star_index = count - 1;
    int left = kGap + (star_index % kColumns) * cell_w, top = kGap + (star_index / kColumns) * cell_h;
    // DrawStar writes only the pixels a triangle covers, so the tile is cleared to black first.
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) sheet.At(left + x, top + y) = {};
    DrawStar(sheet, star, left, top);
    label(star_index, "estrella2.3ds  " + std::to_string(star.meshes.size()) + " meshes");
    RgbImage out{sheet.width, sheet.height, sheet.ToBytes()};
    return out;
}
