// The scene: what is drawn, in which order, where, and the timers that run with each drawn frame.
#include <GL/gl.h>

#include <cmath>
#include <limits>
#include <vector>

#include "clock/clock.h"
#include "input/camera_choice.h"
#include "lists/lists.h"
#include "render/draw_fixture.h"
#include "render/gl_recorder.h"
#include "render/render.h"
#include "support/world_fixture.h"
#include "world/camera.h"
#include "world/random.h"
#include "world/world.h"

namespace {

// Notes one reach for every model list of the fixture.
void noteReaches(double reach)
{
    const int models[] = {WALL, BOMB, FLAME, EXIT, P1, P1 + 1, P1 + 2, P2, P2 + 1, P2 + 2, ENEMY, ENEMY + 1, ENEMY + 2};
    for (int list : models)
        noteListReach(list, reach);
    for (int k = 0; k < 6; ++k)
        noteListReach(BLOCKS + k, reach);
    for (int k = 0; k < KIND_COUNT; ++k)
        noteListReach(POWERUPS + k, reach);
}

// Where a list call's origin lies in the frame drawWorld was called in (identity here).
Vec3 at(const GlCall& call)
{
    return origin(call);
}

// Number of random draws a drawn frame made.
int drawsMade(uint32_t before, uint32_t after)
{
    int n = 0;
    uint32_t state = randomState;
    randomState = before;
    while (randomState != after && n < 1000) {
        nextRandom();
        ++n;
    }
    randomState = state;
    return n;
}

}  // namespace

TEST_F(DrawTest, SceneDrawsEveryKindOfRecordInItsPlaceInTheOrder)
{
    player1.x = 1.5;
    player1.z = 1.5;
    addWall(0.5, 0.5);
    addWall(2.5, 0.5);
    addBlock(3.5, 1.5, false);
    placeBomb(1.5, 2.5, player1.id, 0.05, 3.0, 4);
    addFlame(4.5, 4.5, 1.0, 0.0, player1.id, 1.0);
    addEnemy(5.5, 5.5);
    addPowerUp(6.5, 6.5, KIND_GHOST);
    levelExit.x = 7.5;
    levelExit.z = 7.5;
    Block* block = blocks.front();
    int blockModel = block->model;
    ASSERT_GE(blockModel, BLOCKS);
    ASSERT_LT(blockModel, BLOCKS + 6);
    clearGlCalls();

    drawWorld();

    // The sky and floor come after the opaque players, walls and blocks and before what blends.
    std::vector<int> expected = {P1, P1 + 1, P1 + 2, P1 + 2, WALL, WALL, blockModel, SKY, FLOOR,
                                 BOMB, FLAME, ENEMY, ENEMY + 1, ENEMY + 2, ENEMY + 2,
                                 POWERUPS + KIND_GHOST, EXIT, SKY + 1};
    EXPECT_EQ(listsCalled(), expected);
    EXPECT_NEAR_VEC(at(callsOf(WALL)[1]), (Vec3{2.5, 0, 0.5}));
    EXPECT_NEAR_VEC(at(callsOf(blockModel)[0]), (Vec3{3.5, 0, 1.5}));
    EXPECT_NEAR_VEC(at(callsOf(FLAME)[0]), (Vec3{4.5, 0, 4.5}));
    EXPECT_NEAR_VEC(at(callsOf(ENEMY)[0]), (Vec3{5.5, 0, 5.5}));
    EXPECT_NEAR_VEC(at(callsOf(POWERUPS + KIND_GHOST)[0]), (Vec3{6.5, 0.3, 6.5}));
    EXPECT_NEAR_VEC(at(callsOf(EXIT)[0]), (Vec3{7.5, 0, 7.5}));
    EXPECT_NEAR_VEC(at(callsOf(SKY)[0]), (Vec3{1.5, 0, 1.5}));
    EXPECT_NEAR_VEC(at(callsOf(SKY + 1)[0]), (Vec3{1.5, 0, 1.5}));
    // Nothing leaks from one object to the next: the matrix is back where it started.
    int depth = 0;
    for (const GlCall& call : glCalls)
        depth += call.op == "push" ? 1 : call.op == "pop" ? -1 : 0;
    EXPECT_EQ(depth, 0);
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(glCalls.back().modelView[i], identity[i]);
}

