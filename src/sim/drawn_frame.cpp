// Timers of the drawn frame: fuses, sinking blocks, the exit's pulse and the spawning blink.
#include "sim/drawn_frame.h"

#include <cmath>

#include "clock/clock.h"
#include "lists/lists.h"
#include "world/battle.h"
#include "world/random.h"
#include "world/world.h"

bool actorVisible(const Actor& actor)
{
    bool player = actor.model == player1Lists || actor.model == player2Lists || actor.model == player3Lists ||
                  actor.model == player4Lists;
    // A life above 1.0 marks a spawning player: one draw per call shows him in about every other
    // frame.
    if (actor.life > 1.0 && player)
        return nextRandom() % 2 != 0;
    return true;
}

// The round-end screen's time runs while the arena under it stands still.
static double timerDelta()
{
    return betweenRounds() ? 0.0 : frameDelta;
}

double crumbleBlock(Block& block)
{
    // An unhit block, at exactly 1.0, neither sinks nor makes a draw.
    if (block.life == 1.0)
        return 0.0;
    // The draw 0..199 becomes -10.0 to 9.9 degrees, in steps of 0.1.
    double shake = (nextRandom() % 200) * 0.1 - 10.0;
    block.life -= timerDelta();
    return shake;
}

double ageBomb(Bomb& bomb)
{
    bomb.fuse -= timerDelta();
    bomb.bounce += timerDelta() * 10.0;
    // The phase grows ten radians a second, and the hop stays between 0 and 0.5.
    return std::fabs(std::sin(bomb.bounce) * 0.5);
}

double pulseExit(Exit& exit)
{
    exit.pulse += timerDelta() * 10.0;
    if (!exit.open)
        return 1.0;
    // Swings between 1.0 and 2.0.
    return (std::sin(exit.pulse) + 1.0) * 0.5 + 1.0;
}

void drawnFrameTimers()
{
    Actor* players[SEAT_COUNT];
    int count = playersInPlay(players);
    // The results are dropped: these calls are made for their random draws, in the drawing's
    // order.
    for (int i = 0; i < count; ++i)
        actorVisible(*players[i]);
    for (Block* block : blocks)
        crumbleBlock(*block);
    for (Bomb* bomb : bombs)
        ageBomb(*bomb);
    for (const Enemy* enemy : enemies)
        actorVisible(*enemy);
    pulseExit(levelExit);
}
