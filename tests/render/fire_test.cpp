// The fire effects: drawn where flames were tested and nowhere else, for about half a second, fading;
// a burst at the bomb; burning, charring blocks; the GL state left as the rest of the scene expects.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "clock/clock.h"
#include "render/draw_fixture.h"
#include "render/gl_recorder.h"
#include "render/render.h"
#include "sim/bombs.h"
#include "sim/update.h"
#include "support/driver.h"
#include "world/fire_trail.h"
#include "world/world.h"

namespace {

// A bomb of reach 2 between a wall above and a block to its right; open to the left and below.
const char* CROSS =
    "WWWWWWWWW\n"
    "W   W   W\n"
    "W       W\n"
    "W    B  W\n"
    "W       W\n"
    "W       W\n"
    "WWWWWWWWW\n";

struct Seen {
    double x, z;
};

// Flame models drawn after the exit: the fire effects of one drawn frame.
std::vector<Seen> effectsDrawn()
{
    std::vector<Seen> seen;
    bool afterExit = false;
    for (const GlCall& call : glCalls) {
        if (call.op != "call")
            continue;
        if (call.list == EXIT)
            afterExit = true;
        else if (afterExit && call.list == FLAME)
            seen.push_back({origin(call).x, origin(call).z});
    }
    return seen;
}

// One frame of play at 60 frames a second, drawn; also the positions the flame pass is about to test.
std::vector<Seen> playDrawnFrame(std::vector<Seen>* tested)
{
    stepClock(1.0 / 60.0);
    for (const Flame* f : flames)
        tested->push_back({f->x, f->z});
    std::vector<Flame*> before(flames.begin(), flames.end());
    updateFrame();
    // Flames the bomb pass has just sent out are tested at their bomb's centre in the same update.
    for (const Flame* f : flames)
        if (std::find(before.begin(), before.end(), f) == before.end())
            tested->push_back({f->x - frameDelta * f->dirX * FLAME_SPEED, f->z - frameDelta * f->dirZ * FLAME_SPEED});
    clearGlCalls();
    drawWorld();
    return effectsDrawn();
}

}  // namespace

TEST_F(DrawTest, FireShowsWhereFlamesWereTestedForHalfASecondAndNowhereElse)
{
    startPlay(CROSS);
    player1.x = 1.5;
    player1.z = 5.5;
    player1.life = 1.0;
    placeBomb(4.5, 3.5, player1.id, 0.1, 0.0, 4);
    bombs.back()->fuse = -0.001;
    std::vector<Seen> tested;
    double burstAt = 0.0, lastFlame = 0.0;
    bool burstSeen = false, besideBlockSeen = false;
    int quietFrames = 0;
    for (int frame = 0; frame < 120; ++frame) {
        bool hadBombs = !bombs.empty();
        std::vector<Seen> seen = playDrawnFrame(&tested);
        if (hadBombs && bombs.empty())
            burstAt = frameTime;
        if (!flames.empty())
            lastFlame = frameTime;
        for (const Seen& s : seen) {
            // Fire stands where a flame was tested, or on a block that a flame hit.
            bool somewhereTested = false;
            for (const Seen& t : tested)
                somewhereTested |= std::fabs(s.x - t.x) < 1e-4 && std::fabs(s.z - t.z) < 1e-4;
            for (const Block* b : blocks)
                somewhereTested |= b->life != 1.0 && std::fabs(s.x - b->x) < 1e-4 && std::fabs(s.z - b->z) < 1e-4;
            EXPECT_TRUE(somewhereTested) << "fire at " << s.x << ", " << s.z << " in frame " << frame;
            burstSeen |= std::fabs(s.x - 4.5) < 1e-4 && std::fabs(s.z - 3.5) < 1e-4;
            // The flame to the right is spent at its first step beside the block, before it is ever drawn.
            besideBlockSeen |= s.x > 4.6 && s.x < 5.4 && std::fabs(s.z - 3.5) < 1e-4;
        }
        double sinceBurst = frameTime - burstAt;
        if (burstAt > 0.0 && sinceBurst < 0.4) {
            EXPECT_FALSE(seen.empty()) << sinceBurst << " s after the burst";
        }
        // Once the flames are long gone and the hit block has sunk away, no fire is left.
        if (burstAt > 0.0 && frameTime - lastFlame > FIRE_MARK_LIFE + 1e-9 && blocks.empty()) {
            EXPECT_TRUE(seen.empty()) << frameTime - lastFlame << " s after the last flame";
            ++quietFrames;
        }
    }
    EXPECT_GT(burstAt, 0.0);
    EXPECT_TRUE(burstSeen);
    EXPECT_TRUE(besideBlockSeen);
    EXPECT_GT(quietFrames, 0);
}