TEST_F(DrawTest, PlayerTwoOnlyInTwoPlayerModeAndTheViewCentreIsTheMidpoint)
{
    player1.x = 3.5;
    player1.z = 4.5;
    player2.x = 16.5;
    player2.z = 8.5;
    drawWorld();
    EXPECT_TRUE(callsOf(P2).empty());
    EXPECT_NEAR_VEC(at(callsOf(FLOOR)[0]), (Vec3{0, 0, 0}));

    clearGlCalls();
    twoPlayerMode = true;
    drawWorld();
    ASSERT_EQ(callsOf(P2).size(), 1u);
    EXPECT_NEAR_VEC(at(callsOf(P2)[0]), (Vec3{16.5, 0, 8.5}));
    EXPECT_NEAR_VEC(at(callsOf(FLOOR)[0]), (Vec3{10.0, 0, 0.0}));
    EXPECT_NEAR_VEC(at(callsOf(SKY)[0]), (Vec3{10.0, 0, 6.5}));
    EXPECT_NEAR_VEC(at(callsOf(SKY + 1)[0]), (Vec3{10.0, 0, 6.5}));
    std::vector<int> lists = listsCalled();
    EXPECT_EQ(std::vector<int>(lists.begin(), lists.begin() + 8),
              (std::vector<int>{P1, P1 + 1, P1 + 2, P1 + 2, P2, P2 + 1, P2 + 2, P2 + 2}));
}

TEST_F(DrawTest, FloorFollowsTheViewCentreInStepsOfTen)
{
    struct Case {
        double x, z, floorX, floorZ;
    } cases[] = {{9.5, 0.5, 0, 0}, {10.5, 19.5, 10, 10}, {25.5, 3.5, 20, 0}, {-50.0, -50.0, -50, -50}};
    for (const Case& c : cases) {
        clearGlCalls();
        player1.x = c.x;
        player1.z = c.z;
        drawWorld();
        EXPECT_NEAR_VEC(at(callsOf(FLOOR)[0]), (Vec3{c.floorX, 0, c.floorZ}));
    }
}

TEST_F(DrawTest, HitBlocksSinkShakeAndLoseLifePerDrawnFrame)
{
    addBlock(2.5, 3.5, false);
    addBlock(4.5, 3.5, false);
    Block* intact = blocks.front();
    Block* hit = blocks.back();
    hit->life = 0.5;
    frameDelta = 0.02;
    clearGlCalls();
    uint32_t before = randomState;
    drawWorld();

    EXPECT_EQ(intact->life, 1.0);
    EXPECT_DOUBLE_EQ(hit->life, 0.48);
    EXPECT_NEAR_VEC(at(callsOf(intact->model)[0]), (Vec3{2.5, 0, 3.5}));
    // The height comes from the life before this frame's loss: 0.5 * 1.5 - 1.5.
    std::vector<GlCall> hitCalls = callsOf(hit->model);
    const GlCall& hitCall = hitCalls.back();
    EXPECT_NEAR_VEC(at(hitCall), (Vec3{4.5, -0.75, 3.5}));
    // Exactly one draw, for the hit block, turned into a shake of -10 to +10 degrees about y.
    EXPECT_EQ(drawsMade(before, randomState), 1);
    randomState = before;
    double shake = (nextRandom() % 200) * 0.1 - 10.0;
    // Only the hit block turns: count the rotations that lie between a block's translation and its model.
    int rotations = 0;
    for (size_t i = 1; i + 1 < glCalls.size(); ++i)
        if (glCalls[i].op == "rotate" && glCalls[i - 1].op == "translate" && glCalls[i + 1].op == "call" &&
            glCalls[i + 1].list >= BLOCKS && glCalls[i + 1].list < BLOCKS + 6) {
            ++rotations;
            EXPECT_NEAR(glCalls[i].args[0], shake, 1e-4);
            EXPECT_EQ(glCalls[i].args[2], 1.0);
            EXPECT_NEAR(origin(glCalls[i + 1]).y, -0.75, 1e-6);
        }
    EXPECT_EQ(rotations, 1);
}

TEST_F(DrawTest, BombFusesRunDownWithDrawnFramesAndBombsHop)
{
    placeBomb(2.5, 2.5, player1.id, 0.05, 3.0, 4);
    Bomb* bomb = bombs.front();
    double startBounce = bomb->bounce;
    frameDelta = 0.05;
    int frames = 0;
    while (bomb->fuse >= 0.0 && frames < 1000) {
        clearGlCalls();
        drawWorld();
        ++frames;
        std::vector<GlCall> bombCalls = callsOf(BOMB);
        ASSERT_EQ(bombCalls.size(), 1u);
        Vec3 p = at(bombCalls[0]);
        EXPECT_NEAR(p.x, 2.5, 1e-5);
        EXPECT_NEAR(p.z, 2.5, 1e-5);
        EXPECT_NEAR(p.y, std::fabs(std::sin(bomb->bounce) * 0.5), 1e-5);
        EXPECT_NEAR(bomb->bounce, startBounce + frames * 0.5, 1e-9);
    }
    EXPECT_EQ(frames, 61);

    // A frozen clock freezes the fuse.
    frameDelta = 0.0;
    double fuse = bomb->fuse;
    drawWorld();
    EXPECT_EQ(bomb->fuse, fuse);
}

