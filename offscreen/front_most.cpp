// The cubes that own a pixel, read off a frame drawn in their numbers.
#include "offscreen/front_most.h"

#include "fixed_function/sponge_list.h"
#include "offscreen/offscreen_context.h"

std::vector<char> frontMostCubes(const CubeList& cubes, const SceneFrame& frame)
{
    const std::size_t count = cubes.size();
    const GLuint unitCube = glGenLists(1);
    glNewList(unitCube, GL_COMPILE);
    drawUnitCube();
    glEndList();
    const PixelBox& picture = frame.picture;
    const PixelBox& box = frame.spongeBox;
    glViewport(picture.x, picture.y, picture.width, picture.height);
    // Cleared before the scissor test is switched on here, so the clear is not confined to the
    // sponge's box.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glScissor(box.x, box.y, box.width, box.height);
    glEnable(GL_SCISSOR_TEST);
    // Dithering could alter a colour's low bits, and the pixel would then name another cube.
    glDisable(GL_DITHER);
    pushCamera(frame.angles);
    for (int pass = 0; pass < 2; ++pass) {
        glPolygonMode(GL_FRONT_AND_BACK, pass == 0 ? GL_FILL : GL_LINE);
        for (std::size_t i = 0; i < count; ++i) {
            // Cube 299 is drawn as number 300: red 44, green 1, blue 0. Reading back gives 44 +
            // 256 = 300, which marks `owns[299]`. Counting from one keeps 0 for black pixels that
            // no cube covers.
            glColor3ub(GLubyte((i + 1) & 0xff), GLubyte(((i + 1) >> 8) & 0xff), GLubyte((i + 1) >> 16));
            drawCubeThrough(cubes[i], pass == 0 ? coreScale : 1.0, unitCube);
        }
    }
    glPopMatrix();
    glDeleteLists(unitCube, 1);
    glEnable(GL_DITHER);
    glDisable(GL_SCISSOR_TEST);

    std::vector<unsigned char> rgb;
    readColourBuffer(rgb);
    std::vector<char> owns(count, 0);
    for (std::size_t p = 0; p < rgb.size(); p += 3) {
        const std::size_t number = rgb[p] | std::size_t(rgb[p + 1]) << 8 | std::size_t(rgb[p + 2]) << 16;
        // Drops black and any colour beyond the last cube's number, which also keeps the index in
        // range.
        if (number > 0 && number <= count)
            owns[number - 1] = 1;
    }
    return owns;
}
