// A recording's file: written beside the named file until its first frame is whole, then in its place; a
// failed write ends it at its last whole frame. Shared by the game's recorder and the network game's.
#pragma once

#include <sys/types.h>

#include <string>

struct RecordingFile {
    int fd = -1;
    bool writing = false;   // frames still reach the file
    std::string named;      // the file the player named, as named
    std::string holder;     // the file that holds the recording (named, or the one beside it if it could not move)
    std::string place;      // where the file beside it goes once the first frame is in it; empty once there
    std::string failure;    // why writing stopped
    off_t written = 0;      // bytes of the whole frames in the file
    int frames = 0;         // whole frames in the file
    // Says one line (without its line feed) the moment something goes wrong with the file.
    void (*say)(const std::string& line) = nullptr;
};

// Opens the file for a recording. A regular file (or none) is written beside path and takes its place once the
// first frame is in it, so a game that never starts leaves an older file as it was; anything else (a device, a
// FIFO) is written as it is, and a FIFO that no program reads is refused at once rather than waited on. Files
// left beside path by processes that are gone are cleared. On failure returns false with the reason in error.
bool openRecordingFile(RecordingFile& file, const char* path, std::string& error);
// Writes one frame whole. A write that fails stops the recording at its last whole frame and says so in one
// line; nothing more is written after that. False when the frame did not reach the file.
bool writeRecordingFrame(RecordingFile& file, const std::string& frame);
// Closes the file; a file beside the named one that never got a whole frame goes, and the named file stays.
void closeRecordingFile(RecordingFile& file);

// The write the recording files call (write(2)); tests put a failing disk in its place.
extern ssize_t (*recordingWrite)(int fd, const void* data, size_t size);
