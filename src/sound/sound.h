// Sound output: samples played on fixed numbered channels, 0-255 volumes, one master volume.
// The whole game calls only this; the mixer behind it (or a test's recorder) implements it.
#pragma once

struct SoundSample;

// A request for any channel that none of the fixed effect channels (1-17) uses.
const int FSOUND_FREE = -1;

// Loop mode that plays the sample again from its start.
const int SOUND_LOOP_NORMAL = 2;
// Loop mode that plays the sample forwards, then backwards, and again.
const int SOUND_LOOP_BIDI = 4;

// Returns false (after one line on the console) when there is no audio device; every call is then a no-op.
bool soundInit(int mixRate, int maxChannels, int flags);
// Null when the file cannot be loaded; requests with a null sample do nothing.
SoundSample* soundLoadSample(const char* path);
void soundPlay(int channel, SoundSample* sample);
// While muted, soundPlay starts nothing (every other request still applies): frames that are run again after
// a correction were heard once already.
void soundMute(bool muted);
void soundSetPaused(int channel, bool paused);
void soundSetLoopMode(int channel, int mode);
void soundSetVolume(int channel, int volume);
int soundGetMasterVolume();
void soundSetMasterVolume(int volume);
void soundFreeSample(SoundSample* sample);
void soundClose();
