// The scene's passes in WebGL: cores as triangles, outlines as the edges of the faces turned to the
// eye, the text as line strips.
#include "web/renderer.h"

#include "web/sponge_mesh.h"

#include <emscripten/html5.h>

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
uniform mat4 cell;
uniform float depth;
void main() {
    gl_Position = projection * cell * vec4(stop, depth, 1.0);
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

void useColour(GLuint program, const Colour& colour)
{
    glUniform3f(uniform(program, "colour"), colour.red, colour.green, colour.blue);
}

void cutTo(const PixelBox& box)
{
    glScissor(box.x, box.y, box.width, box.height);
    glEnable(GL_SCISSOR_TEST);
}

// The chosen cubes' vertices, cores then outlines, into the index buffer;
// gives how many of each.
GLsizei chooseCubes(WebRenderer& r, const SceneFrame& frame)
{
    chooseShownCubes(r.visibility, r.cubes, spongeViewOf(frame), frame.spongeBox);
    r.chosen.clear();
    for (std::uint32_t cube : r.visibility.shown)
        for (GLuint k = 0; k < coreVerticesPerCube; ++k)
            r.chosen.push_back(cube * coreVerticesPerCube + k);
    for (std::uint32_t cube : r.visibility.shown)
        for (GLuint k = 0; k < outlineVerticesPerCube; ++k)
            r.chosen.push_back(cube * outlineVerticesPerCube + k);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.chosenBuffer);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(r.chosen.size() * sizeof(GLuint)), r.chosen.data());
    return GLsizei(r.visibility.shown.size());
}

// `count` vertices from `first` on, through the chosen indices or, without them, in order.
void drawVertices(const WebRenderer& r, GLenum mode, GLsizei first, GLsizei count)
{
    if (r.culls)
        glDrawElements(mode, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(first * sizeof(GLuint)));
    else
        glDrawArrays(mode, first, count);
}

void drawCoresAndOutlines(WebRenderer& r, const SceneFrame& frame)
{
    const Matrix camera = cameraMatrix(frame.angles);
    const std::array<float, 3> eye = eyeAmongCubes(camera);
    glUseProgram(r.spongeProgram);
    glUniformMatrix4fv(uniform(r.spongeProgram, "projection"), 1, GL_FALSE, perspectiveMatrix(perspective).m);
    glUniformMatrix4fv(uniform(r.spongeProgram, "modelview"), 1, GL_FALSE, camera.m);
    glUniform3fv(uniform(r.spongeProgram, "eye"), 1, eye.data());
    GLsizei coreCount = r.coreVertices, outlineCount = r.outlineVertices;
    if (r.culls) {
        const GLsizei cubes = chooseCubes(r, frame);
        coreCount = cubes * coreVerticesPerCube;
        outlineCount = cubes * outlineVerticesPerCube;
    }

    glUniform1f(uniform(r.spongeProgram, "outline"), 0.0f);
    useColour(r.spongeProgram, black);
    glBindBuffer(GL_ARRAY_BUFFER, r.cores);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(CoreVertex), nullptr);
    glDisableVertexAttribArray(1);
    glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);
    drawVertices(r, GL_TRIANGLES, 0, coreCount);

    glUniform1f(uniform(r.spongeProgram, "outline"), 1.0f);
    useColour(r.spongeProgram, green);
    glBindBuffer(GL_ARRAY_BUFFER, r.outlines);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(OutlineVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_BYTE, GL_FALSE, sizeof(OutlineVertex),
                          reinterpret_cast<const void*>(offsetof(OutlineVertex, normal)));
    drawVertices(r, GL_LINES, r.culls ? coreCount : 0, outlineCount);
    glDisableVertexAttribArray(1);
}

// The glyph program ready for strips whose stops, at `depth`, `projection`
// times each strip's own matrix takes to clip space; gives that matrix's uniform.
GLint startGlyphs(const WebRenderer& r, const Matrix& projection, float depth)
{
    glUseProgram(r.glyphProgram);
    glUniformMatrix4fv(uniform(r.glyphProgram, "projection"), 1, GL_FALSE, projection.m);
    glUniform1f(uniform(r.glyphProgram, "depth"), depth);
    useColour(r.glyphProgram, green);
    glBindBuffer(GL_ARRAY_BUFFER, r.glyphs);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    return uniform(r.glyphProgram, "cell");
}

void drawGlyph(GLint cell, const Glyph& glyph, const Matrix& matrix)
{
    glUniformMatrix4fv(cell, 1, GL_FALSE, matrix.m);
    glDrawArrays(GL_LINE_STRIP, GLint(8 * (&glyph - glyphTable)), 8);
}

void drawText(const WebRenderer& r, const TextLine& line)
{
    const GLint cell = startGlyphs(r, perspectiveMatrix(perspective), line.depth);
    for (int k = 0; k < line.count; ++k) {
        const PlacedCharacter& character = line.characters[std::size_t(k)];
        drawGlyph(cell, *character.glyph, cellMatrix(character, line.depth));
    }
}

// Each character flat on the picture: its own matrix takes its stops straight to clip space.
void drawReadout(const WebRenderer& r, const Readout& readout)
{
    const GLint cell = startGlyphs(r, identityMatrix(), 0.0f);
    for (int k = 0; k < readout.count; ++k) {
        const FlatCharacter& character = readout.characters[std::size_t(k)];
        drawGlyph(cell, *character.glyph, character.clipFromStop);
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

    r.culls = emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), "OES_element_index_uint");
    if (r.culls) {
        GLint depthBits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        r.cubes = cubes;
        r.visibility = makeVisibility(cubes, depthBits);
        r.chosen.reserve(cubes.size() * (coreVerticesPerCube + outlineVerticesPerCube));
        glGenBuffers(1, &r.chosenBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.chosenBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(r.chosen.capacity() * sizeof(GLuint)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    return r;
}

void drawWebFrame(WebRenderer& renderer, const SceneFrame& frame)
{
    // State that WebGL has no fixed default for here, all of it each frame:
    // depth test "less" with writes, back faces culled, one-pixel lines.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glLineWidth(1.0f);
    glEnableVertexAttribArray(0);

    // the clear: the scissor test is off here, so the whole drawing buffer clears, bars included
    const PixelBox& picture = frame.picture;
    glViewport(picture.x, picture.y, picture.width, picture.height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(black.red, black.green, black.blue, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // the cores, then the outlines
    glEnable(GL_DEPTH_TEST);
    cutTo(frame.spongeBox);
    drawCoresAndOutlines(renderer, frame);

    // the text, with no depth test
    glDisable(GL_DEPTH_TEST);
    cutTo(frame.textBox);
    drawText(renderer, frame.text);

    // the readout, where asked for, in the band above the sponge
    cutTo(frame.readoutBox);
    drawReadout(renderer, frame.readout);
    glDisable(GL_SCISSOR_TEST);
}
