// The seat file of a room: $XDG_STATE_HOME/kabumi/rooms/CODE (or ~/.local/state), a few lines of text, readable
// by its owner alone, as the token in it takes the seat.
#include "net/seat_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cerrno>
#include <cstring>

static std::string roomsFolder()
{
    const char* state = getenv("XDG_STATE_HOME");
    std::string base;
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = getenv("HOME");
        if (!home || !*home)
            return std::string();
        base = std::string(home) + "/.local/state";
    }
    return base + "/kabumi/rooms";
}

// Only a code's letters and dashes make a file name: nothing of it can lead out of the folder.
static std::string seatPath(const char* code)
{
    char shown[RELAY_CODE_TEXT];
    std::string folder = roomsFolder();
    if (folder.empty() || !normaliseRoomCode(code, shown))
        return std::string();
    return folder + "/" + shown;
}

static bool makeFolders(const std::string& folder)
{
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/')
            continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

static std::string hexOf(const uint8_t* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

static bool bytesOf(const std::string& text, std::vector<uint8_t>& bytes)
{
    if (text.size() % 2)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        char pair[3] = {text[i], text[i + 1], 0};
        char* end = nullptr;
        long value = strtol(pair, &end, 16);
        if (*end || !isxdigit((unsigned char)pair[0]) || !isxdigit((unsigned char)pair[1]))
            return false;
        bytes.push_back((uint8_t)value);
    }
    return true;
}

bool saveSeat(const char* code, const SavedSeat& seat)
{
    std::string path = seatPath(code);
    if (path.empty() || !makeFolders(roomsFolder()))
        return false;
    // Written whole beside it and moved over it: a game killed meanwhile leaves the old file or the new one.
    std::string part = path + ".part";
    mode_t before = umask(077);
    FILE* f = fopen(part.c_str(), "w");
    umask(before);
    if (!f)
        return false;
    bool written = fprintf(f, "server %s %d\nseat %d\ntoken %s\nstart %s\npid %d\n", seat.server.c_str(), seat.port,
                           seat.seat, hexOf(seat.token, RELAY_TOKEN_SIZE).c_str(),
                           hexOf(seat.start.data(), seat.start.size()).c_str(), (int)getpid()) > 0;
    written = fclose(f) == 0 && written;
    if (!written || rename(part.c_str(), path.c_str()) != 0) {
        unlink(part.c_str());
        return false;
    }
    return true;
}

bool loadSeat(const char* code, SavedSeat& seat)
{
    std::string path = seatPath(code);
    FILE* f = path.empty() ? nullptr : fopen(path.c_str(), "r");
    if (!f)
        return false;
    char server[256] = "", token[64] = "", start[1100] = "";
    int port = 0, number = -1, pid = 0;
    int read = fscanf(f, "server %255s %d\nseat %d\ntoken %63s\nstart %1099s\npid %d\n", server, &port, &number, token,
                      start, &pid);
    fclose(f);
    std::vector<uint8_t> tokenBytes;
    // A game that still runs plays its seat itself.
    if (read == 6 && pid > 0 && (kill((pid_t)pid, 0) == 0 || errno == EPERM))
        return false;
    if (read != 6 || port < 1 || port > 65535 || number < 0 || number >= RELAY_MAX_SEATS ||
        !bytesOf(token, tokenBytes) || tokenBytes.size() != RELAY_TOKEN_SIZE || !bytesOf(start, seat.start) ||
        seat.start.empty())
        return false;
    seat.server = server;
    seat.port = port;
    seat.seat = number;
    seat.pid = pid;
    memcpy(seat.token, tokenBytes.data(), RELAY_TOKEN_SIZE);
    return true;
}

void forgetSeat(const char* code)
{
    std::string path = seatPath(code);
    if (!path.empty())
        unlink(path.c_str());
}
