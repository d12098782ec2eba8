// ffmpeg as the recorder's encoder: its argument vector, and the child process fed raw frames on its standard input.
#pragma once

#include "record/options.h"

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// What ffmpeg is asked to make.
struct EncoderJob {
    OutputKind kind = OutputKind::mp4;
    std::string target;     // the output argument, from PendingOutput
    std::string inputRate;  // frames a second arriving on the pipe, such as "60" or "60/3"
    std::string seconds;    // the length, to cut the soundtrack to
    std::string soundtrack; // absolute path of anthem.ogg for an .mp4; empty for none
    int width = 0;          // the frames' size as they arrive
    int height = 0;
    bool halved = false;    // a .gif of no size asked for: half the frames' size
};

// The job for a recording: its kind, its rate (a .gif's thinned), its length,
// its size and, for an .mp4, the soundtrack's absolute path or empty for none.
EncoderJob encoderJob(const RecordOptions& options, const std::string& target, const std::string& soundtrack);

// RGB frames of the job's size, top row first, arrive on standard input; ffmpeg writes
// the target and overwrites it, and says nothing unless something goes wrong.
std::vector<std::string> ffmpegArguments(const EncoderJob& job);

// For a .gif: every how many frames one is kept, so that no more than 25 a
// second are shown. Delays below two hundredths of a second play slowly in browsers.
int gifFrameStep(int fps);

// The executable that a bare program name stands for along PATH; empty if there is none.
std::string findOnPath(const std::string& program);

struct Encoder {
    pid_t pid = -1;
    int input = -1; // the pipe to ffmpeg's standard input
};

// Starts `program` with `arguments` (argument 0 included), never through a
// shell. It dies with the recorder, whatever ends the recorder. False, with the reason, if it could not start.
bool startEncoder(const std::string& program, const std::vector<std::string>& arguments, Encoder& encoder,
                  std::string& error);

// Writes all the bytes; false once ffmpeg has stopped reading.
bool sendFrame(Encoder& encoder, const unsigned char* bytes, std::size_t size);

// Closes the pipe and waits for ffmpeg to finish the file. Empty if it
// succeeded, else how it ended, such as "exit status 1".
std::string finishEncoder(Encoder& encoder);

// Kills ffmpeg and reaps it, for a recording that is given up.
void stopEncoder(Encoder& encoder);
