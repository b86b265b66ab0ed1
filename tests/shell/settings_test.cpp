// The remembered settings: their text both ways, a bad line skipped and named while the good ones are taken, an
// unreadable file (a FIFO, a device) ignored in one line without waiting, and the file written once per change,
// never while a drag is moving the camera, through a link, over another game's changes, keeping beside it a
// file the game could not read whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "input/camera_choice.h"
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
    std::string readFile(const std::string& name = "")
    {
        std::ifstream in(name.empty() ? path : name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The settings a file's text holds, read over the game's current ones.
    Settings readBack(const std::string& text)
    {
        Settings read = currentSettings();
        std::vector<std::string> ignored;
        EXPECT_TRUE(parseSettings(text, read, ignored)) << text;
        return read;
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
        std::vector<std::string> ignored;
        EXPECT_TRUE(parseSettings(settingsText(original), read, ignored)) << ignored[0];
        EXPECT_TRUE(read == original) << settingsText(original) << settingsText(read);
    }
}

TEST_F(SettingsTest, BattleSetupAndCornerHelpReadBackAsWritten)
{
    Settings original = changed;
    original.battle = BattleSetup{{SEAT_OFF, SEAT_PAD1 + 3, SEAT_KEYS2, SEAT_COMPUTER + STRENGTH_EASY}, 9, 285, 7};
    original.cornerHelp = true;
    std::string text = settingsText(original);
    for (const char* line : {"battle-seat-1 off\n", "battle-seat-2 pad4\n", "battle-seat-3 keys2\n",
                             "battle-seat-4 computer-easy\n", "battle-wins 9\n", "battle-hurry-up 4:45\n",
                             "battle-arena 7\n", "corner-help yes\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    Settings read = currentSettings();
    std::vector<std::string> ignored;
    EXPECT_TRUE(parseSettings(text, read, ignored));
    EXPECT_TRUE(read == original) << settingsText(read);
    EXPECT_TRUE(parseSettings("battle-arena each\nbattle-hurry-up 0:30\n", read, ignored));
    EXPECT_EQ(read.battle.arena, 0);
    EXPECT_EQ(read.battle.hurrySeconds, 30);
    // Put in the game, the setup is what battle plays with; corner help is a rule of every mode.
    applySettings(original);
    EXPECT_EQ(battleSetup.seats[1], SEAT_PAD1 + 3);
    EXPECT_EQ(battleSetup.hurrySeconds, 285);
    EXPECT_TRUE(cornerHelp);
    EXPECT_EQ(currentSettings().battle.arena, 7);
    EXPECT_TRUE(currentSettings().cornerHelp);
    applySettings(changed);
    cornerHelp = false;
}

TEST_F(SettingsTest, ABadLineIsNamedAndTheGoodOnesAreTaken)
{
    const struct {
        std::string text;
        std::string why;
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
        {"battle-seat-1 pad5\n", "line 1: battle-seat-1 must be off, keys1, keys2, pad1 to pad4, computer-easy, computer-normal or computer-hard, not \"pad5\""},
        {"battle-seat-4 computer\n", "line 1: battle-seat-4 must be off, keys1, keys2, pad1 to pad4, computer-easy, computer-normal or computer-hard, not \"computer\""},
        {"battle-wins 0\n", "line 1: battle-wins must be a whole number from 1 to 9, not \"0\""},
        {"battle-wins 10\n", "line 1: battle-wins must be a whole number from 1 to 9, not \"10\""},
        {"battle-hurry-up 2:10\n", "line 1: battle-hurry-up must be a time from 0:30 to 5:00 in steps of 15 seconds, not \"2:10\""},
        {"battle-hurry-up 0:15\n", "line 1: battle-hurry-up must be a time from 0:30 to 5:00 in steps of 15 seconds, not \"0:15\""},
        {"battle-hurry-up 2:0\n", "line 1: battle-hurry-up must be a time from 0:30 to 5:00 in steps of 15 seconds, not \"2:0\""},
        {"battle-hurry-up 120\n", "line 1: battle-hurry-up must be a time from 0:30 to 5:00 in steps of 15 seconds, not \"120\""},
        {"battle-arena 0\n", "line 1: battle-arena must be each, or an arena's number from 1 to 99, not \"0\""},
        {"corner-help on\n", "line 1: corner-help must be yes or no, not \"on\""},
        {"speed 3\n", "line 1: no setting is named \"speed\""},
        {"volume " + std::string(300, '1') + "\n", "line 1: a line too long"},
    };
    for (const auto& c : cases) {
        Settings s = currentSettings(), before = s;
        std::vector<std::string> ignored;
        EXPECT_FALSE(parseSettings(c.text, s, ignored)) << c.text;
        EXPECT_EQ(ignored, std::vector<std::string>{c.why});
        EXPECT_TRUE(s == before) << "nothing of a bad line is taken: " << c.text;
    }
    // A hand's edits: spaces, a carriage return, settings left out (they keep their value).
    Settings s = currentSettings();
    std::vector<std::string> ignored;
    EXPECT_TRUE(parseSettings("  volume   30 \r\n\n# comment\ncamera-tilt 60", s, ignored));
    EXPECT_EQ(s.volume, 30);
    EXPECT_EQ(s.pitch, 60);
    EXPECT_EQ(s.distance, -200);
    // Bad lines among good ones: each good line is taken, each bad one named.
    s = currentSettings();
    EXPECT_FALSE(parseSettings("volume 50\nfoo bar\ncamera-tilt 61\ncomputer brutal\nfullscreen yes\n", s, ignored));
    EXPECT_EQ(ignored, (std::vector<std::string>{"line 2: no setting is named \"foo\"",
                                                 "line 4: computer must be easy, normal or hard, not \"brutal\""}));
    EXPECT_EQ(s.volume, 50);
    EXPECT_EQ(s.pitch, 61);
    EXPECT_EQ(s.strength, STRENGTH_NORMAL);
    EXPECT_TRUE(s.fullScreen);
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

// What a test puts where the settings file should be: its bytes, a FIFO nobody writes, or a link to a device.
enum Placed { PLACED_BYTES, PLACED_FIFO, PLACED_ZERO_DEVICE };

struct UnreadableCase {
    Placed placed;
    std::string text;
    std::string why;
};

const UnreadableCase unreadableCases[] = {
    {PLACED_BYTES, std::string("volume 2\0", 9), "not text"},
    {PLACED_BYTES, std::string(5000, '#'), "far longer than a settings file"},
    {PLACED_FIFO, "", "it is not a file"},
    {PLACED_ZERO_DEVICE, "", "it is not a file"},
};

void place(const UnreadableCase& c, const std::string& path)
{
    unlink(path.c_str());
    if (c.placed == PLACED_FIFO)
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    else if (c.placed == PLACED_ZERO_DEVICE)
        ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
    else
        std::ofstream(path) << c.text;
}

TEST_F(SettingsTest, AnUnreadableFileIsReportedInOneLineAndIgnoredWithoutWaiting)
{
    // A reader that waits on the FIFO or reads the device for ever is stopped here, and the test fails.
    alarm(60);
    for (const auto& c : unreadableCases) {
        mkdir((folder + "/kabumi").c_str(), 0700);
        place(c, path);
        Settings s;
        std::string printed;
        EXPECT_FALSE(load(s, printed));
        EXPECT_EQ(printed, "Ignoring the settings file " + path + ": " + c.why + "\n");
        EXPECT_TRUE(s == currentSettings());
    }
    alarm(0);
    unlink(path.c_str());
    mkdir(path.c_str(), 0700);  // a folder where the file should be
    Settings s;
    std::string printed;
    EXPECT_FALSE(load(s, printed));
    EXPECT_EQ(printed, "Ignoring the settings file " + path + ": Is a directory\n");
}

TEST_F(SettingsTest, AFileWithBadLinesKeepsItsGoodOnesAndIsKeptBesideWhenWritten)
{
    const std::string text = "# by hand\nvolume 50\nfoo bar\ncamera-tilt 61\n";
    writeFile(text);
    Settings s;
    std::string printed;
    EXPECT_TRUE(load(s, printed));
    EXPECT_EQ(printed, "Ignoring line 3 of the settings file " + path + ": no setting is named \"foo\"\n");
    EXPECT_EQ(s.volume, 50);
    EXPECT_EQ(s.pitch, 61);
    applySettings(s);
    // The first volume key writes the file: the old one is kept beside it, the new one keeps every good line.
    soundSetMasterVolume(60);
    ConsoleCapture console;
    stillFrames();
    EXPECT_EQ(console.text(), "The settings file " + path + " held what the game could not read: kept as " + path +
                                  ".old\n");
    EXPECT_EQ(readFile(path + ".old"), text);
    EXPECT_EQ(readFile(), "# by hand\nvolume 60\ncamera-tilt 61\n");
    // Once the file reads whole again, nothing more is kept beside it.
    soundSetMasterVolume(70);
    stillFrames();
    EXPECT_EQ(readFile(), "# by hand\nvolume 70\ncamera-tilt 61\n");
    EXPECT_NE(access((path + ".old.2").c_str(), F_OK), 0);

    // A file of nothing but damage: the first lines are named, the rest summed up.
    writeFile("a 1\nb 1\nc 1\nd 1\ne 1\nf 1\ng 1\n");
    EXPECT_TRUE(load(s, printed));
    std::string expected;
    for (int line = 1; line <= 5; ++line)
        expected += "Ignoring line " + std::to_string(line) + " of the settings file " + path +
                    ": no setting is named \"" + std::string(1, (char)('a' + line - 1)) + "\"\n";
    EXPECT_EQ(printed, expected + "Ignoring 2 more lines of the settings file " + path + "\n");
}

TEST_F(SettingsTest, AFileNotReadWholeIsKeptBesideBeforeItIsWritten)
{
    alarm(60);
    for (const auto& c : unreadableCases) {
        std::string command = "rm -rf '" + folder + "/kabumi'";
        ASSERT_EQ(system(command.c_str()), 0);
        mkdir((folder + "/kabumi").c_str(), 0700);
        // An older copy already beside it stays too.
        std::ofstream(path + ".old") << "volume 1\n";
        place(c, path);
        Settings s;
        std::string printed;
        load(s, printed);
        soundSetMasterVolume(90);
        ConsoleCapture console;
        stillFrames();
        std::string beside = path + ".old.2";
        EXPECT_EQ(console.text(),
                  "The settings file " + path + " held what the game could not read: kept as " + beside + "\n");
        struct stat info;
        ASSERT_EQ(lstat(beside.c_str(), &info), 0);
        if (c.placed == PLACED_FIFO)
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
        else if (c.placed == PLACED_ZERO_DEVICE)
            EXPECT_TRUE(S_ISLNK(info.st_mode) && stat("/dev/zero", &info) == 0 && S_ISCHR(info.st_mode))
                << "the link is moved aside, never the device";
        else
            EXPECT_EQ(readFile(beside), c.text);
        EXPECT_EQ(readFile(path + ".old"), "volume 1\n");
        EXPECT_EQ(readBack(readFile()).volume, 90);
        soundSetMasterVolume(200);
        stillFrames();
    }
    alarm(0);
}

TEST_F(SettingsTest, ALinkIsWrittenThroughToTheFileItNames)
{
    std::string real = folder + "/dotfiles/kabumi-settings";
    mkdir((folder + "/dotfiles").c_str(), 0700);
    std::ofstream(real) << "volume 30\n";
    mkdir((folder + "/kabumi").c_str(), 0700);
    ASSERT_EQ(symlink("../dotfiles/kabumi-settings", path.c_str()), 0);
    Settings s;
    std::string printed;
    EXPECT_TRUE(load(s, printed));
    EXPECT_EQ(s.volume, 30);
    soundSetMasterVolume(40);
    stillFrames();
    struct stat info;
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
    EXPECT_EQ(readFile(real), "volume 40\n");
}

TEST_F(SettingsTest, TwoGamesWritingAtOnceKeepEachOthersChanges)
{
    writeFile(settingsText(currentSettings()));
    Settings s;
    std::string printed;
    EXPECT_TRUE(load(s, printed));
    // Both games read the same file at their start; the other one changes the tilt and ends first.
    pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        camera.pitch = 61;
        keepSettings(true);
        _exit(0);
    }
    int status;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    soundSetMasterVolume(77);
    keepSettings(true);
    Settings read = readBack(readFile());
    EXPECT_EQ(read.volume, 77);
    EXPECT_EQ(read.pitch, 61) << "the other game's change is kept";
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
    EXPECT_EQ(readBack(readFile()).volume, 150);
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

// Key C's two choices are remembered apart and put back as they were; a value other than yes or no is named.
TEST_F(SettingsTest, CameraChoicesReadBackAndComeBack)
{
    CameraChoice saved = cameraChoice;
    for (bool games : {false, true})
        for (bool battle : {false, true}) {
            cameraChoice = CameraChoice{games, battle};
            Settings now = currentSettings();
            std::string text = settingsText(now);
            EXPECT_NE(text.find(std::string("arena-camera ") + (games ? "yes" : "no") + "\n"), std::string::npos);
            EXPECT_NE(text.find(std::string("battle-arena-camera ") + (battle ? "yes" : "no") + "\n"),
                      std::string::npos);
            cameraChoice = CameraChoice{!games, !battle};
            applySettings(readBack(text));
            EXPECT_EQ(cameraChoice.arenaInGames, games);
            EXPECT_EQ(cameraChoice.arenaInBattle, battle);
        }
    Settings s = currentSettings();
    std::vector<std::string> ignored;
    EXPECT_FALSE(parseSettings("arena-camera sometimes\n", s, ignored));
    ASSERT_EQ(ignored.size(), 1u);
    EXPECT_EQ(ignored[0], "line 1: arena-camera must be yes or no, not \"sometimes\"");
    cameraChoice = saved;
}
