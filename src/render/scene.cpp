// Scene drawing: floor, sky, players, walls, blocks, bombs, flames, enemies, power-ups, exit, fire and sky mask.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "clock/clock.h"
#include "input/camera_choice.h"
#include "lists/lists.h"
#include "render/render.h"
#include "render/view_volume.h"
#include "render/window.h"
#include "sim/drawn_frame.h"
#include "world/battle.h"
#include "world/cells.h"
#include "world/world.h"

// What the scene pass can show this frame; records wholly outside it skip their list calls, never
// their timers or random draws.
static ViewVolume viewVolume;

static bool inView(double x, double y, double z, double reach)
{
    return ballInView(viewVolume, x, y, z, reach);
}

// A figure's parts: the helmet bobs up to 0.1, the feet sit 0.2 to the side, walking stretches by up to 1.5.
static double actorReach(int model)
{
    return 1.5 * std::max(listReach(model), std::max(listReach(model + 1) + 0.1, listReach(model + 2) + 0.2));
}

static void translate(double x, double y, double z)
{
    glTranslatef((float)x, (float)y, (float)z);
}

static void drawFoot(int model, bool visible)
{
    if (visible)
        glCallList(model + 2);
}

void drawActor(const Actor& actor)
{
    ActorPose pose = actorPose(actor);
    if (!inView(actor.x, 0.0, actor.z, actorReach(actor.model)))
        return;
    glPushMatrix();
    translate(actor.x, 0.0, actor.z);
    glRotatef((float)actor.angle, 0.0f, 1.0f, 0.0f);
    if (pose.walking)
        glScalef(1.0f, (float)pose.stretch, 1.0f);
    if (actor.life < 1.0)
        glScalef((float)actor.life, (float)actor.life, (float)actor.life);
    if (pose.visible)
        glCallList(actor.model);

    glPushMatrix();
    if (pose.walking)
        translate(0.0, pose.helmetLift, 0.0);
    if (pose.visible)
        glCallList(actor.model + 1);
    glPopMatrix();

    if (pose.walking) {
        glPushMatrix();
        glRotatef((float)pose.footSwing1, 1.0f, 0.0f, 0.0f);
        translate(0.2, 0.0, 0.0);
        drawFoot(actor.model, pose.visible);
        glPopMatrix();
        glRotatef((float)pose.footSwing2, 1.0f, 0.0f, 0.0f);
        translate(-0.2, 0.0, 0.0);
        drawFoot(actor.model, pose.visible);
    } else {
        translate(0.2, 0.0, 0.0);
        drawFoot(actor.model, pose.visible);
        translate(-0.4, 0.0, 0.0);
        drawFoot(actor.model, pose.visible);
    }
    glPopMatrix();
}

void drawPowerUp(const PowerUp& powerUp)
{
    if (!inView(powerUp.x, 0.3, powerUp.z, listReach(powerUp.model)))
        return;
    glPushMatrix();
    translate(powerUp.x, 0.3, powerUp.z);
    // Every power-up spins in step with the clock, 500 degrees a second.
    glRotatef((float)(frameTime * 500.0), 0.0f, 0.0f, 1.0f);
    glCallList(powerUp.model);
    glPopMatrix();
}

// Out from under its block the exit is drawn this much larger, so that it shows from the start-up distance;
// under its block it keeps the size the block hides.
const double UNCOVERED_EXIT_SCALE = 2.4;

// Asked every drawn frame: the cell index reads the exit's own cells, not every block of the map.
static bool exitCovered(const Exit& exit)
{
    bool covered = false;
    forEachNear(blockCells, exit.x, exit.z, 0.5, [&](const Block* block) {
        covered = covered || (std::fabs(block->x - exit.x) < 0.5 && std::fabs(block->z - exit.z) < 0.5);
    });
    return covered;
}

void drawExit(Exit& exit)
{
    double scale = pulseExit(exit);
    double lift = exit.open ? 0.2 : 0.0;
    double grow = exitCovered(exit) ? 1.0 : UNCOVERED_EXIT_SCALE;
    if (!inView(exit.x, lift, exit.z, listReach(exit.model) * std::max(scale, 1.0) * grow))
        return;
    glPushMatrix();
    translate(exit.x, lift, exit.z);
    glScalef((float)(scale * grow), (float)grow, (float)(scale * grow));
    glCallList(exit.model);
    glPopMatrix();
}

static void drawPlaced(double x, double y, double z, int model)
{
    glPushMatrix();
    translate(x, y, z);
    glCallList(model);
    glPopMatrix();
}

// A wall or block as it is drawn this frame: where, and for a hit block its char and shake.
struct Piece {
    double x, y, z;
    int model;
    bool hit;
    double life, shake;
};

static void drawPiece(const Piece& piece)
{
    if (piece.hit)
        charBlock(piece.life);
    glPushMatrix();
    translate(piece.x, piece.y, piece.z);
    if (piece.hit)
        glRotatef((float)piece.shake, 0.0f, 1.0f, 0.0f);
    glCallList(piece.model);
    glPopMatrix();
    if (piece.hit)
        whiteColour();
}

// With the arena camera the walls and blocks wait here, their timers already run in list order, and are drawn
// nearest first: what stands in front then hides what stands behind it before that is textured.
static bool nearestFirst = false;
static std::vector<Piece> pieces;

static void placePiece(const Piece& piece)
{
    if (nearestFirst)
        pieces.push_back(piece);
    else
        drawPiece(piece);
}

