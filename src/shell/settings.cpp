// The remembered settings: their file's text, where it lives, reading it at start-up and writing it on change.
#include "shell/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sound/sound.h"
#include "world/camera.h"
#include "world/world.h"

bool fullScreen = false;

bool operator==(const Settings& a, const Settings& b)
{
    return a.volume == b.volume && a.strength == b.strength && a.distance == b.distance && a.yaw == b.yaw &&
           a.pitch == b.pitch && a.fov == b.fov && a.fullScreen == b.fullScreen;
}

Settings currentSettings()
{
    return Settings{soundGetMasterVolume(), computerStrength, camera.distance, camera.yaw,
                    camera.pitch,           camera.fov,       fullScreen};
}

void applySettings(const Settings& s)
{
    soundSetMasterVolume(s.volume);
    computerStrength = s.strength;
    // The drags go on from the remembered camera.
    camera.distance = camera.distanceBase = s.distance;
    camera.yaw = camera.yawBase = s.yaw;
    camera.pitch = camera.pitchBase = s.pitch;
    camera.fov = s.fov;
}

static const char* const strengthNames[STRENGTH_COUNT] = {"easy", "normal", "hard"};

std::string settingsText(const Settings& s)
{
    char text[512];
    snprintf(text, sizeof text,
             "# kabumi remembers these between games; a damaged file is ignored and the game starts as it was built\n"
             "volume %d\n"
             "computer %s\n"
             "camera-distance %.1f\n"
             "camera-turn %d\n"
             "camera-tilt %d\n"
             "field-of-view %g\n"
             "fullscreen %s\n",
             s.volume, strengthNames[s.strength], -s.distance * 0.1, s.yaw, s.pitch, s.fov,
             s.fullScreen ? "yes" : "no");
    return text;
}

// A whole number between low and high, nothing else on the line.
static bool wholeNumber(const char* value, int low, int high, int& out)
{
    char* end;
    errno = 0;
    long v = strtol(value, &end, 10);
    if (end == value || *end || errno || v < low || v > high)
        return false;
    out = (int)v;
    return true;
}

static bool number(const char* value, double low, double high, double& out)
{
    char* end;
    double v = strtod(value, &end);
    if (end == value || *end || !(v >= low && v <= high))
        return false;
    out = v;
    return true;
}

// One "name value" line over s; false with the reason.
static bool parseLine(const char* name, const char* value, Settings& s, std::string& why)
{
    bool fits = false;
    const char* range = "";
    double cells;
    if (strcmp(name, "volume") == 0) {
        fits = wholeNumber(value, 0, 255, s.volume);
        range = "a whole number from 0 to 255";
    } else if (strcmp(name, "computer") == 0) {
        for (int k = 0; k < STRENGTH_COUNT; ++k)
            if (strcmp(value, strengthNames[k]) == 0) {
                s.strength = k;
                fits = true;
            }
        range = "easy, normal or hard";
    } else if (strcmp(name, "camera-distance") == 0) {
        fits = number(value, 2.0, 40.0, cells);
        if (fits)
            s.distance = -(int)std::lround(cells * 10.0);
        range = "cells from 2.0 to 40.0";
    } else if (strcmp(name, "camera-turn") == 0) {
        fits = wholeNumber(value, -40, 40, s.yaw);
        range = "degrees from -40 to 40";
    } else if (strcmp(name, "camera-tilt") == 0) {
        fits = wholeNumber(value, 3, 90, s.pitch);
        range = "degrees from 3 to 90";
    } else if (strcmp(name, "field-of-view") == 0) {
        fits = number(value, 10.0, 170.0, s.fov);
        range = "degrees from 10 to 170";
    } else if (strcmp(name, "fullscreen") == 0) {
        fits = strcmp(value, "yes") == 0 || strcmp(value, "no") == 0;
        s.fullScreen = fits ? strcmp(value, "yes") == 0 : s.fullScreen;
        range = "yes or no";
    } else {
        why = std::string("no setting is named \"") + name + "\"";
        return false;
    }
    if (!fits)
        why = std::string(name) + " must be " + range + ", not \"" + value + "\"";
    return fits;
}

