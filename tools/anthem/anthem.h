// The soundtrack's shape in time, shared by the tool that writes anthem.ogg and its test.
#pragma once

#include "vorbis_file/vorbis_file.h"

#include <cstddef>

namespace anthem {

// composed in the shape the file holds
constexpr int kSampleRate = kOggVorbisRate;
constexpr int kChannels = kOggVorbisChannels;

// 150 beats a minute with four sixteenths to the beat: a sixteenth is exactly
// a tenth of a second, so every note and every bar starts on a whole frame.
constexpr std::size_t kFramesPerStep = 4410;
constexpr std::size_t kStepsPerBar = 16;
constexpr std::size_t kFramesPerBar = kFramesPerStep * kStepsPerBar;
constexpr std::size_t kBars = 20;

// The loop's length: a whole number of bars, and exactly what a decoder must give back.
constexpr std::size_t kFrames = kFramesPerBar * kBars;

} // namespace anthem
