// Small synthesis kit for the generated sound effects: oscillators, noise, filters, envelopes, loops.
#pragma once

#include <cstdint>
#include <vector>

#include "wav.h"

typedef std::vector<float> Sound;

const double PI = 3.14159265358979323846;

inline int sampleCount(double seconds) { return (int)(seconds * WAV_RATE + 0.5); }
inline double sampleTime(int i) { return (double)i / WAV_RATE; }

// Repeatable white noise from a fixed seed (xorshift), -1..1.
struct NoiseSource {
    uint32_t state;
};
float nextNoise(NoiseSource& n);
// Repeatable whole numbers 0..range-1 from the same kind of source, for choices like syllables and pitches.
int nextChoice(NoiseSource& n, int range);

// A phase-accumulating oscillator, so that a changing frequency never jumps.
struct Oscillator {
    double phase = 0.0;  // 0..1
};
double advance(Oscillator& o, double frequency);  // gives the phase after one sample
float sineWave(double phase);
float triangleWave(double phase);
float squareWave(double phase, double duty = 0.5);
float sawWave(double phase);

// Two-pole filter in the common biquad form.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};
void setLowPass(Biquad& f, double frequency, double q = 0.707);
void setHighPass(Biquad& f, double frequency, double q = 0.707);
void setBandPass(Biquad& f, double frequency, double q);
float filterSample(Biquad& f, float x);

// Note name to frequency: semitones above A4 (440 Hz).
double noteFrequency(int semitonesFromA4);

// Adds source into target starting at sample offset, scaled by gain; target grows as needed.
void mixInto(Sound& target, const Sound& source, int offset, float gain = 1.0f);
// Linear fade-in and fade-out of the given length at both ends (against clicks).
void fadeEdges(Sound& s, double seconds = 0.005);
// Makes s loop seamlessly forwards: its last `seconds` are blended into its start and cut off.
void crossfadeLoop(Sound& s, double seconds);
// Adds a quieter, delayed copy (a simple room echo).
void addEcho(Sound& s, double delaySeconds, float gain, int repeats);
