// The network game's recording: the confirmed frames written as a recording that kabumi-demo replays.
#pragma once

#include <string>

// Opens the file the game will be recorded into (before the other side is there, so a bad name is told at once);
// it replaces an older file only once frame 0 is in it. False, with the reason, when it cannot be written.
bool openNetRecording(const char* path, std::string& error);
// Writes one whole frame of records (the first one with the recording's header).
void recordNetFrame(const std::string& bytes);
// Ends the recording (its end mark) once a frame is in it, and closes it; again, it does nothing.
void endNetRecording();
// True while every confirmed frame is in the recording: a failed write stops it at its last whole frame.
bool netRecordingWhole();
