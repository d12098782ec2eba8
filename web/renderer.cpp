// The scene's passes in WebGL: cores as triangles, outlines as the edges of the faces turned to the
// eye, unit cubes that the chosen cubes put in place a batch a draw, or every cube as instances; the
// text as line strips.
#include "web/renderer.h"

#include <GLES2/gl2ext.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The cubes one draw places, each by a uniform of four floats: WebGL 1
// promises a vertex shader 128 such uniforms, and the sponge's takes 10 more
// for its matrices, its eye and its pass. SwiftShader, the GL of a browser
// without a GPU, pays dearly for each draw and for each instance of an
// instanced one: at level 3 the page drew 11 frames a second with an instance
// a cube, and 18 with these batches, as many as with one mesh of every cube.
constexpr int cubesPerDraw = 100;

// The sponge programs' attributes, in the order they are bound: the batches'
// take each cube's slot in the draw, the instances' each cube's place.
constexpr GLuint cornerAttribute = 0;
constexpr GLuint normalAttribute = 1;
constexpr GLuint slotAttribute = 2;
constexpr GLuint placeAttribute = 2;

// Each vertex is placed as the desktop's GL places a cube's: the unit cube's
// corner scaled by the cube's edge, then moved to its centre.
//
// Line polygon mode with back faces culled outlines only the faces turned to
// the eye. WebGL has no polygon mode, so each outline vertex carries its
// face's normal and a face turned away sends its edges beyond the far plane,
// where they are clipped. All four corners of a face share the coordinate
// along its normal, so a face's edges go or stay together.
//
// The batches and the instances run the same arithmetic on the same floats,
// so that both draw the same pixels: only where a cube's place comes from differs.
const char* const spongeVertexShader = R"(
attribute vec3 corner;
attribute vec3 normal;
#ifdef EVERY_CUBE
attribute vec4 place; // this instance's cube: its centre, and its edge
#else
attribute float slot;
uniform vec4 places[CUBES_PER_DRAW]; // each cube's centre, and its edge
#endif
uniform mat4 projection;
uniform mat4 modelview;
uniform vec3 eye;
uniform float outline; // 1 for outlines, 0 for cores, which culling sorts out
void main() {
#ifdef EVERY_CUBE
    vec4 cube = place;
#else
    vec4 cube = places[int(slot)];
#endif
    vec3 position = cube.xyz + cube.w * corner;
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

// Shaders and programs are made without a question to the GL: every answer
// waits until the browser's GL process has done all that was asked before it,
// and on a software GL that process is busy with the page's own frames.
GLuint compiledShader(GLenum kind, const std::string& source)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// The attributes take the locations 0, 1, ... in the order named.
GLuint linkedProgram(const std::string& vertexSource, std::initializer_list<const char*> attributes)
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

// Says why a program did not link, with what its shaders' compiler said.
void reportFailedLink(GLuint program)
{
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked)
        return;
    char log[1024] = "";
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "A program did not link: %s\n", log);
    GLuint shaders[2] = {0, 0};
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, shaders);
    for (GLsizei k = 0; k < count; ++k) {
        glGetShaderInfoLog(shaders[k], sizeof log, nullptr, log);
        std::fprintf(stderr, "Its shader said: %s\n", log);
    }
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

void useColour(GLint uniform, const Colour& colour)
{
    glUniform3f(uniform, colour.red, colour.green, colour.blue);
}

void cutTo(const PixelBox& box)
{
    glScissor(box.x, box.y, box.width, box.height);
    glEnable(GL_SCISSOR_TEST);
}

// The cubes that can show this frame, or every cube, and where each puts its
// core and its outline.
void placeChosenCubes(WebRenderer& r, const SceneFrame& frame, bool everyCube)
{
    r.corePlaces.clear();
    r.outlinePlaces.clear();
    const auto place = [&](const Cube& cube) {
        r.corePlaces.push_back(corePlace(cube));
        r.outlinePlaces.push_back(outlinePlace(cube));
    };
    if (everyCube) {
        for (const Cube& cube : r.cubes)
            place(cube);
        return;
    }
    chooseShownCubes(r.visibility, r.cubes, spongeViewOf(frame, r.visibility.subpixelBits), frame.spongeBox);
    for (std::uint32_t cube : r.visibility.shown)
        place(r.cubes[cube]);
}

// The batch buffer's unit cubes, `vertices` a cube, put in their places, a
// batch a draw, in the places' order.
void drawPlacedCubes(const WebRenderer& r, GLenum mode, GLsizei vertices, const std::vector<CubePlace>& places)
{
    const GLint placesUniform = r.sponge.places;
    const GLsizei cubes = GLsizei(places.size());
    for (GLsizei first = 0; first < cubes; first += cubesPerDraw) {
        const GLsizei count = std::min<GLsizei>(cubesPerDraw, cubes - first);
        glUniform4fv(placesUniform, count, &places[std::size_t(first)].x);
        glDrawArrays(mode, 0, count * vertices);
    }
}

