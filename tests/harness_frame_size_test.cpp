// "WIDTHxHEIGHT" as the benchmarks read a frame's size.
#include <gtest/gtest.h>

#include "harness/frame_size.h"

namespace {

// Two tables drive ParseFrameSize: texts it must accept, with the sides expected, and texts it
// must refuse without touching the caller's size.
TEST(FrameSize, ParsesDecimalSidesWithinTheirBounds) {
    struct Case {
        const char* text;
        int width, height;
    };
    // Leading zeros stay decimal, and 1 and 16384 are the smallest and largest sides accepted.
    const Case cases[] = {{"1440x1080", 1440, 1080}, {"2880x2160", 2880, 2160}, {"1x1", 1, 1},
                          {"0800x0600", 800, 600},   {"16384x16384", 16384, 16384}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FrameSize size{-1, -1};
        ASSERT_TRUE(ParseFrameSize(c.text, &size));
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(FrameSize, RefusesAnythingElseAndKeepsTheSize) {
    // The last width is 2^32 + 800, which would pass as 800 if it wrapped to 32 bits.
    const char* cases[] = {"",         "1440",       "1440x",     "x1080",   "1440X1080", "1440x1080x1",
                           "0x600",    "800x0",      "-800x600",  "800x+600", " 800x600", "800x600 ",
                           "800:600",  "16385x600",  "800x16385", "4294968096x600"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // For "800x0", storing the width before checking the height would show here as 800 instead
        // of 7.
        FrameSize size{7, 9};
        EXPECT_FALSE(ParseFrameSize(text, &size));
        EXPECT_EQ(size.width, 7);
        EXPECT_EQ(size.height, 9);
    }
}

}  // namespace
