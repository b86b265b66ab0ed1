// Bangs and noises: explosion, fuse, bomb drop, flame whoosh, enemy kill, exit clang, footsteps, error buzz.
#include <cmath>

#include "sound_parts.h"

// Boom: low-passed noise whose cutoff falls, over a sinking sub-bass thump, with early crackle, driven
// into a soft clip so that it stays dense for its first fifth of a second: the loudest sound of the game.
Sound exploSound()
{
    int n = sampleCount(0.9);
    Sound s(n);
    NoiseSource noise = {1234567};
    Biquad body, rumble;
    Oscillator thump;
    float loudest = 0.0f;
    for (int i = 0; i < n; ++i) {
        double t = sampleTime(i);
        setLowPass(body, 200.0 + 3800.0 * std::exp(-t * 9.0), 0.9);
        setLowPass(rumble, 220.0, 0.7);
        float w = nextNoise(noise);
        float env = (float)(std::min(1.0, t / 0.004) * std::exp(-t * 4.0));
        float crack = (t < 0.3 && nextChoice(noise, 200) == 0) ? nextNoise(noise) * 3.0f : 0.0f;
        float bass = sineWave(advance(thump, 38.0 + 50.0 * std::exp(-t * 12.0))) * (float)std::exp(-t * 5.0);
        s[i] = filterSample(body, w + crack) * env * 0.8f + filterSample(rumble, w) * env * 1.2f + bass * 0.7f;
        loudest = std::fmax(loudest, std::fabs(s[i]));
    }
    for (float& v : s)
        v = (float)std::tanh(3.0 * v / loudest);
    fadeEdges(s, 0.02);
    return s;
}

// Crackling hiss: high-passed noise with sparse sharp crackles and a gentle flutter, seamless both ways.
Sound fuseLoop()
{
    int n = sampleCount(0.56);
    Sound s(n);
    NoiseSource noise = {777};
    Biquad hiss, crackTone;
    setHighPass(hiss, 2500.0, 0.7);
    setBandPass(crackTone, 3200.0, 2.0);
    float crack = 0.0f;
    for (int i = 0; i < n; ++i) {
        double t = sampleTime(i);
        if (nextChoice(noise, 260) == 0)
            crack = 0.6f + 0.4f * std::fabs(nextNoise(noise));
        crack *= 0.985f;
        float flutter = 0.75f + 0.25f * (float)std::sin(2.0 * PI * t / 0.07);
        float w = nextNoise(noise);
        s[i] = filterSample(hiss, w) * 0.35f * flutter + filterSample(crackTone, w) * crack * 2.5f;
    }
    crossfadeLoop(s, 0.06);
    return s;
}

// Thud: a short falling low tone with a muffled knock on top.
Sound dropSound()
{
    int n = sampleCount(0.28);
    Sound s(n);
    NoiseSource noise = {4242};
    Biquad knock;
    setLowPass(knock, 900.0, 1.2);
    Oscillator low, wood;
    for (int i = 0; i < n; ++i) {
        double t = sampleTime(i);
        float body = sineWave(advance(low, 55.0 + 90.0 * std::exp(-t * 30.0))) * (float)std::exp(-t * 14.0);
        float clunk = triangleWave(advance(wood, 310.0)) * (float)std::exp(-t * 45.0) * 0.5f;
        float hit = filterSample(knock, nextNoise(noise)) * (float)std::exp(-t * 60.0);
        s[i] = body + clunk + hit * 0.9f;
    }
    fadeEdges(s);
    return s;
}

// Whoosh: noise through a band-pass that sweeps up and back down, swelling and fading.
Sound fireSound()
{
    int n = sampleCount(0.32);
    Sound s(n);
    NoiseSource noise = {99};
    Biquad band;
    for (int i = 0; i < n; ++i) {
        double u = (double)i / n;
        setBandPass(band, 500.0 + 2600.0 * std::sin(PI * u) * (1.0 - 0.5 * u), 1.4);
        float env = (float)(std::sin(PI * std::pow(u, 0.6)));
        s[i] = filterSample(band, nextNoise(noise)) * env;
    }
    fadeEdges(s);
    return s;
}

