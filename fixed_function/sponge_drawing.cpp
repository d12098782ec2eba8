// The sponge drawn cube by cube, only where a cube can show, or by the single list.
#include "fixed_function/sponge_drawing.h"

#include "fixed_function/sponge_list.h"

#include <algorithm>

namespace {

GLuint coreList(const SpongeDrawing& drawing, std::size_t cube)
{
    return drawing.firstCubeList + GLuint(2 * cube);
}

GLuint outlineList(const SpongeDrawing& drawing, std::size_t cube)
{
    return coreList(drawing, cube) + 1;
}

// Lists handed to the GL between flushes: a software rasteriser draws the
// ones sent while the next are being sent, as it does with the single list.
constexpr std::size_t listsPerFlush = 256;

// The lists in `calls`, in order; the list base stays 0.
void callLists(const std::vector<GLuint>& calls)
{
    for (std::size_t first = 0; first < calls.size(); first += listsPerFlush) {
        const std::size_t count = std::min(listsPerFlush, calls.size() - first);
        glCallLists(GLsizei(count), GL_UNSIGNED_INT, calls.data() + first);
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
    // each cube's lists hold what the single list holds for it, so its pixels are the same
    drawing.firstCubeList = glGenLists(GLsizei(2 * cubes.size()));
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        const CubeList one{cubes[i]};
        glNewList(coreList(drawing, i), GL_COMPILE);
        drawCubesInset(one);
        glEndList();
        glNewList(outlineList(drawing, i), GL_COMPILE);
        drawCubesFull(one);
        glEndList();
    }
    drawing.calls.reserve(cubes.size());
    return drawing;
}

SpongeDrawing wholeSpongeDrawing(GLuint spongeList, int cubeCount)
{
    SpongeDrawing drawing;
    drawing.spongeList = spongeList;
    drawing.cubesShown = cubeCount;
    return drawing;
}

void chooseFrameCubes(SpongeDrawing& drawing, const SceneFrame& frame)
{
    chooseShownCubes(drawing.visibility, drawing.cubes, spongeViewOf(frame), frame.spongeBox);
    drawing.cubesShown = int(drawing.visibility.shown.size());
}

void drawChosenCubes(SpongeDrawing& drawing)
{
    drawing.calls.clear();
    for (std::uint32_t cube : drawing.visibility.shown)
        drawing.calls.push_back(coreList(drawing, cube));
    startDepthOnlyCores();
    callLists(drawing.calls);
    for (GLuint& call : drawing.calls)
        ++call;
    startWrittenOutlines();
    callLists(drawing.calls);
}

void drawSponge(SpongeDrawing& drawing, const SceneFrame& frame)
{
    if (drawing.spongeList) {
        glCallList(drawing.spongeList);
        return;
    }
    chooseFrameCubes(drawing, frame);
    drawChosenCubes(drawing);
}
