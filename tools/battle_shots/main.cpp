// Battle shots: the game's own drawing of battle (four players, the seats' panel, the setup, round-end and
// winner screens, the hurry-up, the arena camera) with the battle records set by hand, as PNGs.
// Run under an X server (e.g. xvfb-run):  kabumi_battle_shots RUN_FOLDER OUT_FOLDER
// Every run draws the same pictures.
#include "input/camera_choice.h"
#include "lists/lists.h"
#include "render/render.h"
#include "shots.h"
#include "world/battle.h"
#include "world/camera.h"
#include "world/flow.h"
#include "world/world.h"

namespace {

// A square arena of 19 x 15 cells with its four corners free, blocks between the pillars.
const char* const arena =
    "WWWWWWWWWWWWWWWWWWW\n"
    "WP  BBBBBBBBBBB  pW\n"
    "W W W W W W W W W W\n"
    "W BBBBB BBB BBBBB W\n"
    "WBW W W W W W W WBW\n"
    "WBBBB BBBBBBB BBBBW\n"
    "WBW W W W W W W WBW\n"
    "WBBB BBB   BBB BBBW\n"
    "WBW W W W W W W WBW\n"
    "WBBBB BBBBBBB BBBBW\n"
    "WBW W W W W W W WBW\n"
    "W BBBBB BBB BBBBB W\n"
    "W W W W W W W W W W\n"
    "W   BBBBBBBBBBB   W\n"
    "WWWWWWWWWWWWWWWWWWW\n";

// A drawn frame without the rules' update, so the records set by hand stay as they are.
void still()
{
    display();
}

// Players 3 and 4 stand in the lower corners; player 1 and 2 where the map puts them.
Actor player3Shot(0, 1.5, 13.5);
Actor player4Shot(0, 17.5, 13.5);

void seatFour()
{
    player3Shot.model = player3Lists;
    player4Shot.model = player4Lists;
    for (Actor* a : {&player1, &player2, &player3Shot, &player4Shot})
        a->life = 1.0, a->lives = 0;
    player3Shot.angle = 0.0, player4Shot.angle = 0.0;
    battleSeats[0] = &player1;
    battleSeats[1] = &player2;
    battleSeats[2] = &player3Shot;
    battleSeats[3] = &player4Shot;
}

void cameras()
{
    twoPlayerMode = true;
    gameFlow(FLOW_RESTART);
    gameFlow(FLOW_CONTINUE);
    for (int i = 0; i < 200; ++i)  // past the players' blinking start
        shotFrame();
    cameraChoice.arenaInGames = false;
    shotFrame();
    saveShot("two_players_follow");
    cameraChoice.arenaInGames = true;
    shotFrame();
    saveShot("two_players_arena");
    battleMode = true;
    seatFour();
    shotFrame();
    saveShot("battle_arena");
    cameraChoice.arenaInBattle = false;
    shotFrame();
    saveShot("battle_follow");
    cameraChoice.arenaInBattle = true;
    camera.yaw = camera.yawBase = 30;
    camera.pitch = camera.pitchBase = 45;
    shotFrame();
    saveShot("battle_arena_turned");
    camera.yaw = camera.yawBase = 0;
    camera.pitch = camera.pitchBase = 80;
}

// The seats' panel mid-match: round 4, wins 2-1-0-0, powers and numbers of each kind, player 2 out of the round;
// then with the fourth seat empty.
void panel()
{
    battleScore.round = 4;
    battleScore.wins[0] = 2, battleScore.wins[1] = 1;
    player1.bombLimit = 3, player1.fireRad = 0.25, player1.powerFlags = POWER_DETONATOR | POWER_SPEED_UP | POWER_GHOST;
    player2.life = -1.0;
    player3Shot.powerFlags = POWER_UNLIMITED | POWER_SUPER_BOMBS | POWER_SPEED_DOWN | POWER_GOD;
    player3Shot.fireRad = 0.15;
    still();
    saveShot("battle_panel");
    battleSeats[3] = nullptr;
    still();
    saveShot("battle_panel_three");
    battleSeats[3] = &player4Shot;
    player2.life = 1.0;
}

}  // namespace

// The setup (a pad seat whose pad is missing, arena 3 of 8, the cursor on the hurry-up row, then one seat
// left), the end of a round won and of one drawn, the winner with the standings, and the hurry-up warning.
void screens()
{
    battleSetup.seats[0] = SEAT_KEYS1;
    battleSetup.seats[1] = SEAT_PAD1 + 1;
    battleSetup.seats[2] = SEAT_COMPUTER + STRENGTH_HARD;
    battleSetup.seats[3] = SEAT_COMPUTER + STRENGTH_NORMAL;
    padsPresent[0] = true;
    battleSetup.winsToTake = 3;
    battleSetup.hurrySeconds = 105;
    battleSetup.arena = 3;
    arenaCount = 8;
    battleSetupRow = 5;
    screenState = SCREEN_BATTLE_SETUP;
    still();
    saveShot("setup");
    const int saved[SEAT_COUNT] = {battleSetup.seats[0], battleSetup.seats[1], battleSetup.seats[2], battleSetup.seats[3]};
    battleSetup.seats[1] = battleSetup.seats[2] = battleSetup.seats[3] = SEAT_OFF;
    battleSetup.arena = 0;
    battleSetupRow = 0;
    still();
    saveShot("setup_one_seat");
    for (int s = 0; s < SEAT_COUNT; ++s)
        battleSetup.seats[s] = saved[s];
    battleScore.wins[0] = 2, battleScore.wins[1] = 1, battleScore.wins[2] = 1, battleScore.wins[3] = 0;
    battleScore.roundWinner = 2;
    screenState = SCREEN_ROUND_END;
    still();
    saveShot("round_end");
    battleScore.roundWinner = -1;
    still();
    saveShot("round_draw");
    battleScore.wins[2] = 3;
    battleScore.matchWinner = 2;
    screenState = SCREEN_MATCH_END;
    still();
    saveShot("match_end");
    screenState = SCREEN_NONE;
    battleScore.hurry = true;
    still();
    saveShot("hurry");
    // Past the warning, three walls of the closing arena in the middle, fallen a tenth of a second apart: the
    // last one still high up.
    handTicks += 3200000;
    still();
    for (int k = 0; k < 3; ++k) {
        addWall(8.5 + k, 7.5);
        battleScore.cellsFallen = k + 1;
        still();
        handTicks += 100000;
    }
    still();
    saveShot("walls_falling");
    battleScore.hurry = false;
    battleMode = false;
    computerPlays = true;
    versusWinner = 2;
    screenState = SCREEN_P1_DIE;
    still();
    saveShot("versus_computer_wins");
    screenState = SCREEN_START;
    versusWinner = 0;
    computerPlays = false;
    twoPlayerMode = false;
    still();
    saveShot("start");
}

int main(int argc, char** argv)
{
    if (int status = openShots(argc, argv, "battle", arena))
        return status;
    cameras();
    panel();
    screens();
    closeShots();
    return 0;
}
