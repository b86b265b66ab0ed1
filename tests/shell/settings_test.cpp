// The remembered settings: their text both ways, a damaged or unreadable file ignored in one line, and the
// file written whole, once per change, never while a drag is moving the camera.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "shell/settings.h"
#include "sound/sound.h"
#include "support/world_fixture.h"
#include "world/camera.h"
#include "world/world.h"

namespace {

// A fresh world and a scratch XDG_CONFIG_HOME: the tests never touch the player's own file.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetWorld();
        soundSetMasterVolume(200);
        fullScreen = false;
        char pattern[] = "/tmp/kabumi-settings.XXXXXX";
        folder = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        path = folder + "/kabumi/settings";
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(system(command.c_str()), 0);
        unsetenv("XDG_CONFIG_HOME");
        resetWorld();
    }
    void writeFile(const std::string& text)
    {
        mkdir((folder + "/kabumi").c_str(), 0700);
        std::ofstream(path) << text;
    }
    std::string readFile()
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Drawn frames with nothing changing: enough for a change to be written.
    void stillFrames()
    {
        for (int frame = 0; frame < 30; ++frame)
            keepSettings(false);
    }
    // loadSettings over the game's own settings, with what it printed.
    bool load(Settings& settings, std::string& printed)
    {
        settings = currentSettings();
        ConsoleCapture console;
        bool read = loadSettings(settings);
        printed = console.text();
        return read;
    }

    std::string folder, path;
};

const Settings changed = {120, STRENGTH_HARD, -75, -12, 33, 45.0, true};

}  // namespace

TEST_F(SettingsTest, TextReadsBackAsWritten)
{
    Settings s = {0, STRENGTH_EASY, -20, 40, 3, 170.0, false};
    for (const Settings& original : {s, changed, currentSettings()}) {
        Settings read = {1, 1, -200, 0, 80, 90.0, false};
        std::string why;
        EXPECT_TRUE(parseSettings(settingsText(original), read, why)) << why;
        EXPECT_TRUE(read == original) << settingsText(original) << settingsText(read);
    }
}

TEST_F(SettingsTest, DamagedTextNamesItsLine)
{
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"volume 256\n", "line 1: volume must be a whole number from 0 to 255, not \"256\""},
        {"volume\n", "line 1: volume must be a whole number from 0 to 255, not \"\""},
        {"# note\n\nvolume 10x\n", "line 3: volume must be a whole number from 0 to 255, not \"10x\""},
        {"computer brutal\n", "line 1: computer must be easy, normal or hard, not \"brutal\""},
        {"camera-distance 1.5\n", "line 1: camera-distance must be cells from 2.0 to 40.0, not \"1.5\""},
        {"camera-distance nan\n", "line 1: camera-distance must be cells from 2.0 to 40.0, not \"nan\""},
        {"camera-turn 41\n", "line 1: camera-turn must be degrees from -40 to 40, not \"41\""},
        {"camera-tilt 2\n", "line 1: camera-tilt must be degrees from 3 to 90, not \"2\""},
        {"field-of-view 171\n", "line 1: field-of-view must be degrees from 10 to 170, not \"171\""},
        {"fullscreen maybe\n", "line 1: fullscreen must be yes or no, not \"maybe\""},
        {"volume 20\nspeed 3\n", "line 2: no setting is named \"speed\""},
    };
    for (const auto& c : cases) {
        Settings s = currentSettings(), before = s;
        std::string why;
        EXPECT_FALSE(parseSettings(c.text, s, why)) << c.text;
        EXPECT_EQ(why, c.why);
        EXPECT_TRUE(s == before) << "nothing of a damaged text is taken: " << c.text;
    }
    // A hand's edits: spaces, a carriage return, settings left out (they keep their value).
    Settings s = currentSettings();
    std::string why;
    EXPECT_TRUE(parseSettings("  volume   30 \r\n\n# comment\ncamera-tilt 60", s, why)) << why;
    EXPECT_EQ(s.volume, 30);
    EXPECT_EQ(s.pitch, 60);
    EXPECT_EQ(s.distance, -200);
}

