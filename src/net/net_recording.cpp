// The recording of a network game: its file, its frames as they are confirmed, and its end.
#include "net/net_recording.h"

#include "demo/recording.h"
#include "demo/recording_file.h"
#include "net/net_console.h"

static RecordingFile file;  // the recording, when one is written
static bool begun;          // a frame is in it

// A failed write is said at once, past the held-back console.
static void sayAtOnce(const std::string& line)
{
    netSay("%s", line.c_str());
}

bool openNetRecording(const char* path, std::string& error)
{
    file.say = sayAtOnce;
    return openRecordingFile(file, path, error);
}

void recordNetFrame(const std::string& bytes)
{
    begun = true;
    writeRecordingFrame(file, bytes);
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
}

bool netRecordingWhole()
{
    return file.failure.empty();
}