TEST_F(DrawTest, MarksFadeWithTheClockAndTheRingKeepsTheNewest)
{
    frameTime = 1000.0;
    noteFlameMark(1.5, 1.5);
    EXPECT_EQ(markFade(fireMarks[0], 1000.0), 0.0);
    EXPECT_NEAR(markFade(fireMarks[0], 1000.25), 0.5, 1e-9);
    EXPECT_TRUE(anyFireMark(1000.49));
    EXPECT_FALSE(anyFireMark(1000.5));
    // Overfilled, the oldest give way; the drawing still finds the newest.
    for (int i = 0; i < FIRE_MARK_COUNT + 10; ++i) {
        frameTime = 1001.0 + i * 1e-4;
        noteFlameMark(2.5, 2.5 + i);
    }
    double newest = 0.0;
    for (const FireMark& mark : fireMarks)
        newest = std::max(newest, mark.time);
    EXPECT_EQ(newest, frameTime);
    // The first mark took slot 0, so the last ten of the run went round into slots 1 to 10.
    EXPECT_EQ(fireMarks[9].z, 2.5 + FIRE_MARK_COUNT + 8);
    // A cleared level leaves no fire behind.
    clearLevel();
    EXPECT_FALSE(anyFireMark(frameTime));
    for (const FireMark& mark : fireMarks)
        EXPECT_GE(markFade(mark, frameTime), 1.0);
}

TEST_F(DrawTest, HitBlocksBurnAndCharAndTheSceneGetsItsStateBack)
{
    addBlock(2.5, 2.5, false);
    addBlock(4.5, 2.5, false);
    blocks.back()->life = 0.4;
    frameDelta = 0.02;
    frameTime = 1000.0;
    noteBurstMark(6.5, 6.5);
    drawWorld();
    std::vector<Seen> seen = effectsDrawn();
    int onBlock = 0, onBurst = 0;
    for (const Seen& s : seen) {
        onBlock += std::fabs(s.x - 4.5) < 1e-4 && std::fabs(s.z - 2.5) < 1e-4;
        onBurst += std::fabs(s.x - 6.5) < 1e-4 && std::fabs(s.z - 6.5) < 1e-4;
    }
    EXPECT_GT(onBlock, 0);
    EXPECT_GT(onBurst, 0);
    EXPECT_EQ(onBlock + onBurst, (int)seen.size());  // nothing on the intact block

    // The hit block is drawn darker than its own colours, the intact one in them.
    std::vector<double> blockRed;
    for (size_t i = 0; i < glCalls.size(); ++i)
        if (glCalls[i].op == "call" && glCalls[i].list >= BLOCKS && glCalls[i].list < BLOCKS + 6) {
            double red = 1.0;
            for (size_t k = 0; k < i; ++k)
                if (glCalls[k].op == "colour")
                    red = glCalls[k].args[0];
            blockRed.push_back(red);
        }
    ASSERT_EQ(blockRed.size(), 2u);
    EXPECT_EQ(blockRed[0], 1.0);
    EXPECT_LT(blockRed[1], 1.0);

    // Depth writes come back on and the colour back to white: later lists take the current colour.
    int lastMask = -1, lastColour = -1;
    for (int i = 0; i < (int)glCalls.size(); ++i) {
        if (glCalls[i].op == "depthMask")
            lastMask = i;
        if (glCalls[i].op == "colour")
            lastColour = i;
    }
    ASSERT_GE(lastMask, 0);
    EXPECT_EQ(glCalls[lastMask].args[0], 1.0);
    ASSERT_GE(lastColour, 0);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(glCalls[lastColour].args[c], 1.0);
    EXPECT_EQ(listsCalled().back(), SKY + 1);
}

