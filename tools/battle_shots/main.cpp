// Battle shots: the game's own drawing of battle (four players, the seats' panel, the setup, round-end and
// winner screens, the hurry-up, the arena camera) with the battle records set by hand, as PNGs.
// Run under an X server (e.g. xvfb-run):  kabumi_battle_shots RUN_FOLDER OUT_FOLDER
// Every run draws the same pictures.
#include <GL/freeglut.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/load_assets.h"
#include "clock/clock.h"
#include "input/camera_choice.h"
#include "lists/lists.h"
#include "png.h"
#include "render/render.h"
#include "sim/frame_steps.h"
#include "world/battle.h"
#include "world/camera.h"
#include "world/flow.h"
#include "world/world.h"

namespace {

const int SIZE = 600;
const int64_t TICKS_PER_FRAME = 16667;  // microseconds: 60 frames a second
int64_t handTicks;

bool handFrequency(int64_t* ticksPerSecond)
{
    *ticksPerSecond = 1000000;
    return true;
}

int64_t handRead()
{
    return handTicks;
}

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

std::string outFolder;

void frame()
{
    handTicks += TICKS_PER_FRAME;
    updateDrawnFrame();
    display();
}

// A drawn frame without the rules' update, so the records set by hand stay as they are.
void still()
{
    display();
}

void save(const std::string& name)
{
    std::vector<unsigned char> pixels((size_t)SIZE * SIZE * 3), flipped(pixels.size());
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, SIZE, SIZE, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    for (int row = 0; row < SIZE; ++row)
        std::copy(pixels.begin() + (size_t)row * SIZE * 3, pixels.begin() + (size_t)(row + 1) * SIZE * 3,
                  flipped.begin() + (size_t)(SIZE - 1 - row) * SIZE * 3);
    std::string path = outFolder + "/" + name + ".png";
    if (!writePng(path, SIZE, SIZE, flipped.data())) {
        printf("battle shots: cannot write %s\n", path.c_str());
        exit(1);
    }
    printf("wrote %s\n", path.c_str());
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
        frame();
    cameraChoice.arenaInGames = false;
    frame();
    save("two_players_follow");
    cameraChoice.arenaInGames = true;
    frame();
    save("two_players_arena");
    battleMode = true;
    seatFour();
    frame();
    save("battle_arena");
    cameraChoice.arenaInBattle = false;
    frame();
    save("battle_follow");
    cameraChoice.arenaInBattle = true;
    camera.yaw = camera.yawBase = 30;
    camera.pitch = camera.pitchBase = 45;
    frame();
    save("battle_arena_turned");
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
    save("battle_panel");
    battleSeats[3] = nullptr;
    still();
    save("battle_panel_three");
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
    save("setup");
    const int saved[SEAT_COUNT] = {battleSetup.seats[0], battleSetup.seats[1], battleSetup.seats[2], battleSetup.seats[3]};
    battleSetup.seats[1] = battleSetup.seats[2] = battleSetup.seats[3] = SEAT_OFF;
    battleSetup.arena = 0;
    battleSetupRow = 0;
    still();
    save("setup_one_seat");
    for (int s = 0; s < SEAT_COUNT; ++s)
        battleSetup.seats[s] = saved[s];
    battleScore.wins[0] = 2, battleScore.wins[1] = 1, battleScore.wins[2] = 1, battleScore.wins[3] = 0;
    battleScore.roundWinner = 2;
    screenState = SCREEN_ROUND_END;
    still();
    save("round_end");
    battleScore.roundWinner = -1;
    still();
    save("round_draw");
    battleScore.wins[2] = 3;
    battleScore.matchWinner = 2;
    screenState = SCREEN_MATCH_END;
    still();
    save("match_end");
    screenState = SCREEN_NONE;
    battleScore.hurry = true;
    still();
    save("hurry");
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
    save("walls_falling");
    battleScore.hurry = false;
    battleMode = false;
    computerPlays = true;
    screenState = SCREEN_P1_DIE;
    still();
    save("versus_computer_wins");
    screenState = SCREEN_START;
    computerPlays = false;
    twoPlayerMode = false;
    still();
    save("start");
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    if (argc != 3) {
        printf("usage: kabumi_battle_shots RUN_FOLDER OUT_FOLDER\n");
        return 2;
    }
    outFolder = std::filesystem::absolute(argv[2]).string();
    std::filesystem::create_directories(outFolder);
    // A scratch run folder: the game's models, pictures and sounds, and the arena as map 01.
    std::string run = std::filesystem::absolute(argv[1]).string();
    std::string scratch = (std::filesystem::temp_directory_path() / ("kabumi_battle_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(scratch + "/maps");
    for (const char* part : {"models", "textures", "sounds"})
        std::filesystem::create_directory_symlink(run + "/" + part, scratch + "/" + part);
    std::ofstream(scratch + "/maps/01.map") << arena;
    if (chdir(scratch.c_str()) != 0)
        return 1;

    // One buffer: the swap at the end of a frame leaves the picture where it can be read back.
    glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE | GLUT_DEPTH);
    glutInitWindowSize(SIZE, SIZE);
    glutCreateWindow("kabumi battle shots");
    glutDisplayFunc([] {});
    for (int i = 0; i < 20; ++i)  // let the window appear before the first picture is read back
        glutMainLoopEvent();
    clockCounter = ClockCounter{handFrequency, handRead};
    loadAssets();
    cameras();
    panel();
    screens();
    std::filesystem::remove_all(scratch);
    return 0;
}
