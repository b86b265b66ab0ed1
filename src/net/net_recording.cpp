// The recording of a network game: its file, its frames as they are confirmed, and its end.
#include "net/net_recording.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "demo/recording.h"
#include "demo/recording_file.h"
#include "net/net_console.h"

static RecordingFile file;  // the recording, when one is written
static bool begun;          // a frame is in it
static std::string tried;   // the regular file to open as the game begins
static char part[PATH_MAX]; // the file beside the named one while it is not the recording yet, or empty

// A failed write is said at once, past the held-back console.
static void sayAtOnce(const std::string& line)
{
    netSay("%s", line.c_str());
}

bool openNetRecording(const char* path, std::string& error)
{
    file.say = sayAtOnce;
    struct stat info;
    bool special = stat(path, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
    if (!openRecordingFile(file, path, error))
        return false;
    if (special)
        return true;
    // Only tried: the file beside it goes again until the game begins.
    closeRecordingFile(file);
    tried = path;
    return true;
}

static void notePart()
{
    const std::string& beside = file.place.empty() ? std::string() : file.holder;
    snprintf(part, sizeof part, "%s", beside.c_str());
}

void startNetRecording()
{
    if (tried.empty())
        return;
    std::string error;
    if (!openRecordingFile(file, tried.c_str(), error)) {
        file.failure = error;
        netSay("%s: cannot write (%s): nothing is recorded; the game goes on", tried.c_str(), error.c_str());
    }
    tried.clear();
    notePart();
}

void dropNetRecordingPart()
{
    if (part[0])
        unlink(part);
}

void recordNetFrame(const std::string& bytes)
{
    begun = true;
    writeRecordingFrame(file, bytes);
    notePart();
}

void endNetRecording()
{
    if (begun && file.writing) {
        std::string end;
        int64_t inside = 0;
        writeNumbers(end, REC_END, &inside, 1);
        writeRecord(end, REC_FRAME_END);
        writeRecordingFrame(file, end);
    }
    // A game that never began leaves an older file as it was.
    closeRecordingFile(file);
    notePart();
}

bool netRecordingWhole()
{
    return file.failure.empty();
}
