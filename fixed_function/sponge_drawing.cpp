// The sponge drawn cube by cube, only where a cube can show, or by the single list.
#include "fixed_function/sponge_drawing.h"

#include "fixed_function/sponge_list.h"

#include <algorithm>

namespace {

// Cubes handed to the GL between flushes: a software rasteriser draws the
// ones sent while the next are being sent, or looked for.
constexpr std::size_t cubesPerFlush = 256;

// The choice is made in two strips at once, side by side, on a machine that
// has a second core for it.
int stripsFor(unsigned cores)
{
    return cores >= 2 ? 2 : 1;
}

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

SpongePath cheaperPathFor(std::size_t cubes)
{
    // Level 2's 400 cubes and fewer: replaying the list costs less than
    // choosing, both with the GL's work discarded and on llvmpipe (the
    // benchmark's sections 7 and 8 print both).
    return cubes <= 400 ? SpongePath::singleList : SpongePath::culled;
}

SpongeDrawing makeSpongeDrawing(const CubeList& cubes)
{
    return makeSpongeDrawing(cubes, cheaperPathFor(cubes.size()));
}

SpongeDrawing makeSpongeDrawing(const CubeList& cubes, SpongePath path)
{
    // without a depth buffer no core hides a line, and every line shows: the single list
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    if (depthBits <= 0 || path == SpongePath::singleList)
        return wholeSpongeDrawing(compileSpongeList(cubes), int(cubes.size()));

    SpongeDrawing drawing;
    drawing.cubes = cubes;
    const int strips = stripsFor(std::thread::hardware_concurrency());
    drawing.visibility = makeVisibility(cubes, depthBits, strips);
    if (strips > 1)
        drawing.helper = std::make_unique<ChoiceThread>();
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
    Visibility& visibility = drawing.visibility;
    const View view = spongeViewOf(frame);
    startChoosing(visibility, view, frame.spongeBox);
    if (drawing.helper)
        chooseOtherStrips(*drawing.helper, visibility, drawing.cubes, view);
    chooseUpTo(visibility.strips.front(), visibility.blocks, drawing.cubes, view, drawing.cubes.size());
    if (drawing.helper)
        waitForOtherStrips(*drawing.helper);
    gatherShown(visibility);
    drawing.cubesShown = int(visibility.shown.size());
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
    // The other strips are chosen on the helper's thread while this one
    // chooses the first, and the cores of the cubes found so far go to the GL
    // while the rest are looked for.
    Visibility& visibility = drawing.visibility;
    const View view = spongeViewOf(frame);
    startChoosing(visibility, view, frame.spongeBox);
    if (drawing.helper)
        chooseOtherStrips(*drawing.helper, visibility, drawing.cubes, view);
    startDepthOnlyCores();
    Strip& own = visibility.strips.front();
    for (bool more = true; more;) {
        const std::size_t drawn = visibility.shown.size();
        more = chooseUpTo(own, visibility.blocks, drawing.cubes, view, own.shown.size() + cubesPerFlush);
        gatherShown(visibility);
        drawChosen(drawing, drawn, coreScale);
    }
    if (drawing.helper) {
        waitForOtherStrips(*drawing.helper);
        const std::size_t drawn = visibility.shown.size();
        gatherShown(visibility);
        drawChosen(drawing, drawn, coreScale);
    }
    drawing.cubesShown = int(visibility.shown.size());
    startWrittenOutlines();
    drawChosen(drawing, 0, 1.0);
}
