// The display-list names of every drawn thing, filled once at start-up, and how far each list reaches.
#pragma once

extern int floorList;
extern int skyLists;
extern int uiList;
extern int digitLists;
extern int powerIconLists;
extern int overlayLists;
extern int wallList;
extern int blockLists;
extern int bombList;
extern int flameList;
extern int player1Lists;
extern int player2Lists;
// Players 3 and 4 of a battle: body, helmet and foot, as player 1's and 2's.
extern int player3Lists;
extern int player4Lists;
// Battle's panel: four seats' plates in the written panel's frame.
extern int battlePanelList;
// Battle's screens: one list per word or mark of the word sheet (render/battle_words.h), centred on the origin.
extern int battleWordLists;
extern int enemyLists;
extern int powerUpLists;
extern int exitList;
// Under the start banner of a game against the computer: its strength, one list per strength.
extern int computerLabelLists;
// On the panel over player 2's heading while the computer plays him: its strength, one list per strength.
extern int computerHeadingLists;

// How far a model list reaches from its origin, noted as it is compiled, for skipping what lies out of view.
// Lists without a note (the floor, the flat pictures) count as reaching everywhere.
void noteListReach(int list, double reach);
double listReach(int list);
