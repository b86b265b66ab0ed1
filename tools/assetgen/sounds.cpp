// Synthesised sound effects: writes every sample of the game into ROOT/sounds, each at its level in the mix.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "assetgen.h"
#include "sound_parts.h"

// The mix. Every effect plays at channel volume 255, so the levels written here are the levels heard
// (the master volume scales all alike). The burst is the loudest thing in the game, 6 dB above the
// next; the cries, the error buzz and the jingles sit below it; the loops are background, and the
// chatter loops are quiet enough that twenty enemies (all four voices, at volumes 255, 255, 255 and
// 200) stay 16 dB below a burst. Each sample is scaled to its RMS target unless its peak ceiling
// comes first (then its RMS is lower). Measured with sox by scripts/sound_levels.sh, at 22050 Hz
// mono, in dB of full scale:
//
//   sample            peak  RMS200ms       RMS seconds
//   die1.wav         -5.72    -14.00    -17.12    0.62
//   die2.wav         -5.09    -14.00    -17.58    0.75
//   drop.wav         -4.98    -17.00    -18.45    0.28
//   error.wav       -12.42    -17.00    -17.69    0.45
//   exitHit.wav      -4.00    -16.37    -22.12    1.00
//   explo.wav        -3.07     -8.00    -13.34    0.90
//   fire.wav         -9.00    -20.96    -22.39    0.32
//   fuse.wav        -12.00    -28.11    -28.24    0.50
//   hurry.wav        -5.84    -15.00    -15.28    1.28
//   kill.wav         -7.00    -21.74    -24.21    0.36
//   powerUp.wav      -4.00    -15.03    -17.58    0.72
//   progress.wav     -4.00    -20.71    -20.45    1.62
//   restart.wav      -4.00    -15.35    -14.94    0.57
//   tada.wav         -4.00    -16.55    -16.83    1.13
//   talk.wav        -14.03    -29.12    -30.00    2.28
//   talking1.wav    -14.00    -33.34    -32.27    2.22
//   talking2.wav    -15.20    -35.57    -32.00    2.00
//   talking3.wav    -14.45    -48.09    -32.00    2.37
//   walk.wav        -10.00    -26.44    -27.87    0.50
//
//   twenty enemies' chatter: RMS -26.3, loudest 200 ms -23.9, peak -11.4; a burst's first 200 ms -8.0.
//   A burst, a whoosh and a kill over the fuse, a walk and twenty enemies, all starting together at the
//   master volume's start value (200): peak -1.4, nothing clips.
struct Level {
    double rmsDb;   // RMS over the first 200 ms, or over the whole loop
    double peakDb;  // the peak may not go above this; it wins over the RMS
    bool loop;
};

// The burst: dense for its first 200 ms, with room left for what plays over it.
const Level LOUDEST = {-8.0, -3.0, false};

// Gain that brings s to its level; writeWav takes it as the peak the loudest sample should reach.
static float peakAtLevel(const Sound& s, Level level)
{
    size_t n = level.loop ? s.size() : std::min(s.size(), (size_t)sampleCount(0.2));
    double sum = 0.0, peak = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i < n)
            sum += (double)s[i] * s[i];
        peak = std::fmax(peak, std::fabs(s[i]));
    }
    double rms = std::sqrt(sum / (double)std::max<size_t>(n, 1));
    if (peak <= 0.0 || rms <= 0.0)
        return 0.0f;
    double gain = std::fmin(std::pow(10.0, level.rmsDb / 20.0) / rms, std::pow(10.0, level.peakDb / 20.0) / peak);
    return (float)(peak * gain);
}

static void save(const std::string& root, const char* name, const Sound& s, Level level)
{
    std::string path = root + "/sounds/" + name;
    if (!writeWav(path, s, peakAtLevel(s, level))) {
        printf("cannot write %s\n", path.c_str());
        exit(1);
    }
}

void generateSounds(const std::string& root)
{
    save(root, "explo.wav", exploSound(), LOUDEST);
    save(root, "fuse.wav", fuseLoop(), {-28.0, -12.0, true});
    save(root, "powerUp.wav", powerUpSound(), {-14.0, -4.0, false});
    save(root, "drop.wav", dropSound(), {-17.0, -4.0, false});
    save(root, "kill.wav", killSound(), {-17.0, -7.0, false});
    save(root, "die1.wav", hurtCry(1), {-14.0, -4.0, false});
    save(root, "die2.wav", hurtCry(2), {-14.0, -4.0, false});
    save(root, "fire.wav", fireSound(), {-19.0, -9.0, false});
    save(root, "error.wav", errorSound(), {-17.0, -4.0, false});
    save(root, "restart.wav", restartSound(), {-14.0, -4.0, false});
    save(root, "walk.wav", walkLoop(), {-27.0, -10.0, true});
    save(root, "exitHit.wav", exitHitSound(), {-15.0, -4.0, false});
    save(root, "talking1.wav", chatterLoop(1), {-32.0, -14.0, true});
    save(root, "talking2.wav", chatterLoop(2), {-32.0, -14.0, true});
    save(root, "talking3.wav", chatterLoop(3), {-32.0, -14.0, true});
    save(root, "talk.wav", chatterLoop(0), {-30.0, -12.0, true});
    save(root, "tada.wav", tadaSound(), {-15.0, -4.0, false});
    save(root, "progress.wav", progressSound(), {-16.0, -4.0, false});
    save(root, "hurry.wav", hurrySound(), {-15.0, -4.0, false});
}
