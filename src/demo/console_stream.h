// Where the console tee meets the C library: standard output routed through a function, and bytes written
// past it. The desktop's C library does it with a cookie stream; the browser build's with the page's output.
#pragma once

#include <cstddef>

// From now on everything printed on standard output goes to sink instead, line by line; false if it cannot be.
bool routeStandardOutput(void (*sink)(const char* data, size_t size));
// Writes bytes straight to the console, past the routing.
void writeStandardOutput(const char* data, size_t size);
