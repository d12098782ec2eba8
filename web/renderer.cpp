// The scene's passes in WebGL: cores as triangles, outlines as the edges of the faces turned to the
// eye, each a unit cube that every chosen cube places; the text as line strips.
#include "web/renderer.h"

#define GL_GLEXT_PROTOTYPES
#include <GLES2/gl2ext.h>
#include <emscripten/html5.h>

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

// The sponge program's attributes: the unit cube's vertex, per vertex; the
// cube's centre and edge, per instance. Attribute 0 is the glyphs' stop.
constexpr GLuint cornerAttribute = 0;
constexpr GLuint normalAttribute = 1;
constexpr GLuint centreAttribute = 2;
constexpr GLuint edgeAttribute = 3;

// Each vertex is placed as the desktop's GL places it: the unit cube's corner
// scaled by the cube's edge, then moved to its centre.
//
// Line polygon mode with back faces culled outlines only the faces turned to
// the eye. WebGL has no polygon mode, so each outline vertex carries its
// face's normal and a face turned away sends its edges beyond the far plane,
// where they are clipped. All four corners of a face share the coordinate
// along its normal, so a face's edges go or stay together.
const char* const spongeVertexShader = R"(
attribute vec3 corner;
attribute vec3 normal;
attribute vec3 centre;
attribute float edge;
uniform mat4 projection;
uniform mat4 modelview;
uniform vec3 eye;
uniform float outline; // 1 for outlines, 0 for cores, which culling sorts out
void main() {
    vec3 position = centre + edge * corner;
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

// The attributes take the locations 0, 1, ... in the order named.
GLuint linkedProgram(const char* vertexSource, std::initializer_list<const char*> attributes)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, compiledShader(GL_VERTEX_SHADER, vertexSource));
    glAttachShader(program, compiledShader(GL_FRAGMENT_SHADER, colourFragmentShader));
    GLuint location = 0;
    for (const char* name : attributes)
        glBindAttribLocation(program, location++, name);
    glLinkProgram(program);
    return program;
}

template <class Vertices>
GLuint filledBuffer(const Vertices& vertices)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(vertices[0])), vertices.data(),
                 GL_STATIC_DRAW);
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

// The cubes that can show this frame, each placed, into the instances' buffer where there is one.
void placeChosenCubes(WebRenderer& r, const SceneFrame& frame)
{
    chooseShownCubes(r.visibility, r.cubes, spongeViewOf(frame), frame.spongeBox);
    r.placed.clear();
    for (std::uint32_t cube : r.visibility.shown)
        r.placed.push_back(cubeInstance(r.cubes[cube]));
    if (!r.instances)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, r.placedBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(r.placed.size() * sizeof(CubeInstance)), r.placed.data());
}

// `vertices` of the unit cube's buffer, bound, for every placed cube, at its
// core's edge or its outline's: as instances, or one cube at a time.
void drawPlacedCubes(const WebRenderer& r, GLenum mode, GLsizei vertices, bool outline)
{
    if (!r.instances) {
        glDisableVertexAttribArray(centreAttribute);
        glDisableVertexAttribArray(edgeAttribute);
        for (const CubeInstance& cube : r.placed) {
            glVertexAttrib3f(centreAttribute, cube.x, cube.y, cube.z);
            glVertexAttrib1f(edgeAttribute, outline ? cube.edge : cube.coreEdge);
            glDrawArrays(mode, 0, vertices);
        }
        return;
    }
    const std::size_t edgeAt = outline ? offsetof(CubeInstance, edge) : offsetof(CubeInstance, coreEdge);
    glBindBuffer(GL_ARRAY_BUFFER, r.placedBuffer);
    glEnableVertexAttribArray(centreAttribute);
    glEnableVertexAttribArray(edgeAttribute);
    glVertexAttribPointer(centreAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(CubeInstance), nullptr);
    glVertexAttribPointer(edgeAttribute, 1, GL_FLOAT, GL_FALSE, sizeof(CubeInstance),
                          reinterpret_cast<const void*>(edgeAt));
    glDrawArraysInstancedANGLE(mode, 0, vertices, GLsizei(r.placed.size()));
    glDisableVertexAttribArray(centreAttribute);
    glDisableVertexAttribArray(edgeAttribute);
}

void drawCoresAndOutlines(WebRenderer& r, const SceneFrame& frame)
{
    placeChosenCubes(r, frame);
    const Matrix camera = cameraMatrix(frame.angles);
    const std::array<float, 3> eye = eyeAmongCubes(camera);
    glUseProgram(r.spongeProgram);
    glUniformMatrix4fv(uniform(r.spongeProgram, "projection"), 1, GL_FALSE, perspectiveMatrix(perspective).m);
    glUniformMatrix4fv(uniform(r.spongeProgram, "modelview"), 1, GL_FALSE, camera.m);
    glUniform3fv(uniform(r.spongeProgram, "eye"), 1, eye.data());

    glUniform1f(uniform(r.spongeProgram, "outline"), 0.0f);
    useColour(r.spongeProgram, black);
    glBindBuffer(GL_ARRAY_BUFFER, r.unitCore);
    glVertexAttribPointer(cornerAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(UnitVertex), nullptr);
    glDisableVertexAttribArray(normalAttribute);
    glVertexAttrib3f(normalAttribute, 0.0f, 0.0f, 0.0f);
    drawPlacedCubes(r, GL_TRIANGLES, coreVerticesPerCube, false);

    glUniform1f(uniform(r.spongeProgram, "outline"), 1.0f);
    useColour(r.spongeProgram, green);
    glBindBuffer(GL_ARRAY_BUFFER, r.unitOutline);
    glVertexAttribPointer(cornerAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(OutlineVertex), nullptr);
    glEnableVertexAttribArray(normalAttribute);
    glVertexAttribPointer(normalAttribute, 3, GL_BYTE, GL_FALSE, sizeof(OutlineVertex),
                          reinterpret_cast<const void*>(offsetof(OutlineVertex, normal)));
    drawPlacedCubes(r, GL_LINES, outlineVerticesPerCube, true);
    glDisableVertexAttribArray(normalAttribute);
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
    r.spongeProgram = linkedProgram(spongeVertexShader, {"corner", "normal", "centre", "edge"});
    r.glyphProgram = linkedProgram(glyphVertexShader, {"stop"});
    r.unitCore = filledBuffer(unitCoreTriangles());
    r.unitOutline = filledBuffer(unitOutlineSegments());
    r.glyphs = filledBuffer(glyphStops());

    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    r.cubes = cubes;
    r.visibility = makeVisibility(cubes, depthBits);
    r.placed.reserve(cubes.size());
    r.instances = emscripten_webgl_enable_ANGLE_instanced_arrays(emscripten_webgl_get_current_context());
    if (r.instances) {
        glVertexAttribDivisorANGLE(centreAttribute, 1);
        glVertexAttribDivisorANGLE(edgeAttribute, 1);
        glGenBuffers(1, &r.placedBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, r.placedBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.placed.capacity() * sizeof(CubeInstance)), nullptr,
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
