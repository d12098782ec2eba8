// Hidden lines by inset occluders: a black core just inside every cube hides the
// green edges of the cubes behind it, while each cube's own edges stand 1.5 % of
// its edge in front of its core and stay visible.
#include "sponge/sponge_list.h"
#include "sponge/unit_cube.h"

namespace {

void drawCubesScaled(const CubeList& cubes, double scale)
{
    for (const Cube& cube : cubes) {
        glPushMatrix();
        glTranslatef(cube.x, cube.y, cube.z);
        const float s = float(cube.size * scale);
        glScalef(s, s, s);
        drawUnitCube();
        glPopMatrix();
    }
}

} // namespace

void drawUnitCube()
{
    glBegin(GL_QUADS);
    for (const auto& v : unitCubeVertices)
        glVertex3f(v[0], v[1], v[2]);
    glEnd();
}

void drawCubesInset(const CubeList& cubes)
{
    drawCubesScaled(cubes, 0.97);
}

void drawCubesFull(const CubeList& cubes)
{
    drawCubesScaled(cubes, 1.0);
}

void drawSpongePasses(const CubeList& cubes)
{
    // occluder pass: filled black cores, invisible on the black clear colour
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3f(0.0f, 0.0f, 0.0f);
    drawCubesInset(cubes);

    // line pass: green outlines, kept only where no core lies nearer
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3f(0.0f, 1.0f, 0.0f);
    drawCubesFull(cubes);
}

GLuint compileSpongeList(const CubeList& cubes)
{
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    drawSpongePasses(cubes);
    glEndList();
    return list;
}
