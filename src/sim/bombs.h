// Bombs and flames: the crumbled-block, bomb and flame passes of the frame update.
#pragma once

// Removes every block whose life has run below 0.
void crumbledBlockPass();
// Chain triggering by flames, explosions into flames; pauses the fuse loop once no bomb is left.
void bombPass();
// Flame hits on walls, blocks, enemies, players and the exit, then ageing and motion.
void flamePass();

// Flames fly this many cells per second.
const double FLAME_SPEED = 20.0;
