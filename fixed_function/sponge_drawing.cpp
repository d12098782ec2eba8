// The sponge drawn cube by cube, only where a cube can show, or by the single list.
#include "fixed_function/sponge_drawing.h"

#include "fixed_function/sponge_list.h"

#include <algorithm>

namespace {

// Cubes handed to the GL between flushes: a software rasteriser draws the
// ones sent while the next are being sent, or looked for.
constexpr std::size_t cubesPerFlush = 256;

// The chosen cubes from `first` on, each at `scale` of its edge.
void drawChosen(const SpongeDrawing& drawing, std::size_t first, double scale)
{
    const std::vector<std::uint32_t>& shown = drawing.visibility.shown;
    for (std::size_t k = first; k < shown.size(); ++k) {
        drawCubeThrough(drawing.cubes[shown[k]], scale, drawing.unitCube);
        if ((k + 1) % cubesPerFlush == 0)
            glFlush();
    }
}

// A culled frame's cores write depth and alpha only: they are black, drawn
// before any outline into a box cleared to black, so the red, green and blue
// they would write are already there. Skipping those writes halves what a
// core's fragment costs a software rasteriser. Alpha is still written, where
// the buffer has it, as the single list writes it.
void startDepthOnlyCores()
{
    startCores();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
}

void startWrittenOutlines()
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    startOutlines();
}

} // namespace

SpongeDrawing makeSpongeDrawing(const CubeList& cubes)
{
    // without a depth buffer no core hides a line, and every line shows: the single list
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    if (depthBits <= 0)
        return wholeSpongeDrawing(compileSpongeList(cubes), int(cubes.size()));

    SpongeDrawing drawing;
    drawing.cubes = cubes;
    drawing.visibility = makeVisibility(cubes, depthBits);
    drawing.unitCube = glGenLists(1);
    glNewList(drawing.unitCube, GL_COMPILE);
    drawUnitCube();
    glEndList();
    return drawing;
}

SpongeDrawing wholeSpongeDrawing(GLuint spongeList, int cubeCount)
{
    SpongeDrawing drawing;
    drawing.spongeList = spongeList;
    drawing.cubesShown = cubeCount;
    return drawing;
}

View currentGlView()
{
    Matrix projection{}, modelview{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLfloat lineWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    View view = viewOf(projection, modelview, {viewport[0], viewport[1], viewport[2], viewport[3]});
    view.lineWidth = lineWidth;
    return view;
}

void chooseFrameCubes(SpongeDrawing& drawing, const SceneFrame& frame)
{
    chooseShownCubes(drawing.visibility, drawing.cubes, spongeViewOf(frame), frame.spongeBox);
    drawing.cubesShown = int(drawing.visibility.shown.size());
}

void drawChosenCubes(SpongeDrawing& drawing)
{
    startDepthOnlyCores();
    drawChosen(drawing, 0, coreScale);
    startWrittenOutlines();
    drawChosen(drawing, 0, 1.0);
}

void drawSponge(SpongeDrawing& drawing, const SceneFrame& frame)
{
    if (drawing.spongeList) {
        glCallList(drawing.spongeList);
        return;
    }
    // the cores of the cubes found so far go to the GL while the rest are looked for
    Visibility& visibility = drawing.visibility;
    const View view = spongeViewOf(frame);
    startChoosing(visibility, view, frame.spongeBox);
    startDepthOnlyCores();
    for (bool more = true; more;) {
        const std::size_t drawn = visibility.shown.size();
        more = chooseUpTo(visibility, drawing.cubes, view, drawn + cubesPerFlush);
        drawChosen(drawing, drawn, coreScale);
    }
    drawing.cubesShown = int(visibility.shown.size());
    startWrittenOutlines();
    drawChosen(drawing, 0, 1.0);
}