// Textures replace the colour while it is white (the state the game starts in) and must multiply it in
// whenever it is not: every list called under a tint is called with multiplying on, and the scene ends
// white and replacing again.
TEST_F(DrawTest, EveryTintIsMultipliedInAndTheSceneEndsWhiteAndReplacing)
{
    struct Case {
        const char* name;
        bool hitBlock, burst, trail;
    } cases[] = {
        {"a hit block alone", true, false, false},
        {"a burst alone", false, true, false},
        {"a trail alone", false, false, true},
        {"all of them", true, true, true},
        {"no fire", false, false, false},
    };
    for (const Case& c : cases) {
        SetUp();
        clearFireMarks();
        addBlock(2.5, 2.5, false);
        addBlock(4.5, 2.5, false);
        if (c.hitBlock)
            blocks.back()->life = 0.4;
        frameDelta = 0.02;
        frameTime = 1000.0;
        if (c.burst)
            noteBurstMark(6.5, 6.5);
        if (c.trail)
            noteFlameMark(3.5, 3.5);
        frameTime = 1000.1;
        drawWorld();
        bool white = true, multiplying = false;
        int tintedCalls = 0;
        for (const GlCall& call : glCalls) {
            if (call.op == "colour")
                white = call.args[0] == 1.0 && call.args[1] == 1.0 && call.args[2] == 1.0 && call.args[3] == 1.0;
            else if (call.op == "texEnvMode")
                multiplying = call.args[0] == GL_MODULATE;
            else if (call.op == "call" && !white) {
                ++tintedCalls;
                EXPECT_TRUE(multiplying) << c.name << ": list " << call.list << " tinted but replaced";
            }
        }
        EXPECT_EQ(tintedCalls > 0, c.hitBlock || c.burst || c.trail) << c.name;
        EXPECT_TRUE(white) << c.name;
        EXPECT_FALSE(multiplying) << c.name;
    }
}

TEST_F(DrawTest, WithoutFireNothingChangesInTheScene)
{
    addBlock(2.5, 2.5, false);
    frameTime = 1000.0;
    noteFlameMark(3.5, 3.5);
    frameTime = 1000.6;
    drawWorld();
    for (const GlCall& call : glCalls) {
        EXPECT_NE(call.op, "colour");
        EXPECT_NE(call.op, "depthMask");
    }
    EXPECT_TRUE(effectsDrawn().empty());
}

// Counts the allocations made while `counting` is set; everything else goes to malloc as usual.
static bool countingAllocations;
static long allocationsCounted;

void* operator new(size_t size)
{
    if (countingAllocations)
        ++allocationsCounted;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

TEST_F(DrawTest, DrawingASuperBombsFireAllocatesNothing)
{
    startPlay(CROSS);
    player1.powerFlags = POWER_GOD;
    placeBomb(2.5, 2.5, player1.id, 0.15, 0.0, 20);
    bombs.back()->fuse = -0.001;
    drawWorld();  // the recorder's own matrix stack grows once
    long drawn = 0;
    for (int frame = 0; frame < 40; ++frame) {
        stepClock(1.0 / 60.0);
        updateFrame();
        clearGlCalls();
        glCalls.reserve(100000);  // the recording itself must not count
        allocationsCounted = 0;
        countingAllocations = true;
        drawWorld();
        countingAllocations = false;
        EXPECT_EQ(allocationsCounted, 0) << "frame " << frame;
        drawn += (long)effectsDrawn().size();
    }
    EXPECT_GT(drawn, 1000);
}
