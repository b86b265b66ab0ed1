// The ends of a network game: this side leaves, the window closes, or the game is over and the network closes.
#include "net/net.h"
#include "net/net_frames.h"
#include "net/session_state.h"

void closeNetwork(int waitMs)
{
    session.over = true;
    figures.bytesSent = netBytesSent();
    figures.bytesReceived = netBytesReceived();
    netClose(waitMs);
}

bool finish(int& status, int code)
{
    settleRollback(session.rollback);
    endNetFrames();
    closeNetwork(code == NET_EXIT_DONE ? 1000 : 200);
    status = code;
    return false;
}

void abandonSession()
{
    if (session.over || !session.sampleInput)
        return;
    Rollback& rollback = session.rollback;
    if (!session.leaving && !session.peerLeft) {
        uint8_t out[NET_PACKET_LIMIT];
        sendPacket(out, writeFrameMark(out, PACKET_QUIT, (uint32_t)rollback.known[rollback.localPlayer]), true);
    }
    settleRollback(rollback);
    endNetFrames();
    closeNetwork(300);
}

void leaveSession()
{
    if (session.leaving || session.peerLeft)
        return;
    Rollback& rollback = session.rollback;
    session.leaving = true;
    session.endFrame = rollback.known[rollback.localPlayer];
    session.endingSince = now();
    uint8_t out[NET_PACKET_LIMIT];
    sendPacket(out, writeFrameMark(out, PACKET_QUIT, (uint32_t)session.endFrame), true);
}

bool sessionPeerLeft()
{
    return session.peerLeft;
}
