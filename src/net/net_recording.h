// The network game's recording: the confirmed frames written as a recording that kabumi-demo replays.
#pragma once

#include <string>

// Tries the file the game will be recorded into (before the other side is there, so a bad name is told at
// once); a regular file is opened only as the game begins, so a game that never begins leaves nothing, and it
// replaces an older file only once frame 0 is in it. A device or a FIFO is opened at once. False, with the
// reason, when it cannot be written.
bool openNetRecording(const char* path, std::string& error);
// The game begins: the file tried before is opened (a failure is said in one line; the game goes on).
void startNetRecording();
// Removes the file beside the named one while no frame has made it the recording; safe in a signal handler.
void dropNetRecordingPart();
// Writes one whole frame of records (the first one with the recording's header).
void recordNetFrame(const std::string& bytes);
// Ends the recording (its end mark) once a frame is in it, and closes it; again, it does nothing.
void endNetRecording();
// True while every confirmed frame is in the recording: a failed write stops it at its last whole frame.
bool netRecordingWhole();
