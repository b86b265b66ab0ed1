// Drawing test set-up.
#include "render/draw_fixture.h"

#include "lists/lists.h"
#include "render/gl_recorder.h"
#include "support/world_fixture.h"
#include "world/world.h"

// Gives every display-list global its own name from the enum, then resets the world. After the
// reset it gives both players and the exit their models and both players life 1.0. The recording
// is cleared last, so the set-up calls stay out of what the tests read.
void DrawTest::SetUp()
{
    floorList = FLOOR;
    skyLists = SKY;
    uiList = UI;
    digitLists = DIGITS;
    powerIconLists = ICONS;
    overlayLists = OVERLAYS;
    wallList = WALL;
    blockLists = BLOCKS;
    bombList = BOMB;
    flameList = FLAME;
    player1Lists = P1;
    player2Lists = P2;
    enemyLists = ENEMY;
    powerUpLists = POWERUPS;
    exitList = EXIT;
    computerHeadingLists = HEADINGS;
    battlePanelList = BATTLE_UI;
    player3Lists = P3;
    player4Lists = P4;
    battleWordLists = WORDS;
    resetWorld();
    player1.model = player1Lists;
    player2.model = player2Lists;
    levelExit.model = exitList;
    player1.life = 1.0;
    player2.life = 1.0;
    clearGlCalls();
}
