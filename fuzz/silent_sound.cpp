// A sound layer that plays nothing, for the fuzz programs (the map loader reaches the world's sound calls).
#include "assets/sound.h"

bool soundInit(int, int, int) { return false; }
SoundSample* soundLoadSample(const char*) { return nullptr; }
void soundPlay(int, SoundSample*) {}
void soundSetPaused(int, bool) {}
void soundSetLoopMode(int, int) {}
void soundSetVolume(int, int) {}
int soundGetMasterVolume() { return 0; }
void soundSetMasterVolume(int) {}
void soundFreeSample(SoundSample*) {}
void soundClose() {}
