// Whether the culling's promise holds on a GL, from what the GL says of itself.
#include "culling/culling.h"

#include <algorithm>
#include <cmath>

bool cullingHolds(const GlAnswers& gl)
{
    // a depth buffer for the cores to hide lines in; corners on a grid of a
    // sixteenth of a pixel or finer, as the footprints' drift allows for
    return gl.depthBits > 0 && gl.subpixelBits >= 4 && gl.buildsTheScenesView;
}

bool agreesWithTheScene(const Matrix& gl, const Matrix& scene)
{
    double largest = 0.0;
    for (float entry : scene.m)
        largest = std::max(largest, std::abs(double(entry)));
    // 16 float steps of the largest entry
    const double allowed = 16.0 * std::ldexp(largest, -24);
    for (int i = 0; i < 16; ++i)
        if (std::abs(double(gl.m[i]) - scene.m[i]) > allowed)
            return false;
    return true;
}
