// The network game's handshake: the host waits for a caller, both check versions, data and build, and the
// host measures the round trip and starts the game with its input delay.
#include <cstdio>

#include "net/game_data.h"
#include "net/net.h"
#include "net/net_console.h"
#include "net/net_status.h"
#include "net/session_state.h"

// The handshake's limit, the same on both sides: the host lets a caller go who has not said hello this long
// after calling; the joiner gives up once the host has said nothing for this long.
static const double HANDSHAKE_SECONDS = 5.0;

static const char* refusalText(int reason)
{
    switch (reason) {
    case REFUSE_PROTOCOL: return "the two sides speak different versions of the network protocol";
    case REFUSE_DATA: return "the two sides have different maps, models or game data";
    case REFUSE_BUILD: return "the two sides were built from different versions of the game's rules";
    default: return "that game already has its two players";
    }
}

uint16_t announcedProtocolFault = 0;
uint64_t announcedBuildFault = 0;

// What this side announces and expects: its protocol version and simulation build, unless a test program's
// fault makes it a peer of another, so the tests can watch the handshake refuse it.
static uint16_t announcedProtocol()
{
    return announcedProtocolFault ? announcedProtocolFault : (uint16_t)NET_PROTOCOL_VERSION;
}

static uint64_t announcedBuild()
{
    return announcedBuildFault ? announcedBuildFault : simulationBuildHash();
}

// The next event of the handshake; the window is kept alive meanwhile and may call the waiting off.
static NetEvent handshakePoll(int waitMs)
{
    if (session.options.pump && !session.options.pump())
        session.cancelled = true;
    if (session.cancelled)
        return NetEvent();
    return netPoll(waitMs < 20 ? waitMs : 20);
}

static bool waitForConnection(double limit)
{
    while (now() < limit && !session.cancelled) {
        NetEvent event = handshakePoll(50);
        if (event.kind == NET_CONNECTED)
            return true;
        if (event.kind == NET_DISCONNECTED)
            return false;
    }
    return false;
}

// The caller just connected: true once his hello matches this side's; otherwise false, with the reason he is
// refused (0 when he went away or said nothing in time).
static bool callerSaysHello(int& reason)
{
    double limit = now() + HANDSHAKE_SECONDS;
    reason = 0;
    while (now() < limit && !session.cancelled) {
        NetEvent event = handshakePoll(50);
        if (event.kind == NET_DISCONNECTED) {
            netSay("a caller went away before the game began; waiting again");
            return false;
        }
        if (event.kind != NET_PACKET || event.size < 3 || event.data[0] != PACKET_HELLO)
            continue;
        // The version is read before the rest, whose layout another version may have changed.
        int protocol = event.data[1] | (event.data[2] << 8);
        Packet hello;
        if (protocol != announcedProtocol())
            reason = REFUSE_PROTOCOL;
        else if (!readPacket(event.data, event.size, hello))
            continue;
        else if (hello.hello.dataHash != gameDataHash())
            reason = REFUSE_DATA;
        else if (hello.hello.buildHash != announcedBuild())
            reason = REFUSE_BUILD;
        else
            return true;
        uint8_t out[NET_PACKET_LIMIT];
        sendPacket(out, writeRefuse(out, reason), true);
        return false;
    }
    if (!session.cancelled)
        netSay("a caller said nothing for %.0f s; waiting for the other player", HANDSHAKE_SECONDS);
    return false;
}

