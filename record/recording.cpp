// The recording loop, frame by frame: draw, read back, hand over.
#include "record/recording.h"

#include "offscreen/offscreen_context.h"
#include "scene/steady_clock.h"
#include "scene/picture.h"

#include <cstring>

namespace {

bool isKept(const RecordOptions& options, long frame, long preRoll)
{
    if (frame < preRoll)
        return false;
    // Counted from the end of the pre-roll, so the first kept frame is always sent: with a step of
    // 2 and a pre-roll of 30, frames 30, 32 and 34 go out.
    return options.kind != OutputKind::gif || (frame - preRoll) % gifFrameStep(options.fps) == 0;
}

} // namespace

// Rows are taken as packed, three bytes a pixel: width 2 and 18 bytes make three rows of 6, and
// row 0 lands at byte 12. The width must be above 0, and the buffers must be two different ones,
// or rows would be overwritten before they are copied.
void turnRowsOver(const std::vector<unsigned char>& bottomFirst, int width, std::vector<unsigned char>& topFirst)
{
    const std::size_t row = 3 * std::size_t(width);
    const std::size_t rows = bottomFirst.size() / row;
    topFirst.resize(bottomFirst.size());
    for (std::size_t y = 0; y < rows; ++y)
        std::memcpy(&topFirst[(rows - 1 - y) * row], &bottomFirst[y * row], row);
}

RecordingEnd recordFrames(OffscreenDemo& demo, Encoder& encoder, const RecordOptions& options,
                          const volatile std::sig_atomic_t& stop, Progress* progress, FrameTimes* times)
{
    const long preRoll = preRollFrames(options);
    const long total = preRoll + keptFrames(options);
    std::vector<unsigned char> drawn;
    std::vector<unsigned char> frame;
    for (long k = 0; k < total; ++k) {
        if (stop)
            return RecordingEnd::stopped;

        double start = steadySeconds();
        drawRecordedFrame(demo, k, options.fps);
        const double drawing = millisecondsSince(start);

        if (isKept(options, k, preRoll)) {
            start = steadySeconds();
            readColourBuffer(drawn);
            turnRowsOver(drawn, demo.width, frame);
            const double readBack = millisecondsSince(start);

            start = steadySeconds();
            // A send that fails once the stop flag is up counts as a stop, not as a lost encoder.
            if (!sendFrame(encoder, frame.data(), frame.size()))
                return stop ? RecordingEnd::stopped : RecordingEnd::encoderGone;
            // Reached only after a successful send, so the three lists grow together.
            if (times) {
                times->drawing.push_back(drawing);
                times->readBack.push_back(readBack);
                times->handOver.push_back(millisecondsSince(start));
            }
        }
        // Pre-roll frames and those a .gif skips count as progress too.
        if (progress)
            showProgress(*progress, k + 1, total);
    }
    return RecordingEnd::allSent;
}
