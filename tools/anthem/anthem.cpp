// Composes the demo's looping soundtrack and writes it as Ogg Vorbis: anthem_tool OUTPUT.ogg
#include "tools/anthem/anthem.h"
#include "vorbis_file/vorbis_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace anthem;

// ---------------------------------------------------------------------------
// The tune

// One drum bar: a character per sixteenth, 'x' strikes, 'o' is an open hi-hat, '.' is silence.
struct Drums {
    const char* kick;
    const char* snare;
    const char* hat;
};

const Drums kIntroDrums = {"x...x...x...x...", "................", "..x...x...x...x."};
const Drums kGroove = {"x...x...x..xx...", "....x.......x...", "..x...x...x...o."};
const Drums kFill = {"x...x...x...x.x.", "....x.......xxxx", "..x...x...x....."};

// One bar of the piece. The chord is a root letter, maybe '#', then 'm' for
// minor; the arpeggio and the bass follow it. The lead has sixteen steps:
// a note name starts a note, '-' holds it on, '.' is silence.
struct Bar {
    const char* chord;
    const Drums* drums;
    const char* lead;
};

const Bar kSong[] = {
    // the groove comes in alone, and the lead climbs in at the end
    {"Am", &kIntroDrums, ".  .  .  .  .  .  .  .  .  .  .  .  .  .  .  . "},
    {"F",  &kIntroDrums, ".  .  .  .  .  .  .  .  .  .  .  .  .  .  .  . "},
    {"C",  &kGroove,     ".  .  .  .  .  .  .  .  .  .  .  .  .  .  .  . "},
    {"G",  &kFill,       ".  .  .  .  .  .  .  .  G4 -  A4 -  B4 -  D5 - "},
    // the tune
    {"Am", &kGroove,     "E5 -  -  A4 .  A4 C5 -  E5 -  D5 -  C5 -  B4 - "},
    {"F",  &kGroove,     "C5 -  -  -  A4 -  .  F4 A4 -  C5 -  F5 -  E5 - "},
    {"C",  &kGroove,     "E5 -  -  G5 -  -  E5 -  D5 -  C5 -  D5 -  E5 - "},
    {"G",  &kGroove,     "D5 -  -  -  B4 -  G4 -  .  .  B4 C5 D5 -  -  - "},
    {"Am", &kGroove,     "E5 -  -  A4 .  A4 C5 -  E5 -  D5 -  C5 -  B4 - "},
    {"F",  &kGroove,     "C5 -  -  -  A4 -  .  F4 A4 -  C5 -  F5 -  A5 - "},
    {"C",  &kGroove,     "G5 -  -  E5 -  -  C6 -  B5 -  G5 -  E5 -  G5 - "},
    {"G",  &kFill,       "A5 -  -  -  G5 -  -  -  D5 -  -  -  .  .  .  . "},
    // the lift, ending on E so the loop falls back home to A minor
    {"F",  &kGroove,     "A5 -  -  -  G5 -  F5 -  E5 -  F5 -  A5 -  -  - "},
    {"G",  &kGroove,     "G5 -  -  -  D5 -  -  B4 D5 -  G5 -  F5 -  D5 - "},
    {"Em", &kGroove,     "E5 -  -  G5 -  -  B5 -  -  -  A5 -  G5 -  E5 - "},
    {"Am", &kGroove,     "A5 -  -  -  E5 -  C5 -  A4 -  -  -  .  .  C5 D5 "},
    {"F",  &kGroove,     "F5 -  -  -  E5 -  F5 -  A5 -  -  -  C6 -  -  - "},
    {"G",  &kGroove,     "B5 -  -  -  A5 -  G5 -  D5 -  -  -  G5 -  B5 - "},
    {"Am", &kGroove,     "C6 -  -  -  B5 -  A5 -  E5 -  -  -  A5 -  C6 - "},
    {"E",  &kFill,       "B5 -  -  -  -  -  -  -  G#5 - E5 -  B4 -  D5 - "},
};
static_assert(std::size(kSong) == kBars, "the song table and the loop length disagree");

// ---------------------------------------------------------------------------
// Reading the tune

// A pitch as a MIDI note number: "A4" is 69, "C#5" is 73, "Bb3" is 58.
int parseNote(const std::string& name)
{
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G above C
    std::size_t at = 0;
    if (name.empty() || name[0] < 'A' || name[0] > 'G')
        throw std::invalid_argument("not a note: '" + name + "'");
    int semitone = kSemitones[name[at++] - 'A'];
    if (at < name.size() && (name[at] == '#' || name[at] == 'b'))
        semitone += name[at++] == '#' ? 1 : -1;
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8')
        throw std::invalid_argument("not a note: '" + name + "'");
    const int octave = name[at] - '0';
    return 12 * (octave + 1) + semitone;
}

