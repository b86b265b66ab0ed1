// What the SDL sound layer mixes, open to its tests: the channel records and the lock around them.
#pragma once

#include "sound/mixer.h"

// Channels 0-31 are the numbered ones; the pool above them serves free requests.
const int SOUND_FIXED_CHANNELS = 32;
const int SOUND_MIX_CHANNELS = 64;

// Read or change them only between lockSound and unlockSound: the device's thread mixes them.
extern MixChannel soundChannels[SOUND_MIX_CHANNELS];
void lockSound();
void unlockSound();
