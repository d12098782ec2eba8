// Recording speed: the recorder's own loop to mp4 and to PNG frames, split into drawing, read-back and encoding,
// with the culled sponge the recorder draws and with the single list in its place; and at a full-HD and a 4K size.
#include "bench/figures.h"
#include "bench/sections.h"

#include "record/encoder.h"
#include "record/output.h"
#include "record/recording.h"
#include "offscreen/offscreen_context.h"
#include "record/frames.h"
#include "fixed_function/sponge_list.h"

#include "harness/harness.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Two seconds of the demo from its first frame, at its own rate; three runs of
// each kind keep the whole benchmark within a few minutes.
constexpr double seconds = 2.0;
constexpr int fps = 60;
constexpr int runs = 3;

struct Kind {
    const char* name;
    OutputKind kind;
    const char* output; // inside a scratch folder
};

constexpr Kind kinds[] = {
    {"mp4", OutputKind::mp4, "bench.mp4"},
    {"png", OutputKind::pngSequence, "%06d.png"},
};

// The sponge each recording draws: the recorder's own, culled, or the single list as before.
struct Sponge {
    const char* name;
    bool singleList;
};

constexpr Sponge culled{"culled", false};
constexpr Sponge sponges[] = {{"single list", true}, culled};

// The sizes asked for most beside the picture's own, and the seconds recorded
// at them: a 4K frame holds 17 times the pixels of one at 800 x 600, and half
// a second keeps a run of it within a minute on a busy machine.
struct Size {
    const char* name;
    int width;
    int height;
};

constexpr Size largerSizes[] = {{"1920 x 1080", 1920, 1080}, {"3840 x 2160", 3840, 2160}};
constexpr double largerSeconds = 0.5;

// What a run records: how long, and at what size.
struct Run {
    double seconds;
    int width;
    int height;
};

constexpr Run designRun{seconds, designWidth, designHeight};

struct KindFigures {
    FrameTimes times;                  // every kept frame of every run
    std::vector<double> finishing;     // ms from the last frame sent until ffmpeg has closed the file
    std::vector<double> framesPerSecond;
    std::vector<double> ofRealTime;
    std::vector<double> encoderAlone;  // ffmpeg's own rate, fed frames from memory
};

RecordOptions optionsFor(const Kind& kind, const Run& run, const std::string& folder)
{
    RecordOptions options;
    options.seconds = run.seconds;
    options.fps = fps;
    options.kind = kind.kind;
    options.output = folder + "/" + kind.output;
    options.width = run.width;
    options.height = run.height;
    options.sizeAsked = run.width != designWidth || run.height != designHeight;
    return options;
}

// ffmpeg started as the recorder starts it, the soundtrack included for an mp4.
bool startEncoderFor(const RecordOptions& options, PendingOutput& pending, Encoder& encoder)
{
    std::string error;
    if (!preparePendingOutput(options, pending, error))
        return false;
    const std::string soundtrack = access(ANTHEM_OGG, R_OK) == 0 ? ANTHEM_OGG : "";
    const EncoderJob job = encoderJob(options, pending.encoderTarget, soundtrack);
    return startEncoder(findOnPath("ffmpeg"), ffmpegArguments(job), encoder, error);
}

// One whole recording through the recorder's loop, from a fresh scene.
bool recordOnce(const Kind& kind, const Sponge& sponge, const Run& run, KindFigures& figures)
{
    const std::string folder = makeScratchFolder();
    const RecordOptions options = optionsFor(kind, run, folder);
    PendingOutput pending;
    Encoder encoder;
    OffscreenDemo scene;
    const bool started = startEncoderFor(options, pending, encoder) &&
                         startOffscreenDemo(scene, sponge.singleList ? SpongePath::singleList : SpongePath::culled,
                                            demoLevel, run.width, run.height);
    bool done = false;
    if (started) {
        const volatile std::sig_atomic_t never = 0;
        const double start = steadySeconds();
        const RecordingEnd end = recordFrames(scene, encoder, options, never, nullptr, &figures.times);
        const double lastSent = steadySeconds();
        const std::string ending = finishEncoder(encoder);
        const double totalSeconds = millisecondsSince(start) / 1000.0;
        done = end == RecordingEnd::allSent && ending.empty();
        figures.finishing.push_back(millisecondsSince(lastSent));
        figures.framesPerSecond.push_back(double(keptFrames(options)) / totalSeconds);
        figures.ofRealTime.push_back(run.seconds / totalSeconds);
    }
    stopEncoder(encoder);
    removeFolder(folder);
    return done;
}

