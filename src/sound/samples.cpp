// The sample handles, their files, and the start and stop of the sound layer.
#include "sound/samples.h"

#include "sound/format.h"
#include "sound/sound.h"

SoundSample* exploSound;
SoundSample* fuseSound;
SoundSample* powerUpSound;
SoundSample* dropSound;
SoundSample* killSound;
SoundSample* die1Sound;
SoundSample* die2Sound;
SoundSample* fireSound;
SoundSample* errorSound;
SoundSample* restartSound;
SoundSample* walkSound;
SoundSample* exitHitSound;
SoundSample* talking1Sound;
SoundSample* talking2Sound;
SoundSample* talking3Sound;
SoundSample* talkSound;
SoundSample* tadaSound;
SoundSample* progressSound;
SoundSample* hurrySound;

// startSound and stopSound both walk this table, so a new sound needs its handle global and one
// row here.
const SampleEntry sampleTable[SAMPLE_COUNT] = {
    {&exploSound, "./sounds/explo.wav"},
    {&fuseSound, "./sounds/fuse.wav"},
    {&powerUpSound, "./sounds/powerUp.wav"},
    {&dropSound, "./sounds/drop.wav"},
    {&killSound, "./sounds/kill.wav"},
    {&die1Sound, "./sounds/die1.wav"},
    {&die2Sound, "./sounds/die2.wav"},
    {&fireSound, "./sounds/fire.wav"},
    {&errorSound, "./sounds/error.wav"},
    {&restartSound, "./sounds/restart.wav"},
    {&walkSound, "./sounds/walk.wav"},
    {&exitHitSound, "./sounds/exitHit.wav"},
    {&talking1Sound, "./sounds/talking1.wav"},
    {&talking2Sound, "./sounds/talking2.wav"},
    {&talking3Sound, "./sounds/talking3.wav"},
    {&talkSound, "./sounds/talk.wav"},
    {&tadaSound, "./sounds/tada.wav"},
    {&progressSound, "./sounds/progress.wav"},
    {&hurrySound, "./sounds/hurry.wav"},
};

void startSound()
{
    // The device is opened at the rate of format.h, the rate the sounds are written in.
    soundInit(SOUND_RATE, 32, 0);
    // A handle left null makes soundPlay and soundFreeSample return at once for it.
    for (const SampleEntry& entry : sampleTable)
        *entry.handle = soundLoadSample(entry.path);

    struct Loop {
        int channel;
        SoundSample* sample;
    };
    const Loop loops[] = {
        {CHANNEL_FUSE, fuseSound},         {CHANNEL_WALK1, walkSound},        {CHANNEL_WALK2, walkSound},
        {CHANNEL_TALKING1, talking1Sound}, {CHANNEL_TALKING2, talking2Sound}, {CHANNEL_TALKING3, talking3Sound},
        {CHANNEL_TALK, talkSound},
    };
    // The order matters: soundSetLoopMode does nothing until soundPlay has set the channel's
    // sample, and it keeps the pause, so each loop sits silent from its first frame until the
    // frame update unpauses it.
    for (const Loop& loop : loops) {
        soundPlay(loop.channel, loop.sample);
        soundSetPaused(loop.channel, true);
        soundSetLoopMode(loop.channel, SOUND_LOOP_BIDI);
    }
    // The master volume scales every channel, the loops just started included.
    soundSetMasterVolume(200);
}

void stopSound()
{
    for (const SampleEntry& entry : sampleTable) {
        // Freeing a sample also stops every channel still playing it, before the device is closed
        // below.
        soundFreeSample(*entry.handle);
        *entry.handle = nullptr;  // a second stop frees nothing twice
    }
    soundClose();
}
