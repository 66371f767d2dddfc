#include "demo_support.h"

#include <fstream>

#include "demo/show_state.h"
#include "platform/timer.h"

FixedPosition::FixedPosition(int order, int row) : order_(order), row_(row) {
    SetMusicPositionSource(this);
}

FixedPosition::~FixedPosition() { SetMusicPositionSource(nullptr); }

namespace {
int64_t ReadManualCounter(void* user) { return static_cast<ManualCounter*>(user)->now; }
}  // namespace

ManualCounter::ManualCounter() { SetPerformanceCounterSource(ReadManualCounter, this, 1000); }

ManualCounter::~ManualCounter() { SetPerformanceCounterSource(nullptr, nullptr, 0); }

void ResetShowState() {
    DemoClock = DemoClockRecord{};
    DemoClock.frequency = 1000;
    TimelineState = TimelineStateRecord{};
    fade_in_alpha = 0;
    fade_out_alpha = 1;
}

GLuint MakeTexture(int width, int height, const std::vector<uint8_t>& rgb) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

GLuint MakeSolidTexture(uint8_t red, uint8_t green, uint8_t blue) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 4; ++i) rgb.insert(rgb.end(), {red, green, blue});
    return MakeTexture(2, 2, rgb);
}

namespace {
void Put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void Put32(std::ofstream& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}
}  // namespace

void WriteSolidBmp(const std::filesystem::path& path, int width, int height, uint8_t red,
                   uint8_t green, uint8_t blue) {
    const int stride = (width * 3 + 3) / 4 * 4;
    std::ofstream out(path, std::ios::binary);
    out.write("BM", 2);
    Put32(out, 54 + stride * height);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, stride * height);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    std::vector<char> row(stride, 0);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = static_cast<char>(blue);
        row[x * 3 + 1] = static_cast<char>(green);
        row[x * 3 + 2] = static_cast<char>(red);
    }
    for (int y = 0; y < height; ++y) out.write(row.data(), stride);
}
