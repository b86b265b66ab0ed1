// The held-back console of the network game and the network layer's own lines, which never wait.
#include "net/net_console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "demo/console.h"
#include "net/net_status.h"

void showNetConsole()
{
    teeConsole(true);
    takeConsole();
}

void holdNetConsole()
{
    teeConsole(false);
}

std::string takeNetConsole()
{
    return takeConsole();
}

void printNetConsole(const std::string& text)
{
    writeConsole(text);
}

void netSay(const char* format, ...)
{
    char line[512] = "net: ";
    va_list args;
    va_start(args, format);
    vsnprintf(line + 5, sizeof line - 6, format, args);
    va_end(args);
    size_t n = strlen(line);
    snprintf(netStatus.said, sizeof netStatus.said, "%s", line + 5);
    line[n] = '\n';
    writeConsole(std::string(line, n + 1));
}
