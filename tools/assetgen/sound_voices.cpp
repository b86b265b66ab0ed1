// Voices: the players' hurt cries and the creatures' chatter loops, made with a small formant voice.
#include <cmath>

#include "sound_parts.h"

struct Vowel {
    double f1, f2, f3;  // formant frequencies of an adult voice
};
static const Vowel vowels[5] = {
    {730, 1090, 2440},  // a
    {530, 1840, 2480},  // e
    {270, 2290, 3010},  // i
    {570, 840, 2410},   // o
    {300, 870, 2240},   // u
};
enum { VOWEL_A, VOWEL_E, VOWEL_I, VOWEL_O, VOWEL_U };

// A voice: a buzzing source through three resonances; formantScale > 1 makes a smaller creature.
struct Voice {
    Oscillator glottis;
    Biquad formant[3];
    NoiseSource breath;
    double formantScale;
    double pulseWidth;  // narrow pulses sound pinched, wide ones hollow
};

static float voiceSample(Voice& v, double pitch, Vowel vowel, float breathiness)
{
    double phase = advance(v.glottis, pitch);
    float source = sawWave(phase) * 0.6f + squareWave(phase, v.pulseWidth) * 0.4f;
    source += nextNoise(v.breath) * breathiness;
    const double f[3] = {vowel.f1, vowel.f2, vowel.f3};
    const float level[3] = {1.0f, 0.6f, 0.25f};
    float out = 0.0f;
    for (int k = 0; k < 3; ++k) {
        setBandPass(v.formant[k], f[k] * v.formantScale, 6.0 + 2.0 * k);
        out += filterSample(v.formant[k], source) * level[k];
    }
    return out;
}

static Vowel blendVowels(Vowel a, Vowel b, double t)
{
    return {a.f1 + (b.f1 - a.f1) * t, a.f2 + (b.f2 - a.f2) * t, a.f3 + (b.f3 - a.f3) * t};
}

// Player 1 yells a bright falling "aaow"; player 2 grunts "uh" and then a deep wobbling "ooooh".
Sound hurtCry(int player)
{
    bool first = player == 1;
    double seconds = first ? 0.62 : 0.75;
    int n = sampleCount(seconds);
    Sound s(n);
    Voice v = {{}, {}, {(uint32_t)(first ? 501 : 502)}, first ? 1.15 : 0.95, first ? 0.3 : 0.5};
    for (int i = 0; i < n; ++i) {
        double t = sampleTime(i), u = t / seconds;
        double pitch, wobble;
        Vowel vowel;
        float env;
        if (first) {
            wobble = 1.0 + 0.05 * std::sin(2.0 * PI * 7.0 * t);
            pitch = (170.0 + 330.0 * std::pow(1.0 - u, 1.5)) * wobble;
            vowel = blendVowels(vowels[VOWEL_A], vowels[VOWEL_O], u);
            env = (float)(std::min(1.0, t / 0.02) * std::pow(1.0 - u, 0.7));
        } else {
            wobble = 1.0 + 0.09 * std::sin(2.0 * PI * 5.0 * t);
            bool grunt = t < 0.13;
            pitch = grunt ? 300.0 - 300.0 * t : (360.0 - 250.0 * (t - 0.13) / (seconds - 0.13)) * wobble;
            vowel = grunt ? vowels[VOWEL_E] : blendVowels(vowels[VOWEL_O], vowels[VOWEL_U], u);
            double dip = std::fabs(t - 0.135) / 0.03;  // a smooth catch of breath after the grunt
            double gap = dip < 1.0 ? 0.15 + 0.85 * (0.5 - 0.5 * std::cos(PI * dip)) : 1.0;
            env = (float)(std::min(1.0, t / 0.015) * gap * std::pow(1.0 - u, 0.8));
        }
        s[i] = voiceSample(v, pitch, vowel, 0.08f) * env;
    }
    fadeEdges(s);
    return s;
}

struct Creature {
    double pitch;         // middle pitch of its babble
    double formantScale;  // head size
    double pulseWidth;
    double syllable;      // mean syllable length, seconds
    double glide;         // how far the pitch bends within one syllable
    int syllables;
    uint32_t seed;
};

// The four chatterers: talk (0) a chirpy middling voice, talking1 a squeaky little one,
// talking2 a slow grumbler, talking3 a warbling gibberer.
static const Creature creatures[4] = {
    {240.0, 1.20, 0.35, 0.11, 0.25, 12, 71},
    {560.0, 1.55, 0.20, 0.07, 0.30, 16, 72},
    {105.0, 0.85, 0.55, 0.17, 0.15, 8, 73},
    {330.0, 1.30, 0.40, 0.10, 0.60, 12, 74},
};

// One syllable: a vowel with a bent pitch and a soft envelope, placed after a gap of silence.
static void addSyllable(Sound& s, Voice& v, const Creature& c, NoiseSource& choice)
{
    double gap = 0.03 + 0.01 * nextChoice(choice, 5) + (nextChoice(choice, 5) == 0 ? 0.12 : 0.0);
    double length = c.syllable * (0.7 + 0.15 * nextChoice(choice, 5));
    double startPitch = c.pitch * (0.8 + 0.1 * nextChoice(choice, 5));
    double endPitch = startPitch * (1.0 + c.glide * (nextChoice(choice, 3) - 1) * 0.5);
    Vowel from = vowels[nextChoice(choice, 5)], to = vowels[nextChoice(choice, 5)];
    s.resize(s.size() + sampleCount(gap), 0.0f);
    int n = sampleCount(length);
    for (int i = 0; i < n; ++i) {
        double u = (double)i / n;
        float env = (float)std::sin(PI * u);
        s.push_back(voiceSample(v, startPitch + (endPitch - startPitch) * u, blendVowels(from, to, u), 0.05f) * env *
                    env);
    }
}

// Babble that starts and ends in silence, so it loops seamlessly forwards and backwards.
Sound chatterLoop(int creature)
{
    const Creature& c = creatures[creature];
    Voice v = {{}, {}, {c.seed * 7919u}, c.formantScale, c.pulseWidth};
    NoiseSource choice = {c.seed};
    Sound s;
    for (int k = 0; k < c.syllables; ++k)
        addSyllable(s, v, c, choice);
    s.resize(s.size() + sampleCount(0.06), 0.0f);
    return s;
}
