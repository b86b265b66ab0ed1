// The synthesis kit behind the generated sound effects.
#include "sound_synth.h"

#include <cmath>

// Xorshift noise whose state is kept in n, so each source gives the same sequence from the same
// seed.
float nextNoise(NoiseSource& n)
{
    // A zero state would stay zero forever under xorshift, so it is swapped for a fixed nonzero
    // start.
    uint32_t x = n.state ? n.state : 0x9e3779b9u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    n.state = x;
    // The top 24 bits, 0..16777215, divided by half that span less one run from -1 at 0 to +1 at
    // 16777215.
    return (float)((x >> 8) / 8388607.5 - 1.0);
}

int nextChoice(NoiseSource& n, int range)
{
    // This draws from the same stream as nextNoise, so mixing the two calls on one source changes
    // both sequences.
    nextNoise(n);
    return (int)((n.state >> 8) % (uint32_t)range);
}

double advance(Oscillator& o, double frequency)
{
    o.phase += frequency / WAV_RATE;
    // Wrapping keeps the phase in [0, 1) even across frequency changes, and the floor also wraps a
    // negative frequency.
    o.phase -= std::floor(o.phase);
    return o.phase;
}

float sineWave(double phase) { return (float)std::sin(2.0 * PI * phase); }
float triangleWave(double phase) { return (float)(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase); }
// Offset so that a narrow pulse has no lasting DC bias.
float squareWave(double phase, double duty) { return (float)((phase < duty ? 1.0 : -1.0) - (2.0 * duty - 1.0)); }
float sawWave(double phase) { return (float)(2.0 * phase - 1.0); }

// Coefficients after the well-known audio-cookbook formulas.
static void setBiquad(Biquad& f, double b0, double b1, double b2, double a0, double a1, double a2)
{
    // Dividing through by a0 lets filterSample run without a division, and a0 stays above 1
    // whenever q is positive.
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
}

// Clamping between 10 Hz and 0.45 of the rate keeps w below the Nyquist angle, where the formulas
// hold.
static double clampFrequency(double frequency) { return std::fmin(std::fmax(frequency, 10.0), WAV_RATE * 0.45); }

void setLowPass(Biquad& f, double frequency, double q)
{
    double w = 2.0 * PI * clampFrequency(frequency) / WAV_RATE, alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    setBiquad(f, (1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void setHighPass(Biquad& f, double frequency, double q)
{
    double w = 2.0 * PI * clampFrequency(frequency) / WAV_RATE, alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    setBiquad(f, (1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void setBandPass(Biquad& f, double frequency, double q)
{
    double w = 2.0 * PI * clampFrequency(frequency) / WAV_RATE, alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    setBiquad(f, alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

float filterSample(Biquad& f, float x)
{
    // The past two inputs and outputs live in f, so each signal needs its own Biquad, and retuning
    // it every sample keeps that history.
    double y = f.b0 * x + f.b1 * f.x1 + f.b2 * f.x2 - f.a1 * f.y1 - f.a2 * f.y2;
    f.x2 = f.x1;
    f.x1 = x;
    f.y2 = f.y1;
    f.y1 = y;
    return (float)y;
}

// For example, 3 semitones gives 440 · 2^(3/12), about 523.25 Hz.
double noteFrequency(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

void mixInto(Sound& target, const Sound& source, int offset, float gain)
{
    if (target.size() < source.size() + offset)
        target.resize(source.size() + offset, 0.0f);
    for (size_t i = 0; i < source.size(); ++i)
        target[i + offset] += source[i] * gain;
}

void fadeEdges(Sound& s, double seconds)
{
    int n = sampleCount(seconds);
    int size = (int)s.size();
    // On a sound shorter than twice the fade, the two ramps overlap and the middle samples are
    // scaled twice.
    for (int i = 0; i < n && i < size; ++i) {
        float g = (float)i / n;
        s[i] *= g;
        s[size - 1 - i] *= g;
    }
}

void crossfadeLoop(Sound& s, double seconds)
{
    int n = sampleCount(seconds);
    int keep = (int)s.size() - n;
    // A sound not longer than twice the fade is left unchanged, while fuseLoop's 0.56 s with a
    // 0.06 s fade keeps 0.50 s.
    if (keep <= n)
        return;
    for (int i = 0; i < n; ++i) {
        float t = (float)i / n;  // the tail fades out as the head fades in
        // After the cut, the last kept sample runs on into the new head, which near i = 0 is
        // mostly the old s[keep], so the join matches the original flow.
        s[i] = s[i] * t + s[keep + i] * (1.0f - t);
    }
    s.resize(keep);
}

void addEcho(Sound& s, double delaySeconds, float gain, int repeats)
{
    // Each echo is mixed from the dry copy, so earlier echoes are not echoed again; gain 0.3 with
    // 2 repeats gives 0.3 at one delay and 0.09 at two.
    Sound dry = s;
    float g = gain;
    for (int r = 1; r <= repeats; ++r, g *= gain)
        mixInto(s, dry, sampleCount(delaySeconds * r), g);
}
