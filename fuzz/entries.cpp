// Fuzz entry points over the map, BMP, OBJ and recording readers, each input written to an in-memory file first.
#include "entries.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/image.h"
#include "assets/model.h"
#include "demo/recording.h"
#include "demo/replay.h"
#include "input/keys.h"
#include "net/packet.h"
#include "net/rollback.h"
#include "world/map.h"
#include "world/world.h"

void silenceConsole()
{
    if (!freopen("/dev/null", "w", stdout))
        perror("freopen");
}

// An in-memory file reachable by path, so the readers open it exactly as they open game files.
struct MemoryFile {
    int fd = -1;
    std::string path;
};

static const char* writeMemoryFile(MemoryFile& file, const char* name, const uint8_t* data, size_t size)
{
    if (file.fd < 0) {
        file.fd = memfd_create(name, 0);
        file.path = "/proc/self/fd/" + std::to_string(file.fd);
    }
    if (ftruncate(file.fd, 0) != 0 || (size && pwrite(file.fd, data, size, 0) != (ssize_t)size))
        perror("memory file");
    return file.path.c_str();
}

int fuzzMap(const uint8_t* data, size_t size)
{
    static MemoryFile file;
    loadMap(writeMemoryFile(file, "map", data, size));
    clearLevel();
    return 0;
}

// Reads every byte of the picture so the sanitizers see any byte that is not ours.
static unsigned touch(const Image& image, int bytesPerPixel)
{
    unsigned sum = 0;
    size_t bytes = (size_t)image.width * image.height * bytesPerPixel;
    for (size_t i = 0; i < bytes; ++i)
        sum += image.data[i];
    return sum;
}

static volatile unsigned sink;

int fuzzBmp(const uint8_t* data, size_t size)
{
    static MemoryFile file;
    Image image;
    loadBmp(writeMemoryFile(file, "bmp", data, size), image);
    sink = touch(image, 3);
    releaseImage(image);
    return 0;
}

int fuzzBmpAlpha(const uint8_t* data, size_t size)
{
    static MemoryFile colour, alpha;
    size_t half = size / 2;
    const char* colourPath = writeMemoryFile(colour, "colour", data, half);
    const char* alphaPath = writeMemoryFile(alpha, "alpha", data + half, size - half);
    Image image;
    loadBmpWithAlpha(colourPath, alphaPath, image);
    sink = touch(image, 4);
    releaseImage(image);
    return 0;
}

static float drawnSum;
static void noBegin() {}
static void noEnd() {}
static void sumTexCoord(float s, float t) { drawnSum += s + t; }
static void sumNormal(float x, float y, float z) { drawnSum += x + y + z; }
static void sumVertex(float x, float y, float z) { drawnSum += x + y + z; }

int fuzzObj(const uint8_t* data, size_t size)
{
    static MemoryFile file;
    static const DrawCalls calls = {noBegin, noEnd, sumTexCoord, sumNormal, sumVertex};
    int id = loadModel(writeMemoryFile(file, "obj", data, size));
    emitModel(id, calls);
    freeAllModels();
    return 0;
}

// Reads the bytes as a recording and replays what reads, headless, from wherever the fuzzer runs (without
// maps the game says so and plays an empty world).
int fuzzRecording(const uint8_t* data, size_t size)
{
    Recording recording;
    if (readRecording(data, size, recording).status != READ_OK)
        return 0;
    beginReplay(recording, true);
    startHeadless();
    endReplayStartUp();
    // Enough frames to reach any rule; a long input must not make one run slow.
    for (int frame = 0; frame < 2000 && replayFrame(drawHeadless); ++frame) {
    }
    clearLevel();
    clearKeys();
    return 0;
}

static void runNothing(int, const NetInput*, bool) {}
static void confirmNothing(int, const NetInput*) {}

int fuzzNetPacket(const uint8_t* data, size_t size)
{
    // One session across inputs, as a game meets packet after packet: stale, repeated and far ones among them.
    // And a game of four, whose packets go to the player the sender's frame names.
    static Rollback session, four;
    static bool started;
    if (!started) {
        startRollback(session, 0, runNothing, confirmNothing);
        startRollback(four, 0, runNothing, confirmNothing, 4);
        started = true;
    }
    Packet packet;
    if (readPacket(data, size, packet) && packet.kind == PACKET_INPUT) {
        addRemoteInputs(session, packet.input.first, packet.input.inputs, packet.input.count);
        addLocalInput(session, packet.input.count ? packet.input.inputs[0] : 0);
        advanceRollback(session);
        int from = 1 + (int)(packet.input.senderFrame % 3);
        addPlayerInputs(four, from, packet.input.first, packet.input.inputs, packet.input.count);
        addLocalInput(four, packet.input.count ? packet.input.inputs[0] : 0);
        advanceRollback(four);
    }
    return 0;
}

FuzzEntry fuzzEntryNamed(const char* name)
{
    if (strcmp(name, "map") == 0)
        return fuzzMap;
    if (strcmp(name, "bmp") == 0)
        return fuzzBmp;
    if (strcmp(name, "bmp_alpha") == 0)
        return fuzzBmpAlpha;
    if (strcmp(name, "obj") == 0)
        return fuzzObj;
    if (strcmp(name, "recording") == 0)
        return fuzzRecording;
    if (strcmp(name, "net_packet") == 0)
        return fuzzNetPacket;
    if (strcmp(name, "relay_messages") == 0)
        return fuzzRelayMessages;
    if (strcmp(name, "websocket") == 0)
        return fuzzWebSocket;
    return nullptr;
}
