// Draws Lattice_Spin's icon with the demo's own hidden-line renderer: the sponge seen from outside,
// as a PNG of each size, a Windows .ico of them all, an SVG of the lines that show, and the page's
// icons for an app list or a home screen, plain and maskable.
//     icon_tool FOLDER
#include "fixed_function/sponge_list.h"
#include "offscreen/offscreen_demo.h"
#include "scene/unit_cube.h"
#include "tools/icon/icon_files.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One of the icon's sizes: how finely the sponge is cut, and how wide its
// lines are in the icon's pixels. Up to 64 pixels a level-1 sponge, whose
// cubes stay several pixels wide; above, a level-2 one, as in the demo's close view.
struct IconSize {
    int pixels;
    int level;
    float lineWidth;
};

constexpr IconSize iconSizes[] = {
    {16, 1, 1.0f}, {24, 1, 1.0f}, {32, 1, 1.25f}, {48, 1, 1.5f},
    {64, 1, 1.75f}, {128, 2, 1.5f}, {256, 2, 2.0f},
};

// The page's icons, the sizes a browser asks a web app for.
constexpr IconSize pageIconSizes[] = {{192, 2, 1.75f}, {512, 2, 4.0f}};

// How the sponge sits in the icon's square.
enum class IconFit {
    // its bounds fill `filled` of the square, on clear
    plain,
    // whole within the middle circle, four fifths of the square across, that
    // every launcher's mask keeps, on opaque black: a launcher may cut the
    // square to a circle, a squircle or a teardrop
    maskable,
};

// The SVG is measured in the pixels of a drawing of this size, the largest
// square the offscreen context holds a round number of: its lines are those
// of the largest PNG, twice as wide.
constexpr int svgPixels = 512;
constexpr float svgLineWidth = 4.0f;

// The view: the sponge of edge 1 turned to show its top, front and right
// faces, seen from near enough that the holes' inner walls show as depth;
// it fills this much of the icon.
constexpr double eyeDistance = 2.4;
constexpr double lensDegrees = 45.0;
constexpr float tiltDegrees = 22.0f;
constexpr float turnDegrees = -32.0f;
constexpr double filled = 0.94;
constexpr double maskableRadius = 0.8; // in the square's own -1 to 1

// The offscreen context holds a square of this many pixels; a larger drawing
// is made in tiles of it.
constexpr int contextSquare = 600;

// The matrices GL holds, and a point's place in the window: x and y in
// pixels, z the depth the rasteriser would give it.
struct GluView {
    std::array<GLdouble, 16> modelview;
    std::array<GLdouble, 16> projection;
    std::array<GLint, 4> viewport;
};

GluView currentGluView()
{
    GluView view;
    glGetDoublev(GL_MODELVIEW_MATRIX, view.modelview.data());
    glGetDoublev(GL_PROJECTION_MATRIX, view.projection.data());
    glGetIntegerv(GL_VIEWPORT, view.viewport.data());
    return view;
}

std::array<double, 3> project(const GluView& view, double x, double y, double z)
{
    std::array<double, 3> window{};
    gluProject(x, y, z, view.modelview.data(), view.projection.data(), view.viewport.data(), &window[0],
               &window[1], &window[2]);
    return window;
}

// One of `count` × `count` equal tiles of a drawing, `column` from the left
// and `row` from the bottom; a drawing in one piece is the one tile of one.
struct Tile {
    int count = 1;
    int column = 0;
    int row = 0;
};

