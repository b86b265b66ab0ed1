// 16-bit PCM WAV writing for the generated sounds, in the format the game opens its mixer in.
#pragma once

#include <string>
#include <vector>

#include "sound/format.h"

// The rate the sounds are made at; the writer raises it to SOUND_RATE.
const int WAV_RATE = 22050;
static_assert(SOUND_RATE % WAV_RATE == 0, "the writer raises the rate by a whole factor");

// Samples in -1..1 at WAV_RATE; they are scaled so the loudest peak sits at `peak` of full scale, never clipped,
// then written at SOUND_RATE with the same signal on each of SOUND_CHANNELS.
bool writeWav(const std::string& path, const std::vector<float>& samples, float peak = 0.8f);
