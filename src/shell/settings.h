// What the player's game remembers between runs: the volume, the computer's strength, the camera and full
// screen, in $XDG_CONFIG_HOME/kabumi/settings. Only the game program reads and writes it; none of it reaches
// the rules' record of a game, and the recorded-game program and the tests never read the player's file.
#pragma once

#include <string>
#include <vector>

#include "world/battle.h"

// A new setting: a field here, a row in the table of settings.cpp (its name, what a value must be, the value
// as text and read back), and its place in currentSettings and applySettings.
struct Settings {
    int volume;    // the master volume, 0..255
    int strength;  // STRENGTH_EASY, _NORMAL or _HARD
    int distance;  // the camera's, in tenths of a cell (-400..-20)
    int yaw;       // -40..40
    int pitch;     // 3..90
    double fov;    // 10..170
    bool fullScreen;
    // Battle's last setup, and corner help in every mode; as the game was built until the file says otherwise.
    BattleSetup battle = {{SEAT_KEYS1, SEAT_COMPUTER + STRENGTH_NORMAL, SEAT_COMPUTER + STRENGTH_NORMAL,
                           SEAT_COMPUTER + STRENGTH_NORMAL},
                          3, 120, 0};
    bool cornerHelp = false;
    bool arenaCamera = false;       // key C's choice outside battle: the camera that shows the whole arena
    bool battleArenaCamera = true;  // and in battle
};

// Equal as the file would show them: every setting's value reads the same.
bool operator==(const Settings& a, const Settings& b);

// Whether the window fills the screen now; the window's own keys switch it.
extern bool fullScreen;

// The settings as the game holds them now, and putting them back (all but full screen, which the window does).
Settings currentSettings();
void applySettings(const Settings& settings);

// The settings' rows, in the file's order: how many, and one row's "name value" line.
int settingCount();
std::string settingLine(int row, const Settings& settings);
// Whether one row's value differs between a and b as the file would show it.
bool settingDiffers(int row, const Settings& a, const Settings& b);

// What one line of the file is, read over settings: a comment or a blank line, a setting (its row), or a line
// the game cannot take, with why.
enum { SETTINGS_LINE_BLANK = -1, SETTINGS_LINE_BAD = -2 };
int readSettingsLine(const std::string& line, Settings& settings, std::string& why);

// The file's text, one "name value" line each; and reading it back over settings line by line: every good line
// is taken, names left out keep their value, and each line that is not taken is named in ignored
// ("line 3: volume must be ..."). True when every line was taken.
std::string settingsText(const Settings& settings);
bool parseSettings(const std::string& text, Settings& settings, std::vector<std::string>& ignored);

// $XDG_CONFIG_HOME/kabumi/settings (an absolute XDG_CONFIG_HOME only), else ~/.config/kabumi/settings;
// empty when there is no home to name.
std::string settingsPath();

// Start-up: reads the file over the game's settings, never waiting on a FIFO or reading a device. A missing
// file is silence; an unreadable one is reported in one line and ignored; each line that cannot be taken is
// named in a line of its own and the good lines are taken. False when nothing was read.
bool loadSettings(Settings& settings);
// Once a drawn frame and at exit: when settings differ from the ones last read or written and have held still
// for a moment (a third of a second at 60 frames a second), and no mouse drag is changing the camera, writes
// the ones that changed over what the file holds now (another game may have written it meanwhile), through a
// symbolic link to the file it names, as a new file renamed over the old. A file the game could not read whole
// is first kept beside it, under a name the console line gives. At exit whatever differs is written at once.
void keepSettings(bool exiting);
