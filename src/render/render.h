// Rendering: the display callback, the mouse camera controls, the scene and the heads-up display.
#pragma once

struct Actor;
struct PowerUp;
struct Exit;

// GLUT callbacks registered by main.
void display();
void mouseButton(int button, int state, int x, int y);
void mouseMotion(int x, int y);
// The whole picture of one frame, both passes, without the swap or the clock step that display adds.
void drawFrame();

// The scene of one frame; also runs the per-drawn-frame timers (fuses, hit blocks, exit pulse).
void drawWorld();
void drawActor(const Actor& actor);
void drawPowerUp(const PowerUp& powerUp);
void drawExit(Exit& exit);
// Fading fire where flames went, bursts at bombs and burning blocks; after every solid object.
void drawFireEffects();
// The colour a hit block is drawn in: its own at full life, charred as it sinks.
void charBlock(double life);
// Back to white, where textures stand for themselves; any other colour is set with multiplying on.
void whiteColour();

// The panel, the players' numbers, the map number, the power icons and the overlay screen.
void drawHud();
// Battle's setup, round-end and winner screens, the hurry-up warning, and the winner of a game against the
// computer over its out-of-lives banner; called in the overlay's frame, nothing at all when none shows.
void drawBattleScreens();
// The volume as a row of bars for a moment after each press of a volume key, over everything else.
void drawVolumeMeter();
void drawNumber(double x, double y, int value);

// ---- Arithmetic behind the drawing, free of GL so it can be checked without a window ----

// The largest centred square that fits a width x height window (halves truncate).
struct Viewport {
    int x, y, size;
};
Viewport squareViewport(int width, int height);

// The point the floor, sky and sky mask follow: player 1, or the midpoint of both players.
void viewCentre(double* cx, double* cz);
// The floor moves in steps of ten cells: the multiple of 10 at or below c.
double floorStep(double c);

// How one actor is posed this frame. Computing it makes the blink's random draw for spawning players.
struct ActorPose {
    bool walking;
    bool visible;
    double stretch;     // height scale while walking (1 to 1.5)
    double helmetLift;  // helmet bob while walking
    double footSwing1;  // degrees about x of the first and second foot while walking
    double footSwing2;
};
ActorPose actorPose(const Actor& actor);

// The models one two-digit number is drawn with: a symbol alone (-1: unlimited, other negatives:
// absent) or a tens and a units digit. Values above 99 show as 99, the most two places hold.
enum { DIGIT_SYMBOL_UNLIMITED = 10, DIGIT_SYMBOL_NONE = 11 };
struct NumberGlyphs {
    bool symbol;
    int first;   // the symbol's entry, or the tens digit
    int second;  // the units digit (unused for a symbol)
};
NumberGlyphs numberGlyphs(int value);

// The three numbers of a player's column: lives, bombs (-1 with unlimited bombs), flame reach.
int bombsShown(const Actor& actor);
int fireShown(const Actor& actor);
// Whether a battle seat has a player still standing in the round: someone plays it and his life has not run out.
bool seatInPlay(int seat);