struct Chord {
    int root; // semitones above C
    bool minor;
};

Chord parseChord(const std::string& name)
{
    // a chord name reads like a note without its octave, so borrow octave 0
    std::string root = name;
    const bool minor = !root.empty() && root.back() == 'm';
    if (minor)
        root.pop_back();
    return {parseNote(root + "0") - 12, minor};
}

// A lead note in sixteenths from the start of the piece.
struct Note {
    std::size_t step;
    std::size_t steps;
    int pitch;
};

// Every lead note of the piece, in order. A hold may run on over a bar line.
std::vector<Note> leadNotes()
{
    std::vector<Note> notes;
    bool sounding = false;
    for (std::size_t bar = 0; bar < kBars; ++bar) {
        std::istringstream row(kSong[bar].lead);
        std::size_t step = 0;
        for (std::string token; row >> token; ++step) {
            if (step == kStepsPerBar)
                throw std::invalid_argument("more than sixteen steps in bar " + std::to_string(bar + 1));
            if (token == ".") {
                sounding = false;
            } else if (token == "-") {
                if (!sounding)
                    throw std::invalid_argument("a hold with no note in bar " + std::to_string(bar + 1));
                ++notes.back().steps;
            } else {
                notes.push_back({bar * kStepsPerBar + step, 1, parseNote(token)});
                sounding = true;
            }
        }
        if (step != kStepsPerBar)
            throw std::invalid_argument("fewer than sixteen steps in bar " + std::to_string(bar + 1));
    }
    return notes;
}

// ---------------------------------------------------------------------------
// Sound

// The mix, one buffer per side, one bar longer than the loop so that what rings
// past the last bar line has somewhere to go before it is folded to the start.
struct Track {
    std::vector<float> left;
    std::vector<float> right;
};

struct Pan {
    double left;
    double right;
};

enum class Wave { Pulse, Triangle };

struct Envelope {
    double attack;  // seconds to full level; a few milliseconds keep onsets from clicking
    double decay;   // time constant of the fall from full level towards the sustain, seconds
    double sustain; // share of full level held while the note is down
    double release; // seconds from the note's end to silence
};

// How one part sounds.
struct Voice {
    Wave wave;
    double duty; // share of a pulse cycle spent high
    Envelope envelope;
    double gain;
    Pan pan;
};

// lead: a quarter-duty pulse a little left, with its echo a little right
const Voice kLead = {Wave::Pulse, 0.25, {0.004, 0.15, 0.6, 0.03}, 0.30, {1.0, 0.75}};
const Voice kEcho = {Wave::Pulse, 0.25, {0.004, 0.15, 0.6, 0.03}, 0.10, {0.4, 1.0}};
// arpeggio: a thin pulse, plucked every sixteenth, a little right
const Voice kArpeggio = {Wave::Pulse, 0.125, {0.002, 0.05, 0.25, 0.01}, 0.12, {0.7, 1.0}};
const Voice kBass = {Wave::Triangle, 0.0, {0.003, 0.3, 0.8, 0.015}, 0.38, {1.0, 1.0}};
// kick: a triangle whose pitch falls fast, and the tone under the snare's noise
const Voice kKick = {Wave::Triangle, 0.0, {0.001, 0.08, 0.0, 0.03}, 0.55, {1.0, 1.0}};
const Voice kSnareTone = {Wave::Triangle, 0.0, {0.001, 0.04, 0.0, 0.02}, 0.15, {1.0, 1.0}};

constexpr double kTwoPi = 6.283185307179586;
constexpr std::size_t kEchoDelaySteps = 3;
constexpr double kArpeggioTick = 0.02; // seconds on each chord tone: the fast chip arpeggio

double seconds(std::size_t frames)
{
    return double(frames) / kSampleRate;
}

std::size_t frames(double seconds)
{
    return std::size_t(std::lround(seconds * kSampleRate));
}

double noteHz(double pitch)
{
    return 440.0 * std::exp2((pitch - 69.0) / 12.0);
}

// Level t seconds into a note held down for `held` seconds: attack, decay to
// the sustain, then a straight release from wherever the level was.
double envelopeLevel(const Envelope& envelope, double t, double held)
{
    const double down = std::min(t, held);
    double level = envelope.sustain + (1.0 - envelope.sustain) * std::exp(-down / envelope.decay);
    if (down < envelope.attack)
        level *= down / envelope.attack;
    if (t > held)
        level *= std::max(0.0, 1.0 - (t - held) / envelope.release);
    return level;
}

