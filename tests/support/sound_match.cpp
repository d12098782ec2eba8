// Sound as numbers: decoding, cutting, and finding one sound inside another by cross-correlation.
#include "tests/support/sound_match.h"

#include "vorbis_file/vorbis_file.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <iomanip>
#include <iostream>
#include <optional>

namespace {

using Spectrum = std::vector<std::complex<double>>;

// In place, iterative radix 2; the size is a power of two.
void fourier(Spectrum& a, bool inverse)
{
    const std::size_t n = a.size();
    // Puts the values in bit-reversed order, which the in-place passes below need. `j` counts
    // along with `i` but carries from the top bit down: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6.
    // Swapping only when i < j moves each pair once; without that test the second visit would undo
    // the first.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    const double pi = std::acos(-1.0);
    // Each pass joins neighbouring transforms of half the length into one of `length`, so the
    // shorter ones must be finished first. The sign of the angle is all that tells the inverse
    // from the forward pass.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = 2.0 * pi / double(length) * (inverse ? 1.0 : -1.0);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> turn(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = a[start + k];
                const std::complex<double> odd = a[start + k + length / 2] * turn;
                a[start + k] = even + odd;
                a[start + k + length / 2] = even - odd;
                turn *= step;
            }
        }
    }
    // Neither direction scales in the passes, so the inverse divides by n here to make a round
    // trip give back the input.
    if (inverse)
        for (auto& value : a)
            value /= double(n);
}

} // namespace

std::size_t frames(double seconds)
{
    return std::size_t(std::lround(seconds * double(kRate)));
}

Samples decodeOgg(const std::string& path)
{
    const DecodedSound decoded = readOggVorbis(path);
    // A file that gives no channels yields an empty result, and the loops below then never divide
    // by zero.
    Samples mono(decoded.channels > 0 ? decoded.sides[0].size() : 0, 0.0f);
    for (const std::vector<float>& side : decoded.sides)
        for (std::size_t i = 0; i < mono.size(); ++i)
            mono[i] += side[i] / float(decoded.channels);
    return mono;
}

// The score is the correlation divided by the root of both energies, so loudness does not matter:
// a copy at half the volume still scores about 1. An empty reference, or one longer than the
// signal, gives a default Match.
Match bestMatch(const Samples& signal, const Samples& reference)
{
    Match best;
    const std::size_t n = reference.size();
    if (n == 0 || signal.size() < n)
        return best;
    // The correlation is circular, but only lags with lag + n within the signal are read, so
    // nothing wraps round and no further padding is needed: 5 samples against 2 use size 8 and
    // lags 0 to 3.
    std::size_t size = 1;
    while (size < signal.size())
        size <<= 1;
    Spectrum s(size), r(size);
    std::copy(signal.begin(), signal.end(), s.begin());
    std::copy(reference.begin(), reference.end(), r.begin());
    fourier(s, false);
    fourier(r, false);
    // Multiplying by the conjugate gives correlation, not convolution: after the inverse, s[lag]
    // is the sum of signal[lag + i] * reference[i].
    for (std::size_t i = 0; i < size; ++i)
        s[i] *= std::conj(r[i]);
    fourier(s, true);

    double referenceEnergy = 0.0;
    for (float v : reference)
        referenceEnergy += double(v) * double(v);
    // Running sums of squares give the energy of the stretch at any lag by one subtraction.
    std::vector<double> energyBefore(signal.size() + 1, 0.0);
    for (std::size_t i = 0; i < signal.size(); ++i)
        energyBefore[i + 1] = energyBefore[i] + double(signal[i]) * double(signal[i]);
    // below one least significant bit of 16-bit audio on every sample, a stretch is silence
    const double quiet = double(n) / (32768.0 * 32768.0);
    for (std::size_t lag = 0; lag + n <= signal.size(); ++lag) {
        const double energy = energyBefore[lag + n] - energyBefore[lag];
        if (energy <= quiet || referenceEnergy <= quiet)
            continue;
        const double score = s[lag].real() / std::sqrt(energy * referenceEnergy);
        // On equal scores the earliest lag stays.
        if (score > best.score)
            best = {score, lag};
    }
    return best;
}

