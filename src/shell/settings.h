// What the player's game remembers between runs: the volume, the computer's strength, the camera and full
// screen, in $XDG_CONFIG_HOME/kabumi/settings. Only the game program reads and writes it; none of it reaches
// the rules' record of a game, and the recorded-game program and the tests never read the player's file.
#pragma once

#include <string>

struct Settings {
    int volume;    // the master volume, 0..255
    int strength;  // STRENGTH_EASY, _NORMAL or _HARD
    int distance;  // the camera's, in tenths of a cell (-400..-20)
    int yaw;       // -40..40
    int pitch;     // 3..90
    double fov;    // 10..170
    bool fullScreen;
};

bool operator==(const Settings& a, const Settings& b);

// Whether the window fills the screen now; the window's own keys switch it.
extern bool fullScreen;

// The settings as the game holds them now, and putting them back (all but full screen, which the window does).
Settings currentSettings();
void applySettings(const Settings& settings);

// The file's text, one "name value" line each; and reading it back over settings (names left out keep
// their value). False with one line saying where and why when the text is damaged.
std::string settingsText(const Settings& settings);
bool parseSettings(const std::string& text, Settings& settings, std::string& why);

// $XDG_CONFIG_HOME/kabumi/settings (an absolute XDG_CONFIG_HOME only), else ~/.config/kabumi/settings;
// empty when there is no home to name.
std::string settingsPath();

// Start-up: reads the file over the game's settings. A missing file is silence; an unreadable or damaged
// one is reported in one line and ignored. False when nothing was read.
bool loadSettings(Settings& settings);
// Once a drawn frame and at exit: writes the file (a new file renamed over the old) when the settings differ
// from the ones last read or written, once they have held still for a moment (a third of a second at 60 frames a
// second); not while a mouse drag is changing the camera. At exit whatever differs is written at once.
void keepSettings(bool exiting);
