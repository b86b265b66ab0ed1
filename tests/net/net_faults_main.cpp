// kabumi-net with a test's fault, never shipped: --desync-at FRAME disturbs this side's world as that frame
// begins, so the two games differ there and the checksums must tell; --announce-protocol N and
// --announce-build HEX make this side's hello that of another protocol version or simulation build, so the
// handshake must refuse it. Every other option is kabumi-net's.
#include <cstdlib>
#include <cstring>

#include "net/net_frames.h"
#include "net/session.h"
#include "world/random.h"

int kabumiNetMain(int argc, char** argv);

static int faultFrame = -1;

static void disturb(int frame)
{
    if (frame == faultFrame)
        randomState ^= 0x5555u;
}

int main(int argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--desync-at") == 0 && i + 1 < argc) {
            faultFrame = atoi(argv[++i]);
            netFrameFault = disturb;
        } else if (strcmp(argv[i], "--announce-protocol") == 0 && i + 1 < argc) {
            announcedProtocolFault = (uint16_t)strtoul(argv[++i], nullptr, 10);
        } else if (strcmp(argv[i], "--announce-build") == 0 && i + 1 < argc) {
            announcedBuildFault = (uint64_t)strtoull(argv[++i], nullptr, 16);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argv[kept] = nullptr;
    return kabumiNetMain(kept, argv);
}
