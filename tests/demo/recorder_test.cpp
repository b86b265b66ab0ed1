// The recorder when writing fails or the process ends in the middle of a frame: the file always ends at a whole
// frame and replays, nothing is written after a gap, and the file the player named is replaced only once
// there is a game to keep.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "clock/clock.h"
#include "demo/recorder.h"
#include "demo/recording.h"
#include "demo/replay.h"
#include "input/keys.h"
#include "render/render.h"
#include "sim/frame_steps.h"
#include "support/world_fixture.h"
#include "world/world.h"

namespace {

const char* MAP = "WWWWWWW\nWP B EW\nWWWWWWW\n";

int64_t ticks;
bool liveFrequency(int64_t* perSecond)
{
    *perSecond = 1000000;
    return true;
}
int64_t liveRead()
{
    return ticks;
}

// A disk with room for `room` bytes: the write that reaches the end of it is cut short, and the next
// `failures` writes fail; then there is room again, as when another program frees some.
struct Disk {
    size_t room;
    int failures;
    size_t used = 0;
    int failed = 0;
    int writesAfterFull = 0;  // writes asked for once the disk had been full
};
Disk disk{0, 0};

ssize_t diskWrite(int fd, const void* data, size_t size)
{
    if (disk.used < disk.room) {
        size_t n = std::min(size, disk.room - disk.used);
        disk.used += n;
        return write(fd, data, n);
    }
    ++disk.writesAfterFull;
    if (disk.failed < disk.failures) {
        ++disk.failed;
        errno = ENOSPC;
        return -1;
    }
    return write(fd, data, size);
}

// The recorded game's drawn frames: Space starts it, player 1 walks right; a display, then an update.
void playFrames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        if (i == 2 || i == 6) {
            bool down = i == 2;
            recordKey(down ? REC_KEY_DOWN : REC_KEY_UP, ' ');
            (down ? keyDown : keyUp)(' ', 0, 0);
            recordCallbackDone();
        }
        if (i == 8) {
            recordSpecial(REC_SPECIAL_DOWN, KEY_RIGHT);
            specialDown(KEY_RIGHT, 0, 0);
            recordCallbackDone();
        }
        ticks += 15000 + (i * 7919) % 9000;
        recordCallback(REC_DISPLAY);
        drawHeadless();
        recordFrameEnd();
        recordCallback(REC_UPDATE);
        updateDrawnFrame();
        recordCallbackDone();
    }
}

// Starts a recording of a fresh game into path and records its start-up and `frames` drawn frames.
void recordFrames(const std::string& path, int frames)
{
    resetWorld();
    clockCounter = ClockCounter{liveFrequency, liveRead};
    ticks = 987654321;
    std::string error;
    ASSERT_TRUE(startRecorder(path.c_str(), "test", error)) << error;
    startHeadless();
    recordFrameEnd();
    playFrames(frames);
}

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string besidePath(const std::string& path)
{
    return path + "." + std::to_string(getpid()) + ".part";
}

int linesWith(const std::string& text, const std::string& part)
{
    int count = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        count += line.find(part) != std::string::npos;
    return count;
}

// The recording read back and replayed from a fresh world, as the recorded game started.
ReplaySummary readAndReplay(const std::string& path, Recording& recording)
{
    ReadResult result = readRecordingFile(path.c_str(), recording);
    EXPECT_EQ(result.status, READ_OK) << result.message;
    EXPECT_EQ(result.droppedBytes, 0u) << "no frame is cut in the file";
    ConsoleCapture console;
    resetWorld();
    beginReplay(recording, true);
    startHeadless();
    endReplayStartUp();
    while (replayFrame(drawHeadless)) {
    }
    endProcess = exit;
    return replaySummary();
}

class Recorder : public ::testing::Test {
protected:
    void TearDown() override
    {
        recordingWrite = write;
        abandonRecorder();
        endProcess = exit;
    }
    MapFolder folder;
    void SetUp() override { folder.write(1, MAP); }
};

TEST_F(Recorder, AFullDiskEndsTheRecordingAtItsLastWholeFrameAndNothingFollowsTheGap)
{
    std::string path = folder.path() + "/game.rec";
    // Room for a few hundred frames, a cut write, five failures, then room again.
    disk = Disk{2500, 5};
    recordingWrite = diskWrite;
    testing::internal::CaptureStderr();
    recordFrames(path, 600);
    bool wholeWhilePlaying = recordingWhole();
    finishRecorder();
    std::string said = testing::internal::GetCapturedStderr();
    recordingWrite = write;

    EXPECT_FALSE(wholeWhilePlaying);
    EXPECT_FALSE(recordingWhole()) << "the exit status must say the recording is incomplete";
    EXPECT_EQ(linesWith(said, "cannot write (No space left on device): the recording stops after frame"), 1) << said;
    EXPECT_EQ(linesWith(said, "incomplete"), 1) << said;
    EXPECT_EQ(disk.writesAfterFull, 1) << "the recorder tried to write again after the failure";
    EXPECT_LE(contents(path).size(), disk.room) << "the cut frame stays out of the file";

    Recording recording;
    ReplaySummary s = readAndReplay(path, recording);
    EXPECT_FALSE(recording.complete) << "no end record after the gap";
    EXPECT_GT(recording.frameEnds.size(), 100u);
    EXPECT_LT(recording.frameEnds.size(), 600u);
    EXPECT_EQ(s.divergedFrame, -1) << s.reason;
    EXPECT_EQ(s.frames, (int)recording.frameEnds.size() - 1);
    EXPECT_FALSE(exists(besidePath(path)));
}

