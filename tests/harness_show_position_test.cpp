// "ORDER:ROW" as the capture tool and the browser's frame program read it.
#include <gtest/gtest.h>

#include "harness/show_position.h"

namespace {

// Tables of texts pin down which strings ParseShowPosition accepts, and the order and row it then
// stores.
TEST(ShowPosition, ParsesDecimalOrderAndRowWithinTheirBounds) {
    struct Case {
        const char* text;
        int order, row;
    };
    // Unlike a frame's sides, both numbers may be 0; the upper bounds are 1000 for the order and
    // 255 for the row.
    const Case cases[] = {{"50:64", 50, 64}, {"34:0", 34, 0}, {"0:0", 0, 0}, {"0050:007", 50, 7}, {"1000:255", 1000, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ShowPosition at{-1, -1};
        ASSERT_TRUE(ParseShowPosition(c.text, &at));
        EXPECT_EQ(at.order, c.order);
        EXPECT_EQ(at.row, c.row);
    }
}

TEST(ShowPosition, RefusesAnythingElse) {
    // "50:1000" would fit the order's bound but not the row's. 4294967346 is 2^32 + 50, so
    // wrapping would yield 50; the twenty nines overflow even 64 bits.
    const char* cases[] = {"",       "50",     "50:",    ":64",     "50:64:1",  "50.64",      "50:-1",
                           "-1:0",   "+50:0",  "50:+1",  " 50:0",   "50:0 ",    "50 :0",      "50: 1",
                           "50:64x", "1001:0", "50:256", "50:1000", "4294967346:0", "99999999999999999999:0"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        ShowPosition at{-1, -1};
        EXPECT_FALSE(ParseShowPosition(text, &at));
    }
}

}  // namespace
