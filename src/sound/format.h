// The one sample format: the generator writes every sound in it and the mixer is opened in it, so nothing is
// converted while the game starts.
#pragma once

// Frames per second and channels (16-bit samples, interleaved).
const int SOUND_RATE = 44100;
const int SOUND_CHANNELS = 2;