TEST_F(DrawTest, RandomDrawsComeInSceneOrderPlayerOnePlayerTwoThenBlocks)
{
    // The arena camera draws in another order but runs the timers in the same one.
    CameraChoice saved = cameraChoice;
    for (bool arena : {false, true}) {
        SCOPED_TRACE(arena ? "arena camera" : "following camera");
        SetUp();
        cameraChoice = CameraChoice{arena, false};
        twoPlayerMode = true;
        player1.life = 3.0;
        player2.life = 2.0;
        addBlock(1.5, 1.5, false);
        blocks.front()->life = 0.9;
        addEnemy(3.5, 3.5);
        enemies.front()->life = 3.0;
        for (int frame = 0; frame < 40; ++frame) {
            clearGlCalls();
            uint32_t before = randomState;
            bool p1Visible = nextRandom() % 2 != 0;
            bool p2Visible = nextRandom() % 2 != 0;
            double shake = (nextRandom() % 200) * 0.1 - 10.0;
            uint32_t after = randomState;
            randomState = before;
            drawWorld();
            EXPECT_EQ(randomState, after);
            // A hidden player still has all his matrix steps; only the list calls are skipped.
            EXPECT_EQ(callsOf(P1).size(), p1Visible ? 1u : 0u);
            EXPECT_EQ(callsOf(P1 + 2).size(), p1Visible ? 2u : 0u);
            EXPECT_EQ(callsOf(P2 + 1).size(), p2Visible ? 1u : 0u);
            EXPECT_EQ(callsOf(ENEMY).size(), 1u);
            int rotation = -1;
            for (int i = 0; i < (int)glCalls.size(); ++i)
                if (glCalls[i].op == "rotate" && glCalls[i].args[2] == 1.0 &&
                    i + 1 < (int)glCalls.size() && glCalls[i + 1].list == blocks.front()->model)
                    rotation = i;
            ASSERT_GE(rotation, 0);
            EXPECT_NEAR(glCalls[rotation].args[0], shake, 1e-4);
            blocks.front()->life = 0.9;
        }
    }
    cameraChoice = saved;
}

TEST_F(DrawTest, ActorsStretchWhileWalkingAndShrinkWhileDying)
{
    player1.x = 2.5;
    player1.z = 2.5;
    player1.angle = 90.0;
    player1.velX = 3.0;
    frameTime = 1000.0 + M_PI / 30.0;  // sin(15 t) is close to +-1 here: near the full stretch
    drawWorld();
    ActorPose pose = actorPose(player1);
    int scale = findOp("scale");
    ASSERT_GE(scale, 0);
    EXPECT_NEAR(glCalls[scale].args[1], pose.stretch, 1e-6);
    EXPECT_EQ(glCalls[scale].args[0], 1.0);
    Vec3 body = at(callsOf(P1)[0]);
    EXPECT_NEAR_VEC(body, (Vec3{2.5, 0, 2.5}));
    // The helmet bobs above the body by the lift, stretched with the figure.
    Vec3 helmet = at(callsOf(P1 + 1)[0]);
    EXPECT_NEAR(helmet.y, pose.helmetLift * pose.stretch, 1e-5);
    // The feet stand 0.2 to either side across the heading (turned 90 degrees: along -z and +z).
    std::vector<GlCall> feet = callsOf(P1 + 2);
    ASSERT_EQ(feet.size(), 2u);
    EXPECT_NEAR(std::fabs(at(feet[0]).z - 2.5), 0.2, 1e-4);
    EXPECT_NEAR(std::fabs(at(feet[1]).z - 2.5), 0.2, 1e-4);
    EXPECT_LT((at(feet[0]).z - 2.5) * (at(feet[1]).z - 2.5), 0.0);

    clearGlCalls();
    player1.velX = 0.0;
    player1.angle = 0.0;
    player1.life = 0.5;
    drawWorld();
    feet = callsOf(P1 + 2);
    ASSERT_EQ(feet.size(), 2u);
    // Half size: the feet at 0.1 to either side.
    EXPECT_NEAR_VEC(at(feet[0]), (Vec3{2.6, 0, 2.5}));
    EXPECT_NEAR_VEC(at(feet[1]), (Vec3{2.4, 0, 2.5}));
    Vec3 unitUp = toEye(callsOf(P1)[0].modelView, Vec3{0, 1, 0});
    EXPECT_NEAR(unitUp.y, 0.5, 1e-5);
}

