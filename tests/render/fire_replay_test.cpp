// The fire the player sees is drawing only: a scripted game gives the same records, random draws and
// sound calls whether its frames are drawn with the fire effects, drawn with their marks wiped, or not drawn.
#include <GL/glut.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "clock/clock.h"
#include "render/draw_fixture.h"
#include "render/gl_recorder.h"
#include "render/render.h"
#include "sim/drawn_frame.h"
#include "sim/frame_steps.h"
#include "support/driver.h"
#include "support/sound_recorder.h"
#include "world/fire_trail.h"
#include "world/random.h"
#include "world/world.h"

namespace {

// A yard with blocks hiding power-ups, an exit under a block and enemies wandering about.
const char* YARD =
    "WWWWWWWWWWWWW\n"
    "WP  B 2 B  EW\n"
    "W W W W W W W\n"
    "W  B  E  B  W\n"
    "W W WBW WXW W\n"
    "W E B 6 B  EW\n"
    "WWWWWWWWWWWWW\n";

enum DrawMode { NOT_DRAWN, DRAWN, DRAWN_WITHOUT_MARKS };

// FNV-1a over the bytes of everything the game's rules can see.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n)
    {
        const unsigned char* b = (const unsigned char*)p;
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    void number(double v) { bytes(&v, sizeof v); }
    void text(const std::string& s) { bytes(s.data(), s.size()); }
};

void addActor(Digest& d, const Actor& a)
{
    for (double v : {a.x, a.z, a.velX, a.velZ, a.angle, a.walkSpeed, a.life, a.fireRad})
        d.number(v);
    for (double v : {(double)a.lives, (double)a.moveBits, (double)a.powerFlags, (double)a.bombLimit})
        d.number(v);
}

int explosions;

uint64_t frameDigest()
{
    Digest d;
    addActor(d, player1);
    addActor(d, player2);
    for (const Enemy* e : enemies) {
        addActor(d, *e);
        d.number(e->turnTime);
    }
    for (const Block* b : blocks)
        for (double v : {b->x, b->z, b->life, (double)b->model})
            d.number(v);
    for (const Bomb* b : bombs)
        for (double v : {b->x, b->z, b->fuse, b->bounce, (double)b->solid, b->flameLife, (double)b->flameCount})
            d.number(v);
    for (const Flame* f : flames)
        for (double v : {f->x, f->z, f->dirX, f->dirZ, f->startTime, f->lifeTime})
            d.number(v);
    for (const PowerUp* p : powerUps)
        for (double v : {p->x, p->z, (double)p->kind})
            d.number(v);
    for (double v : {levelExit.x, levelExit.z, (double)levelExit.open, levelExit.pulse, (double)currentMap,
                     (double)screenState, (double)clockPaused, frameTime, frameDelta})
        d.number(v);
    d.bytes(&randomState, sizeof randomState);
    for (const SoundCall& call : soundCalls) {
        explosions += call.op == "play" && call.sample == "explo";
        d.text(call.op);
        d.text(call.sample);
        d.number(call.channel);
        d.number(call.value);
    }
    clearSoundCalls();
    return d.h;
}

// One frame as the game runs it (clock step, its simulation steps, drawn frame) with the drawn frame
// chosen by mode.
void playFrame(DrawMode mode, double delta, int* marksDrawn)
{
    stepClock(delta);
    updateDrawnFrame();
    if (mode == NOT_DRAWN) {
        drawnFrameTimers();
        return;
    }
    if (mode == DRAWN_WITHOUT_MARKS)
        clearFireMarks();
    clearGlCalls();
    size_t shownFlames = flames.size();
    drawWorld();
    // Flame models beyond the live flames are the fire effects.
    *marksDrawn += (int)(callsOf(FLAME).size() - shownFlames);
}

struct Step {
    int frame;
    int special;         // arrow to hold from this frame on (0: release)
    bool bomb;           // tap Enter
};

// Walks right, bombs the blocks, runs back, then does it again with super bombs of longer reach.
const Step SCRIPT[] = {
    {150, GLUT_KEY_RIGHT, false}, {170, 0, true},  {172, GLUT_KEY_LEFT, false}, {200, 0, false},
    {420, GLUT_KEY_DOWN, false},  {440, 0, true},  {442, GLUT_KEY_UP, false},   {470, 0, false},
    {700, GLUT_KEY_RIGHT, false}, {760, 0, true},  {762, GLUT_KEY_LEFT, false}, {830, 0, false},
};
const int FRAMES = 1200;

std::vector<uint64_t> playScript(DrawMode mode, double delta, int* marksDrawn)
{
    startPlay(YARD);
    player1.fireRad = 0.1;
    player1.powerFlags = POWER_GOD;  // he lives through the whole script
    std::vector<uint64_t> trace;
    int held = 0;
    for (int frame = 0; frame < FRAMES; ++frame) {
        if (frame == 600)
            player1.powerFlags |= POWER_SUPER_BOMBS;
        for (const Step& step : SCRIPT) {
            if (step.frame != frame)
                continue;
            if (held)
                releaseSpecial(held);
            held = step.special;
            if (held)
                holdSpecial(held);
            if (step.bomb)
                holdKey(13);
        }
        playFrame(mode, delta, marksDrawn);
        releaseKey(13);
        trace.push_back(frameDigest());
    }
    if (held)
        releaseSpecial(held);
    return trace;
}

}  // namespace

// At 60 frames a second each drawn frame is one step; at 20 each is three, whose flames all leave marks.
TEST_F(DrawTest, FireEffectsNeverChangeRecordsRandomDrawsOrSounds)
{
    for (double delta : {1.0 / 60.0, 1.0 / 20.0}) {
        SCOPED_TRACE(delta);
        int drawnMarks = 0, wipedMarks = 0, headless = 0;
        explosions = 0;
        std::vector<uint64_t> notDrawn = playScript(NOT_DRAWN, delta, &headless);
        std::vector<uint64_t> drawn = playScript(DRAWN, delta, &drawnMarks);
        std::vector<uint64_t> withoutMarks = playScript(DRAWN_WITHOUT_MARKS, delta, &wipedMarks);

        // The script does set off bombs and burn blocks, and the marks of their fire are drawn.
        EXPECT_GE(explosions, 3 * 3);
        EXPECT_GT(drawnMarks, wipedMarks + 100);
        ASSERT_EQ(drawn.size(), notDrawn.size());
        for (size_t frame = 0; frame < drawn.size(); ++frame) {
            ASSERT_EQ(drawn[frame], notDrawn[frame]) << "frame " << frame;
            ASSERT_EQ(withoutMarks[frame], notDrawn[frame]) << "frame " << frame;
        }
    }
}