static bool hostHandshake(int& status)
{
    const SessionOptions& options = session.options;
    char addresses[512];
    netLocalAddresses(addresses, sizeof addresses);
    netStatus.phase = NET_PHASE_WAITING;
    netStatus.port = options.port;
    snprintf(netStatus.addresses, sizeof netStatus.addresses, "%s", addresses);
    if (!options.relay)
        netSay("hosting a game on UDP port %d (this machine: %s); waiting for the other player", options.port,
               addresses[0] ? addresses : "no address");
    uint8_t full[NET_PACKET_LIMIT];
    netSetRefusal(full, writeRefuse(full, REFUSE_FULL));
    while (!session.cancelled) {
        NetEvent event = handshakePoll(200);
        if (event.kind == NET_DISCONNECTED && !netListening()) {
            status = NET_EXIT_LOST;
            return false;
        }
        if (event.kind != NET_CONNECTED)
            continue;
        netStatus.partner = true;
        netStatus.phase = NET_PHASE_MEETING;
        int reason = 0;
        if (callerSaysHello(reason))
            break;
        netStatus.partner = false;
        netStatus.phase = NET_PHASE_WAITING;
        if (session.cancelled)
            break;
        // Whoever called is let go, whatever he said: the host goes on waiting for the other player.
        netDrop();
        if (reason)
            netSay("refused a caller: %s; waiting for the other player", refusalText(reason));
    }
    if (session.cancelled)
        return false;
    // A few probes measure the round trip the input delay is chosen by.
    int best = -1;
    for (uint32_t probe = 1; probe <= 3; ++probe) {
        uint8_t out[NET_PACKET_LIMIT];
        double sent = now();
        sendPacket(out, writeFrameMark(out, PACKET_PING, probe), false);
        while (now() - sent < 1.0 && !session.cancelled) {
            NetEvent event = handshakePoll(5);
            Packet answer;
            if (event.kind == NET_PACKET && readPacket(event.data, event.size, answer) &&
                answer.kind == PACKET_PONG && answer.frame == probe) {
                int ms = (int)((now() - sent) * 1000.0 + 0.5);
                if (best < 0 || ms < best)
                    best = ms;
                break;
            }
        }
    }
    if (session.cancelled)
        return false;
    session.roundTripMs = best >= 0 ? best : netRoundTrip();
    netStatus.roundTripMs = session.roundTripMs;
    double rttFrames = session.roundTripMs / 1000.0 / session.period;
    // Own moves show at once while the other side's inputs can arrive within the window; later than that,
    // a frame or two of delay keeps the replays short.
    session.inputDelay = rttFrames < 6.0 ? 0 : rttFrames < 12.0 ? 1 : 2;
    uint8_t out[NET_PACKET_LIMIT];
    sendPacket(out, writeStart(out, session.inputDelay), true);
    netSay("the other player joined; round trip %d ms, input delay %d frame%s", session.roundTripMs,
           session.inputDelay, session.inputDelay == 1 ? "" : "s");
    return true;
}

static bool joinHandshake(int& status)
{
    const SessionOptions& options = session.options;
    if (!waitForConnection(now() + HANDSHAKE_SECONDS)) {
        if (session.cancelled)
            return false;
        netSay("no game answered at %s port %d", options.address, options.port);
        status = NET_EXIT_LOST;
        return false;
    }
    netStatus.partner = true;
    netStatus.phase = NET_PHASE_MEETING;
    HelloPacket hello = {announcedProtocol(), gameDataHash(), announcedBuild()};
    uint8_t out[NET_PACKET_LIMIT];
    sendPacket(out, writeHello(out, hello), true);
    double lastHeard = now();
    while (now() - lastHeard < HANDSHAKE_SECONDS && !session.cancelled) {
        NetEvent event = handshakePoll(20);
        if (event.kind == NET_DISCONNECTED)
            break;
        Packet packet;
        if (event.kind != NET_PACKET || !readPacket(event.data, event.size, packet))
            continue;
        lastHeard = now();
        if (packet.kind == PACKET_PING) {
            sendPacket(out, writeFrameMark(out, PACKET_PONG, packet.frame), false);
        } else if (packet.kind == PACKET_REFUSE) {
            netSay("refused: %s", refusalText(packet.reason));
            netClose(200);
            status = NET_EXIT_REFUSED;
            return false;
        } else if (packet.kind == PACKET_START) {
            session.inputDelay = packet.inputDelay;
            session.roundTripMs = netRoundTrip();
            // Through a room the layer's round trip is the server's alone: the game measures its own later.
            netStatus.roundTripMs = options.relay ? -1 : session.roundTripMs;
            netSay("joined the game at %s port %d; input delay %d frame%s", options.address, options.port,
                   session.inputDelay, session.inputDelay == 1 ? "" : "s");
            return true;
        }
    }
    if (session.cancelled)
        return false;
    netSay("the game at %s port %d did not begin", options.address, options.port);
    netClose(0);
    status = NET_EXIT_LOST;
    return false;
}

bool connectSession(const SessionOptions& chosen, int& status)
{
    session.options = chosen;
    const SessionOptions& options = session.options;
    session.period = 1.0 / 60.0 / (options.speed > 0.0 ? options.speed : 1.0);
    netStatus.relay = options.relay;
    netStatus.seat = options.host ? 0 : 1;
    if (options.address)
        snprintf(netStatus.where, sizeof netStatus.where, "%s:%d", options.address, options.port);
    bool called = options.relay ? (options.host ? netCreateRoom(options.address, options.port)
                                                : netJoinRoom(options.address, options.port, options.room))
                                : options.host ? netHost(options.port) : netJoin(options.address, options.port);
    if (!called) {
        status = options.host && !options.relay ? NET_EXIT_USAGE : NET_EXIT_LOST;
        return false;
    }
    bool joined = options.host ? hostHandshake(status) : joinHandshake(status);
    if (joined)
        netStatus.phase = NET_PHASE_PLAYING;
    if (session.cancelled) {
        netSay("stopped waiting for the other player");
        netClose(200);
        status = NET_EXIT_DONE;
        return false;
    }
    return joined;
}

int localPlayer()
{
    return session.options.host ? 0 : 1;
}
