// WebGL drawing of the desktop's composition: black cores, then green outlines of the faces turned to
// the eye, depth test "less", then the scroller's strips with neither depth nor scissor test.
#include "web/renderer.h"

#include "app/letterbox.h"
#include "scroller/glyphs.h"
#include "web/matrix.h"
#include "web/sponge_mesh.h"

#include <cstddef>
#include <cstdio>
#include <vector>

namespace {

// Line polygon mode with back faces culled outlines only the faces turned to
// the eye. WebGL has no polygon mode, so each outline vertex carries its
// face's normal and a face turned away sends its edges beyond the far plane,
// where they are clipped. All four corners of a face share the coordinate
// along its normal, so a face's edges go or stay together.
const char* const spongeVertexShader = R"(
attribute vec3 position;
attribute vec3 normal;
uniform mat4 projection;
uniform mat4 modelview;
uniform vec3 eye;
uniform float outline; // 1 for outlines, 0 for cores, which culling sorts out
void main() {
    bool turnedAway = outline > 0.5 && dot(normal, eye - position) <= 0.0;
    gl_Position = turnedAway ? vec4(0.0, 0.0, 2.0, 1.0) : projection * modelview * vec4(position, 1.0);
}
)";

// A glyph's stops at the scroller's depth, in its character's cell.
const char* const glyphVertexShader = R"(
attribute vec2 stop;
uniform mat4 projection;
uniform mat4 character;
uniform float depth;
void main() {
    gl_Position = projection * character * vec4(stop, depth, 1.0);
}
)";

const char* const colourFragmentShader = R"(
precision mediump float;
uniform vec3 colour;
void main() {
    gl_FragColor = vec4(colour, 1.0);
}
)";

GLuint compiledShader(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[1024] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "A shader did not compile: %s\n", log);
    }
    return shader;
}

// Attribute 0 is the position in both programs.
GLuint linkedProgram(const char* vertexSource, const char* positionName, const char* secondName)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, compiledShader(GL_VERTEX_SHADER, vertexSource));
    glAttachShader(program, compiledShader(GL_FRAGMENT_SHADER, colourFragmentShader));
    glBindAttribLocation(program, 0, positionName);
    if (secondName)
        glBindAttribLocation(program, 1, secondName);
    glLinkProgram(program);
    return program;
}

template <class Vertex>
GLuint filledBuffer(const std::vector<Vertex>& vertices)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    return buffer;
}

// The 41 glyphs' eight stops each, x and y, in the table's order.
std::vector<float> glyphStops()
{
    std::vector<float> stops;
    for (const Glyph& glyph : glyphTable)
        for (const GridPoint& point : glyph) {
            stops.push_back(point.x);
            stops.push_back(point.y);
        }
    return stops;
}

GLint uniform(GLuint program, const char* name)
{
    return glGetUniformLocation(program, name);
}

void drawSponge(const WebRenderer& r, const CameraAngles& angles)
{
    const SpongeView view = spongeView(angles);
    glUseProgram(r.spongeProgram);
    glUniformMatrix4fv(uniform(r.spongeProgram, "projection"), 1, GL_FALSE, demoProjection().m);
    glUniformMatrix4fv(uniform(r.spongeProgram, "modelview"), 1, GL_FALSE, view.modelview.m);
    glUniform3fv(uniform(r.spongeProgram, "eye"), 1, view.eye);

    // occluder pass: filled black cores, invisible on the black clear colour
    glUniform1f(uniform(r.spongeProgram, "outline"), 0.0f);
    glUniform3f(uniform(r.spongeProgram, "colour"), 0.0f, 0.0f, 0.0f);
    glBindBuffer(GL_ARRAY_BUFFER, r.cores);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(CoreVertex), nullptr);
    glDisableVertexAttribArray(1);
    glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);
    glDrawArrays(GL_TRIANGLES, 0, r.coreVertices);

    // line pass: green outlines, kept only where no core lies nearer
    glUniform1f(uniform(r.spongeProgram, "outline"), 1.0f);
    glUniform3f(uniform(r.spongeProgram, "colour"), 0.0f, 1.0f, 0.0f);
    glBindBuffer(GL_ARRAY_BUFFER, r.outlines);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(OutlineVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_BYTE, GL_FALSE, sizeof(OutlineVertex),
                          reinterpret_cast<const void*>(offsetof(OutlineVertex, normal)));
    glDrawArrays(GL_LINES, 0, r.outlineVertices);
    glDisableVertexAttribArray(1);
}

void drawScrollerStrips(const WebRenderer& r, const Scroller& scroller)
{
    glUseProgram(r.glyphProgram);
    glUniformMatrix4fv(uniform(r.glyphProgram, "projection"), 1, GL_FALSE, demoProjection().m);
    glUniform1f(uniform(r.glyphProgram, "depth"), scroller.depth);
    glUniform3f(uniform(r.glyphProgram, "colour"), 0.0f, 1.0f, 0.0f);
    const GLint character = uniform(r.glyphProgram, "character");
    glBindBuffer(GL_ARRAY_BUFFER, r.glyphs);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    for (std::size_t i = 0; i < scroller.text.size(); ++i) {
        const float x = characterX(scroller.offset, i);
        if (!inDrawBand(x))
            continue;
        const Glyph* glyph = glyphFor(shownCode(scroller.text[i]));
        if (!glyph)
            continue;
        glUniformMatrix4fv(character, 1, GL_FALSE, characterMatrix(x, waveY(scroller, i), scroller.depth).m);
        glDrawArrays(GL_LINE_STRIP, GLint(8 * (glyph - glyphTable)), 8);
    }
}

} // namespace

WebRenderer makeWebRenderer(const CubeList& cubes)
{
    WebRenderer r;
    r.spongeProgram = linkedProgram(spongeVertexShader, "position", "normal");
    r.glyphProgram = linkedProgram(glyphVertexShader, "stop", nullptr);
    const SpongeMesh mesh = spongeMesh(cubes);
    r.cores = filledBuffer(mesh.cores);
    r.outlines = filledBuffer(mesh.outlines);
    r.glyphs = filledBuffer(glyphStops());
    r.coreVertices = GLsizei(mesh.cores.size());
    r.outlineVertices = GLsizei(mesh.outlines.size());
    return r;
}

void drawWebFrame(const WebRenderer& renderer, int width, int height, const CameraAngles& angles,
                  const Scroller& scroller)
{
    // Render state, all of it each frame: black clear colour and far clear
    // depth, depth test "less" with writes, back faces culled, one-pixel lines,
    // the picture's letterbox as the viewport, the sponge's box as the scissor.
    const PixelBox picture = pictureRegion(width, height);
    const PixelBox box = spongeBoxIn(picture);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepthf(1.0f);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glLineWidth(1.0f);
    glEnableVertexAttribArray(0);
    glViewport(picture.x, picture.y, picture.width, picture.height);
    glScissor(box.x, box.y, box.width, box.height);

    // the scissor test is off here, so the whole drawing buffer clears, bars included
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    drawSponge(renderer, angles);

    // the scroller draws over the bottom strip, with neither depth nor scissor
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    drawScrollerStrips(renderer, scroller);
}