// Softens a step that falls within one phase increment of the cycle's start,
// so high notes do not fold back into the audible band as hiss.
double polyBlep(double phase, double increment)
{
    if (phase < increment) {
        const double x = phase / increment;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - increment) {
        const double x = (phase - 1.0) / increment;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

// One sample of the voice's wave, with no offset from zero: a narrow pulse sits
// off centre, and taking its average away keeps note ends from thumping.
double waveSample(const Voice& voice, double phase, double increment)
{
    if (voice.wave == Wave::Triangle) // zero at phase 0, so the note starts from silence
        return 1.0 - 4.0 * std::abs(std::fmod(phase + 0.25, 1.0) - 0.5);
    double value = phase < voice.duty ? 1.0 : -1.0;
    value += polyBlep(phase, increment);
    value -= polyBlep(std::fmod(phase + 1.0 - voice.duty, 1.0), increment);
    return value - (2.0 * voice.duty - 1.0);
}

void addSample(Track& track, std::size_t frame, double value, Pan pan)
{
    track.left.at(frame) += float(value * pan.left);
    track.right.at(frame) += float(value * pan.right);
}

// One note of a voice from `start`, held for `held` frames and then released.
// The pitch may move while the note sounds: hzAt maps seconds into the note to Hz.
template <typename HzAt>
void addNote(Track& track, const Voice& voice, std::size_t start, std::size_t held, HzAt hzAt)
{
    const std::size_t length = held + frames(voice.envelope.release);
    double phase = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = seconds(i);
        const double increment = hzAt(t) / kSampleRate;
        const double level = voice.gain * envelopeLevel(voice.envelope, t, seconds(held));
        addSample(track, start + i, level * waveSample(voice, phase, increment), voice.pan);
        phase += increment;
        phase -= std::floor(phase);
    }
}

// The lead and its echo. Each note lets go early enough for its release to end
// where the next note starts, so the lead stays one voice, as on a chip.
void addLead(Track& track)
{
    for (const Note& note : leadNotes()) {
        const std::size_t start = note.step * kFramesPerStep;
        const std::size_t held = note.steps * kFramesPerStep - frames(kLead.envelope.release);
        // a slight vibrato, coming in once the note has settled
        const auto hzAt = [&note](double t) {
            const double depth = t < 0.15 ? 0.0 : 0.15; // semitones
            return noteHz(note.pitch + depth * std::sin(kTwoPi * 5.5 * t));
        };
        addNote(track, kLead, start, held, hzAt);
        addNote(track, kEcho, start + kEchoDelaySteps * kFramesPerStep, held, hzAt);
    }
}

// Root, third and fifth of the bar's chord from middle C up, one each arpeggio
// tick, started afresh every sixteenth.
void addArpeggio(Track& track)
{
    for (std::size_t bar = 0; bar < kBars; ++bar) {
        const Chord chord = parseChord(kSong[bar].chord);
        const int root = 60 + chord.root; // middle C and up
        const int tones[] = {root, root + (chord.minor ? 3 : 4), root + 7};
        const auto hzAt = [&tones](double t) { return noteHz(tones[std::size_t(t / kArpeggioTick) % 3]); };
        const std::size_t held = kFramesPerStep - frames(kArpeggio.envelope.release);
        for (std::size_t step = 0; step < kStepsPerBar; ++step)
            addNote(track, kArpeggio, (bar * kStepsPerBar + step) * kFramesPerStep, held, hzAt);
    }
}

// Eighths on the chord's root, jumping between two octaves.
void addBass(Track& track)
{
    for (std::size_t bar = 0; bar < kBars; ++bar) {
        const int root = 36 + parseChord(kSong[bar].chord).root; // the octave of C2
        for (std::size_t eighth = 0; eighth < kStepsPerBar / 2; ++eighth) {
            const double hz = noteHz(root + (eighth % 2 == 0 ? 0 : 12));
            const std::size_t start = (bar * kStepsPerBar + 2 * eighth) * kFramesPerStep;
            // short of a full eighth, for a bouncing line
            const std::size_t held = 3 * kFramesPerStep / 2;
            addNote(track, kBass, start, held, [hz](double) { return hz; });
        }
    }
}

// ---------------------------------------------------------------------------
// Drums

// The noise source: a 15-bit shift register with a fixed seed, the same hiss on every run.
struct Noise {
    std::uint16_t state = 1;
};

double nextNoise(Noise& noise)
{
    const int bit = (noise.state ^ (noise.state >> 1)) & 1;
    noise.state = std::uint16_t((noise.state >> 1) | (bit << 14));
    return (noise.state & 1) ? 1.0 : -1.0;
}

// A burst of noise that dies away with time constant `decay`. The register
// steps every `hold` frames: the slower it steps, the lower the hiss sits.
// Taking each value's difference from the last thins the hiss to a tick.
struct NoiseHit {
    std::size_t hold;
    double decay;
    double length; // seconds
    bool thin;
    double gain;
    Pan pan;
};

const NoiseHit kSnareNoise = {3, 0.07, 0.22, false, 0.22, {1.0, 1.0}};
const NoiseHit kClosedHat = {1, 0.015, 0.06, true, 0.10, {1.0, 0.7}};
const NoiseHit kOpenHat = {1, 0.08, 0.2, true, 0.09, {1.0, 0.7}};

void addNoiseHit(Track& track, const NoiseHit& hit, std::size_t start, Noise& noise)
{
    const std::size_t length = frames(hit.length);
    double value = 0.0;
    double previous = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        if (i % hit.hold == 0) {
            previous = value;
            value = nextNoise(noise);
        }
        const double t = seconds(i);
        // a millisecond's ramp in, and a fade over the last tenth so the burst ends at zero
        const double ramp = std::min({1.0, t / 0.001, (hit.length - t) / (0.1 * hit.length)});
        const double sample = hit.thin ? 0.5 * (value - previous) : value;
        addSample(track, start + i, hit.gain * ramp * std::exp(-t / hit.decay) * sample, hit.pan);
    }
}

