// Ogg Vorbis files of the project's own sound: written frame-exact, read back in floats.
#pragma once

#include <string>
#include <vector>

// The one shape of the project's own sound: 44.1 kHz stereo.
constexpr int kOggVorbisRate = 44100;
constexpr int kOggVorbisChannels = 2;

// Writes a file of that shape holding exactly these frames: the last page marks the
// end, so a decoder gives back no more and no fewer. The same sound gives the
// same bytes. Throws std::runtime_error when the file cannot be written.
void writeOggVorbis(const std::string& path, const std::vector<float>& left, const std::vector<float>& right);

// What libvorbisfile makes of a file, in floats so that nothing is clamped on
// the way: an overshoot past full scale stays visible.
struct DecodedSound {
    int channels = 0; // 0 when the file does not decode
    long rate = 0;
    long long reportedFrames = -1; // from the stream's last granule position
    std::vector<std::vector<float>> sides;
};

DecodedSound readOggVorbis(const std::string& path);
