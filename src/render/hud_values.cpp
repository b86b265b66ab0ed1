// Heads-up display arithmetic: which digit models show a number, the numbers of a player's column, a seat in play.
#include "render/render.h"
#include "world/battle.h"
#include "world/world.h"

NumberGlyphs numberGlyphs(int value)
{
    if (value == -1)
        return NumberGlyphs{true, DIGIT_SYMBOL_UNLIMITED, 0};
    if (value < 0)
        return NumberGlyphs{true, DIGIT_SYMBOL_NONE, 0};
    // Two places hold at most 99; larger lives or bomb limits would index past the digit models.
    if (value > 99)
        value = 99;
    return NumberGlyphs{false, value / 10, value % 10};
}

int bombsShown(const Actor& actor)
{
    return (actor.powerFlags & POWER_UNLIMITED) ? -1 : actor.bombLimit;
}

int fireShown(const Actor& actor)
{
    // Truncated, not rounded: seven pickups sum to just under 0.4 and show 07.
    return (int)(actor.fireRad * 20.0);
}

bool seatInPlay(int seat)
{
    const Actor* actor = seat >= 0 && seat < SEAT_COUNT ? battleSeats[seat] : nullptr;
    return actor && actor->life > 0.0;
}
