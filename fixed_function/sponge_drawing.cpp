// The sponge drawn cube by cube, only where a cube can show, or by the single list.
#include "fixed_function/sponge_drawing.h"

#include "fixed_function/sponge_list.h"

#include <algorithm>

namespace {

// Twenty cubes a block: the children of one cube of the second subdivision.
constexpr std::size_t cubesPerBlock = 20;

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

// Every cube, cores then outlines, when there is no scissor box to read.
void drawEveryCube(SpongeDrawing& drawing)
{
    drawing.calls.clear();
    for (std::size_t i = 0; i < drawing.cubes.size(); ++i)
        drawing.calls.push_back(coreList(drawing, i));
    startCores();
    callLists(drawing.calls);
    for (GLuint& call : drawing.calls)
        ++call;
    startWrittenOutlines();
    callLists(drawing.calls);
}

} // namespace

SpongeDrawing makeSpongeDrawing(const CubeList& cubes)
{
    // the culling reads the depth buffer: without one, the single list
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    if (depthBits <= 0)
        return wholeSpongeDrawing(compileSpongeList(cubes));

    SpongeDrawing drawing;
    drawing.cubes = cubes;
    drawing.blocks = blocksOf(cubes, cubesPerBlock);
    drawing.depth.bits = depthBits;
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
    drawing.shownBefore.assign(cubes.size(), 0);
    drawing.shownNow.assign(cubes.size(), 0);
    drawing.inView.reserve(cubes.size());
    drawing.footprints.reserve(cubes.size());
    drawing.calls.reserve(cubes.size());
    return drawing;
}

SpongeDrawing wholeSpongeDrawing(GLuint spongeList)
{
    SpongeDrawing drawing;
    drawing.spongeList = spongeList;
    return drawing;
}

void takeView(SpongeDrawing& drawing)
{
    double projection[16], modelview[16];
    GLint viewport[4], scissorBox[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    drawing.view = viewOf(projection, modelview, viewport);
    drawing.depth.x = scissorBox[0];
    drawing.depth.y = scissorBox[1];
    drawing.depth.width = scissorBox[2];
    drawing.depth.height = scissorBox[3];
}

void drawLastShownCores(SpongeDrawing& drawing)
{
    drawing.calls.clear();
    for (std::size_t i = 0; i < drawing.cubes.size(); ++i)
        if (drawing.shownBefore[i])
            drawing.calls.push_back(coreList(drawing, i));
    drawing.coresBeforeReadBack = int(drawing.calls.size());
    // the rasteriser gets on with them while the footprints are worked out
    startDepthOnlyCores();
    callLists(drawing.calls);
}

void findFootprints(SpongeDrawing& drawing)
{
    drawing.inView.clear();
    drawing.footprints.clear();
    drawing.blocksInView = 0;
    for (const Block& block : drawing.blocks) {
        if (!reachesImage(footprintOf(drawing.view, block.box), drawing.depth))
            continue;
        ++drawing.blocksInView;
        for (std::size_t i = block.first; i < block.first + block.count; ++i) {
            drawing.inView.push_back(i);
            drawing.footprints.push_back(footprintOf(drawing.view, boxOf(drawing.cubes[i])));
        }
    }
}

void readDepthInScissorBox(DepthImage& image)
{
    image.depth.resize(std::size_t(image.width) * std::size_t(image.height));
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(image.x, image.y, image.width, image.height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 image.depth.data());
    glPopClientAttrib();
    summariseTiles(image);
}

void chooseShownCubes(SpongeDrawing& drawing)
{
    std::fill(drawing.shownNow.begin(), drawing.shownNow.end(), 0);
    drawing.cubesShown = 0;
    for (std::size_t k = 0; k < drawing.inView.size(); ++k)
        if (mayShow(drawing.footprints[k], drawing.depth)) {
            drawing.shownNow[drawing.inView[k]] = 1;
            ++drawing.cubesShown;
        }
}

void drawNewCoresAndShownOutlines(SpongeDrawing& drawing)
{
    // a core drawn before the read-back stays drawn, shown now or not: a real core hides nothing that the single list shows
    drawing.calls.clear();
    for (std::size_t i = 0; i < drawing.cubes.size(); ++i)
        if (drawing.shownNow[i] && !drawing.shownBefore[i])
            drawing.calls.push_back(coreList(drawing, i));
    callLists(drawing.calls);

    drawing.calls.clear();
    for (std::size_t i = 0; i < drawing.cubes.size(); ++i)
        if (drawing.shownNow[i])
            drawing.calls.push_back(outlineList(drawing, i));
    startWrittenOutlines();
    callLists(drawing.calls);
    drawing.shownBefore.swap(drawing.shownNow);
}

void drawSponge(SpongeDrawing& drawing)
{
    if (drawing.spongeList) {
        glCallList(drawing.spongeList);
        return;
    }
    if (!glIsEnabled(GL_SCISSOR_TEST)) {
        drawEveryCube(drawing);
        return;
    }
    takeView(drawing);
    drawLastShownCores(drawing);
    findFootprints(drawing);
    readDepthInScissorBox(drawing.depth);
    chooseShownCubes(drawing);
    drawNewCoresAndShownOutlines(drawing);
}