TEST_F(Recorder, TheNamedFileIsReplacedOnlyOnceTheStartUpIsInTheRecording)
{
    std::string path = folder.path() + "/game.rec";
    const std::string older = "an older game the player keeps\n";
    folder.writeFile("game.rec", older);

    // The process ends before the start-up is recorded (no display): the older file stays as it was.
    std::string error;
    ASSERT_TRUE(startRecorder(path.c_str(), "test", error)) << error;
    EXPECT_TRUE(exists(besidePath(path))) << "the new recording goes beside the named file";
    EXPECT_EQ(contents(path), older);
    testing::internal::CaptureStderr();
    abandonRecorder();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(contents(path), older);
    EXPECT_FALSE(exists(besidePath(path))) << "nothing is left beside it";
    EXPECT_EQ(linesWith(said, "nothing is recorded"), 1) << said;

    // A disk that fails at once: still nothing to keep.
    disk = Disk{0, 1000000};
    recordingWrite = diskWrite;
    testing::internal::CaptureStderr();
    recordFrames(path, 5);
    finishRecorder();
    said = testing::internal::GetCapturedStderr();
    recordingWrite = write;
    EXPECT_EQ(contents(path), older);
    EXPECT_FALSE(exists(besidePath(path)));
    EXPECT_EQ(linesWith(said, "cannot write (No space left on device): nothing is recorded"), 1) << said;
    EXPECT_FALSE(recordingWhole());

    // The start-up recorded: from then on the named file is the recording, and grows frame by frame.
    recordFrames(path, 0);
    Recording atStart;
    EXPECT_EQ(readRecordingFile(path.c_str(), atStart).status, READ_OK);
    EXPECT_EQ(atStart.frameEnds.size(), 1u);
    EXPECT_FALSE(exists(besidePath(path)));
    playFrames(40);
    // Killed here: the file holds every frame so far.
    Recording killed;
    ReplaySummary s = readAndReplay(path, killed);
    EXPECT_EQ(killed.frameEnds.size(), 41u);
    EXPECT_EQ(s.divergedFrame, -1) << s.reason;
    EXPECT_TRUE(recordingWhole());
}

// The display lost or the window destroyed while a frame is drawn: the process ends inside that callback,
// not through the quit key. The frame in progress cannot be replayed and is left out, as after a kill.
TEST_F(Recorder, AnEndInsideACallbackOtherThanTheQuitLeavesTheUnfinishedFrameOut)
{
    std::string path = folder.path() + "/game.rec";
    for (RecordType cutIn : {REC_DISPLAY, REC_UPDATE}) {
        recordFrames(path, 50);
        recordKey(REC_KEY_DOWN, 'd');
        keyDown('d', 0, 0);
        recordCallbackDone();
        recordCallback(cutIn);
        testing::internal::CaptureStderr();
        abandonRecorder();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(linesWith(said, "the recording ends at its last whole frame"), 1) << said;

        Recording recording;
        ReplaySummary s = readAndReplay(path, recording);
        EXPECT_FALSE(recording.complete);
        EXPECT_EQ(recording.frameEnds.size(), 51u);
        EXPECT_EQ(s.divergedFrame, -1) << s.reason;
    }
}

// The window closed: the main loop returns between callbacks and the recording gets its end record.
TEST_F(Recorder, TheWindowClosedBetweenCallbacksEndsTheRecording)
{
    std::string path = folder.path() + "/game.rec";
    recordFrames(path, 30);
    testing::internal::CaptureStderr();
    finishRecorder();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesWith(said, "kabumi-demo: " + path + ": 31 frames (30 drawn) over "), 1)
        << "one summary line: " << said;
    Recording recording;
    ReplaySummary s = readAndReplay(path, recording);
    EXPECT_TRUE(recording.complete);
    EXPECT_EQ(s.divergedFrame, -1) << s.reason;
    EXPECT_EQ(s.frames, 31);
    EXPECT_EQ(s.drawnFrames, 30);
}

// A FIFO that no program reads is refused at once, with the reason, instead of waiting for a reader; files left
// beside the named one by runs that are gone are cleared by the next recording, while a live run's stay.
TEST_F(Recorder, AFifoNobodyReadsIsRefusedAndWhatDeadRunsLeftGoes)
{
    std::string fifo = folder.path() + "/fifo.rec";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(startRecorder(fifo.c_str(), "test", error));
    EXPECT_EQ(error, "it is a FIFO that no program reads");

    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    std::string dead = "game.rec." + std::to_string(gone) + ".part";
    std::string live = "game.rec." + std::to_string(getppid()) + ".part";
    folder.writeFile(dead, "");
    folder.writeFile(live, "");
    std::string path = folder.path() + "/game.rec";
    ASSERT_TRUE(startRecorder(path.c_str(), "test", error)) << error;
    EXPECT_FALSE(exists(folder.path() + "/" + dead));
    EXPECT_TRUE(exists(folder.path() + "/" + live));
    testing::internal::CaptureStderr();
    abandonRecorder();
    testing::internal::GetCapturedStderr();
}

// A device is written as it is: /dev/full takes nothing, and says so at once.
TEST_F(Recorder, ADeviceThatTakesNothingIsReportedAtTheFirstFrame)
{
    testing::internal::CaptureStderr();
    recordFrames("/dev/full", 0);
    std::string atOnce = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesWith(atOnce, "kabumi-demo: /dev/full: cannot write (No space left on device): nothing is recorded"),
              1)
        << atOnce;
    playFrames(10);
    EXPECT_FALSE(recordingWhole());
    testing::internal::CaptureStderr();
    finishRecorder();
    testing::internal::GetCapturedStderr();
}

}  // namespace
