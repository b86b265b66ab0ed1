// A ring of the newest confirmed frames' checksums of the world, one every checksum interval.
#include "net/net_checksums.h"

#include "net/packet.h"

static const int KEPT_CHECKSUMS = 16;
static FrameChecksum kept[KEPT_CHECKSUMS];
static int newestChecksum = -1;

void clearNetChecksums()
{
    newestChecksum = -1;
}

void keepNetChecksum(int frame, uint64_t hash)
{
    kept[(frame / NET_CHECKSUM_INTERVAL) % KEPT_CHECKSUMS] = FrameChecksum{(uint32_t)frame, hash};
    newestChecksum = frame;
}

bool netChecksum(int frame, uint64_t& hash)
{
    const FrameChecksum& c = kept[(frame / NET_CHECKSUM_INTERVAL) % KEPT_CHECKSUMS];
    if (newestChecksum < 0 || frame > newestChecksum || (int)c.frame != frame)
        return false;
    hash = c.hash;
    return true;
}

int lastChecksumFrame()
{
    return newestChecksum;
}
