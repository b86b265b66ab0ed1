// The recorder: writes every input event, callback, clock reading and console line of a live game to a file.
#pragma once

#include <sys/types.h>

#include <string>

#include "demo/recording.h"

// Frames between two world checksums in a recording.
const int CHECKSUM_INTERVAL = 30;

// Exit status of a recording game whose file could not take every frame.
const int EXIT_RECORDING_INCOMPLETE = 3;

// Opens the recording and puts its header in the first frame; from now on the clock's tick source and the
// console pass through the recorder. A regular file (or none) is written beside path and takes its place once
// the start-up frame is in it, so a game that never starts leaves an older file as it was; anything else (a
// device, a FIFO) is written as it is. On failure returns false with the reason in error.
bool startRecorder(const char* path, const char* gameVersion, std::string& error);

// Each callback of the game is recorded as it begins; output printed before it belongs to what came earlier.
void recordKey(RecordType type, unsigned char key);
void recordSpecial(RecordType type, int key);
void recordMouse(int button, int state, int x, int y);
void recordMotion(int x, int y);
void recordCallback(RecordType type);  // REC_UPDATE or REC_DISPLAY
// Marks the end of the callback begun last: an exit after this happened between callbacks.
void recordCallbackDone();
// Ends the frame (the start-up is frame 0; then each drawn frame): its console output, a checksum every
// CHECKSUM_INTERVAL frames, the frame end; the frame reaches the file at once. A write that fails stops the
// recording at its last whole frame, says so in one line on standard error, and the game goes on unrecorded.
void recordFrameEnd();
// The game ended as the game ends (the quit key inside a callback, the window closed between callbacks):
// writes the end record and closes the file, then prints the summary line. Once; later calls do nothing.
void finishRecorder();
// Any other end of the process (the display lost, a fatal start-up error): the frame being recorded is left
// out, so the file ends at its last whole frame as a killed recorder's does. Does nothing after finishRecorder.
void abandonRecorder();
// True while every frame ended so far is in the file.
bool recordingWhole();
// Frames ended so far.
int recordedFrames();

// The write the recorder calls (write(2)); tests put a failing disk in its place.
extern ssize_t (*recordingWrite)(int fd, const void* data, size_t size);