// Zap and squish: a falling buzzy sweep, ring-modulated, over a wet low-passed splat.
Sound killSound()
{
    int n = sampleCount(0.36);
    Sound s(n);
    NoiseSource noise = {31337};
    Biquad splat;
    Oscillator sweep, ring;
    for (int i = 0; i < n; ++i) {
        double t = sampleTime(i);
        setLowPass(splat, 300.0 + 1500.0 * std::exp(-t * 10.0), 3.0);
        float zap = squareWave(advance(sweep, 180.0 + 1400.0 * std::exp(-t * 14.0)), 0.3) *
                    sineWave(advance(ring, 57.0)) * (float)std::exp(-t * 8.0);
        float wet = filterSample(splat, nextNoise(noise)) * (float)(std::exp(-t * 9.0) * (0.6 + 0.4 * std::sin(t * 90.0)));
        s[i] = zap * 0.5f + wet * 1.4f;
    }
    fadeEdges(s);
    return s;
}

// Clang: inharmonic partials of a struck metal plate, each dying at its own rate, with a bright strike.
Sound exitHitSound()
{
    int n = sampleCount(1.0);
    Sound s(n);
    NoiseSource noise = {2024};
    Biquad strike;
    setHighPass(strike, 3000.0, 0.7);
    const double ratio[5] = {1.0, 2.76, 5.40, 8.93, 13.34}, decay[5] = {3.0, 4.5, 7.0, 10.0, 16.0};
    const float level[5] = {1.0f, 0.7f, 0.5f, 0.35f, 0.25f};
    Oscillator partial[5];
    for (int i = 0; i < n; ++i) {
        double t = sampleTime(i);
        float v = filterSample(strike, nextNoise(noise)) * (float)std::exp(-t * 80.0) * 0.8f;
        for (int k = 0; k < 5; ++k)
            v += sineWave(advance(partial[k], 330.0 * ratio[k] * (1.0 + 0.002 * std::sin(t * 30.0)))) * level[k] *
                 (float)std::exp(-t * decay[k]);
        s[i] = v;
    }
    fadeEdges(s);
    return s;
}

// One footstep: a soft low knock with a gritty scuff, its envelope the same forwards and backwards,
// so that the loop played in reverse steps exactly as it does forwards.
static Sound footstep(uint32_t seed, double pitch)
{
    const double width = 0.012;  // seconds either side of the step's middle to about a third of its height
    int n = sampleCount(8.0 * width);
    Sound s(n);
    NoiseSource noise = {seed};
    Biquad grit;
    setBandPass(grit, 1400.0 * pitch, 1.0);
    Oscillator thump;
    for (int i = 0; i < n; ++i) {
        double u = (sampleTime(i) - 4.0 * width) / width;
        float env = (float)std::exp(-u * u);
        s[i] = (sineWave(advance(thump, 140.0 * pitch)) * 0.9f + filterSample(grit, nextNoise(noise)) * 0.7f) * env;
    }
    return s;
}

// Two steps in half a second, each in the middle of its quarter-second: played forwards and then
// backwards (a ping-pong loop) the steps keep falling every quarter second, also across the turns.
Sound walkLoop()
{
    const double loop = 0.5, step = loop / 2;
    Sound s(sampleCount(loop), 0.0f);
    Sound left = footstep(11, 1.0), right = footstep(23, 0.9);
    mixInto(s, left, sampleCount(step * 0.5) - (int)left.size() / 2);
    mixInto(s, right, sampleCount(step * 1.5) - (int)right.size() / 2, 0.9f);
    s.resize(sampleCount(loop));
    return s;
}

// Rises and falls over 5 ms at the edges of [from, to) so that a switched tone never clicks.
static float gate(double t, double from, double to)
{
    const double edge = 0.005;
    if (t < from || t >= to)
        return 0.0f;
    return (float)std::min(1.0, std::min(t - from, to - t) / edge);
}

// Buzz: two short blats of a detuned low square pair.
Sound errorSound()
{
    int n = sampleCount(0.45);
    Sound s(n);
    Oscillator a, b;
    Biquad soften;
    setLowPass(soften, 2500.0, 0.7);
    for (int i = 0; i < n; ++i) {
        double t = sampleTime(i);
        float v = squareWave(advance(a, 110.0)) + squareWave(advance(b, 116.5));
        s[i] = filterSample(soften, v * (gate(t, 0.0, 0.17) + gate(t, 0.22, 0.40))) * 0.5f;
    }
    fadeEdges(s);
    return s;
}
