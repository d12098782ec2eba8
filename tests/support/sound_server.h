// A sound server of the test's own: PulseAudio playing into a null sink, and a
// recording of that sink, so a test hears what a program plays on any audio library.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A private PulseAudio daemon with one null sink, "capture", reached only
// through the socket in `folder`; programs find it through PULSE_SERVER.
struct SoundServer {
    pid_t pid = -1;
    std::string folder;
    std::string address; // the value for PULSE_SERVER
};

// Starts a server in a folder of its own and waits until it answers; throws if it never does.
SoundServer startSoundServer();
void stopSoundServer(SoundServer& server);

// True while some program has a playback stream open on the server.
bool hasPlaybackStream(const SoundServer& server);

// Everything the sink plays from now on, as 16-bit stereo at 44.1 kHz, written
// to `path` as raw frames by parec. Returns once the recording runs; throws if it never does.
struct Recording {
    pid_t pid = -1;
    std::string path;
};

Recording startRecording(const SoundServer& server, const std::string& path);
void stopRecording(Recording& recording);

// The sides of the raw frames recorded so far, averaged: full scale at ±1;
// from frame `first` on, for a test that listens to a long recording's end.
std::vector<float> recordedMono(const Recording& recording, std::size_t first = 0);
std::size_t recordedFrames(const Recording& recording);

// What the sink played from its first sound on, `seconds` of it, and the two
// seconds before that sound: a piece may open with a rest. Waits up to
// `patience` for the first sound, and as long again and four times the length
// for the rest, since the sink plays in step with the wall clock on a busy
// machine too. Nothing if either never came.
std::optional<std::vector<float>> recordFromFirstSound(const Recording& recording, double seconds, double patience);