TEST_F(DrawTest, PowerUpsSpinTogetherWithTheClock)
{
    addPowerUp(1.5, 1.5, KIND_GOD);
    addPowerUp(2.5, 1.5, KIND_FIRE_RAD);
    frameTime = 1000.1;
    drawWorld();
    int spins = 0;
    for (const GlCall& call : glCalls)
        if (call.op == "rotate" && call.args[3] == 1.0) {
            ++spins;
            EXPECT_NEAR(call.args[0], (float)(1000.1 * 500.0), 1e-3);
        }
    EXPECT_EQ(spins, 2);
    EXPECT_NEAR_VEC(at(callsOf(POWERUPS + KIND_FIRE_RAD)[0]), (Vec3{2.5, 0.3, 1.5}));
}

// Under its block the exit keeps its size; uncovered it is drawn 2.4 times larger, to show from afar.
TEST_F(DrawTest, ExitPulsesOnlyWhenOpen)
{
    for (double grow : {1.0, 2.4}) {
        resetWorld();
        levelExit.x = 3.5;
        levelExit.z = 5.5;
        if (grow == 1.0)
            addBlock(3.5, 5.5, false);
        frameDelta = 0.03;
        clearGlCalls();
        drawWorld();
        EXPECT_NEAR(levelExit.pulse, 0.3, 1e-12);
        GlCall closed = callsOf(EXIT)[0];
        EXPECT_NEAR_VEC(origin(closed), (Vec3{3.5, 0, 5.5}));
        EXPECT_NEAR_VEC(toEye(closed.modelView, Vec3{1, 1, 1}), (Vec3{3.5 + grow, grow, 5.5 + grow}));

        levelExit.open = true;
        for (int frame = 0; frame < 30; ++frame) {
            clearGlCalls();
            drawWorld();
            GlCall open = callsOf(EXIT)[0];
            double s = ((std::sin(levelExit.pulse) + 1.0) * 0.5 + 1.0) * grow;
            EXPECT_NEAR_VEC(origin(open), (Vec3{3.5, 0.2, 5.5}));
            EXPECT_NEAR_VEC(toEye(open.modelView, Vec3{1, 1, 1}), (Vec3{3.5 + s, 0.2 + grow, 5.5 + s}));
        }
        EXPECT_NEAR(levelExit.pulse, 0.3 * 31, 1e-9);
    }
}

TEST_F(DrawTest, RecordsOutOfViewAreNotDrawnButKeepTheirTimersAndRandomDraws)
{
    // Every model reaches half a cell; the view follows player 1.
    noteReaches(0.5);
    player1.x = camera.targetX = 5.5;
    player1.z = camera.targetZ = 5.5;
    const double far = 90.5;  // well off a 90-degree view from 20 units up
    addWall(4.5, 4.5);
    addWall(far, far);
    addBlock(6.5, 5.5, false);
    addBlock(far, 5.5, false);
    blocks.back()->life = 0.5;
    placeBomb(far, far, player1.id, 0.05, 3.0, 4);
    addFlame(far, 5.5, 1.0, 0.0, player1.id, 1.0);
    addEnemy(5.5, far);
    addPowerUp(far, far, KIND_GOD);
    levelExit.x = levelExit.z = -far;
    levelExit.open = true;
    frameDelta = 0.05;
    uint32_t before = randomState;
    clearGlCalls();

    drawWorld();

    // The far hit block's fire is the fire effects' business: they still draw it.
    std::vector<int> expected = {P1, P1 + 1, P1 + 2, P1 + 2, WALL, blocks.front()->model, SKY, FLOOR, FLAME, FLAME, SKY + 1};
    EXPECT_EQ(listsCalled(), expected);
    EXPECT_NEAR_VEC(at(callsOf(WALL)[0]), (Vec3{4.5, 0, 4.5}));
    // The hit block out of view still sinks and shakes; the bomb's fuse and the exit's pulse still run.
    EXPECT_NEAR(blocks.back()->life, 0.45, 1e-12);
    EXPECT_EQ(drawsMade(before, randomState), 1);
    EXPECT_NEAR(bombs.front()->fuse, 2.95, 1e-12);
    EXPECT_NEAR(levelExit.pulse, 0.5, 1e-12);
    // Matrices stay balanced when records are skipped.
    int depth = 0;
    for (const GlCall& call : glCalls)
        depth += call.op == "push" ? 1 : call.op == "pop" ? -1 : 0;
    EXPECT_EQ(depth, 0);

    // Lists compiled without a known reach are always drawn.
    noteReaches(std::numeric_limits<double>::infinity());
    clearGlCalls();
    drawWorld();
    EXPECT_EQ(listsCalled().size(), 21u);
}