bool parseSettings(const std::string& text, Settings& settings, std::string& why)
{
    Settings s = settings;
    int lineNumber = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        ++lineNumber;
        // Blank lines, comments and spaces around the two words are a hand's edits, not damage.
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        size_t last = line.find_last_not_of(" \t\r");
        line = line.substr(first, last - first + 1);
        size_t gap = line.find_first_of(" \t");
        std::string name = line.substr(0, gap);
        std::string value;
        if (gap != std::string::npos)
            value = line.substr(line.find_first_not_of(" \t", gap));
        std::string reason;
        if (!parseLine(name.c_str(), value.c_str(), s, reason) || name.size() + value.size() > 200) {
            if (reason.empty())
                reason = "a line too long";
            why = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    settings = s;
    return true;
}

std::string settingsPath()
{
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/kabumi/settings";
    const char* home = getenv("HOME");
    if (home && home[0])
        return std::string(home) + "/.config/kabumi/settings";
    return "";
}

// The settings last read or written, and whether that has happened: nothing is written that the file holds.
static Settings kept;
static bool keeping = false;

static void keep(const Settings& s)
{
    kept = s;
    keeping = true;
}

bool loadSettings(Settings& settings)
{
    keep(settings);
    std::string path = settingsPath();
    if (path.empty())
        return false;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        if (errno != ENOENT)
            printf("Ignoring the settings file %s: %s\n", path.c_str(), strerror(errno));
        return false;
    }
    // A settings file is a few lines; anything far larger is not one.
    char buffer[4096];
    size_t length = fread(buffer, 1, sizeof buffer, file);
    bool failed = ferror(file) != 0;
    int error = errno;
    bool tooLong = length == sizeof buffer;
    fclose(file);
    std::string why;
    if (failed)
        why = strerror(error);
    else if (tooLong)
        why = "far longer than a settings file";
    else if (memchr(buffer, 0, length))
        why = "not text";
    Settings read = settings;
    if (why.empty() && parseSettings(std::string(buffer, length), read, why)) {
        settings = read;
        keep(settings);
        return true;
    }
    printf("Ignoring the settings file %s: %s\n", path.c_str(), why.c_str());
    return false;
}

// Makes the folder and its parents as needed.
static bool makeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// A new file beside the old, renamed over it: a reader or a crash meets the old settings or the new, whole.
static bool writeSettings(const std::string& path, const Settings& s, std::string& why)
{
    std::string text = settingsText(s);
    // Named for this process: two games writing at once each rename a whole file of their own.
    std::string temporary = path + ".new." + std::to_string(getpid());
    int fd = -1;
    bool written = makeFolders(path) &&
                   (fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) >= 0 &&
                   write(fd, text.data(), text.size()) == (ssize_t)text.size() && fsync(fd) == 0;
    why = strerror(errno);
    if (fd >= 0 && close(fd) != 0 && written) {
        written = false;
        why = strerror(errno);
    }
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        why = strerror(errno);
    }
    if (!written && fd >= 0)
        unlink(temporary.c_str());
    return written;
}

// A held key changes a setting every frame: the file is written once it has held still this many drawn frames.
static const int STEADY_FRAMES = 20;
static Settings lastSeen;
static int steadyFrames = 0;

void keepSettings(bool exiting)
{
    Settings now = currentSettings();
    if (!(now == lastSeen)) {
        lastSeen = now;
        steadyFrames = 0;
    } else if (steadyFrames < STEADY_FRAMES) {
        ++steadyFrames;
    }
    if (!keeping || now == kept || (!exiting && (camera.dragMode != 0 || steadyFrames < STEADY_FRAMES)))
        return;
    // Tried once per change: a file that cannot be written is reported once, not every frame.
    keep(now);
    std::string path = settingsPath(), why;
    if (!path.empty() && !writeSettings(path, now, why))
        printf("Cannot write the settings file %s: %s\n", path.c_str(), why.c_str());
}
