// The recorder's command line: what to record and where to, checked before any frame is drawn.
#pragma once

#include "scene/cube.h"
#include "scene/pace.h"
#include "scene/picture.h"

#include <string>

// The result that the form of OUTPUT picks.
enum class OutputKind {
    mp4,         // H.264 in yuv420p with the soundtrack in AAC
    gif,         // small, looping, for a README
    pngSequence, // lossless frames numbered from 0, where the pattern holds %06d
};

struct RecordOptions {
    double seconds = 10.0; // length kept
    int fps = stepsPerSecond; // frames a second: the demo's own rate; the scroller keeps its pace whatever the rate
    double start = 0.0;    // seconds into the demo where the kept frames begin
    int level = demoLevel; // the sponge's, from lowestLevel to highestLevel
    // The frames' size, with the picture letterboxed into it as the desktop draws it there.
    int width = designWidth;
    int height = designHeight;
    bool sizeAsked = false; // a .gif of no size asked for is the design size halved
    std::string output;    // taken literally: no shell, no ffmpeg syntax
    OutputKind kind = OutputKind::mp4;
};

// A command line read: options to record with, a request for help, or what is wrong with it.
struct CommandLine {
    RecordOptions options;
    bool helpWanted = false;
    bool versionWanted = false;
    std::string error; // empty when the command line is good
};

CommandLine parseCommandLine(int argc, const char* const argv[]);

// Why frames of the size asked for are more than an offscreen context whose
// largest drawing is largestWidth × largestHeight can draw; empty if they are not.
std::string sizeBeyondContext(const RecordOptions& options, int largestWidth, int largestHeight);

std::string usageText();

// Frames drawn only to bring the scroller to its place, and frames kept after them.
long preRollFrames(const RecordOptions& options);
long keptFrames(const RecordOptions& options);