// The icon's camera on a square drawing of `pixels`, or on one tile of it:
// the lens, moved and scaled so that the sponge stands centred and fits the
// square as `fit` says.
void setIconView(int pixels, IconFit fit, const Tile& tile = {})
{
    glViewport(0, 0, pixels, pixels);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.0, 0.0, -eyeDistance);
    glRotatef(tiltDegrees, 1.0f, 0.0f, 0.0f);
    glRotatef(turnDegrees, 0.0f, 1.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(lensDegrees, 1.0, eyeDistance - 1.0, eyeDistance + 1.0);

    // the outer cube's corners, in the square's own -1 to 1
    std::array<std::array<double, 2>, 8> corners;
    double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
    const GluView view = currentGluView();
    for (int corner = 0; corner < 8; ++corner) {
        const auto at = project(view, corner & 1 ? 0.5 : -0.5, corner & 2 ? 0.5 : -0.5, corner & 4 ? 0.5 : -0.5);
        for (int axis = 0; axis < 2; ++axis) {
            corners[corner][axis] = 2.0 * at[axis] / pixels - 1.0;
            low[axis] = std::min(low[axis], corners[corner][axis]);
            high[axis] = std::max(high[axis], corners[corner][axis]);
        }
    }
    const double centre[2] = {(low[0] + high[0]) / 2.0, (low[1] + high[1]) / 2.0};
    double farthest = 0.0;
    for (const auto& corner : corners)
        farthest = std::max(farthest, std::hypot(corner[0] - centre[0], corner[1] - centre[1]));
    const double scale = fit == IconFit::maskable ? maskableRadius / farthest
                                                  : 2.0 * filled / std::max(high[0] - low[0], high[1] - low[1]);

    // a tile's part of the square, stretched over the tile's own viewport
    glViewport(0, 0, pixels / tile.count, pixels / tile.count);
    glLoadIdentity();
    glTranslated(tile.count - 1 - 2 * tile.column, tile.count - 1 - 2 * tile.row, 0.0);
    glScaled(tile.count, tile.count, 1.0);
    glScaled(scale, scale, 1.0);
    glTranslated(-centre[0], -centre[1], 0.0);
    gluPerspective(lensDegrees, 1.0, eyeDistance - 1.0, eyeDistance + 1.0);
    glMatrixMode(GL_MODELVIEW);
}