// The stretch must lie wholly inside `from`.
Samples stretch(const Samples& from, double start, double length)
{
    const auto first = from.begin() + std::ptrdiff_t(frames(start));
    return Samples(first, first + std::ptrdiff_t(frames(length)));
}

float peakOf(const Samples& signal)
{
    float peak = 0.0f;
    for (float v : signal)
        peak = std::max(peak, std::abs(v));
    return peak;
}

Samples toneBurst()
{
    Samples burst(kRate, 0.0f);
    const std::size_t tone = frames(0.2);
    const std::size_t edge = frames(0.005);
    const double pi = std::acos(-1.0);
    for (std::size_t i = 0; i < tone; ++i) {
        const std::size_t fromEnd = tone - 1 - i;
        // Rises from 0 to 1 over the first 5 ms and falls back to 0 at the tone's last sample. The
        // cosine below rounds it off: a ramp of 0.5 gives a level of 0.25, half the full 0.5.
        const double ramp = std::min({1.0, double(i) / double(edge), double(fromEnd) / double(edge)});
        const double level = 0.5 * (0.5 - 0.5 * std::cos(pi * ramp));
        burst[i] = float(level * std::sin(2.0 * pi * 660.0 * double(i) / double(kRate)));
    }
    return burst;
}

std::vector<std::size_t> burstOnsets(const Samples& signal, float threshold)
{
    std::vector<std::size_t> onsets;
    std::optional<std::size_t> lastLoud;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        if (std::abs(signal[i]) < threshold)
            continue;
        // The gap is measured from the last loud sample, not the last onset, so the zero crossings
        // inside a burst do not count as new ones.
        if (!lastLoud || i - *lastLoud >= frames(0.5))
            onsets.push_back(i);
        lastLoud = i;
    }
    return onsets;
}

std::optional<std::size_t> firstSound(const Samples& signal)
{
    const auto loud = std::find_if(signal.begin(), signal.end(), [](float v) { return v != 0.0f; });
    if (loud == signal.end())
        return std::nullopt;
    return std::size_t(loud - signal.begin());
}

AnthemHeard hearAnthemOpening(const Samples& played, const Samples& anthem, const Listening& listening)
{
    AnthemHeard heard;
    const std::optional<std::size_t> first = firstSound(played);
    const std::size_t slack = frames(listening.slack);
    // With no sound at all, no stretch is looked for and the list stays empty.
    for (int k = 0; first && k < listening.stretches; ++k) {
        const double at = listening.from + listening.length * k;
        const std::size_t place = *first + frames(at);
        const std::size_t to = std::min(played.size(), place + frames(listening.length) + slack);
        // Both ends are held inside the recording, and the inner min keeps the unsigned
        // subtraction from going below zero. If the recording ends too early, the cut is shorter
        // than the reference and bestMatch returns its default.
        const std::size_t from = std::min(to, place - std::min(place, slack));
        const Match found = bestMatch(Samples(played.begin() + std::ptrdiff_t(from), played.begin() + std::ptrdiff_t(to)),
                                      stretch(anthem, at, listening.length));
        // The lag counts from the start of the cut, so it is moved back to the recording before
        // comparing: place 5000, slack 100 and lag 103 give 4900 + 103 - 5000 = 3 frames late.
        heard.stretches.push_back({found.score, long(from + found.lag) - long(place)});
    }
    // bars 14 and 15, in E minor and A minor with the tune on top
    heard.unplayed = bestMatch(played, stretch(anthem, 22.4, 1.5));
    std::cout << std::fixed << std::setprecision(1) << "stretches of " << listening.length << " s from "
              << listening.from << " s in" << std::setprecision(4) << " (score, frames off their place):";
    for (const PlaceHeard& place : heard.stretches)
        std::cout << " " << place.score << " " << std::showpos << place.offBy << std::noshowpos;
    std::cout << "; a stretch not yet played: " << heard.unplayed.score << "\n";
    return heard;
}
