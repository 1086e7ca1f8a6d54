/*
 * Synthesises sound from sine waves and pseudo-random noise. Effect, Voice and Music add their
 * layers into buffers of doubles at 44,100 samples a second, where sums may pass 1, and ToSound
 * then scales the whole buffer to a chosen peak and rounds it to 16 bits. Chorus takes that path
 * twice, mixing six finished voices. Each Noise is seeded by a constant or by the caller's
 * arguments, so equal arguments give equal draws. The order of the draws is part of the result:
 * adding or removing one alters what follows it.
 */
#include "tools/vexa-content/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace content
{
namespace
{

constexpr int RATE = 44100;
constexpr double TAU = 6.283185307179586;

// A small deterministic generator (no dependence on the standard library's distributions).
struct Noise
{
    std::uint32_t state;
    // Multiplying spreads neighbouring seeds apart, and the + 1 gives seed 0 the state 1. The
    // shifts and xors in Next turn a zero state into zero again, so the generator could not leave
    // it.
    explicit Noise(std::uint32_t seed) : state(seed * 2654435761u + 1) {}
    std::uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Divides the low 24 bits by 2 to the 24th, so the result can be 0 but not 1; Signed therefore
    // runs from -1 to just below 1.
    double Unit() { return (Next() & 0xFFFFFF) / 16777216.0; }
    double Signed() { return Unit() * 2 - 1; }
};

// Stereo samples must already be interleaved. One peak is measured across both channels, which
// keeps their balance. A gain of 0.7 puts the loudest sample at 0.7 * 32767, about 22,937, however
// loud the mix was.
Sound ToSound(const std::vector<double>& mix, int channels, double gain)
{
    Sound s;
    s.channels = channels;
    s.rate = RATE;
    s.samples.resize(mix.size());
    // Starting above zero keeps the division below defined for a silent or empty mix.
    double peak = 1e-9;
    for (const double v : mix)
        peak = std::max(peak, std::fabs(v));
    const double scale = gain / peak * 32767;
    for (std::size_t i = 0; i < mix.size(); ++i)
        s.samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i] * scale, -32767.0, 32767.0)));
    return s;
}

// A bell-like tone added into a mono buffer.
void Tone(std::vector<double>& out, double start, double length, double freq, double level, double decay,
          double bright = 0.3)
{
    const std::size_t s0 = static_cast<std::size_t>(start * RATE);
    const std::size_t n = static_cast<std::size_t>(length * RATE);
    // The buffer grows but is not cut, so tones may overlap and come in any order; the new room is
    // zeroed because the loop adds to it.
    if (out.size() < s0 + n)
        out.resize(s0 + n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / RATE;
        // A 4 ms rise, an exponential decay and a straight fall over the last 10 ms, which brings
        // the tone down to zero even where a slow decay leaves it loud.
        const double env =
            std::min(1.0, t / 0.004) * std::exp(-t * decay) * std::min(1.0, (length - t) / 0.01);
        out[s0 + i] += level * env *
                       (std::sin(TAU * freq * t) + bright * std::sin(TAU * 2 * freq * t) +
                        bright * 0.4 * std::sin(TAU * 3 * freq * t));
    }
}

// Equal-tempered steps from A4: Note(0) is 440 Hz, Note(12) is 880 Hz and Note(3) about 523 Hz.
double Note(int semitones)
{
    return 440.0 * std::pow(2.0, semitones / 12.0);
}

} // namespace

