// Standard output through a tee: what the game prints reaches the console and is also kept for the recording.
#pragma once

#include <string>

// Replaces stdout by a line-buffered stream that passes everything to file descriptor 1 (while echo is on)
// and keeps a copy. Calling it again only changes the echo.
void teeConsole(bool echo);
void setConsoleEcho(bool echo);
// Stops keeping copies (what is printed still reaches the console while echo is on).
void setConsoleKeeping(bool keep);
// Everything printed since the last take, flushed first; the kept copy is emptied.
std::string takeConsole();
// Writes bytes straight to file descriptor 1, past the tee.
void writeConsole(const std::string& text);