TEST_F(SettingsTest, WithoutAFileTheGameStartsAsBuilt)
{
    Settings s;
    std::string printed;
    EXPECT_FALSE(load(s, printed));
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(s == currentSettings());
    stillFrames();
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "nothing changed, nothing written";
}

TEST_F(SettingsTest, ADamagedOrUnreadableFileIsReportedInOneLineAndIgnored)
{
    const struct {
        std::string text;
        std::string why;
    } cases[] = {
        {"volume 20\ncomputer none\n", "line 2: computer must be easy, normal or hard, not \"none\""},
        {std::string("volume 2\0", 9), "not text"},
        {std::string(5000, '#'), "far longer than a settings file"},
    };
    for (const auto& c : cases) {
        writeFile(c.text);
        Settings s;
        std::string printed;
        EXPECT_FALSE(load(s, printed));
        EXPECT_EQ(printed, "Ignoring the settings file " + path + ": " + c.why + "\n");
        EXPECT_TRUE(s == currentSettings());
    }
    unlink(path.c_str());
    mkdir(path.c_str(), 0700);  // a folder where the file should be
    Settings s;
    std::string printed;
    EXPECT_FALSE(load(s, printed));
    EXPECT_EQ(printed, "Ignoring the settings file " + path + ": Is a directory\n");
}

TEST_F(SettingsTest, AGoodFileIsTakenWhole)
{
    writeFile(settingsText(changed));
    Settings s;
    std::string printed;
    EXPECT_TRUE(load(s, printed));
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(s == changed);
    applySettings(s);
    EXPECT_EQ(soundGetMasterVolume(), 120);
    EXPECT_EQ(computerStrength, STRENGTH_HARD);
    EXPECT_EQ(camera.distance, -75);
    EXPECT_EQ(camera.distanceBase, -75);
    EXPECT_EQ(camera.yawBase, -12);
    EXPECT_EQ(camera.pitchBase, 33);
    EXPECT_EQ(camera.fov, 45.0);
    // Nothing differs from what the file holds: nothing is written.
    fullScreen = true;
    unlink(path.c_str());
    stillFrames();
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST_F(SettingsTest, AChangeIsWrittenWholeOnceAndNotDuringADrag)
{
    Settings s;
    std::string printed;
    load(s, printed);
    // A held key: the volume changes every frame, and the file waits until it holds still.
    for (int volume = 140; volume <= 150; ++volume) {
        soundSetMasterVolume(volume);
        keepSettings(false);
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "written while the volume was still changing";
    stillFrames();
    Settings read = currentSettings();
    std::string why;
    EXPECT_TRUE(parseSettings(readFile(), read, why)) << why;
    EXPECT_EQ(read.volume, 150);
    EXPECT_NE(access((path + ".new." + std::to_string(getpid())).c_str(), F_OK), 0)
        << "the new file was renamed over the old";

    camera.dragMode = 2;
    camera.distance = -100;
    stillFrames();
    EXPECT_EQ(readFile().find("camera-distance 10.0"), std::string::npos) << "not while dragging";
    keepSettings(true);
    EXPECT_NE(readFile().find("camera-distance 10.0"), std::string::npos) << "but at exit";
    camera.dragMode = 0;

    // A file that cannot be written says so once per change, not every frame.
    std::string command = "rm -rf '" + folder + "/kabumi' && touch '" + folder + "/kabumi'";
    ASSERT_EQ(system(command.c_str()), 0);
    computerStrength = STRENGTH_EASY;
    ConsoleCapture console;
    stillFrames();
    stillFrames();
    EXPECT_EQ(console.text(), "Cannot write the settings file " + path + ": Not a directory\n");
}
