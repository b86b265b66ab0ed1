// The remembered settings: each one's name and values in the file, and the file's text both ways.
#include "shell/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input/camera_choice.h"
#include "sound/sound.h"
#include "world/camera.h"
#include "world/world.h"

// Starts false; currentSettings copies it into each Settings, but applySettings never writes it
// back, so reading the file alone does not change it.
bool fullScreen = false;

// Aggregate order must match the field order of Settings: volume, strength, the camera's four,
// full screen, battle setup, corner help, then the two camera choices.
Settings currentSettings()
{
    return Settings{soundGetMasterVolume(), computerStrength, camera.distance, camera.yaw,
                    camera.pitch,           camera.fov,       fullScreen,      battleSetup,
                    cornerHelp,             cameraChoice.arenaInGames,         cameraChoice.arenaInBattle};
}

// Writes each value back where currentSettings read it, except full screen.
void applySettings(const Settings& s)
{
    soundSetMasterVolume(s.volume);
    computerStrength = s.strength;
    // The drags go on from the remembered camera.
    camera.distance = camera.distanceBase = s.distance;
    camera.yaw = camera.yawBase = s.yaw;
    camera.pitch = camera.pitchBase = s.pitch;
    camera.fov = s.fov;
    battleSetup = s.battle;
    cornerHelp = s.cornerHelp;
    cameraChoice = CameraChoice{s.arenaCamera, s.battleArenaCamera};
}

// A whole number between low and high, nothing else on the line.
static bool wholeNumber(const char* value, int low, int high, int& out)
{
    char* end;
    // strtol sets errno only on failure, so it is cleared first; a value beyond long's range then
    // fails with ERANGE instead of passing as a clamped number.
    errno = 0;
    long v = strtol(value, &end, 10);
    // *end must be the terminator, so "12x" or "12 " is refused; strtol does skip leading spaces,
    // but readSettingsLine has already trimmed them.
    if (end == value || *end || errno || v < low || v > high)
        return false;
    out = (int)v;
    return true;
}

static bool number(const char* value, double low, double high, double& out)
{
    char* end;
    double v = strtod(value, &end);
    // Written as a negated in-range test so that "nan", which strtod accepts and which fails every
    // comparison, is refused too; "inf" fails against high.
    if (end == value || *end || !(v >= low && v <= high))
        return false;
    out = v;
    return true;
}

static bool yesOrNo(const char* value, bool& out)
{
    // Exact and case-sensitive: "Yes" or "y" is refused.
    if (strcmp(value, "yes") != 0 && strcmp(value, "no") != 0)
        return false;
    out = strcmp(value, "yes") == 0;
    return true;
}

static std::string printed(const char* format, double value)
{
    char text[64];
    snprintf(text, sizeof text, format, value);
    return text;
}

// The file's name for strength k is strengthNames[k]; the computer row indexes this with
// s.strength without checking it.
static const char* const strengthNames[STRENGTH_COUNT] = {"easy", "normal", "hard"};

static bool strengthNamed(const char* value, int& out)
{
    for (int k = 0; k < STRENGTH_COUNT; ++k)
        if (strcmp(value, strengthNames[k]) == 0) {
            out = k;
            return true;
        }
    return false;
}

// A seat's kind in the file: off, keys1, keys2, pad1..pad4, computer-easy, computer-normal, computer-hard.
static const char* const seatNames[SEAT_KIND_COUNT] = {"off",  "keys1", "keys2", "pad1",          "pad2",
                                                       "pad3", "pad4",  "computer-easy", "computer-normal",
                                                       "computer-hard"};

static bool seatNamed(const char* value, int& out)
{
    for (int k = 0; k < SEAT_KIND_COUNT; ++k)
        if (strcmp(value, seatNames[k]) == 0) {
            out = k;
            return true;
        }
    return false;
}

