// The sound layer's two halves: the channels over our mixer (channels.cpp), the same for every device, and
// the device that plays the mix (SDL's, or the browser's). Open to the tests: the channel records and the lock.
#pragma once

#include <cstdint>

#include "sound/mixer.h"

// Channels 0-31 are the numbered ones; the pool above them serves free requests.
const int SOUND_FIXED_CHANNELS = 32;
const int SOUND_MIX_CHANNELS = 64;

struct SoundSample {
    int16_t* frames;  // the samples' format (format.h), malloc'd by the WAV reader; nullptr for silence
    uint32_t frameCount;
    int16_t* bidiFrames;  // forwards then backwards, made the first time a channel loops it
};

// Read or change them only between lockSound and unlockSound: the device's thread mixes them.
extern MixChannel soundChannels[SOUND_MIX_CHANNELS];

// ---- The device's half ----
void lockSound();
void unlockSound();
// Whether a device is open: without one, every request does nothing and no sample is read.
bool soundDeviceOpen();

// ---- The channels' half, for the device ----
// Every channel idle at full volume, as a freshly opened device starts.
void resetSoundChannels();
// Fills out (the device's buffer of frames frames) with the mix of every channel.
void mixSoundChannels(int16_t* out, int frames);
