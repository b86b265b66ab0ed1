// Power-ups: the pickup pass of the frame update and the twelve effects.
#pragma once

struct Actor;
struct PowerUp;

// Gives every power-up a player stands on to that player (player 1 first).
void powerUpPass();
// Resolves Random, applies the effect and prints its name; the caller removes the record.
void collectPowerUp(PowerUp& powerUp, Actor& player);
