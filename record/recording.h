// The recording loop: the demo's frames drawn in order, the kept ones read back and handed to ffmpeg.
#pragma once

#include "record/encoder.h"
#include "record/options.h"
#include "record/progress.h"
#include "record/frames.h"

#include <csignal>
#include <vector>

// Milliseconds each kept frame spent in each stage.
struct FrameTimes {
    std::vector<double> drawing;   // the frame function, to a finished frame
    std::vector<double> readBack;  // glReadPixels and turning the rows top row first
    std::vector<double> handOver;  // writing the frame into ffmpeg's pipe, waiting while it is full
};

enum class RecordingEnd {
    allSent,     // every kept frame went to ffmpeg
    stopped,     // the stop flag was raised
    encoderGone, // ffmpeg stopped reading
};

// A frame `width` pixels wide as read back, bottom row first as OpenGL counts rows,
// turned into the top-row-first order that video expects.
void turnRowsOver(const std::vector<unsigned char>& bottomFirst, int width, std::vector<unsigned char>& topFirst);

// Draws the pre-roll and then the kept frames of `options` from a freshly
// started scene and sends the kept ones (for a .gif, one in gifFrameStep) to
// the encoder, checking `stop` before every frame. `progress` and `times` may be null.
RecordingEnd recordFrames(OffscreenDemo& demo, Encoder& encoder, const RecordOptions& options,
                          const volatile std::sig_atomic_t& stop, Progress* progress, FrameTimes* times);