static void drawPiecesNearestFirst(const CameraPose& pose)
{
    // Along the ground, how far ahead of the eye a point lies grows with x sin(yaw) - z cos(yaw).
    double yaw = pose.yaw * M_PI / 180.0, ax = std::sin(yaw), az = -std::cos(yaw);
    std::stable_sort(pieces.begin(), pieces.end(), [ax, az](const Piece& a, const Piece& b) {
        return a.x * ax + a.z * az < b.x * ax + b.z * az;
    });
    for (const Piece& piece : pieces)
        drawPiece(piece);
    pieces.clear();
}

static void drawBlock(Block& block)
{
    bool hit = block.life != 1.0;
    // A hit block sinks into the floor as its life runs out, charring as it goes.
    double height = block.life * 1.5 - 1.5;
    double life = block.life;
    double shake = crumbleBlock(block);
    if (!inView(block.x, height, block.z, listReach(block.model)))
        return;
    placePiece(Piece{block.x, height, block.z, block.model, hit, life, shake});
}

static void drawBomb(Bomb& bomb)
{
    double hop = ageBomb(bomb);
    if (!inView(bomb.x, hop, bomb.z, listReach(bomb.model)))
        return;
    glPushMatrix();
    translate(bomb.x, 0.0, bomb.z);
    translate(0.0, hop, 0.0);
    glCallList(bomb.model);
    glPopMatrix();
}

// A wall or flame: placed on the floor, no timer of its own.
static void drawStill(double x, double z, int model)
{
    if (inView(x, 0.0, z, listReach(model)))
        drawPlaced(x, 0.0, z, model);
}

// The hurry-up's walls: the rules append each fallen wall to the list; the drawing notes when it saw each
// arrive, by the game's clock, and drops it in from above over half a second. Nothing of this reaches the rules.
const double WALL_DROP_SECONDS = 0.5, WALL_DROP_HEIGHT = 4.0;
static std::vector<double> wallFallTimes;

static void noteFallenWalls()
{
    int fallen = battleMode ? battleScore.cellsFallen : 0;
    if (fallen < 0 || fallen > (int)walls.size())
        fallen = 0;
    if (fallen < (int)wallFallTimes.size())
        wallFallTimes.clear();  // a new round, or the walls stood again
    while ((int)wallFallTimes.size() < fallen)
        wallFallTimes.push_back(frameTime);
}

static void drawWalls()
{
    noteFallenWalls();
    size_t firstFallen = walls.size() - wallFallTimes.size(), index = 0;
    for (Wall* wall : walls) {
        double lift = 0.0;
        if (index >= firstFallen) {
            double age = frameTime - wallFallTimes[index - firstFallen];
            if (age >= 0.0 && age < WALL_DROP_SECONDS) {
                double left = 1.0 - age / WALL_DROP_SECONDS;
                lift = WALL_DROP_HEIGHT * left * left;
            }
        }
        ++index;
        if (inView(wall->x, lift, wall->z, listReach(wall->model)))
            placePiece(Piece{wall->x, lift, wall->z, wall->model, false, 1.0, 0.0});
    }
}

static void drawFlames()
{
    for (Flame* flame : flames)
        drawStill(flame->x, flame->z, flame->model);
}

// The following camera's sky and floor come after the players, walls and blocks (all opaque, none blended), so
// that the depth test turns away the pixels those hide before they are textured. Each wins a tie of depths with
// what was drawn before it, and the floor one with the sky, as when both came first: not a pixel changes.
static void drawGroundUnderSolids(double cx, double cz)
{
    glDepthFunc(GL_LEQUAL);
    drawPlaced(cx, 0.0, cz, skyLists);
    drawPlaced(floorStep(cx), 0.0, floorStep(cz), floorList);
    glDepthFunc(GL_LESS);
}

void drawWorld()
{
    Viewport view = squareViewport(windowWidth, windowHeight);
    const PanelBoxes& boxes = panelBoxes(view);
    PixelBox scene = boxes.clipped ? boxes.scene : PixelBox{view.x, view.y, view.size, view.size};
    CameraPose pose = shownPose(view, scene);
    viewVolume = worldViewVolume(view, scene, pose);
    double cx, cz;
    viewCentre(&cx, &cz);
    bool wholeArena = arenaCameraOn();
    // The arena camera's sky and floor stand round what it looks at.
    if (wholeArena)
        cx = pose.targetX, cz = pose.targetZ;
    // The arena camera has every wall and block on screen at once: the solid models skip their far faces (each
    // is wound outwards), and the floor and sky come after them, so the depth test turns their hidden pixels
    // away before they are textured. Flames are see-through: they go over the floor.
    if (wholeArena)
        glEnable(GL_CULL_FACE);
    // The players in the order the drawn-frame timers take them: their blinking draws from the generator.
    Actor* players[SEAT_COUNT];
    int count = playersInPlay(players);
    for (int i = 0; i < count; ++i)
        drawActor(*players[i]);
    nearestFirst = wholeArena;
    drawWalls();
    for (Block* block : blocks)
        drawBlock(*block);
    if (wholeArena)
        drawPiecesNearestFirst(pose);
    if (!wholeArena)
        drawGroundUnderSolids(cx, cz);
    for (Bomb* bomb : bombs)
        drawBomb(*bomb);
    // Flames write depth: whatever comes after them stays hidden behind them.
    if (!wholeArena)
        drawFlames();
    for (Enemy* enemy : enemies)
        drawActor(*enemy);
    for (PowerUp* powerUp : powerUps)
        drawPowerUp(*powerUp);
    drawExit(levelExit);
    if (wholeArena) {
        glDisable(GL_CULL_FACE);
        drawPlaced(floorStep(cx), 0.0, floorStep(cz), floorList);
        drawPlaced(cx, 0.0, cz, skyLists);
        drawFlames();
    }
    drawFireEffects();
    // The sky mask is transparent in places, so it goes last over everything.
    drawPlaced(cx, 0.0, cz, skyLists + 1);
}
