// The server's monotonic clock and its console: one flushed line for every event.
#include <time.h>

#include <cstdarg>
#include <cstdio>

#include "server/server.h"

double serverNow()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

void serverSay(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    putchar('\n');
    fflush(stdout);
}
