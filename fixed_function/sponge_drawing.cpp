// The sponge drawn cube by cube, only where a cube can show, or by the single list.
#include "fixed_function/sponge_drawing.h"

#include "fixed_function/benchmark_steps.h"
#include "fixed_function/gl_camera.h"
#include "fixed_function/sponge_list.h"

#include <cmath>
#include <thread>
#include <utility>

namespace {

// Cubes handed to the GL between flushes: a software rasteriser draws the
// ones sent while the next are being sent, or looked for.
//
// Each cube is its own draw, placed by the same matrix calls as the single
// list's, for the same pixels. A draw after a change of matrix costs Mesa
// 0.38 us with its rasterising discarded, of which the calls themselves take
// 0.05: glLoadMatrixf in place of the push and pop costs the same, and
// glCallLists over a list a cube twice as much; so the calls stay as they are.
constexpr std::size_t cubesPerFlush = 256;

// Cores that write depth and alpha only: black cores drawn before any
// outline into a box cleared to black would write the red, green and blue
// already there. Skipping those writes halves what a core's fragment costs a
// software rasteriser. Alpha is still written, where the buffer has it, as
// the single list writes it.
void startCoresIn(const SpongeColours& colours)
{
    startCores();
    glColor3f(colours.cores.red, colours.cores.green, colours.cores.blue);
    const bool coresAreBlack = colours.cores.red == black.red && colours.cores.green == black.green &&
                               colours.cores.blue == black.blue;
    if (coresAreBlack)
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
}

void startOutlinesIn(const SpongeColours& colours)
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    startOutlines();
    glColor3f(colours.outlines.red, colours.outlines.green, colours.outlines.blue);
}

// The chosen cubes from `first` on, each at `scale` of its edge.
void drawChosen(const SpongeDrawing& drawing, std::size_t first, double scale)
{
    const std::vector<std::uint32_t>& shown = drawing.visibility.shown;
    for (std::size_t k = first; k < shown.size(); ++k) {
        drawCubeThrough(drawing.cubes[shown[k]], scale, drawing.list);
        if ((k + 1) % cubesPerFlush == 0)
            glFlush();
    }
}

// The trial's sample of every cube, each at `scale` of its edge.
void drawSample(const SpongeDrawing& drawing, double scale)
{
    for (std::size_t k = 0; k < drawing.sampleCubes; ++k)
        drawCubeThrough(drawing.cubes[drawing.sampleOrder[k]], scale, drawing.list);
}

// The choice under `view`, the cores of the cubes found so far going to the
// GL while the rest are looked for; then the outlines.
void chooseAndDraw(SpongeDrawing& drawing, const View& view, const PixelBox& box, const SpongeColours& colours)
{
    startCoresIn(colours);
    chooseShownCubes(drawing.visibility, drawing.cubes, view, box, cubesPerFlush,
                     [&drawing](std::size_t first) { drawChosen(drawing, first, coreScale); });
    drawing.cubesShown = int(drawing.visibility.shown.size());
    drawSample(drawing, coreScale);
    startOutlinesIn(colours);
    drawChosen(drawing, 0, 1.0);
    drawSample(drawing, 1.0);
}

// Whether the GL builds the frame's projection and camera as the scene does:
// its own matrices after the frame's calls, for views spread over the turns,
// against the scene's. Leaves the matrices and their mode as it found them.
bool glBuildsTheScenesView()
{
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    multiplyScenePerspective();
    Matrix projection{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glPopMatrix();
    bool asTheScene = agreesWithTheScene(projection, perspectiveMatrix(perspective));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    for (int k = 1; k <= 12 && asTheScene; ++k) {
        // turns at irrational steps of a whole turn about each axis
        const CameraAngles angles = {float(std::fmod(k * 222.5, 360.0)), float(std::fmod(k * 271.7, 360.0)),
                                     float(std::fmod(k * 205.1, 360.0))};
        pushCamera(angles);
        Matrix camera{};
        glGetFloatv(GL_MODELVIEW_MATRIX, camera.m);
        glPopMatrix();
        asTheScene = agreesWithTheScene(camera, cameraMatrix(angles));
    }
    glPopMatrix();
    glMatrixMode(GLenum(mode));
    return asTheScene;
}

} // namespace

