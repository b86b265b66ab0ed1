// The silent sound layer's listener: tools and tests that play nothing can still watch every call, in order.
#pragma once

// One call to the sound layer: its kind, its channel (0 when it names none), the file of its sample
// ("" when none) and its value (paused flag, loop mode, volume, or rate plus flags for the start).
struct SoundCallEvent {
    char op;  // 'i' start, 'l' load, 'p' play, 's' pause, 'o' loop mode, 'v' volume, 'm' master, 'f' free, 'c' close
    int channel;
    const char* path;
    int value;
};

// Called for every request when set; null by default, so benchmarks and fuzzers pay nothing.
extern void (*soundListener)(const SoundCallEvent& call);

// Puts the master volume back to its start value, as a fresh process has it.
void resetSilentSound();
