// The comparison of the two sides' checksums, and the end of a game whose two sides differ.
#include <string>

#include "net/net_checksums.h"
#include "net/net_console.h"
#include "net/net_frames.h"
#include "net/session_state.h"
#include "net/world_dump.h"

// The other sides' checksums that came before this side confirmed their frames.
static const int WAITING_CHECKSUMS = 8 * (NET_MAX_PLAYERS - 1);
static FrameChecksum waiting[WAITING_CHECKSUMS];
static int waitingCount;
static std::string worldReport;

void setWorldReport(const char* path)
{
    worldReport = path ? path : "";
}

// Puts the world back at the end of frame (the next one's start), when the rings still hold it.
static bool worldAtEndOf(int frame)
{
    const Rollback& rollback = session.rollback;
    int start = frame + 1;
    if (start == rollback.next)
        return true;
    if (start > rollback.next || rollback.next - start >= FRAME_RING - 1)
        return false;
    restoreSnapshot(rollback.starts[start % FRAME_RING]);
    return true;
}

bool differ(int& status, int frame, bool foundHere)
{
    if (foundHere) {
        uint8_t out[NET_PACKET_LIMIT];
        sendPacket(out, writeFrameMark(out, PACKET_DESYNC, (uint32_t)frame), true);
    }
    bool kept = !worldReport.empty() && worldAtEndOf(frame) && writeWorldText(worldReport.c_str(), frame);
    netSay("the two games differ at frame %d (recording frame %d); stopping here%s%s", frame, frame + 1,
           kept ? ", the world at that frame is in " : "", kept ? worldReport.c_str() : "");
    endNetFrames();
    closeNetwork(300);
    status = NET_EXIT_DESYNC;
    return false;
}

// Compares the other side's checksums with this side's once both are confirmed; true when they differ.
static bool checksumsDiffer(int& frameOut)
{
    int kept = 0;
    for (int i = 0; i < waitingCount; ++i) {
        uint64_t own;
        if (netChecksum((int)waiting[i].frame, own)) {
            if (own != waiting[i].hash) {
                frameOut = (int)waiting[i].frame;
                return true;
            }
        } else if ((int)waiting[i].frame > lastChecksumFrame()) {
            waiting[kept++] = waiting[i];
        }
    }
    waitingCount = kept;
    return false;
}

bool compareChecksums(int& status)
{
    int frame;
    if (checksumsDiffer(frame))
        return differ(status, frame, true);
    return true;
}

void noteChecksum(const FrameChecksum& c)
{
    // Each side's sum of a frame is kept once: one that differs from another's is compared too.
    for (int i = 0; i < waitingCount; ++i)
        if (waiting[i].frame == c.frame && waiting[i].hash == c.hash)
            return;
    if (waitingCount < WAITING_CHECKSUMS)
        waiting[waitingCount++] = c;
}
