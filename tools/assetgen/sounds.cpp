// Synthesised sound effects: writes every sample of the game into ROOT/sounds.
#include <cstdio>
#include <cstdlib>

#include "assetgen.h"
#include "sound_parts.h"

// Loops play under everything else, so they are written a little quieter.
static void save(const std::string& root, const char* name, const Sound& s, float peak = 0.85f)
{
    std::string path = root + "/sounds/" + name;
    if (!writeWav(path, s, peak)) {
        printf("cannot write %s\n", path.c_str());
        exit(1);
    }
}

void generateSounds(const std::string& root)
{
    save(root, "explo.wav", exploSound(), 0.95f);
    save(root, "fuse.wav", fuseLoop(), 0.5f);
    save(root, "powerUp.wav", powerUpSound());
    save(root, "drop.wav", dropSound());
    save(root, "kill.wav", killSound());
    save(root, "die1.wav", hurtCry(1));
    save(root, "die2.wav", hurtCry(2));
    save(root, "fire.wav", fireSound(), 0.6f);
    save(root, "error.wav", errorSound(), 0.6f);
    save(root, "restart.wav", restartSound());
    save(root, "walk.wav", walkLoop(), 0.5f);
    save(root, "exitHit.wav", exitHitSound());
    save(root, "talking1.wav", chatterLoop(1), 0.6f);
    save(root, "talking2.wav", chatterLoop(2), 0.6f);
    save(root, "talking3.wav", chatterLoop(3), 0.6f);
    save(root, "talk.wav", chatterLoop(0), 0.6f);
    save(root, "tada.wav", tadaSound());
    save(root, "progress.wav", progressSound());
}