// A sponge program ready for the frame's camera.
void startSponge(GLuint program, const WebRenderer::SpongeUniforms& uniforms, const Matrix& camera)
{
    const std::array<float, 3> eye = eyeAmongCubes(camera);
    glUseProgram(program);
    glUniformMatrix4fv(uniforms.projection, 1, GL_FALSE, perspectiveMatrix(perspective).m);
    glUniformMatrix4fv(uniforms.modelview, 1, GL_FALSE, camera.m);
    glUniform3fv(uniforms.eye, 1, eye.data());
}

enum class Pass { cores, outlines };

// A pass's colour and its unit cubes from the batch buffer: each vertex's
// corner, an outline's its face's normal, and where `slots`, the vertex's
// slot in the batch.
void startPass(const WebRenderer& r, const WebRenderer::SpongeUniforms& uniforms, Pass pass, bool slots)
{
    const bool outlines = pass == Pass::outlines;
    glUniform1f(uniforms.outline, outlines ? 1.0f : 0.0f);
    useColour(uniforms.colour, outlines ? green : black);
    const GLsizei stride = outlines ? sizeof(OutlineVertex) : sizeof(CoreVertex);
    const std::size_t slot = outlines ? offsetof(OutlineVertex, slot) : offsetof(CoreVertex, slot);
    glBindBuffer(GL_ARRAY_BUFFER, outlines ? r.outlines : r.cores);
    glVertexAttribPointer(cornerAttribute, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    if (slots)
        glVertexAttribPointer(slotAttribute, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(slot));
    if (outlines) {
        glEnableVertexAttribArray(normalAttribute);
        glVertexAttribPointer(normalAttribute, 3, GL_BYTE, GL_FALSE, sizeof(OutlineVertex),
                              reinterpret_cast<const void*>(offsetof(OutlineVertex, normal)));
    } else {
        glDisableVertexAttribArray(normalAttribute);
        glVertexAttrib3f(normalAttribute, 0.0f, 0.0f, 0.0f);
    }
}

GLenum modeOf(Pass pass)
{
    return pass == Pass::cores ? GL_TRIANGLES : GL_LINES;
}

GLsizei verticesOf(Pass pass)
{
    return pass == Pass::cores ? coreVerticesPerCube : outlineVerticesPerCube;
}

// One pass of the placed cubes, a batch a draw.
void drawPlacedPass(const WebRenderer& r, const Matrix& camera, Pass pass)
{
    startSponge(r.spongeProgram, r.sponge, camera);
    glEnableVertexAttribArray(slotAttribute);
    startPass(r, r.sponge, pass, true);
    drawPlacedCubes(r, modeOf(pass), verticesOf(pass), pass == Pass::cores ? r.corePlaces : r.outlinePlaces);
    glDisableVertexAttribArray(slotAttribute);
}

// One pass of `count` cubes in one draw: the batch buffer's first unit cube,
// an instance a cube, each placed from `places`.
void drawInstancedPass(const WebRenderer& r, const Matrix& camera, Pass pass, GLuint places, GLsizei count)
{
    startSponge(r.everyCubeProgram, r.everyCubeSponge, camera);
    startPass(r, r.everyCubeSponge, pass, false);
    glBindBuffer(GL_ARRAY_BUFFER, places);
    glEnableVertexAttribArray(placeAttribute);
    glVertexAttribPointer(placeAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(CubePlace), nullptr);
    glVertexAttribDivisorANGLE(placeAttribute, 1);
    glDrawArraysInstancedANGLE(modeOf(pass), 0, verticesOf(pass), count);
    // every other draw takes a value a vertex from the attribute
    glVertexAttribDivisorANGLE(placeAttribute, 0);
    glDisableVertexAttribArray(placeAttribute);
}

// The cores of every cube drawn, then their outlines: every cube as
// instances; or the cubes placed this frame, a batch a draw, and where asked,
// the sample of every cube over them as instances, which changes no pixel.
void drawSponge(WebRenderer& r, const SceneFrame& frame, DrawingPath path, bool withSample)
{
    const Matrix camera = cameraMatrix(frame.angles);
    const bool everyCube = path == DrawingPath::whole || !r.culled;
    const bool instancedWhole = everyCube && r.instanced;
    if (!instancedWhole)
        placeChosenCubes(r, frame, everyCube);
    const GLsizei sample =
        withSample && r.instanced && !everyCube ? GLsizei(sampleSize(r.corePlaces.size(), r.cubes.size())) : 0;
    for (const Pass pass : {Pass::cores, Pass::outlines}) {
        const bool cores = pass == Pass::cores;
        if (instancedWhole)
            drawInstancedPass(r, camera, pass, cores ? r.everyCore : r.everyOutline, GLsizei(r.cubes.size()));
        else
            drawPlacedPass(r, camera, pass);
        if (sample > 0)
            drawInstancedPass(r, camera, pass, cores ? r.sampleCore : r.sampleOutline, sample);
    }
    glDisableVertexAttribArray(normalAttribute);
    r.cubesDrawn = instancedWhole ? int(r.cubes.size()) : int(r.corePlaces.size()) + sample;
}

// The glyph program ready for strips whose stops, at `depth`, `projection`
// times each strip's own matrix takes to clip space; gives that matrix's uniform.
GLint startGlyphs(const WebRenderer& r, const Matrix& projection, float depth)
{
    glUseProgram(r.glyphProgram);
    glUniformMatrix4fv(r.glyph.projection, 1, GL_FALSE, projection.m);
    glUniform1f(r.glyph.depth, depth);
    useColour(r.glyph.colour, green);
    glBindBuffer(GL_ARRAY_BUFFER, r.glyphs);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    return r.glyph.cell;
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

// The questions to the GL, together, at the first frame: the first waits for
// the GL process, which has had the time since the renderer was made to link
// the programs, and the others find their answers at hand (what the browser
// knows of a program, its uniforms among it, comes with its link's result).
} // namespace

void askTheGL(WebRenderer& r)
{
    if (r.asked)
        return;
    reportFailedLink(r.spongeProgram);
    reportFailedLink(r.everyCubeProgram);
    reportFailedLink(r.glyphProgram);
    GLint depthBits = 0, subpixelBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_SUBPIXEL_BITS, &subpixelBits);
    // the sponge's program takes the scene's own projection and camera, as they are
    r.culled = cullingHolds({depthBits, subpixelBits, true});
    r.visibility = makeVisibility(r.cubes, depthBits, subpixelBits);
    const auto uniform = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
    const auto spongeUniforms = [&](GLuint program) {
        return WebRenderer::SpongeUniforms{uniform(program, "places"),  uniform(program, "projection"),
                                           uniform(program, "modelview"), uniform(program, "eye"),
                                           uniform(program, "outline"), uniform(program, "colour")};
    };
    r.sponge = spongeUniforms(r.spongeProgram);
    r.everyCubeSponge = spongeUniforms(r.everyCubeProgram);
    r.glyph = {uniform(r.glyphProgram, "projection"), uniform(r.glyphProgram, "cell"),
               uniform(r.glyphProgram, "depth"), uniform(r.glyphProgram, "colour")};
    // the one extension the page asks for, on this context: a context given back has none
    r.instanced = emscripten_webgl_enable_ANGLE_instanced_arrays(emscripten_webgl_get_current_context());
    if (r.instanced) {
        std::vector<CubePlace> cores, outlines;
        cores.reserve(r.cubes.size());
        outlines.reserve(r.cubes.size());
        for (const Cube& cube : r.cubes) {
            cores.push_back(corePlace(cube));
            outlines.push_back(outlinePlace(cube));
        }
        r.everyCore = filledBuffer(cores);
        r.everyOutline = filledBuffer(outlines);
        const std::vector<std::uint32_t> order = sampleOrder(r.cubes.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            cores[k] = corePlace(r.cubes[order[k]]);
            outlines[k] = outlinePlace(r.cubes[order[k]]);
        }
        r.sampleCore = filledBuffer(cores);
        r.sampleOutline = filledBuffer(outlines);
    }
    r.asked = true;
}

