/*
 * Gives the frame tests fixed inputs: music position and performance counter sources that last as
 * long as their objects, a reset of the show's state, small textures and one-colour BMP files.
 */
#include "demo_support.h"

#include <fstream>

#include "content/image_files.h"
#include "demo/demo.h"
#include "demo/show_state.h"
#include "platform/timer.h"

FixedPosition::FixedPosition(int order, int row) : order_(order), row_(row) {
    // The source is this very object, so it must stay at its address while registered.
    SetMusicPositionSource(this);
}

// Leaves no source at all, so an outer FixedPosition would not come back after a nested one.
FixedPosition::~FixedPosition() { SetMusicPositionSource(nullptr); }

namespace {
int64_t ReadManualCounter(void* user) { return static_cast<ManualCounter*>(user)->now; }
}  // namespace

ManualCounter::ManualCounter() { SetPerformanceCounterSource(ReadManualCounter, this, 1000); }

ManualCounter::~ManualCounter() { SetPerformanceCounterSource(nullptr, nullptr, 0); }

void ResetShowState() {
    DemoClock = DemoClockRecord{};
    // The same 1000 ticks a second that ManualCounter reports.
    DemoClock.frequency = 1000;
    TimelineState = TimelineStateRecord{};
    fade_in_alpha = 0;
    // A fade-out starts fully opaque, a fade-in fully clear.
    fade_out_alpha = 1;
}

GLuint MakeTexture(int width, int height, const std::vector<uint8_t>& rgb) {
    return UploadPlainTexture(Image{width, height, 3, rgb}, GL_NEAREST);
}

GLuint MakeSolidTexture(uint8_t red, uint8_t green, uint8_t blue) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 4; ++i) rgb.insert(rgb.end(), {red, green, blue});
    return MakeTexture(2, 2, rgb);
}

void WriteSolidBmp(const std::filesystem::path& path, int width, int height, uint8_t red,
                   uint8_t green, uint8_t blue) {
    RgbImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) image.rgb.insert(image.rgb.end(), {red, green, blue});
    const std::vector<uint8_t> file = BmpBytes(image);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
}
