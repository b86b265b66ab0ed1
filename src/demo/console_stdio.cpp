// Standard output routed through a stdio cookie stream put in place of stdout.
#include "demo/console_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

static void (*sinkFunction)(const char*, size_t);

void writeStandardOutput(const char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(1, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // a closed console loses the text, as it would for the game
        done += (size_t)n;
    }
}

static ssize_t cookieWrite(void*, const char* data, size_t size)
{
    sinkFunction(data, size);
    return (ssize_t)size;
}

bool routeStandardOutput(void (*sink)(const char* data, size_t size))
{
    sinkFunction = sink;
    cookie_io_functions_t functions = {nullptr, cookieWrite, nullptr, nullptr};
    FILE* stream = fopencookie(nullptr, "w", functions);
    if (!stream)
        return false;
    // Every console line is an event a watcher may wait for, as in the game.
    setvbuf(stream, nullptr, _IOLBF, 0);
    stdout = stream;
    return true;
}