void addKick(Track& track, std::size_t start)
{
    const std::size_t held = frames(0.2);
    // from about 160 Hz down to 50 Hz within a few tens of milliseconds
    addNote(track, kKick, start, held, [](double t) { return 50.0 + 110.0 * std::exp(-t / 0.03); });
}

void addSnare(Track& track, std::size_t start, Noise& noise)
{
    addNote(track, kSnareTone, start, frames(0.1), [](double) { return 190.0; });
    addNoiseHit(track, kSnareNoise, start, noise);
}

void checkDrumRow(const char* row)
{
    if (std::string(row).size() != kStepsPerBar)
        throw std::invalid_argument(std::string("a drum row is not sixteen steps: '") + row + "'");
}

void addDrums(Track& track, Noise& noise)
{
    for (std::size_t bar = 0; bar < kBars; ++bar) {
        const Drums& drums = *kSong[bar].drums;
        for (const char* row : {drums.kick, drums.snare, drums.hat})
            checkDrumRow(row);
        for (std::size_t step = 0; step < kStepsPerBar; ++step) {
            const std::size_t start = (bar * kStepsPerBar + step) * kFramesPerStep;
            if (drums.kick[step] == 'x')
                addKick(track, start);
            if (drums.snare[step] == 'x')
                addSnare(track, start, noise);
            if (drums.hat[step] == 'x')
                addNoiseHit(track, kClosedHat, start, noise);
            if (drums.hat[step] == 'o')
                addNoiseHit(track, kOpenHat, start, noise);
        }
    }
}

// ---------------------------------------------------------------------------
// The mix

// What rings past the last bar line carries on at the start, as it would if
// the piece went round again: the loop has no seam to hear.
void foldTail(Track& track)
{
    for (std::size_t i = kFrames; i < track.left.size(); ++i) {
        track.left[i - kFrames] += track.left[i];
        track.right[i - kFrames] += track.right[i];
    }
    track.left.resize(kFrames);
    track.right.resize(kFrames);
}

// Scales the mix so its loudest sample is at `peak`, leaving the codec's
// ringing room below full scale.
void normalise(Track& track, float peak)
{
    float loudest = 0.0f;
    for (const std::vector<float>* side : {&track.left, &track.right})
        for (float sample : *side)
            loudest = std::max(loudest, std::abs(sample));
    const float scale = peak / loudest;
    for (std::vector<float>* side : {&track.left, &track.right})
        for (float& sample : *side)
            sample *= scale;
}

Track mixAnthem()
{
    Track track{std::vector<float>(kFrames + kFramesPerBar), std::vector<float>(kFrames + kFramesPerBar)};
    Noise noise;
    addLead(track);
    addArpeggio(track);
    addBass(track);
    addDrums(track, noise);
    foldTail(track);
    normalise(track, 0.7f);
    return track;
}

// Reads the file back: a loop that decodes a frame short or long would stutter at the seam.
void checkDecodedLength(const char* path)
{
    const DecodedSound decoded = readOggVorbis(path);
    if (decoded.channels == 0)
        throw std::runtime_error(std::string(path) + " does not decode");
    const bool shaped = decoded.channels == kChannels && decoded.rate == kSampleRate;
    const std::size_t total = decoded.sides[0].size();
    if (!shaped || total != kFrames || decoded.reportedFrames != (long long)(kFrames))
        throw std::runtime_error(std::string(path) + " decodes to " + std::to_string(total) + " frames, not "
                                 + std::to_string(kFrames));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.ogg\n", argv[0]);
        return 2;
    }
    try {
        const Track anthem = mixAnthem();
        writeOggVorbis(argv[1], anthem.left, anthem.right);
        checkDecodedLength(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "anthem: %s\n", error.what());
        std::remove(argv[1]); // no half-made file for the build to take as done
        return 1;
    }
    return 0;
}
