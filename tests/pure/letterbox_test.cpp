// Where the picture lands in windows of every shape: the bars, the scale and the sponge's box, without a context.
#include "scene/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const PixelBox& box)
{
    return out << "(" << box.x << ", " << box.y << ", " << box.width << ", " << box.height << ")";
}

bool operator==(const PixelBox& a, const PixelBox& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

namespace {

TEST(LetterboxTest, WindowsOfTheScreensPeopleHave)
{
    const struct {
        int width, height;
        PixelBox picture, spongeBox;
    } windows[] = {
        // the mode the demo asks for: the whole window, and the box of rows 48 to 583
        {800, 600, {0, 0, 800, 600}, {0, 48, 800, 536}},
        // 16:9, scale 1.8: bars of 240 columns; the box's rows 86.4 and 1051.2 round to 86 and 1051
        {1920, 1080, {240, 0, 1440, 1080}, {240, 86, 1440, 965}},
        // a laptop's 1366 × 768: the picture 1024 wide, 171 columns in, the odd column on the right
        {1366, 768, {171, 0, 1024, 768}, {171, 61, 1024, 687}},
        // 4:3 larger and smaller: the whole window, scaled by 1.28 and 0.8
        {1024, 768, {0, 0, 1024, 768}, {0, 61, 1024, 687}},
        {640, 480, {0, 0, 640, 480}, {0, 38, 640, 429}},
        // 5:4, taller than 4:3: bars of 32 rows above and below
        {1280, 1024, {0, 32, 1280, 960}, {0, 109, 1280, 857}},
        // one column or row more than 800 × 600 leaves the picture whole, at the bottom left
        {801, 600, {0, 0, 800, 600}, {0, 48, 800, 536}},
        {800, 601, {0, 0, 800, 600}, {0, 48, 800, 536}},
        // one column fewer: 599.25 rows round to 599; the box's edges, 47.92 and 583.03, to 48 and 583
        {799, 600, {0, 0, 799, 599}, {0, 48, 799, 535}},
        // a portrait window
        {600, 800, {0, 175, 600, 450}, {0, 211, 600, 402}},
        // a single pixel, and a column one pixel wide: a one-pixel picture
        {1, 1, {0, 0, 1, 1}, {0, 0, 1, 1}},
        {1, 600, {0, 299, 1, 1}, {0, 299, 1, 1}},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(std::to_string(window.width) + " x " + std::to_string(window.height));
        const PixelBox picture = pictureRegion(window.width, window.height);
        EXPECT_EQ(picture, window.picture);
        EXPECT_EQ(spongeBoxIn(picture), window.spongeBox);
    }
}

// Every window up to 400 × 400, and the largest an X screen can have: the
// picture is as large as fits, centred, 4:3 to the pixel, and its box keeps
// a black band above and the scroller's strip below once there are rows enough.
TEST(LetterboxTest, EveryWindowGetsTheLargestCentredFourByThreePicture)
{
    const auto check = [](int width, int height) {
        const PixelBox picture = pictureRegion(width, height);
        // inside the window, touching two opposite sides, the bars either side even to a pixel
        ASSERT_GE(picture.x, 0);
        ASSERT_GE(picture.y, 0);
        ASSERT_TRUE(picture.width == width || picture.height == height);
        const int leftBar = picture.x, rightBar = width - picture.x - picture.width;
        const int lowerBar = picture.y, upperBar = height - picture.y - picture.height;
        ASSERT_GE(rightBar, 0);
        ASSERT_GE(upperBar, 0);
        ASSERT_LE(rightBar - leftBar, 1);
        ASSERT_GE(rightBar - leftBar, 0);
        ASSERT_LE(upperBar - lowerBar, 1);
        ASSERT_GE(upperBar - lowerBar, 0);
        // the nearest whole-pixel 4:3: a side rounded to the nearest pixel is off by half a pixel at most
        ASSERT_LE(std::abs(3 * picture.width - 4 * picture.height), 2);

        const PixelBox box = spongeBoxIn(picture);
        ASSERT_EQ(box.x, picture.x);
        ASSERT_EQ(box.width, picture.width);
        ASSERT_GE(box.y, picture.y);
        ASSERT_LE(box.y + box.height, picture.y + picture.height);
        if (picture.height >= 19) { // from here the top band's 16 rows of 600 come to half a row
            ASSERT_GT(box.y, picture.y) << "no strip for the scroller";
            ASSERT_LT(box.y + box.height, picture.y + picture.height) << "no black band above the sponge";
        }
    };
    for (int width = 1; width <= 400; ++width)
        for (int height = 1; height <= 400; ++height) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            check(width, height);
            if (HasFatalFailure())
                return;
        }
    check(32767, 32767);
    check(32767, 1);
    check(1, 32767);
}

} // namespace
