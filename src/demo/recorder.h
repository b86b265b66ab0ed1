// The recorder: writes every input event, callback, clock reading and console line of a live game to a file.
#pragma once

#include <string>

#include "demo/recording.h"

// Frames between two world checksums in a recording.
const int CHECKSUM_INTERVAL = 30;

// Creates the file and writes its header; from now on the clock's tick source and the console pass through
// the recorder. On failure returns false with the reason in error.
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
// CHECKSUM_INTERVAL frames, the frame end; the frame reaches the file at once.
void recordFrameEnd();
// Closes the recording with the end record; called on any exit of the process, once.
void finishRecorder();
// Frames ended so far.
int recordedFrames();
