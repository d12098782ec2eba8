// Sound as numbers, and finding one sound inside another: what tests that hear
// a program compare against the soundtrack.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

constexpr std::size_t kRate = 44100; // frames a second, in every file and in every recording

// One channel, the sides averaged, full scale at ±1.
using Samples = std::vector<float>;

std::size_t frames(double seconds);

// The sides of a decoded Ogg Vorbis file, averaged.
Samples decodeOgg(const std::string& path);

// `length` seconds of `from`, starting `start` seconds in.
Samples stretch(const Samples& from, double start, double length);

float peakOf(const Samples& signal);

// A second of sound whose every start is easy to find: a fifth of a second of
// 660 Hz at half scale with soft edges, then silence.
Samples toneBurst();

// Where each burst begins: the first sample past the threshold after at least
// half a second below it, or with nothing before it.
std::vector<std::size_t> burstOnsets(const Samples& signal, float threshold);

struct Match {
    double score = 0.0;  // normalised cross-correlation: 1 for the same shape at any level
    std::size_t lag = 0; // where in the signal the reference starts
};

// Where the first sample that is not silence stands, if any: a null sink
// plays exact zeros until something plays on it.
std::optional<std::size_t> firstSound(const Samples& signal);

// The anthem's opening as heard, a stretch at a time, and a stretch from
// twenty seconds in, which a short capture cannot hold. The piece's first bars
// repeat one beat, so a second of them matches as well a beat later: each
// stretch is looked for only near its place, were the piece to begin at the
// first sound and play on at its own rate. Says what it found on standard
// output. By default the first three seconds, half a second at a time, each
// within the hundredths of a second a busy player loses or adds, and too
// little for the repeat a beat (0.4 s) away.
struct Listening {
    double from = 0.0;   // seconds into the piece where the first stretch starts
    int stretches = 6;
    double length = 0.5; // seconds of each stretch
    double slack = 0.15; // seconds a stretch may sit from its place, either way
};
struct PlaceHeard {
    double score = 0.0;
    long offBy = 0; // frames from its place, later if positive
};
struct AnthemHeard {
    std::vector<PlaceHeard> stretches; // as many as listened for, or none if nothing was heard
    Match unplayed;
};
AnthemHeard hearAnthemOpening(const Samples& played, const Samples& anthem, const Listening& listening = {});

// The best place for `reference` in `signal`, over every start the signal has
// room for. A stretch of silence in the signal scores 0.
Match bestMatch(const Samples& signal, const Samples& reference);
