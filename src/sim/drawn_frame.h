// The timers that run once per drawn frame (bomb fuses, hit blocks, the exit's pulse, blinking).
// The scene drawing uses these to place its models; tests call drawnFrameTimers() in its stead,
// which makes the same random draws in the same order, so a headless run matches a drawn one.
#pragma once

struct Actor;
struct Block;
struct Bomb;
struct Exit;

// True when the actor is drawn this frame: spawning players blink (one random draw).
bool actorVisible(const Actor& actor);
// Advances a hit block's sinking and returns its shake angle in degrees (one random draw when hit).
// Read the block's height (life * 1.5 - 1.5) before calling: the drawing uses the life before this frame's step.
double crumbleBlock(Block& block);
// Lowers the fuse and advances the hop phase; returns the hop height.
double ageBomb(Bomb& bomb);
// Advances the pulse; returns the x/z scale (1 while closed).
double pulseExit(Exit& exit);

// Everything a drawn frame does to the world, without drawing.
void drawnFrameTimers();