// The arena camera has the whole arena on screen: the solid models are drawn with their far faces culled, the
// walls and blocks nearest first, and
// the floor, the sky and the see-through flames after them with culling off again; the following camera never
// culls and keeps the written order but for the sky and floor, which come after the players, walls and blocks
// under a depth test that lets them win ties (as they did when drawn first) and before anything that blends.
// Either way the same records are drawn, in the same place.
TEST_F(DrawTest, TheArenaCameraCullsSolidModelsAndLaysTheFloorAfterThem)
{
    struct Case {
        std::vector<int> culled;    // lists called while culling is on
        std::vector<int> unculled;  // lists called while it is off
    };
    CameraChoice saved = cameraChoice;
    for (bool arena : {false, true}) {
        SCOPED_TRACE(arena ? "arena camera" : "following camera");
        SetUp();
        player1.x = 1.5;
        player1.z = 1.5;
        addWall(0.5, 0.5);
        addWall(8.5, 8.5);
        addBlock(3.5, 1.5, false);
        placeBomb(1.5, 2.5, player1.id, 0.05, 3.0, 4);
        addFlame(4.5, 4.5, 1.0, 0.0, player1.id, 1.0);
        addEnemy(5.5, 5.5);
        addPowerUp(6.5, 6.5, KIND_GHOST);
        levelExit.x = 7.5;
        levelExit.z = 7.5;
        int blockModel = blocks.front()->model;
        cameraChoice = CameraChoice{arena, false};
        clearGlCalls();

        drawWorld();

        // The arena camera's walls and blocks nearest first: it looks towards -z.
        Case expected = arena ? Case{{P1, P1 + 1, P1 + 2, P1 + 2, WALL, blockModel, WALL, BOMB, ENEMY, ENEMY + 1,
                                      ENEMY + 2, ENEMY + 2, POWERUPS + KIND_GHOST, EXIT},
                                     {FLOOR, SKY, FLAME, SKY + 1}}
                              : Case{{},
                                     {P1, P1 + 1, P1 + 2, P1 + 2, WALL, WALL, blockModel, SKY, FLOOR, BOMB, FLAME,
                                      ENEMY, ENEMY + 1, ENEMY + 2, ENEMY + 2, POWERUPS + KIND_GHOST, EXIT, SKY + 1}};
        std::vector<int> culled, unculled;
        bool culling = false;
        for (const GlCall& call : glCalls) {
            if ((call.op == "enable" || call.op == "disable") && call.args[0] == GL_CULL_FACE)
                culling = call.op == "enable";
            else if (call.op == "call")
                (culling ? culled : unculled).push_back(call.list);
        }
        EXPECT_EQ(culled, expected.culled);
        EXPECT_EQ(unculled, expected.unculled);
        // The lists called while ties go to the later draw: the following camera's sky and floor, nothing else;
        // the depth test is back to the default for what follows.
        std::vector<int> winningTies;
        GLenum depthFunc = GL_LESS;
        for (const GlCall& call : glCalls) {
            if (call.op == "depthFunc")
                depthFunc = (GLenum)call.args[0];
            else if (call.op == "call" && depthFunc == GL_LEQUAL)
                winningTies.push_back(call.list);
        }
        EXPECT_EQ(winningTies, (arena ? std::vector<int>{} : std::vector<int>{SKY, FLOOR}));
        EXPECT_EQ(depthFunc, (GLenum)GL_LESS);
        ASSERT_EQ(callsOf(WALL).size(), 2u);
        EXPECT_NEAR_VEC(origin(callsOf(WALL)[0]), (arena ? Vec3{8.5, 0, 8.5} : Vec3{0.5, 0, 0.5}));
        // Culling is off again for the panel and whatever else draws next.
        EXPECT_FALSE(culling);
    }
    cameraChoice = saved;
}
