// The readout's count and its line.
#include "scene/readout.h"

#include "scene/scroller.h"

#include <cmath>
#include <cstdio>

void countFrame(FrameRate& rate, double now)
{
    if (rate.countingSince < 0.0) {
        rate.countingSince = now;
        return;
    }
    ++rate.counted;
    const double seconds = now - rate.countingSince;
    if (seconds < 1.0)
        return;
    rate.perSecond = int(std::lround(rate.counted / seconds));
    rate.counted = 0;
    rate.countingSince = now;
}

Readout placeReadout(const FrameRate& rate, int cubesDrawn)
{
    char text[48];
    if (rate.perSecond < 0)
        std::snprintf(text, sizeof text, "- FPS %d CUBES", cubesDrawn);
    else
        std::snprintf(text, sizeof text, "%d FPS %d CUBES", rate.perSecond, cubesDrawn);

    // The picture's design-size units, whatever its size in the drawing: the
    // viewport is the picture. Cells 8 wide and 10 high, 12 apart, their
    // centres on pixel centres at the design size so that a line is one pixel
    // wide; the band is rows 584 to 599, and a cell spans 587.5 to 597.5.
    const Matrix picture = orthographicMatrix(0.0, designWidth, 0.0, designHeight, -1.0, 1.0);
    Readout readout;
    for (int k = 0; text[k] != '\0' && readout.count < int(readout.characters.size()); ++k) {
        const Glyph* glyph = glyphFor(shownCode(text[k]));
        if (!glyph)
            continue;
        // the glyphs' y runs down the screen; the picture's up
        const Matrix cell = translationMatrix(10.5f + 12.0f * float(k), 592.5f, 0.0f) * scalingMatrix(8.0f, -10.0f, 1.0f);
        readout.characters[std::size_t(readout.count++)] = {glyph, picture * cell};
    }
    return readout;
}
