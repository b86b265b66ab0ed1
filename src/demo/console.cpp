// The console tee: every printf of the game passes through it, to the console and into a kept copy.
#include "demo/console.h"

#include <cstdio>

#include "demo/console_stream.h"

static bool routed;
static bool echoing = true;
static bool keeping = true;
static std::string kept;

void writeConsole(const std::string& text)
{
    writeStandardOutput(text.data(), text.size());
}

static void teeWrite(const char* data, size_t size)
{
    std::string text(data, size);
    if (keeping)
        kept += text;
    if (echoing)
        writeConsole(text);
}

void teeConsole(bool echo)
{
    echoing = echo;
    if (routed)
        return;
    fflush(stdout);
    routed = routeStandardOutput(teeWrite);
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