// The hurry-up time as m:ss, on the setup screen's steps.
static std::string clockTime(int seconds)
{
    char text[16];
    // For example 135 seconds gives "2:15" and 90 gives "1:30".
    snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

static bool hurryTime(const char* value, int& out)
{
    int minutes, seconds;
    char end;
    // The trailing %c makes sscanf return 3 when anything follows the seconds; comparing lengths
    // with clockTime's own text refuses what sscanf would let through, so "2:5" (125 seconds,
    // printed "2:05", four characters against three), " 2:15" or "02:15" fails.
    if (sscanf(value, "%d:%2d%c", &minutes, &seconds, &end) != 2 || minutes < 0 || seconds < 0 || seconds > 59 ||
        strlen(value) != strlen(clockTime(minutes * 60 + seconds).c_str()))
        return false;
    int total = minutes * 60 + seconds;
    // A time in range but off the setup screen's steps is refused too, not rounded.
    if (total < HURRY_LEAST || total > HURRY_MOST || total % HURRY_STEP != 0)
        return false;
    out = total;
    return true;
}

static bool arenaNamed(const char* value, int& out)
{
    // Arena 0 is the file's "each"; numbered arenas are 1 to 99.
    if (strcmp(value, "each") == 0) {
        out = 0;
        return true;
    }
    return wholeNumber(value, 1, 99, out);
}

// One setting of the file: its name, what a value must be, its value as text, and a value read back into it.
struct SettingRow {
    const char* name;
    const char* range;
    std::string (*value)(const Settings& s);
    bool (*read)(const char* value, Settings& s);
};

static const SettingRow rows[] = {
    {"volume", "a whole number from 0 to 255", [](const Settings& s) { return std::to_string(s.volume); },
     [](const char* v, Settings& s) { return wholeNumber(v, 0, 255, s.volume); }},
    {"computer", "easy, normal or hard", [](const Settings& s) { return std::string(strengthNames[s.strength]); },
     [](const char* v, Settings& s) { return strengthNamed(v, s.strength); }},
    {"camera-distance", "cells from 2.0 to 40.0", [](const Settings& s) { return printed("%.1f", -s.distance * 0.1); },
     [](const char* v, Settings& s) {
         // Distance is kept in negative tenths of a cell: "4.25" becomes lround(42.5) = 43 (halves
         // round away from zero), so distance -43, which prints back as "4.3"; "2.0" and "40" give
         // -20 and -400.
         double cells;
         if (!number(v, 2.0, 40.0, cells))
             return false;
         s.distance = -(int)std::lround(cells * 10.0);
         return true;
     }},
    {"camera-turn", "degrees from -40 to 40", [](const Settings& s) { return std::to_string(s.yaw); },
     [](const char* v, Settings& s) { return wholeNumber(v, -40, 40, s.yaw); }},
    {"camera-tilt", "degrees from 3 to 90", [](const Settings& s) { return std::to_string(s.pitch); },
     [](const char* v, Settings& s) { return wholeNumber(v, 3, 90, s.pitch); }},
    {"field-of-view", "degrees from 10 to 170", [](const Settings& s) { return printed("%g", s.fov); },
     [](const char* v, Settings& s) { return number(v, 10.0, 170.0, s.fov); }},
    {"fullscreen", "yes or no", [](const Settings& s) { return std::string(s.fullScreen ? "yes" : "no"); },
     [](const char* v, Settings& s) { return yesOrNo(v, s.fullScreen); }},
    {"battle-seat-1", "off, keys1, keys2, pad1 to pad4, computer-easy, computer-normal or computer-hard",
     [](const Settings& s) { return std::string(seatNames[s.battle.seats[0]]); },
     [](const char* v, Settings& s) { return seatNamed(v, s.battle.seats[0]); }},
    {"battle-seat-2", "off, keys1, keys2, pad1 to pad4, computer-easy, computer-normal or computer-hard",
     [](const Settings& s) { return std::string(seatNames[s.battle.seats[1]]); },
     [](const char* v, Settings& s) { return seatNamed(v, s.battle.seats[1]); }},
    {"battle-seat-3", "off, keys1, keys2, pad1 to pad4, computer-easy, computer-normal or computer-hard",
     [](const Settings& s) { return std::string(seatNames[s.battle.seats[2]]); },
     [](const char* v, Settings& s) { return seatNamed(v, s.battle.seats[2]); }},
    {"battle-seat-4", "off, keys1, keys2, pad1 to pad4, computer-easy, computer-normal or computer-hard",
     [](const Settings& s) { return std::string(seatNames[s.battle.seats[3]]); },
     [](const char* v, Settings& s) { return seatNamed(v, s.battle.seats[3]); }},
    {"battle-wins", "a whole number from 1 to 9", [](const Settings& s) { return std::to_string(s.battle.winsToTake); },
     [](const char* v, Settings& s) { return wholeNumber(v, WINS_LEAST, WINS_MOST, s.battle.winsToTake); }},
    {"battle-hurry-up", "a time from 0:30 to 5:00 in steps of 15 seconds",
     [](const Settings& s) { return clockTime(s.battle.hurrySeconds); },
     [](const char* v, Settings& s) { return hurryTime(v, s.battle.hurrySeconds); }},
    {"battle-arena", "each, or an arena's number from 1 to 99",
     [](const Settings& s) { return s.battle.arena == 0 ? std::string("each") : std::to_string(s.battle.arena); },
     [](const char* v, Settings& s) { return arenaNamed(v, s.battle.arena); }},
    {"corner-help", "yes or no", [](const Settings& s) { return std::string(s.cornerHelp ? "yes" : "no"); },
     [](const char* v, Settings& s) { return yesOrNo(v, s.cornerHelp); }},
    {"arena-camera", "yes or no", [](const Settings& s) { return std::string(s.arenaCamera ? "yes" : "no"); },
     [](const char* v, Settings& s) { return yesOrNo(v, s.arenaCamera); }},
    {"battle-arena-camera", "yes or no",
     [](const Settings& s) { return std::string(s.battleArenaCamera ? "yes" : "no"); },
     [](const char* v, Settings& s) { return yesOrNo(v, s.battleArenaCamera); }},
};

int settingCount()
{
    return (int)(sizeof rows / sizeof rows[0]);
}

// Row must be within 0..settingCount()-1; volume 200 gives "volume 200".
std::string settingLine(int row, const Settings& s)
{
    return std::string(rows[row].name) + " " + rows[row].value(s);
}

bool settingDiffers(int row, const Settings& a, const Settings& b)
{
    // Compares the printed text, not the numbers: fov values that %g prints alike, such as 90 and
    // 90.0000001 (both "90"), count as equal, so neither operator== nor keepSettings sees a
    // change.
    return rows[row].value(a) != rows[row].value(b);
}

// A field that no row prints never makes two Settings differ.
bool operator==(const Settings& a, const Settings& b)
{
    for (int row = 0; row < settingCount(); ++row)
        if (settingDiffers(row, a, b))
            return false;
    return true;
}

std::string settingsText(const Settings& s)
{
    // The header starts with '#', so reading the text back treats it as blank.
    std::string text = "# kabumi remembers these between games; a line it cannot read is ignored and named on its console\n";
    for (int row = 0; row < settingCount(); ++row)
        text += settingLine(row, s) + "\n";
    return text;
}

int readSettingsLine(const std::string& whole, Settings& settings, std::string& why)
{
    // Blank lines, comments and spaces around the two words are a hand's edits, not damage.
    size_t first = whole.find_first_not_of(" \t\r");
    if (first == std::string::npos || whole[first] == '#')
        return SETTINGS_LINE_BLANK;
    // Spaces, tabs and carriage returns are trimmed at both ends, so a file with CRLF line ends
    // reads the same.
    size_t last = whole.find_last_not_of(" \t\r");
    std::string line = whole.substr(first, last - first + 1);
    // The limit applies to the trimmed line.
    if (line.size() > 200) {
        why = "a line too long";
        return SETTINGS_LINE_BAD;
    }
    size_t gap = line.find_first_of(" \t");
    std::string name = line.substr(0, gap);
    std::string value;
    // The trimmed line ends in a non-space, so a non-space is always found after the gap; "volume"
    // with no value leaves value empty and the row's read refuses it.
    if (gap != std::string::npos)
        value = line.substr(line.find_first_not_of(" \t", gap));
    for (int row = 0; row < settingCount(); ++row) {
        if (name != rows[row].name)
            continue;
        // A value that does not fit leaves the setting as it was.
        Settings s = settings;
        if (!rows[row].read(value.c_str(), s)) {
            why = name + " must be " + rows[row].range + ", not \"" + value + "\"";
            return SETTINGS_LINE_BAD;
        }
        settings = s;
        // Row indexes are 0 or more, apart from the two negative line kinds.
        return row;
    }
    why = "no setting is named \"" + name + "\"";
    return SETTINGS_LINE_BAD;
}

bool parseSettings(const std::string& text, Settings& settings, std::vector<std::string>& ignored)
{
    ignored.clear();
    int lineNumber = 0;
    size_t at = 0;
    while (at < text.size()) {
        // A last line without a newline is still read; a final newline adds no empty line, since
        // at then equals the size and the loop ends.
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        // Blank and comment lines are counted too, so the numbers match the file's lines from 1.
        ++lineNumber;
        std::string why;
        // Each good line is applied over settings in turn, so a name given twice takes its last
        // good value.
        if (readSettingsLine(line, settings, why) == SETTINGS_LINE_BAD)
            ignored.push_back("line " + std::to_string(lineNumber) + ": " + why);
    }
    // Blank and comment lines do not count against the result.
    return ignored.empty();
}

std::string settingsPath()
{
    const char* config = getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME, such as "config", is passed over for HOME.
    if (config && config[0] == '/')
        return std::string(config) + "/kabumi/settings";
    const char* home = getenv("HOME");
    if (home && home[0])
        return std::string(home) + "/.config/kabumi/settings";
    // The empty path tells callers there is nothing to read or write.
    return "";
}
