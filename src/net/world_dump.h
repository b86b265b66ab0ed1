// The world as text, for the bug report of two network games that differed: every record and flag, one a line.
#pragma once

// Writes the world as it is now into path, headed by the frame it ended; false when the file cannot be written.
bool writeWorldText(const char* path, int frame);
