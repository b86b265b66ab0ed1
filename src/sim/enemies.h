// Enemies: the enemy pass of the frame update.
#pragma once

// Removes dead enemies, picks random directions, hurts players in contact, moves every enemy.
void enemyPass();
