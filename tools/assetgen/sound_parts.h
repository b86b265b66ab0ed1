// The generated sound effects, one function per sample; each gives samples in -1..1 at WAV_RATE.
#pragma once

#include "sound_synth.h"

// Bangs and noises.
Sound exploSound();
Sound fuseLoop();
Sound dropSound();
Sound fireSound();
Sound killSound();
Sound exitHitSound();
Sound walkLoop();
Sound errorSound();
// Jingles.
Sound powerUpSound();
Sound restartSound();
Sound tadaSound();
Sound progressSound();
Sound hurrySound();
// Voices.
Sound hurtCry(int player);         // die1 (1) and die2 (2)
Sound chatterLoop(int creature);  // talking1..3 (1..3) and talk (0)
