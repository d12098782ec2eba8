// The sponge's two passes in OpenGL 1.x immediate mode, recorded into a display list.
#include "fixed_function/sponge_list.h"

#include "scene/scene.h"
#include "scene/unit_cube.h"

namespace {

// The cube's place and size on the modelview matrix, pushed: its unit cube's quads come next.
void pushCube(const Cube& cube, double scale)
{
    glPushMatrix();
    // Translating before scaling keeps the cube's place out of the scale, which then acts on the
    // unit vertices alone.
    glTranslatef(cube.x, cube.y, cube.z);
    const float s = float(cube.size * scale);
    glScalef(s, s, s);
}

} // namespace

void startCores()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3f(black.red, black.green, black.blue);
}

void startOutlines()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3f(green.red, green.green, green.blue);
}

void drawUnitCube()
{
    glBegin(GL_QUADS);
    for (const auto& v : unitCubeVertices)
        glVertex3f(v[0], v[1], v[2]);
    glEnd();
}

void drawCubeThrough(const Cube& cube, double scale, GLuint unitCube)
{
    pushCube(cube, scale);
    glCallList(unitCube);
    glPopMatrix();
}

// Half-open: `last` is not drawn, and an empty range draws nothing. With 2500 cubes in parts of
// 1000, the third part passes 2000 and 2500.
void drawCubeRange(const CubeList& cubes, std::size_t first, std::size_t last, double scale)
{
    for (std::size_t k = first; k < last; ++k) {
        pushCube(cubes[k], scale);
        drawUnitCube();
        glPopMatrix();
    }
}

void drawCubesInset(const CubeList& cubes)
{
    drawCubeRange(cubes, 0, cubes.size(), coreScale);
}

void drawCubesFull(const CubeList& cubes)
{
    drawCubeRange(cubes, 0, cubes.size(), 1.0);
}

// Every core goes first, so its depth is already there to hide the outlines behind it when the
// second pass is tested.
void drawSpongePasses(const CubeList& cubes)
{
    startCores();
    drawCubesInset(cubes);
    startOutlines();
    drawCubesFull(cubes);
}

// GL_COMPILE records without drawing. The caller owns the returned name; makeSpongeDrawing hands
// it to listDrawing, whose SpongeDrawing deletes it.
GLuint compileSpongeList(const CubeList& cubes)
{
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    drawSpongePasses(cubes);
    glEndList();
    return list;
}