SpongeDrawing::SpongeDrawing(SpongeDrawing&& other) noexcept
    : path(other.path), list(std::exchange(other.list, 0)), cubes(std::move(other.cubes)),
      visibility(std::move(other.visibility)), cubesShown(other.cubesShown),
      sampleOrder(std::move(other.sampleOrder)), sampleCubes(other.sampleCubes)
{
}

SpongeDrawing& SpongeDrawing::operator=(SpongeDrawing&& other) noexcept
{
    if (this != &other) {
        if (list)
            glDeleteLists(list, 1);
        path = other.path;
        list = std::exchange(other.list, 0);
        cubes = std::move(other.cubes);
        visibility = std::move(other.visibility);
        cubesShown = other.cubesShown;
        sampleOrder = std::move(other.sampleOrder);
        sampleCubes = other.sampleCubes;
    }
    return *this;
}

SpongeDrawing::~SpongeDrawing()
{
    if (list)
        glDeleteLists(list, 1);
}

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

GlAnswers glAnswers()
{
    GLint depthBits = 0, subpixelBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_SUBPIXEL_BITS, &subpixelBits);
    return {depthBits, subpixelBits, glBuildsTheScenesView()};
}

SpongeDrawing makeSpongeDrawing(const CubeList& cubes, SpongePath path)
{
    const GlAnswers answers = path == SpongePath::culled ? glAnswers() : GlAnswers{};
    if (path == SpongePath::singleList || !cullingHolds(answers))
        return listDrawing(compileSpongeList(cubes), int(cubes.size()));

    SpongeDrawing drawing;
    drawing.path = SpongePath::culled;
    drawing.cubes = cubes;
    drawing.visibility = makeVisibility(cubes, answers.depthBits, answers.subpixelBits,
                                        choiceStripsFor(std::thread::hardware_concurrency()));
    drawing.list = glGenLists(1);
    glNewList(drawing.list, GL_COMPILE);
    drawUnitCube();
    glEndList();
    return drawing;
}

SpongeDrawing listDrawing(GLuint list, int cubeCount)
{
    SpongeDrawing drawing;
    drawing.path = SpongePath::singleList;
    drawing.list = list;
    drawing.cubesShown = cubeCount;
    return drawing;
}

View currentGlView()
{
    Matrix projection{}, modelview{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
    GLint viewport[4] = {}, subpixelBits = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SUBPIXEL_BITS, &subpixelBits);
    GLfloat lineWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    View view = viewOf(projection, modelview, {viewport[0], viewport[1], viewport[2], viewport[3]}, subpixelBits);
    view.lineWidth = lineWidth;
    return view;
}

void drawSponge(SpongeDrawing& drawing, const View& view, const PixelBox& box, const SpongeColours& colours)
{
    if (drawing.path == SpongePath::culled) {
        chooseAndDraw(drawing, view, box, colours);
        return;
    }
    glCallList(drawing.list);
}

void drawSponge(SpongeDrawing& drawing, const SceneFrame& frame)
{
    drawSponge(drawing, spongeViewOf(frame, drawing.visibility.subpixelBits), frame.spongeBox, {black, green});
}

void chooseFrameCubes(SpongeDrawing& drawing, const SceneFrame& frame)
{
    chooseShownCubes(drawing.visibility, drawing.cubes, spongeViewOf(frame, drawing.visibility.subpixelBits),
                     frame.spongeBox);
    drawing.cubesShown = int(drawing.visibility.shown.size());
}

void drawChosenCubes(SpongeDrawing& drawing)
{
    const SpongeColours colours{black, green};
    startCoresIn(colours);
    drawChosen(drawing, 0, coreScale);
    startOutlinesIn(colours);
    drawChosen(drawing, 0, 1.0);
}
