// The page in headless Chromium, on SwiftShader and on an infinitely fast GPU (ANGLE over Mesa's
// GALLIUM_NOOP): frames a second and the renderer's main thread a frame, each drawing of the sponge and the
// one the page chose, beside the page before it chose and before the culling; and Lighthouse's phone audit.
#include "bench/figures.h"
#include "bench/sections.h"

#include "harness/harness.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A browser's GL, as the web tests' driver names its launches of Chromium.
struct BrowserGl {
    const char* name;
    const char* engine;
};

constexpr BrowserGl browserGls[] = {
    {"SwiftShader", "chromium"},
    {"GALLIUM_NOOP", "chromium-noop"},
};

// A page measured: where its build is, what its address carries, and whether it chooses its drawing.
struct Page {
    const char* label;
    std::string folder;
    const char* parts;
    bool chooses;
};

// The older pages are built by scripts/bench.sh, with scripts/build-page-at.sh.
std::vector<Page> pages()
{
    const std::string today = SOURCE_FOLDER "/build-web";
    return {
        {"today, culled (#path=culled)", today, "#path=culled", false},
        {"today, every cube (#path=whole)", today, "#path=whole", false},
        {"today, as it chooses", today, "", true},
        {"before it chose, 4b3ae4e", SOURCE_FOLDER "/build-pages/4b3ae4e/source/build-web", "", false},
        {"before the culling, d5395cd", SOURCE_FOLDER "/build-pages/d5395cd/source/build-web", "", false},
    };
}

// The pages compared: today's as it chooses, against the page before it chose and before the culling.
constexpr std::size_t choosingPage = 2;
constexpr std::size_t beforeChoicePage = 3;
constexpr std::size_t beforeCullingPage = 4;

constexpr int runs = 3;
constexpr int settleFrames = 60;    // after the page's first frame: its code compiled, its choice made
constexpr int measuredSeconds = 5;
constexpr int audits = 2;
constexpr double driverPatience = 900.0; // reached only when something is wrong

// What the driver reported: one "kind text" line for each thing that happened.
using DriverReport = std::vector<std::pair<std::string, std::string>>;

std::string firstOf(const DriverReport& report, const std::string& kind)
{
    for (const auto& [k, text] : report)
        if (k == kind)
            return text;
    return "";
}

double numberOf(const DriverReport& report, const std::string& kind)
{
    return std::atof(firstOf(report, kind).c_str());
}