Sound Effect(const std::string& stem)
{
    std::vector<double> out;
    if (stem == "se0102000") // the pointer enters a button: a tiny high blip
        Tone(out, 0, 0.05, 1760, 1, 70, 0.1);
    else if (stem == "se0100300") // a choice: two notes up
    {
        Tone(out, 0, 0.12, 1046.5, 1, 25);
        Tone(out, 0.07, 0.2, 1568, 1, 18);
    }
    else if (stem == "se0100400") // a cancel: two notes down
    {
        Tone(out, 0, 0.12, 784, 1, 25);
        Tone(out, 0.08, 0.2, 523.25, 1, 18);
    }
    else if (stem == "sys02") // saving and loading: a rising arpeggio
    {
        const int steps[4] = {3, 7, 10, 15};
        // Each note starts 0.06 s later and is 0.06 s shorter than the one before, so the four
        // stop together at 0.45 s.
        for (int i = 0; i < 4; ++i)
            Tone(out, 0.06 * i, 0.45 - 0.06 * i, Note(steps[i]), 0.8, 9, 0.5);
    }
    else if (stem == "se0146600") // the effect sample: a bubble pop
    {
        const std::size_t n = RATE / 6;
        out.resize(n);
        double phase = 0;
        for (std::size_t i = 0; i < n; ++i)
        {
            const double t = static_cast<double>(i) / RATE;
            // The phase is summed sample by sample because the pitch moves, here from 350 Hz to
            // about 1,183 Hz. Using sin(TAU * f * t) with a changing f would sweep too far.
            phase += TAU * (350 + 5000 * t) / RATE;
            out[i] = std::sin(phase) * std::exp(-t * 22) * std::min(1.0, t / 0.003);
        }
    }
    else if (stem == "se0717200") // a whoosh: noise sweeping through a low-pass filter
    {
        Noise noise(7172);
        const std::size_t n = RATE * 7 / 10;
        out.resize(n);
        double low = 0;
        for (std::size_t i = 0; i < n; ++i)
        {
            // Here t is the fraction of the sound done, not seconds. The filter opens from 0.02 to
            // 0.37 at the middle and closes again.
            const double t = static_cast<double>(i) / n;
            const double cut = 0.02 + 0.35 * std::sin(t * 3.14159);
            low += cut * (noise.Signed() - low);
            out[i] = low * std::sin(t * 3.14159);
        }
    }
    else if (stem == "se0709200") // a sparkle: quick high bells
    {
        Noise noise(7092);
        for (int i = 0; i < 14; ++i)
            Tone(out, i * 0.045, 0.35, Note(24 + static_cast<int>(noise.Next() % 12)), 0.5, 14, 0.2);
    }
    else if (stem == "se0120700") // the mini-game start: a drum hit and a cymbal
    {
        Noise noise(1207);
        const std::size_t n = RATE * 6 / 10;
        out.resize(n);
        double phase = 0, high = 0, last = 0;
        for (std::size_t i = 0; i < n; ++i)
        {
            const double t = static_cast<double>(i) / RATE;
            phase += TAU * (55 + 90 * std::exp(-t * 30)) / RATE;
            const double v = noise.Signed();
            // A one-pole high-pass: it feeds on the difference between neighbouring noise values,
            // so the low rumble drops out and leaves the hiss. The drum below it falls from 145 Hz
            // towards 55 Hz.
            high = 0.6 * (high + v - last);
            last = v;
            out[i] = std::sin(phase) * std::exp(-t * 7) + 0.35 * high * std::exp(-t * 5);
        }
    }
    else if (stem == "se1504800") // the card menu opens: a low swell rising to a soft chord
    {
        Tone(out, 0, 0.6, Note(-17), 0.7, 3, 0.3);
        Tone(out, 0.18, 0.5, Note(-10), 0.5, 4, 0.3);
        Tone(out, 0.3, 0.45, Note(-5), 0.5, 5, 0.3);
    }
    else if (stem == "se0716850") // a card dealt: a short flick of filtered noise
    {
        Noise noise(7168);
        const std::size_t n = RATE / 12;
        out.resize(n);
        double low = 0;
        for (std::size_t i = 0; i < n; ++i)
        {
            const double t = static_cast<double>(i) / RATE;
            low += 0.3 * (noise.Signed() - low);
            out[i] = low * std::exp(-t * 45) * std::min(1.0, t / 0.002);
        }
    }
    else if (stem == "se1121300") // the chosen card settles: a bright three-note chime
    {
        for (int i = 0; i < 3; ++i)
            Tone(out, 0.08 * i, 0.6, Note(12 + 4 * i), 0.7, 6, 0.4);
    }
    else
        throw std::runtime_error("no effect " + stem);
    // Every effect ends in silence, without a click.
    const std::size_t fade = std::min<std::size_t>(out.size(), RATE / 200);
    // Covers the last 220 samples, about 5 ms, walking back from the end, where the factor is 0.
    // The min above keeps a shorter buffer from being indexed before its start.
    for (std::size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= static_cast<double>(i) / fade;
    return ToSound(out, 1, 0.7);
}

// Builds each syllable from harmonics of a gliding pitch, weighted by the vowel's formants. A
// higher character raises both the pitch and the formants: character 0 has a base of 210 Hz,
// character 5 one of 340 Hz. With 0 syllables the sound has no samples.
Sound Voice(int character, int syllables, int seed)
{
    // Vowel formants (F1, F2) of a, i, u, e, o.
    static const double formants[5][2] = {{800, 1250}, {320, 2300}, {360, 1350}, {520, 1900}, {520, 850}};
    Noise noise(static_cast<std::uint32_t>(seed * 31 + character));
    const double base = 210 + 26 * character;
    std::vector<double> out;
    double time = 0.04, phase = 0;
    for (int s = 0; s < syllables; ++s)
    {
        const double length = 0.13 + 0.07 * noise.Unit() + (s == syllables - 1 ? 0.12 : 0);
        const int vowel = static_cast<int>(noise.Next() % 5);
        const bool consonant = noise.Next() % 3 != 0;
        const std::size_t s0 = static_cast<std::size_t>(time * RATE),
                          n = static_cast<std::size_t>(length * RATE);
        // Leaves a tenth of a second of silence after the syllable; the next one starts within it
        // and extends the buffer again.
        out.resize(s0 + n + RATE / 10, 0.0);
        const double f1 = formants[vowel][0] * (1 + 0.04 * character),
                     f2 = formants[vowel][1] * (1 + 0.05 * character);
        for (std::size_t i = 0; i < n; ++i)
        {
            const double t = static_cast<double>(i) / RATE;
            // The divisor is an estimate of the phrase's length, as the real one depends on draws
            // still to come, so progress ends near 1 rather than exactly on it.
            const double progress = (time + t) / (syllables * 0.17 + 0.2);
            // The pitch falls over the phrase and rises on its last syllable.
            const double f0 = base * (1.15 - 0.25 * progress) *
                              (s == syllables - 1 ? 1 + 0.35 * t / length : 1) *
                              (1 + 0.02 * std::sin(TAU * 5.5 * t));
            phase += TAU * f0 / RATE;
            double v = 0;
            // Stops at 4,500 Hz, far below half the sample rate: a pitch of 210 Hz gets 21
            // harmonics. All of them use multiples of one phase, so they stay aligned while the
            // pitch glides.
            for (int k = 1; k * f0 < 4500; ++k)
            {
                const double f = k * f0;
                // Each bell curve lifts the harmonics near one formant: 160 Hz away from F1 its
                // share is down to 0.37. The 0.05 / k term keeps the harmonics between formants
                // from vanishing.
                const double a = std::exp(-std::pow((f - f1) / 160, 2)) +
                                 0.7 * std::exp(-std::pow((f - f2) / 220, 2)) +
                                 0.25 * std::exp(-std::pow((f - 2800) / 300, 2)) + 0.05 / k;
                v += a * std::sin(k * phase);
            }
            const double env = std::min(1.0, t / 0.02) * std::min(1.0, (length - t) / 0.04);
            out[s0 + i] += v * env;
            // The burst is added outside the envelope, so it is strongest at the very start, where
            // the vowel is still silent.
            if (consonant && t < 0.03)
                out[s0 + i] += 0.6 * noise.Signed() * (1 - t / 0.03);
        }
        time += length + 0.015;
    }
    return ToSound(out, 1, 0.75);
}

Sound Chorus(int syllables, int seed)
{
    std::vector<double> mix;
    for (int c = 0; c < 6; ++c)
    {
        const Sound v = Voice(c, syllables, seed);
        // Each voice enters 735 samples, a sixtieth of a second, after the one before.
        const std::size_t offset = static_cast<std::size_t>(c) * RATE / 60;
        if (mix.size() < v.samples.size() + offset)
            mix.resize(v.samples.size() + offset, 0.0);
        for (std::size_t i = 0; i < v.samples.size(); ++i)
            mix[i + offset] += v.samples[i] / 32768.0;
    }
    return ToSound(mix, 1, 0.75);
}

Sound Music(int track, int seconds, int loopSeconds)
{
    Noise noise(static_cast<std::uint32_t>(track) * 977u + 13u);
    const std::size_t frames = static_cast<std::size_t>(seconds) * RATE;
    std::vector<double> left(frames, 0.0), right(frames, 0.0);
    // 120 beats a minute: a bar of four beats is two seconds, so every bar starts on a whole second and a
    // loop from a whole second lands on a bar.
    const double beat = 0.5;
    const int root = -9 + static_cast<int>(noise.Next() % 10); // semitones from A4
    static const int scale[5] = {0, 2, 4, 7, 9};
    static const int progression[4][3] = {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}};
    const bool drums = track % 3 != 0;
    const double swing = noise.Unit() < 0.4 ? 0.04 : 0.0;
    const auto add =
        [&](double start, double length, double freq, double level, double pan, double decay, double bright)
    {
        const std::size_t s0 = static_cast<std::size_t>(start * RATE);
        // Cuts a note at the end of the track. The inner min keeps the unsigned subtraction from
        // wrapping when a note starts beyond it.
        const std::size_t n =
            std::min(static_cast<std::size_t>(length * RATE), frames - std::min(frames, s0));
        for (std::size_t i = 0; i < n; ++i)
        {
            const double t = static_cast<double>(i) / RATE;
            const double env =
                std::min(1.0, t / 0.008) * std::exp(-t * decay) * std::min(1.0, (length - t) / 0.02);
            const double v = level * env *
                             (std::sin(TAU * freq * t) + bright * std::sin(TAU * 2 * freq * t) +
                              bright * 0.5 * std::sin(TAU * 3 * freq * t));
            // A pan of 0 gives both sides the full level; 0.4 gives 0.6 on the left and 1.4 on the
            // right.
            left[s0 + i] += v * (1 - pan);
            right[s0 + i] += v * (1 + pan);
        }
    };
    const int bars = seconds / 2;
    const int loopBar = loopSeconds / 2;
    int degree = static_cast<int>(noise.Next() % 5);
    // A motif of eight steps per bar, varied per bar.
    std::vector<int> motif(8);
    for (int& m : motif)
        m = static_cast<int>(noise.Next() % 3) - 1;
    for (int bar = 0; bar < bars; ++bar)
    {
        const double t0 = bar * 4 * beat;
        // The count restarts at loopBar, so the looped section opens on the first chord whatever
        // the intro's length: with loopBar 3, bar 2 plays chord 2 and bar 3 plays chord 0.
        const int* chord = progression[(bar - (bar >= loopBar ? loopBar : 0)) % 4];
        // Pad chord and bass.
        for (int k = 0; k < 3; ++k)
            add(t0, 4 * beat - 0.03, Note(root + chord[k] - 12), 0.10, (k - 1) * 0.4, 0.4, 0.1);
        for (int b = 0; b < 4; ++b)
            add(t0 + b * beat, beat - 0.02, Note(root + chord[b % 2 == 0 ? 0 : 1] - 24), 0.35, 0, 3, 0.6);
        // Melody: eighth notes and rests from the pentatonic scale, ending each bar before its end.
        for (int step = 0; step < 8; ++step)
        {
            if (bar < loopBar && step % 2 == 1)
                continue; // a calmer intro
            if (noise.Unit() < 0.22)
                continue;
            // The motif and a fresh draw each move the melody by at most one, so it steps by two
            // degrees or fewer. Rests leave the degree alone, and it carries over from bar to bar.
            degree = std::clamp(degree + motif[static_cast<std::size_t>(step)] +
                                    static_cast<int>(noise.Next() % 3) - 1,
                                0, 9);
            // Ten degrees span two octaves of the five-note scale: degree 7 is 12 + 4 = 16
            // semitones above the root.
            const int semis = root + 12 * (degree / 5) + scale[degree % 5];
            const double start = t0 + step * beat / 2 + (step % 2 ? swing : 0);
            const double length = step == 7 ? beat / 2 - 0.04 : beat * (noise.Unit() < 0.3 ? 1.0 : 0.5);
            add(start, std::min(length, t0 + 4 * beat - 0.02 - start), Note(semis), 0.32,
                0.25 * std::sin(step), 4, 0.35);
        }
        if (drums)
            for (int e = 0; e < 8; ++e)
            {
                const std::size_t s0 = static_cast<std::size_t>((t0 + e * beat / 2) * RATE);
                const std::size_t n = std::min<std::size_t>(RATE / 8, frames - s0);
                double phase = 0;
                for (std::size_t i = 0; i < n; ++i)
                {
                    const double t = static_cast<double>(i) / RATE;
                    double v = 0.12 * noise.Signed() * std::exp(-t * 60);
                    // The kick sounds on the first and third beats, the noise tick on each eighth.
                    if (e % 4 == 0)
                    {
                        phase += TAU * (50 + 80 * std::exp(-t * 40)) / RATE;
                        v += 0.6 * std::sin(phase) * std::exp(-t * 18);
                    }
                    left[s0 + i] += v;
                    right[s0 + i] += v;
                }
            }
    }
    std::vector<double> mix(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
    {
        mix[2 * i] = left[i];
        mix[2 * i + 1] = right[i];
    }
    return ToSound(mix, 2, 0.6);
}

} // namespace content
