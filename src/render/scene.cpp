// Scene drawing: floor, sky, players, walls, blocks, bombs, flames, enemies, power-ups, exit, fire and sky mask.
#include <GL/gl.h>

#include "assets/catalogue.h"
#include "render/render.h"
#include "shell/clock.h"
#include "sim/drawn_frame.h"
#include "world/world.h"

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
    glPushMatrix();
    translate(powerUp.x, 0.3, powerUp.z);
    // Every power-up spins in step with the clock, 500 degrees a second.
    glRotatef((float)(frameTime * 500.0), 0.0f, 0.0f, 1.0f);
    glCallList(powerUp.model);
    glPopMatrix();
}

void drawExit(Exit& exit)
{
    double scale = pulseExit(exit);
    glPushMatrix();
    translate(exit.x, exit.open ? 0.2 : 0.0, exit.z);
    glScalef((float)scale, 1.0f, (float)scale);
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

static void drawBlock(Block& block)
{
    bool hit = block.life != 1.0;
    // A hit block sinks into the floor as its life runs out, charring as it goes.
    double height = block.life * 1.5 - 1.5;
    if (hit)
        charBlock(block.life);
    glPushMatrix();
    translate(block.x, height, block.z);
    double shake = crumbleBlock(block);
    if (hit)
        glRotatef((float)shake, 0.0f, 1.0f, 0.0f);
    glCallList(block.model);
    glPopMatrix();
    if (hit)
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

static void drawBomb(Bomb& bomb)
{
    double hop = ageBomb(bomb);
    glPushMatrix();
    translate(bomb.x, 0.0, bomb.z);
    translate(0.0, hop, 0.0);
    glCallList(bomb.model);
    glPopMatrix();
}

void drawWorld()
{
    double cx, cz;
    viewCentre(&cx, &cz);
    drawPlaced(floorStep(cx), 0.0, floorStep(cz), floorList);
    drawPlaced(cx, 0.0, cz, skyLists);
    drawActor(player1);
    if (twoPlayerMode)
        drawActor(player2);
    for (Wall* wall : walls)
        drawPlaced(wall->x, 0.0, wall->z, wall->model);
    for (Block* block : blocks)
        drawBlock(*block);
    for (Bomb* bomb : bombs)
        drawBomb(*bomb);
    for (Flame* flame : flames)
        drawPlaced(flame->x, 0.0, flame->z, flame->model);
    for (Enemy* enemy : enemies)
        drawActor(*enemy);
    for (PowerUp* powerUp : powerUps)
        drawPowerUp(*powerUp);
    drawExit(levelExit);
    drawFireEffects();
    // The sky mask is transparent in places, so it goes last over everything.
    drawPlaced(cx, 0.0, cz, skyLists + 1);
}
