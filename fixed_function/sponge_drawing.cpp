// The sponge drawn cube by cube, only where a cube can show, or by the single list.
#include "fixed_function/sponge_drawing.h"

#include "fixed_function/frame.h"
#include "fixed_function/sponge_list.h"

#include <GL/glu.h>

#include <cmath>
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

// The choice is made in two strips at once, side by side, on a machine that
// has a second core for it. Not in the sanitizer build: the leak checker's
// thread-stopping tracer crashes now and then on a thread that has come and
// gone, as on the rasteriser's worker threads, which scripts/test.sh turns off
// there too.
int stripsFor(unsigned cores)
{
#if defined(LATTICE_ONE_CHOICE_THREAD)
    (void)cores;
    return 1;
#else
    return cores >= 2 ? 2 : 1;
#endif
}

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

// The choice under `view`: the other strips on the helper's thread while
// this one chooses the first, and the cores of the cubes found so far going
// to the GL, where asked, while the rest are looked for; then the outlines.
void chooseAndDraw(SpongeDrawing& drawing, const View& view, const PixelBox& box, const SpongeColours* colours)
{
    Visibility& visibility = drawing.visibility;
    startChoosing(visibility, view, box);
    if (drawing.helper)
        chooseOtherStrips(*drawing.helper, visibility, drawing.cubes, view);
    if (colours)
        startCoresIn(*colours);
    Strip& own = visibility.strips.front();
    const std::size_t step = colours ? cubesPerFlush : drawing.cubes.size();
    for (bool more = true; more;) {
        const std::size_t drawn = visibility.shown.size();
        more = chooseUpTo(own, visibility.blocks, drawing.cubes, view, own.shown.size() + step);
        // the other strips' cubes wait until the helper is done with them
        gatherShown(visibility, own);
        if (colours)
            drawChosen(drawing, drawn, coreScale);
    }
    if (drawing.helper) {
        waitForOtherStrips(*drawing.helper);
        const std::size_t drawn = visibility.shown.size();
        gatherShown(visibility);
        if (colours)
            drawChosen(drawing, drawn, coreScale);
    }
    drawing.cubesShown = int(visibility.shown.size());
    if (colours) {
        startOutlinesIn(*colours);
        drawChosen(drawing, 0, 1.0);
    }
}

// Whether the GL builds the frame's projection and camera as the scene does,
// within the 16 float steps of their largest entries that the culling's
// bounds allow (culling/footprint.h): its own matrices after the frame's calls,
// for views spread over the turns, against the scene's. Leaves the matrices
// and their mode as it found them.
bool glBuildsTheScenesView()
{
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(perspective.fovyDegrees, perspective.aspect, perspective.zNear, perspective.zFar);
    Matrix projection{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glPopMatrix();
    const auto agrees = [](const Matrix& gl, const Matrix& scene) {
        double largest = 0.0;
        for (float entry : scene.m)
            largest = std::max(largest, std::abs(double(entry)));
        for (int i = 0; i < 16; ++i)
            if (std::abs(double(gl.m[i]) - scene.m[i]) > 16.0 * std::ldexp(largest, -24))
                return false;
        return true;
    };
    bool asTheScene = agrees(projection, perspectiveMatrix(perspective));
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
        asTheScene = agrees(camera, cameraMatrix(angles));
    }
    glPopMatrix();
    glMatrixMode(GLenum(mode));
    return asTheScene;
}

} // namespace

SpongeDrawing::SpongeDrawing(SpongeDrawing&& other) noexcept
    : path(other.path), list(std::exchange(other.list, 0)), cubes(std::move(other.cubes)),
      visibility(std::move(other.visibility)), helper(std::move(other.helper)), cubesShown(other.cubesShown)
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
        helper = std::move(other.helper);
        cubesShown = other.cubesShown;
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

SpongeDrawing makeSpongeDrawing(const CubeList& cubes, SpongePath path)
{
    GLint depthBits = 0, subpixelBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_SUBPIXEL_BITS, &subpixelBits);
    if (path == SpongePath::singleList || !meetsTheCullingsAssumptions(depthBits, subpixelBits) ||
        !glBuildsTheScenesView())
        return listDrawing(compileSpongeList(cubes), int(cubes.size()));

    SpongeDrawing drawing;
    drawing.path = SpongePath::culled;
    drawing.cubes = cubes;
    const int strips = stripsFor(std::thread::hardware_concurrency());
    drawing.visibility = makeVisibility(cubes, depthBits, subpixelBits, strips);
    if (strips > 1)
        drawing.helper = std::make_unique<ChoiceThread>();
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
        chooseAndDraw(drawing, view, box, &colours);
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
    chooseAndDraw(drawing, spongeViewOf(frame, drawing.visibility.subpixelBits), frame.spongeBox, nullptr);
}

void drawChosenCubes(SpongeDrawing& drawing)
{
    const SpongeColours colours{black, green};
    startCoresIn(colours);
    drawChosen(drawing, 0, coreScale);
    startOutlinesIn(colours);
    drawChosen(drawing, 0, 1.0);
}