// Runs the web tests' driver through the steps in Chromium on that GL, silent, to its end.
DriverReport drive(const BrowserGl& gl, const std::vector<std::string>& steps, const std::string& scratch)
{
    Launch launch;
    launch.words = {"node", WEB_DRIVER, scratch, gl.engine};
    launch.words.insert(launch.words.end(), steps.begin(), steps.end());
    launch.output = scratch + "/driver.txt";
    launch.errors = launch.output;
    launch.environment = {{"PULSE_SERVER", "unix:/nonexistent/lattice_spin"}};
    const std::optional<Ending> ending = runToEnd(launch, driverPatience);
    DriverReport report;
    std::istringstream in(readFile(scratch + "/report.txt"));
    for (std::string line; std::getline(in, line);) {
        const std::size_t space = line.find(' ');
        report.emplace_back(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
    }
    if (!ending || !ending->exitedWith(0))
        std::printf("  the driver failed: %s\n", firstOf(report, "driver-error").c_str());
    return report;
}

// A server of each folder, on any free port, with the address it took.
struct Served {
    std::string folder;
    pid_t server = -1;
    std::string address;
};

// Nothing is served where the folder holds no build.
Served serve(const std::string& folder, const std::string& scratch, std::size_t number)
{
    Served served;
    served.folder = folder;
    if (readFile(folder + "/index.html").empty())
        return served;
    Launch launch;
    launch.words = {SERVE_WEB, folder, "0"};
    launch.output = scratch + "/server" + std::to_string(number) + ".txt";
    served.server = startChild(launch);
    waitUntil(
        [&] {
            const std::string said = readFile(launch.output);
            const std::size_t at = said.find("http://");
            if (at == std::string::npos || said.find('\n', at) == std::string::npos)
                return false;
            served.address = said.substr(at, said.find('\n', at) - at);
            return true;
        },
        patience);
    return served;
}

const Served* servedFrom(const std::vector<Served>& servers, const std::string& folder)
{
    for (const Served& served : servers)
        if (served.folder == folder)
            return &served;
    return nullptr;
}

std::string addressOf(const std::vector<Served>& servers, const std::string& folder)
{
    const Served* served = servedFrom(servers, folder);
    return served ? served->address : "";
}

struct Figures {
    std::vector<double> framesPerSecond, taskMs, scriptMs;
    int chosenCulled = 0, chosenWhole = 0;
    std::string told; // what the page said of its choice, the first time
};

void printPageFrames(const BrowserGl& gl, const std::vector<Served>& servers, const std::string& scratch)
{
    const std::vector<Page> measured = pages();
    std::vector<Figures> figures(measured.size());
    std::vector<double> ratios; // today's chosen frames a second over the page's before the culling, run by run
    std::string renderer;
    for (int run = 0; run < runs; ++run) {
        std::vector<double> thisRun(measured.size(), 0.0);
        for (std::size_t p = 0; p < measured.size(); ++p) {
            const Page& page = measured[p];
            const std::string address = addressOf(servers, page.folder);
            if (address.empty())
                continue;
            // the older pages tell neither their drawing nor their level
            std::vector<std::string> steps = {"open=" + address + page.parts,
                                              "frames=" + std::to_string(settleFrames),
                                              "measure=" + std::to_string(measuredSeconds)};
            if (page.chooses) {
                steps.insert(steps.begin() + 1, "path=chosen");
                steps.push_back("facts=measured");
            }
            const DriverReport report = drive(gl, steps, scratch);
            Figures& f = figures[p];
            thisRun[p] = numberOf(report, "measure.framesPerSecond");
            f.framesPerSecond.push_back(thisRun[p]);
            f.taskMs.push_back(numberOf(report, "measure.taskMsPerFrame"));
            f.scriptMs.push_back(numberOf(report, "measure.scriptMsPerFrame"));
            const std::string path = firstOf(report, "measured.path");
            f.chosenCulled += path == "culled";
            f.chosenWhole += path == "whole";
            if (f.told.empty())
                f.told = firstOf(report, "console-info");
            if (renderer.empty())
                renderer = firstOf(report, "measure.renderer");
        }
        if (thisRun[beforeCullingPage] > 0.0)
            ratios.push_back(thisRun[choosingPage] / thisRun[beforeCullingPage]);
    }
    std::printf("   %s: WebGL renderer %s\n", gl.name, renderer.c_str());
    printColumns();
    for (std::size_t p = 0; p < measured.size(); ++p) {
        const std::string label = std::string(gl.name) + ", " + measured[p].label;
        if (figures[p].framesPerSecond.empty()) {
            std::printf("  %s not measured: no build in %s\n", label.c_str(), measured[p].folder.c_str());
            continue;
        }
        printRow((label + ", frames a second").c_str(), spreadOf(figures[p].framesPerSecond), 1);
        printRow((label + ", main thread ms a frame").c_str(), spreadOf(figures[p].taskMs), 2);
        printRow((label + ",   of it script").c_str(), spreadOf(figures[p].scriptMs), 2);
    }
    printRow((std::string(gl.name) + ", as it chooses over d5395cd, frames a second").c_str(), spreadOf(ratios), 2);
    const Figures& chose = figures[choosingPage];
    std::printf("  %s: the page chose the culled sponge in %d runs and every cube in %d; it said:\n    %s\n",
                gl.name, chose.chosenCulled, chose.chosenWhole, chose.told.c_str());
}

void printAudits(const BrowserGl& gl, const std::vector<Served>& servers, const std::string& scratch)
{
    const std::vector<Page> measured = pages();
    const std::size_t audited[] = {choosingPage, beforeChoicePage};
    std::vector<double> blocking[2], score[2], firstPaint[2];
    for (int run = 0; run < audits; ++run)
        for (std::size_t a = 0; a < 2; ++a) {
            const std::string address = addressOf(servers, measured[audited[a]].folder);
            if (address.empty())
                continue;
            const DriverReport report = drive(gl, {"audit=phone," + address}, scratch);
            blocking[a].push_back(numberOf(report, "phone.total-blocking-time"));
            score[a].push_back(numberOf(report, "phone.performance"));
            firstPaint[a].push_back(numberOf(report, "phone.first-contentful-paint"));
        }
    for (std::size_t a = 0; a < 2; ++a) {
        const std::string label = std::string(gl.name) + ", " + measured[audited[a]].label;
        printRow((label + ", total blocking ms").c_str(), spreadOf(blocking[a]), 0);
        printRow((label + ", performance").c_str(), spreadOf(score[a]), 2);
        printRow((label + ", first contentful paint ms").c_str(), spreadOf(firstPaint[a]), 0);
    }
}

} // namespace

void printPage()
{
    std::printf("\n9. The page in headless Chromium at 800 x 600, level 3, on SwiftShader and on an infinitely fast\n"
                "   GPU (ANGLE over Mesa with GALLIUM_NOOP=1, which discards every drawing): frames a second, and\n"
                "   the milliseconds a frame that the renderer's main thread spends on tasks, as Chromium counts\n"
                "   them, over %d s after the page's first frame and %d more (and its choice, where it makes one);\n"
                "   each drawing asked for by the address, the page as it chooses, and beside them the page as\n"
                "   it was before it chose (4b3ae4e) and before the culling (d5395cd), taking turns; n: launches\n",
                measuredSeconds, settleFrames);
    std::fflush(stdout);
    const std::string scratch = makeScratchFolder();
    std::vector<Served> servers;
    for (const Page& page : pages())
        if (!servedFrom(servers, page.folder))
            servers.push_back(serve(page.folder, scratch, servers.size()));
    for (const BrowserGl& gl : browserGls)
        printPageFrames(gl, servers, scratch);
    std::printf("   Lighthouse's own preset, a phone's: a processor four times slower and a slow network, simulated;\n"
                "   the page today and before it chose, taking turns; n: audits\n");
    printColumns();
    for (const BrowserGl& gl : browserGls)
        printAudits(gl, servers, scratch);
    for (const Served& served : servers)
        if (served.server > 0)
            killAndReap(served.server);
    removeFolder(scratch);
}
