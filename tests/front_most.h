// The cubes that own a pixel of the sponge, found by drawing every cube in a colour of its own; and clock readings for given angles.
#pragma once

#include "app/demo.h"
#include "offscreen/offscreen_context.h"
#include "sponge/sponge_drawing.h"

#include <GL/gl.h>

#include <memory>
#include <vector>

// Three clock readings, one per rotation axis in the order they are read.
struct Readings {
    double x, y, z;
};

// Readings that turn the sponge by the given degrees about x, y and z.
inline Readings readingsForAngles(double x, double y, double z)
{
    return {x / 30.0, y / 50.0, z / 40.0};
}

inline Readings sameReading(double t)
{
    return {t, t, t};
}

// The clock as drawFrame reads it: the three readings in turn.
inline ReadClock clockOf(const Readings& readings)
{
    auto next = std::make_shared<int>(0);
    return [readings, next] {
        const int k = (*next)++ % 3;
        return k == 0 ? readings.x : k == 1 ? readings.y : readings.z;
    };
}

// Per cube, whether it owns at least one pixel of the frame at these readings:
// every cube's core in a colour of its own (its index plus one, in red and
// green), then every outline likewise, through the drawing's own cube lists
// and in the frame's state. A pixel's colour names the cube whose fragment
// the single list would leave there, core or outline. Leaves the colour
// buffer holding the numbers, so the frame must be drawn again to be looked at.
inline std::vector<char> frontMostCubes(const SpongeDrawing& drawing, const Readings& readings)
{
    const std::size_t count = drawing.cubes.size();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    pushCamera(clockOf(readings));
    for (int pass = 0; pass < 2; ++pass) {
        glPolygonMode(GL_FRONT_AND_BACK, pass == 0 ? GL_FILL : GL_LINE);
        for (std::size_t i = 0; i < count; ++i) {
            glColor3ub(GLubyte((i + 1) & 0xff), GLubyte((i + 1) >> 8), 0);
            glCallList(drawing.firstCubeList + GLuint(2 * i + pass));
        }
    }
    glPopMatrix();
    glEnable(GL_DITHER);
    glDisable(GL_SCISSOR_TEST);

    std::vector<unsigned char> rgb;
    readColourBuffer(rgb);
    std::vector<char> owns(count, 0);
    for (std::size_t p = 0; p < rgb.size(); p += 3) {
        const std::size_t number = rgb[p] | std::size_t(rgb[p + 1]) << 8;
        if (number > 0 && number <= count)
            owns[number - 1] = 1;
    }
    return owns;
}
