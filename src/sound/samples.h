// The sample handles and the channel of each effect, filled once at start-up.
#pragma once

struct SoundSample;

extern SoundSample* exploSound;
extern SoundSample* fuseSound;
extern SoundSample* powerUpSound;
extern SoundSample* dropSound;
extern SoundSample* killSound;
extern SoundSample* die1Sound;
extern SoundSample* die2Sound;
extern SoundSample* fireSound;
extern SoundSample* errorSound;
extern SoundSample* restartSound;
extern SoundSample* walkSound;
extern SoundSample* exitHitSound;
extern SoundSample* talking1Sound;
extern SoundSample* talking2Sound;
extern SoundSample* talking3Sound;
extern SoundSample* talkSound;
extern SoundSample* tadaSound;
extern SoundSample* progressSound;
// Battle's hurry-up warning.
extern SoundSample* hurrySound;

// Sound channels of the effects.
enum {
    CHANNEL_EXPLO = 1,
    CHANNEL_FUSE = 2,
    CHANNEL_POWER_UP = 3,
    CHANNEL_DROP = 4,
    CHANNEL_HURT = 5,
    CHANNEL_FIRE = 6,
    CHANNEL_ERROR = 7,
    CHANNEL_RESTART = 8,
    CHANNEL_WALK1 = 9,
    CHANNEL_WALK2 = 10,
    CHANNEL_EXIT_HIT = 11,
    CHANNEL_TALKING1 = 12,
    CHANNEL_TALKING2 = 13,
    CHANNEL_TALKING3 = 14,
    CHANNEL_TALK = 15,
    CHANNEL_TADA = 16,
    CHANNEL_PROGRESS = 17,
    CHANNEL_HURRY = 18,
};

const int SAMPLE_COUNT = 19;

struct SampleEntry {
    SoundSample** handle;
    const char* path;
};
// The 19 samples in load order (the quit key frees them in the same order).
extern const SampleEntry sampleTable[SAMPLE_COUNT];

// Starts the sound layer, loads the samples and sets up the paused looping channels.
void startSound();
// Frees the samples in load order and closes the sound layer.
void stopSound();
