/*
 * Checks the JPEG decoder on pictures encoded in memory, then the texture loader on a damaged
 * file. A decode fills an Image and returns a DecodeError that tests as false on success; on
 * refusal it holds a message and what the caller should do next. The last test follows such a
 * refusal through RvTexture, where it ends the process.
 */
#include "gfx/jpeg_reader.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>
#include <vector>

#include "gfx/rv_texture.h"
#include "harness/temp_dir.h"
#include "support/image_files.h"

namespace {

TEST(JpegReader, DecodesFromBytesTopRowFirstAndGreyAsRgb) {
    Bytes pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pixels.insert(pixels.end(), {uint8_t(y < 8 ? 255 : 0), 0, uint8_t(y < 8 ? 0 : 255)});
    const Bytes colour = Jpeg(16, 16, 3, pixels);
    Image image;
    EXPECT_FALSE(DecodeJpeg(colour.data(), colour.size(), &image));
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 16);
    EXPECT_EQ(image.channels, 3);
    ASSERT_EQ(image.pixels.size(), pixels.size());
    // Encoding loses a little, hence the tolerance of 4; swapped rows, or red swapped with blue,
    // would be off by 255.
    for (size_t i = 0; i < pixels.size(); ++i) EXPECT_NEAR(image.pixels[i], pixels[i], 4) << i;

    // Rows of five RGB pixels take 15 bytes, so a total of 45 also shows that they are packed
    // without padding.
    const Bytes grey = Jpeg(5, 3, 1, Bytes(5 * 3, 200));
    Image rgb;
    EXPECT_FALSE(DecodeJpeg(grey.data(), grey.size(), &rgb));
    ASSERT_EQ(rgb.pixels.size(), 5u * 3 * 3);
    for (uint8_t v : rgb.pixels) EXPECT_NEAR(v, 200, 3);
}

// Damaged data comes back as a reason, so that the loaders, and a fuzzer, decide
// what happens next; libjpeg itself never ends the process.
TEST(JpegReader, RefusalsComeBackWithWhatTheLoaderDoes) {
    const Bytes good = Jpeg(16, 16, 3, Bytes(16 * 16 * 3, 90));
    const struct {
        const char* name;
        Bytes data;
        // Here kEnd goes with data that cannot be decoded, and kTrace with a sound JPEG of a kind
        // or size that is not accepted.
        DecodeError::Then then;
        const char* text;
    } cases[] = {
        {"empty", {}, DecodeError::Then::kEnd, ""},
        {"not a JPEG", {'B', 'M', 1, 2, 3, 4, 5, 6}, DecodeError::Then::kEnd, "Not a JPEG file"},
        {"header cut short", Bytes(good.begin(), good.begin() + 20), DecodeError::Then::kEnd, ""},
        {"CMYK", Jpeg(8, 8, 4, Bytes(8 * 8 * 4, 128)), DecodeError::Then::kTrace,
         "has 4 colour components, not RGB or greyscale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        // For the case without data the vector may hand over a null pointer along with size 0.
        const DecodeError error = DecodeJpeg(c.data.data(), c.data.size(), &image);
        EXPECT_EQ(error.then, c.then);
        EXPECT_NE(error.text, "");
        EXPECT_NE(error.text.find(c.text), std::string::npos) << error.text;
        EXPECT_TRUE(image.pixels.empty());
    }
    Image image;
    // The picture decodes to 768 bytes, so a limit of 767 is one byte too small.
    const DecodeError large = DecodeJpegUpTo(good.data(), good.size(), &image, 16 * 16 * 3 - 1);
    EXPECT_EQ(large.then, DecodeError::Then::kTrace);
    EXPECT_EQ(large.text, "is too large (16 x 16)");
}

TEST(JpegReader, DamagedFileEndsTheLoadThroughFatalError) {
    // In this style the child process runs the test again from its start, so it makes its own
    // folder and bad.jpg before it reaches the load.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    ScopedCwd cwd(dir.path());
    WriteFile(dir.path() / "bad.jpg", {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'});
    // FatalError's exit code is its own business; the load must not come back.
    EXPECT_EXIT(RvTexture().Load("bad.jpg"), [](int status) { return WIFEXITED(status); }, "");
}

}  // namespace
