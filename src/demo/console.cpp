// The console tee: a stdio cookie stream in place of stdout, so every printf of the game passes through it.
#include "demo/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

static FILE* tee;
static bool echoing = true;
static bool keeping = true;
static std::string kept;

void writeConsole(const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(1, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // a closed console loses the text, as it would for the game
        done += (size_t)n;
    }
}

static ssize_t teeWrite(void*, const char* data, size_t size)
{
    std::string text(data, size);
    if (keeping)
        kept += text;
    if (echoing)
        writeConsole(text);
    return (ssize_t)size;
}

void teeConsole(bool echo)
{
    echoing = echo;
    if (tee)
        return;
    fflush(stdout);
    cookie_io_functions_t functions = {nullptr, teeWrite, nullptr, nullptr};
    tee = fopencookie(nullptr, "w", functions);
    if (!tee)
        return;
    // Every console line is an event a watcher may wait for, as in the game.
    setvbuf(tee, nullptr, _IOLBF, 0);
    stdout = tee;
}

void setConsoleEcho(bool echo)
{
    fflush(stdout);
    echoing = echo;
}

void setConsoleKeeping(bool keep)
{
    fflush(stdout);
    keeping = keep;
}

std::string takeConsole()
{
    fflush(stdout);
    std::string text;
    text.swap(kept);
    return text;
}