WebRenderer makeWebRenderer(const CubeList& cubes)
{
    WebRenderer r;
    const std::string batchSize = "#define CUBES_PER_DRAW " + std::to_string(cubesPerDraw) + "\n";
    r.spongeProgram = linkedProgram(batchSize + spongeVertexShader, {"corner", "normal", "slot"});
    r.everyCubeProgram = linkedProgram(std::string("#define EVERY_CUBE\n") + spongeVertexShader,
                                       {"corner", "normal", "place"});
    r.glyphProgram = linkedProgram(glyphVertexShader, {"stop"});
    r.cores = filledBuffer(coreBatch(cubesPerDraw));
    r.outlines = filledBuffer(outlineBatch(cubesPerDraw));
    r.glyphs = filledBuffer(glyphStops());
    r.cubes = cubes;
    r.corePlaces.reserve(cubes.size());
    r.outlinePlaces.reserve(cubes.size());
    return r;
}

void drawWebFrame(WebRenderer& renderer, const SceneFrame& frame, DrawingPath path, bool withSample)
{
    askTheGL(renderer);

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
    drawSponge(renderer, frame, path, withSample);

    // the text, with no depth test
    glDisable(GL_DEPTH_TEST);
    cutTo(frame.textBox);
    drawText(renderer, frame.text);

    // the readout, where asked for, in the band above the sponge
    cutTo(frame.readoutBox);
    drawReadout(renderer, frame.readout);
    glDisable(GL_SCISSOR_TEST);
}