// The demo's frames of a run, top row first, as ffmpeg receives them.
std::vector<std::vector<unsigned char>> drawFramesToMemory()
{
    std::vector<std::vector<unsigned char>> frames;
    OffscreenDemo scene;
    if (!startOffscreenDemo(scene))
        return frames;
    std::vector<unsigned char> bottomFirst;
    for (long k = 0; k < long(seconds * fps); ++k) {
        drawRecordedFrame(scene, k, fps);
        readColourBuffer(bottomFirst);
        frames.emplace_back();
        turnRowsOver(bottomFirst, scene.width, frames.back());
    }
    return frames;
}

// ffmpeg's own rate: the same frames, fed as fast as it takes them, until it has closed the file.
void encodeFromMemory(const Kind& kind, const std::vector<std::vector<unsigned char>>& frames, KindFigures& figures)
{
    const std::string folder = makeScratchFolder();
    const RecordOptions options = optionsFor(kind, designRun, folder);
    PendingOutput pending;
    Encoder encoder;
    if (startEncoderFor(options, pending, encoder)) {
        const double start = steadySeconds();
        bool sent = true;
        for (const std::vector<unsigned char>& frame : frames)
            sent = sent && sendFrame(encoder, frame.data(), frame.size());
        if (finishEncoder(encoder).empty() && sent)
            figures.encoderAlone.push_back(double(frames.size()) / (millisecondsSince(start) / 1000.0));
    }
    stopEncoder(encoder);
    removeFolder(folder);
}

void printKind(const std::string& name, const KindFigures& figures)
{
    printRow((name + ": drawing (frame function, glFinish), ms").c_str(), spreadOf(figures.times.drawing), 2);
    printRow((name + ": read-back (glReadPixels, rows turned), ms").c_str(), spreadOf(figures.times.readBack), 2);
    printRow((name + ": encoding, waits on ffmpeg's full pipe, ms").c_str(), spreadOf(figures.times.handOver), 2);
    printRow((name + ": encoding, ffmpeg closing the file, ms a run").c_str(), spreadOf(figures.finishing), 1);
    if (!figures.encoderAlone.empty())
        printRow((name + ": encoding, ffmpeg alone from memory, frames/s").c_str(), spreadOf(figures.encoderAlone), 1);
    printRow((name + ": whole recording, frames/s").c_str(), spreadOf(figures.framesPerSecond), 1);
    printRow((name + ": whole recording, multiple of real time").c_str(), spreadOf(figures.ofRealTime), 3);
}

// The recorder's own culled sponge at the larger sizes, each kind in turn.
void printLargerSizes()
{
    std::printf("   At larger sizes, the recorder's culled sponge, %.1f s (%d frames) a run; x264 holds most of\n"
                "   so short a run's encoding until it closes the file:\n",
                largerSeconds, int(largerSeconds * fps));
    for (const Size& size : largerSizes) {
        const Run run{largerSeconds, size.width, size.height};
        for (const Kind& kind : kinds) {
            KindFigures figures;
            for (int r = 0; r < runs; ++r)
                if (!recordOnce(kind, culled, run, figures))
                    std::printf("  %s at %s: a recording failed\n", kind.name, size.name);
            printKind(std::string(kind.name) + " at " + size.name, figures);
        }
    }
}

} // namespace

void printRecordingSpeed()
{
    std::printf("\n5. Recording speed: the recorder's loop, %.0f s of the demo from its first frame at %d fps\n"
                "   (%d frames, 800 x 600) a run; ffmpeg encodes in a process of its own alongside, so the\n"
                "   stages overlap: the recorder waits on encoding only when ffmpeg's pipe is full and\n"
                "   while ffmpeg closes the file. n: frames of all runs for ms a frame, else runs\n",
                seconds, fps, int(seconds * fps));
    if (findOnPath("ffmpeg").empty()) {
        std::printf("  no ffmpeg (apt-get install ffmpeg)\n");
        return;
    }
    const std::vector<std::vector<unsigned char>> frames = drawFramesToMemory();
    if (frames.empty()) {
        std::printf("  no offscreen OpenGL context\n");
        return;
    }
    printColumns();
    for (const Kind& kind : kinds) {
        KindFigures figures[std::size(sponges)];
        // the two sponges take turns, so that a slow spell of the machine falls on both
        for (int run = 0; run < runs; ++run)
            for (std::size_t s = 0; s < std::size(sponges); ++s)
                if (!recordOnce(kind, sponges[s], designRun, figures[s]))
                    std::printf("  %s: a recording failed\n", kind.name);
        // ffmpeg's own rate does not depend on the sponge
        for (int run = 0; run < runs; ++run)
            encodeFromMemory(kind, frames, figures[0]);
        for (std::size_t s = 0; s < std::size(sponges); ++s)
            printKind(std::string(kind.name) + ", " + sponges[s].name, figures[s]);
    }
    printLargerSizes();
}
