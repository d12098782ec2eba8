// The demo's own frames drawn in an offscreen context of the test's, to tell from a screenshot of the
// running demo the clock reading it was drawn at and the steps its message had taken.
#pragma once

#include "offscreen/offscreen_demo.h"
#include "tests/support/offscreen_pixels.h"

#include <algorithm>
#include <cstdlib>

// The demo's frame function in the test's own context.
struct Reference {
    OffscreenDemo demo;
    const PixelBox box = spongeBoxIn(pictureRegion(800, 600));

    // the culled sponge, the single list's pixels in half the time (gl_tests holds it to them)
    bool start(int level = demoLevel)
    {
        return startOffscreenDemo(demo, SpongePath::culled, level);
    }

    Image frameAt(double reading)
    {
        drawFrame(demo.sponge, composeFrame(cameraAngles([reading] { return reading; }), makeScroller(""), 800, 600));
        return readPixels();
    }

    // Pixels of the sponge's box whose greenness differs
    // between the screenshot and the frame drawn at `reading`.
    int mismatch(const Image& shown, double reading)
    {
        const Image drawn = frameAt(reading);
        int differing = 0;
        for (int row = box.y; row < box.y + box.height; ++row)
            for (int col = box.x; col < box.x + box.width; ++col)
                differing += drawn.isGreen(col, row) != shown.isGreen(col, row);
        return differing;
    }

    // The same, blurred: green pixels counted in blocks of 8 × 8, and the
    // counts compared. A frame a few hundredths of a second off still comes
    // close, where its pixels all differ: the sponge, seen from inside, moves
    // a pixel every few thousandths of a second.
    int blockMismatch(const Image& shown, double reading)
    {
        const Image drawn = frameAt(reading);
        int differing = 0;
        for (int row = box.y; row + 8 <= box.y + box.height; row += 8)
            for (int col = box.x; col + 8 <= box.x + box.width; col += 8)
                differing += std::abs(drawn.countGreen(col, col + 7, row, row + 7) -
                                      shown.countGreen(col, col + 7, row, row + 7));
        return differing;
    }

    // The reading in [from, to] whose frame matches the screenshot best: the
    // blurred comparison every sixtieth of a second, then every pixel every
    // half a thousandth within a sixtieth either side of the best.
    double bestReading(const Image& shown, double from, double to, int& bestMismatch)
    {
        double near = from;
        int nearest = blockMismatch(shown, from);
        for (double t = from; t <= to; t += 1.0 / 60.0)
            if (const int m = blockMismatch(shown, t); m < nearest) {
                nearest = m;
                near = t;
            }
        double best = near;
        bestMismatch = mismatch(shown, near);
        const auto closest = [&](double around, double width, double step) {
            const double centre = around;
            for (double t = centre - width; t <= centre + width; t += step)
                if (const int m = mismatch(shown, t); m < bestMismatch) {
                    bestMismatch = m;
                    best = t;
                }
        };
        closest(near, 1.0 / 60.0, 0.0005);
        closest(best, 0.0005, 0.00002);
        return best;
    }

    // How many steps the scroller had taken when the screenshot was drawn, from
    // `from` to `to`: the rows below the sponge's box are the scroller's own at that
    // many steps, pixel for pixel. -1 if none is.
    long stepsShown(const Image& shown, long from, long to)
    {
        Scroller scroller = makeScroller(scrollerMessage);
        for (long steps = 1; steps <= to; ++steps) {
            advanceScroller(scroller, 1);
            if (steps >= from && stripMatches(shown, scroller))
                return steps;
            endPassIfBandEmpty(scroller);
        }
        return -1;
    }

    bool stripMatches(const Image& shown, const Scroller& scroller)
    {
        const Image drawn = textAlone(scroller);
        const std::size_t stripBytes = std::size_t(3) * 800 * std::size_t(box.y);
        return std::equal(drawn.rgb.begin(), drawn.rgb.begin() + stripBytes, shown.rgb.begin());
    }
};

