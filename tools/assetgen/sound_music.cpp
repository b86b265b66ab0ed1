// Jingles: power-up arpeggio, restart tune, exit fanfare, the level-complete tune and battle's hurry-up alarm.
#include <cmath>

#include "sound_parts.h"

enum Timbre { CHIP, BELL, BRASS };

// One note with its own envelope; brass notes open up their brightness over the attack.
static Sound note(double frequency, double seconds, Timbre timbre)
{
    int n = sampleCount(seconds);
    Sound s(n);
    Oscillator o, o2;
    Biquad tone;
    for (int i = 0; i < n; ++i) {
        double t = sampleTime(i), left = seconds - t;
        double vibrato = 1.0 + 0.006 * std::sin(2.0 * PI * 5.5 * t) * std::min(1.0, t / 0.15);
        double f = frequency * vibrato;
        float v = 0.0f;
        if (timbre == CHIP) {
            setLowPass(tone, 5000.0, 0.707);  // takes the edge off the pulse's aliasing
            v = filterSample(tone, squareWave(advance(o, f), 0.25) * 0.5f + triangleWave(advance(o2, f)) * 0.5f);
            v *= (float)std::exp(-t * 3.0);
        } else if (timbre == BELL) {
            v = sineWave(advance(o, f)) + 0.35f * sineWave(advance(o2, f * 3.01));
            v *= (float)std::exp(-t * 5.0);
        } else {
            setLowPass(tone, f * (1.5 + 5.0 * std::min(1.0, t / 0.06)), 1.0);
            v = filterSample(tone, sawWave(advance(o, f)) + 0.5f * sawWave(advance(o2, f * 1.003)));
        }
        float attack = (float)std::min(1.0, t / 0.008), release = (float)std::min(1.0, left / 0.03);
        s[i] = v * attack * release;
    }
    return s;
}

struct NoteEvent {
    double start;  // seconds
    int pitch;     // semitones from A4
    double length;
    float gain;
};

static Sound playTune(const NoteEvent* notes, int count, Timbre timbre)
{
    Sound s;
    for (int k = 0; k < count; ++k)
        mixInto(s, note(noteFrequency(notes[k].pitch), notes[k].length, timbre), sampleCount(notes[k].start),
                notes[k].gain);
    return s;
}

// Semitones from A4 of the notes used below.
enum { E4 = -5, G4 = -2, A4 = 0, AS4 = 1, C5 = 3, D5 = 5, E5 = 7, F5 = 8, G5 = 10, A5 = 12, C6 = 15, E6 = 19, G6 = 22, C7 = 27 };

// Rising major arpeggio, quick and bright, ending on a sparkle.
Sound powerUpSound()
{
    const NoteEvent notes[] = {{0.00, C5, 0.10, 0.8f}, {0.06, E5, 0.10, 0.8f}, {0.12, G5, 0.10, 0.8f},
                               {0.18, C6, 0.10, 0.8f}, {0.24, E6, 0.12, 0.7f}, {0.30, G6, 0.12, 0.6f},
                               {0.36, C7, 0.22, 0.5f}};
    Sound s = playTune(notes, 7, CHIP);
    addEcho(s, 0.07, 0.3f, 2);
    fadeEdges(s);
    return s;
}

// Short "here we go" tune.
Sound restartSound()
{
    const NoteEvent notes[] = {{0.00, G4, 0.09, 0.8f}, {0.09, C5, 0.09, 0.8f}, {0.18, E5, 0.09, 0.8f},
                               {0.27, G5, 0.30, 0.9f}, {0.27, C5, 0.30, 0.4f}};
    Sound s = playTune(notes, 5, CHIP);
    fadeEdges(s);
    return s;
}

// Ta-daa: a short pickup chord, then the full chord held with vibrato.
Sound tadaSound()
{
    const NoteEvent notes[] = {{0.00, G4, 0.12, 0.5f}, {0.00, C5, 0.12, 0.5f}, {0.00, E5, 0.12, 0.5f},
                               {0.16, C5, 0.75, 0.5f}, {0.16, E5, 0.75, 0.5f}, {0.16, G5, 0.75, 0.5f},
                               {0.16, C6, 0.75, 0.4f}};
    Sound s = playTune(notes, 7, BRASS);
    addEcho(s, 0.11, 0.25f, 2);
    fadeEdges(s);
    return s;
}

// Level complete: a cheerful climbing tune closing on a bell chord.
Sound progressSound()
{
    const NoteEvent lead[] = {{0.00, C5, 0.12, 0.8f}, {0.12, D5, 0.12, 0.8f}, {0.24, E5, 0.12, 0.8f},
                              {0.36, G5, 0.20, 0.8f}, {0.60, E5, 0.12, 0.8f}, {0.72, G5, 0.12, 0.8f},
                              {0.84, C6, 0.45, 0.9f}};
    const NoteEvent chord[] = {{0.84, C5, 0.6, 0.5f}, {0.84, E5, 0.6, 0.5f}, {0.84, G5, 0.6, 0.5f}};
    Sound s = playTune(lead, 7, CHIP);
    mixInto(s, playTune(chord, 3, BELL), 0);
    addEcho(s, 0.09, 0.25f, 2);
    fadeEdges(s);
    return s;
}

// Hurry-up: a two-tone brass alarm rising a tritone, three times over, unlike any jingle of the written game.
Sound hurrySound()
{
    const NoteEvent notes[] = {{0.00, E4, 0.16, 0.8f}, {0.00, E5, 0.16, 0.4f}, {0.18, AS4, 0.16, 0.8f},
                               {0.18, AS4 + 12, 0.16, 0.4f}, {0.40, E4, 0.16, 0.8f}, {0.40, E5, 0.16, 0.4f},
                               {0.58, AS4, 0.16, 0.8f}, {0.58, AS4 + 12, 0.16, 0.4f}, {0.80, E4, 0.16, 0.8f},
                               {0.80, E5, 0.16, 0.4f}, {0.98, AS4, 0.30, 0.9f}, {0.98, AS4 + 12, 0.30, 0.5f}};
    Sound s = playTune(notes, 12, BRASS);
    fadeEdges(s);
    return s;
}
