// Where a recording is written while it runs, and how it becomes the result or leaves nothing behind.
#pragma once

#include "record/options.h"

#include <string>

// The result in the making: a hidden file or folder beside where the result goes.
struct PendingOutput {
    OutputKind kind = OutputKind::mp4;
    std::string folder;        // the result's folder, as given
    std::string name;          // the result's file name, or its %06d pattern
    std::string temporaryPath; // absolute: the video file, or the folder the frames go to
    std::string encoderTarget; // ffmpeg's output: "file:" and an absolute path, %06d standing for the number
};

// Makes the temporary file or folder beside the result, so that a folder that
// cannot be written is found before any frame is drawn. False, with the reason, if it cannot.
bool preparePendingOutput(const RecordOptions& options, PendingOutput& pending, std::string& error);

// Moves the finished recording into place: the video over any file of its
// name, or all `frames` PNG files, each over any file of its name. False, with
// the reason and nothing moved, if the frames are not all there or cannot move.
bool commitOutput(const PendingOutput& pending, long frames, std::string& error);

// Removes everything written so far.
void discardOutput(const PendingOutput& pending);

// A pattern's file name for one frame: its first %06d replaced by the number in six digits.
std::string frameFileName(const std::string& pattern, long number);