// The drawing's pixels, RGB, bottom row first.
std::vector<unsigned char> readSquare(int pixels)
{
    std::vector<unsigned char> rgb(std::size_t(pixels) * pixels * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels, pixels, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// The sponge's two passes on a square drawing of `pixels`, RGB, bottom row
// first, drawn in as many tiles as the context needs: in white when
// `allWhite`, which tells which samples the sponge covers, otherwise as the
// demo draws them, black cores then green outlines. Each tile draws only the
// cubes that can show in it, as the demo does, each from the unit cube's list.
std::vector<unsigned char> drawSquare(const CubeList& cubes, int pixels, IconFit fit, float lineWidth, bool allWhite)
{
    constexpr SpongeColours demoColours{black, green}, white{{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    Tile tile;
    tile.count = (pixels + contextSquare - 1) / contextSquare;
    const int side = pixels / tile.count;
    std::vector<unsigned char> square(std::size_t(pixels) * pixels * 3);
    // the demo's culled drawing: its choice of cubes, and its unit cube's list
    SpongeDrawing drawing = makeSpongeDrawing(cubes, SpongePath::culled);
    glLineWidth(lineWidth);
    for (tile.row = 0; tile.row < tile.count; ++tile.row)
        for (tile.column = 0; tile.column < tile.count; ++tile.column) {
            setIconView(pixels, fit, tile);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawSponge(drawing, currentGlView(), {0, 0, side, side}, allWhite ? white : demoColours);
            const std::vector<unsigned char> drawn = readSquare(side);
            for (int y = 0; y < side; ++y)
                std::copy_n(&drawn[3 * std::size_t(y) * side], 3 * side,
                            &square[3 * (std::size_t(tile.row * side + y) * pixels + std::size_t(tile.column) * side)]);
        }
    glLineWidth(1.0f);
    return square;
}

// The sponge as the demo draws it, black cores then green outlines, at
// `supersampling` times the icon's size with lines as much wider, then each
// block of pixels averaged into one: the lines keep their width and lose
// their stairs. Where no cube is, a plain icon is clear and a maskable one
// black.
IconImage drawIcon(const IconSize& size, IconFit fit)
{
    // twice over at the least, in tiles where the context is too small for that
    const int supersampling = std::min(8, std::max(2, contextSquare / size.pixels));
    const int pixels = size.pixels * supersampling;
    const CubeList cubes = spongeOfLevel(size.level);
    const float lineWidth = size.lineWidth * float(supersampling);
    const std::vector<unsigned char> covered = drawSquare(cubes, pixels, fit, lineWidth, true);
    const std::vector<unsigned char> drawn = drawSquare(cubes, pixels, fit, lineWidth, false);

    IconImage icon;
    icon.width = icon.height = size.pixels;
    icon.rgba.resize(std::size_t(size.pixels) * size.pixels * 4);
    const int samples = supersampling * supersampling;
    for (int row = 0; row < size.pixels; ++row)
        for (int column = 0; column < size.pixels; ++column) {
            // the colours of the covered samples alone, so a clear one adds no black
            int sum[3] = {0, 0, 0};
            int cover = 0;
            for (int dy = 0; dy < supersampling; ++dy)
                for (int dx = 0; dx < supersampling; ++dx) {
                    const std::size_t at = 3 * (std::size_t(row * supersampling + dy) * pixels +
                                                std::size_t(column * supersampling + dx));
                    if (covered[at] == 0)
                        continue;
                    ++cover;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += drawn[at + c];
                }
            // GL's rows run from the bottom, a PNG's from the top
            unsigned char* out = &icon.rgba[4 * (std::size_t(size.pixels - 1 - row) * size.pixels + column)];
            if (fit == IconFit::maskable) {
                // on black, every sample counts
                for (int c = 0; c < 3; ++c)
                    out[c] = (unsigned char)((sum[c] + samples / 2) / samples);
                out[3] = 255;
                continue;
            }
            for (int c = 0; c < 3; ++c)
                out[c] = cover > 0 ? (unsigned char)((sum[c] + cover / 2) / cover) : 0;
            out[3] = (unsigned char)((255 * cover + samples / 2) / samples);
        }
    return icon;
}

// An outline's edge as its two ends in the sponge's space, and the same edge
// from either end or either of the two faces that share it as one key.
using Point = std::array<float, 3>;
using Edge = std::array<Point, 2>;

std::array<long, 6> edgeKey(const Edge& edge)
{
    std::array<long, 6> key{};
    for (int end = 0; end < 2; ++end)
        for (int axis = 0; axis < 3; ++axis)
            key[3 * end + axis] = std::lround(edge[end][axis] * 1e5);
    if (std::lexicographical_compare(key.begin() + 3, key.end(), key.begin(), key.begin() + 3))
        std::rotate(key.begin(), key.begin() + 3, key.end());
    return key;
}

Point corner(const Cube& cube, int vertex, double scale)
{
    const float s = float(cube.size * scale);
    return {cube.x + s * unitCubeVertices[vertex][0], cube.y + s * unitCubeVertices[vertex][1],
            cube.z + s * unitCubeVertices[vertex][2]};
}

// The edges of every face that GL would keep with back faces culled: those
// whose corners run counter-clockwise in the window.
std::vector<Edge> edgesOfFacesTurnedToTheEye(const CubeList& cubes, const GluView& view)
{
    std::map<std::array<long, 6>, Edge> edges;
    for (const Cube& cube : cubes)
        for (int face = 0; face < 6; ++face) {
            std::array<Point, 4> corners;
            std::array<std::array<double, 3>, 4> onScreen;
            for (int k = 0; k < 4; ++k) {
                corners[k] = corner(cube, 4 * face + k, 1.0);
                onScreen[k] = project(view, corners[k][0], corners[k][1], corners[k][2]);
            }
            double twiceArea = 0.0;
            for (int k = 0; k < 4; ++k) {
                const auto& a = onScreen[k];
                const auto& b = onScreen[(k + 1) % 4];
                twiceArea += a[0] * b[1] - b[0] * a[1];
            }
            if (twiceArea <= 0.0)
                continue;
            for (int k = 0; k < 4; ++k) {
                const Edge edge = {corners[k], corners[(k + 1) % 4]};
                edges.emplace(edgeKey(edge), edge);
            }
        }
    std::vector<Edge> list;
    for (const auto& entry : edges)
        list.push_back(entry.second);
    return list;
}

// A number in the SVG, to a tenth of a pixel.
std::string svgNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string number = text;
    if (number.size() > 2 && number.compare(number.size() - 2, 2, ".0") == 0)
        number.resize(number.size() - 2);
    return number == "-0" ? "0" : number;
}

std::string svgPoint(const std::array<double, 3>& window)
{
    return svgNumber(window[0]) + " " + svgNumber(svgPixels - window[1]);
}

// The points of a convex hull around `points`, counter-clockwise in the window.
std::vector<std::array<double, 3>> convexHull(std::vector<std::array<double, 3>> points)
{
    std::sort(points.begin(), points.end());
    auto turn = [](const std::array<double, 3>& o, const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    };
    std::vector<std::array<double, 3>> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// The icon as vectors, from the same cubes and view as the largest PNG: each
// core that owns a pixel, read off a drawing of the cores in a colour of each
// cube's own, as the outline of its shape in black; then each outline edge of
// a face turned to the eye, tested every half pixel along its way against the
// cores' depth, as the green strokes of the runs that lie in front. That is
// the demo's hidden-line rule, with the cores' depth buffer as the judge.
std::string drawSvg(int level)
{
    const CubeList cubes = spongeOfLevel(level);
    setIconView(svgPixels, IconFit::plain);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    startCores();
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        // cube i in red and green of i + 1, so that 0 is no cube
        glColor3ub(GLubyte((i + 1) & 0xFF), GLubyte((i + 1) >> 8), 0);
        glPushMatrix();
        glTranslatef(cubes[i].x, cubes[i].y, cubes[i].z);
        const float s = float(cubes[i].size * coreScale);
        glScalef(s, s, s);
        drawUnitCube();
        glPopMatrix();
    }
    const std::size_t count = std::size_t(svgPixels) * svgPixels;
    std::vector<unsigned char> owners(count * 3);
    std::vector<float> depth(count);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, svgPixels, svgPixels, GL_RGB, GL_UNSIGNED_BYTE, owners.data());
    glReadPixels(0, 0, svgPixels, svgPixels, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    std::vector<char> owns(cubes.size() + 1, 0);
    for (std::size_t p = 0; p < count; ++p)
        owns[owners[3 * p] | (owners[3 * p + 1] << 8)] = 1;

    const GluView view = currentGluView();
    std::ostringstream cores;
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        if (!owns[i + 1])
            continue;
        std::vector<std::array<double, 3>> corners;
        for (int vertex = 0; vertex < 24; ++vertex) {
            const Point at = corner(cubes[i], vertex, coreScale);
            corners.push_back(project(view, at[0], at[1], at[2]));
        }
        const auto hull = convexHull(corners);
        cores << "M" << svgPoint(hull[0]);
        for (std::size_t k = 1; k < hull.size(); ++k)
            cores << "L" << svgPoint(hull[k]);
        cores << "Z";
    }

    std::ostringstream lines;
    for (const Edge& edge : edgesOfFacesTurnedToTheEye(cubes, view)) {
        const auto from = project(view, edge[0][0], edge[0][1], edge[0][2]);
        const auto to = project(view, edge[1][0], edge[1][1], edge[1][2]);
        // depth runs straight in the window, as the rasteriser interpolates it
        const int steps = std::max(1, int(std::ceil(2.0 * std::hypot(to[0] - from[0], to[1] - from[1]))));
        auto along = [&](int step) {
            const double t = double(step) / steps;
            return std::array<double, 3>{from[0] + t * (to[0] - from[0]), from[1] + t * (to[1] - from[1]),
                                         from[2] + t * (to[2] - from[2])};
        };
        auto shows = [&](const std::array<double, 3>& at) {
            const int x = std::clamp(int(at[0]), 0, svgPixels - 1);
            const int y = std::clamp(int(at[1]), 0, svgPixels - 1);
            return at[2] < depth[std::size_t(y) * svgPixels + x];
        };
        int runStart = -1;
        for (int step = 0; step <= steps + 1; ++step) {
            const bool visible = step <= steps && shows(along(step));
            if (visible && runStart < 0)
                runStart = step;
            if (!visible && runStart >= 0) {
                if (step - 1 > runStart)
                    lines << "M" << svgPoint(along(runStart)) << "L" << svgPoint(along(step - 1));
                runStart = -1;
            }
        }
    }

    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Lattice_Spin's icon: the demo's sponge in its green hidden lines, written by tools/icon. -->\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 " << svgPixels
        << " " << svgPixels << "\">\n"
        << "<path fill=\"#000\" d=\"" << cores.str() << "\"/>\n"
        << "<path fill=\"none\" stroke=\"#0f0\" stroke-width=\"" << svgNumber(svgLineWidth)
        << "\" stroke-linecap=\"square\" d=\"" << lines.str() << "\"/>\n"
        << "</svg>\n";
    return svg.str();
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    return bool(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: icon_tool FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    if (!startOffscreenScene()) {
        std::cerr << "icon_tool: no offscreen OpenGL context\n";
        return 1;
    }
    std::vector<std::string> pngs;
    bool written = true;
    for (const IconSize& size : iconSizes) {
        pngs.push_back(pngBytes(drawIcon(size, IconFit::plain)));
        written &= writeBytes(folder + "/lattice-spin-" + std::to_string(size.pixels) + ".png", pngs.back());
    }
    written &= writeBytes(folder + "/lattice-spin.ico", icoBytes(pngs));
    written &= writeBytes(folder + "/lattice-spin.svg", drawSvg(iconSizes[std::size(iconSizes) - 1].level));
    for (const IconSize& size : pageIconSizes) {
        const std::string pixels = std::to_string(size.pixels);
        written &= writeBytes(folder + "/lattice-spin-" + pixels + ".png", pngBytes(drawIcon(size, IconFit::plain)));
        written &= writeBytes(folder + "/lattice-spin-maskable-" + pixels + ".png",
                              pngBytes(drawIcon(size, IconFit::maskable)));
    }
    if (!written) {
        std::cerr << "icon_tool: could not write the icons into " << folder << "\n";
        return 1;
    }
    return 0;
}
