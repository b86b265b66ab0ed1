// The network layer through the relay server over ENet: creates or joins a room, and carries the game's
// packets to the other seat and back, each wrapped with this side's seat.
#include "net/net_relay.h"

#include <enet/enet.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "net/net_console.h"
#include "net/net_status.h"
#include "net/packet.h"
#include "relay/relay.h"

static ENetHost* host;
static ENetPeer* server;
static ENetPacket* lastPacket;  // handed out by relayPoll, destroyed at the next call
static std::string serverName;
static int serverPort;
static char joinCode[RELAY_CODE_TEXT];  // empty: this side creates the room
static int seat = -1;
static int roomSeats = 2;  // the seats of the room this side creates
static bool present[RELAY_MAX_SEATS];  // the other seats taken
static bool partner;      // some other seat is taken
static bool listening;
static bool everConnected;
static ENetAddress serverAddress;
static char roomCode[RELAY_CODE_TEXT];  // the room this side sits in, once the server said so
static uint8_t token[RELAY_TOKEN_SIZE];  // what takes this side's seat back; said to no one
static bool tokenHeld;
static bool away[RELAY_MAX_SEATS];  // the server holds these seats for their players, whose lines are in trouble
static bool returning;      // this side's connection to the server dropped mid-game: calling it again
static double returningSince;
static bool watching;       // this side watches the room; it plays no seat
static RelayInputsHandler inputsHandler;
static bool gameOver;       // the server said every player has left
static bool catchingUp;     // this side started again: it takes every input from frame 0 before it plays on
static bool caughtUp;
static std::vector<std::vector<uint8_t>> heldBack;  // reliable packets of the game sent while calling again

static double secondsNow()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

// How long a player whose connection dropped has to come back (the server holds his seat as long).
static const double RETURN_SECONDS = 30.0;
// The server pings every half second: this much silence from it means trouble on the line.
static const enet_uint32 SERVER_QUIET_MS = 1000;

// Silence from the server for this long ends the game (the game's own watch is shorter).
static const enet_uint32 TIMEOUT_MINIMUM_MS = 2000;
static const enet_uint32 TIMEOUT_MAXIMUM_MS = 4000;

static bool callServer(const char* name, int port, const char* code)
{
    if (enet_initialize() != 0) {
        netSay("cannot start the network layer");
        return false;
    }
    ENetAddress address;
    if (enet_address_set_host(&address, name) != 0) {
        netSay("cannot find the address of %s", name);
        return false;
    }
    address.port = (enet_uint16)port;
    host = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!host) {
        netSay("cannot open a UDP socket");
        return false;
    }
    host->maximumPacketSize = RELAY_MESSAGE_LIMIT;
    server = enet_host_connect(host, &address, 2, 0);
    if (!server) {
        netSay("cannot call %s", name);
        return false;
    }
    serverAddress = address;
    enet_peer_timeout(server, 0, TIMEOUT_MINIMUM_MS, TIMEOUT_MAXIMUM_MS);
    serverName = name;
    serverPort = port;
    snprintf(joinCode, sizeof joinCode, "%s", code ? code : "");
    listening = true;
    return true;
}

bool netCreateRoom(const char* name, int port, int seats)
{
    roomSeats = seats;
    return callServer(name, port, nullptr);
}

bool netJoinRoom(const char* name, int port, const char* code)
{
    char shown[RELAY_CODE_TEXT];
    if (!normaliseRoomCode(code, shown)) {
        netSay("%s is not a room code (twelve letters, as the other player's line shows them)", code);
        return false;
    }
    return callServer(name, port, shown);
}

bool netWatchRoom(const char* name, int port, const char* code, RelayInputsHandler handler)
{
    watching = true;
    inputsHandler = handler;
    return netJoinRoom(name, port, code);
}

bool netReturnToRoom(const char* name, int port, const char* code, int ownSeat, const uint8_t* heldToken,
                     RelayInputsHandler handler)
{
    if (!netJoinRoom(name, port, code))
        return false;
    snprintf(roomCode, sizeof roomCode, "%s", joinCode);
    seat = ownSeat;
    memcpy(token, heldToken, RELAY_TOKEN_SIZE);
    tokenHeld = true;
    returning = catchingUp = true;
    returningSince = secondsNow();
    inputsHandler = handler;
    return true;
}

bool relayCaughtUp()
{
    return caughtUp;
}

bool relayToken(uint8_t* out)
{
    if (tokenHeld)
        memcpy(out, token, RELAY_TOKEN_SIZE);
    return tokenHeld;
}

bool relayActive()
{
    return host != nullptr;
}

bool relayListening()
{
    return listening;
}

static void sendToServer(const uint8_t* data, size_t size, bool reliable)
{
    enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    // Reliable packets keep their own channel, so a lost one never holds up the inputs.
    enet_peer_send(server, reliable ? 0 : 1, enet_packet_create(data, size, flags));
    enet_host_flush(host);
}

static void dropLastPacket()
{
    if (lastPacket) {
        enet_packet_destroy(lastPacket);
        lastPacket = nullptr;
    }
}

// The room is gone for this side: nobody else can come.
static void noteMembers()
{
    partner = false;
    for (bool taken : present)
        partner = partner || taken;
}

static NetEvent roomGone()
{
    listening = false;
    for (bool& taken : present)
        taken = false;
    partner = false;
    NetEvent event;
    event.kind = NET_DISCONNECTED;
    return event;
}

// "the other player" in a room of two, "player N" in a larger one; with "'s" when owning.
static const char* seatName(int s, bool owning)
{
    static char name[32];
    if (roomSeats == 2 && netStatus.seats <= 2)
        snprintf(name, sizeof name, "the other player%s", owning ? "'s" : "");
    else
        snprintf(name, sizeof name, "player %d%s", s + 1, owning ? "'s" : "");
    return name;
}

// What the server said, as the game's layer tells it; NET_NOTHING for what the game need not hear.
static NetEvent heard(ENetPacket* packet)
{
    NetEvent event;
    RelayMessage m;
    if (!readRelayMessage(packet->data, packet->dataLength, m))
        return event;
    switch (m.kind) {
    case RELAY_WATCHING:
        netSay("watching room %s on %s port %d", m.code, serverName.c_str(), serverPort);
        snprintf(roomCode, sizeof roomCode, "%s", m.code);
        event.kind = NET_CONNECTED;
        return event;
    case RELAY_INPUTS:
        if ((watching || catchingUp) && inputsHandler)
            inputsHandler(m.seat, m.first, m.inputs, m.inputCount);
        return event;
    case RELAY_TOKEN:
        memcpy(token, m.token, RELAY_TOKEN_SIZE);
        tokenHeld = true;
        return event;
    case RELAY_AWAY:
        if (m.seat != seat && present[m.seat] && !away[m.seat]) {
            away[m.seat] = true;
            netSay("%s connection was lost, waiting up to %.0f s for him to come back", seatName(m.seat, true),
                   RETURN_SECONDS);
        }
        return event;
    case RELAY_ROOM:
        if (returning) {
            returning = false;
            netSay("back in room %s", m.code);
            // What this side said while it called again goes now, in order: a goodbye among it.
            std::vector<std::vector<uint8_t>> held;
            held.swap(heldBack);
            for (const std::vector<uint8_t>& packet : held)
                relaySend(packet.data(), packet.size(), true);
            if (!catchingUp)
                return event;
        }
        seat = m.seat;
        snprintf(roomCode, sizeof roomCode, "%s", m.code);
        netStatus.seat = m.seat;
        netStatus.seats = m.seats;
        snprintf(netStatus.room, sizeof netStatus.room, "%s", m.code);
        snprintf(netStatus.link, sizeof netStatus.link, "http://%s:%d/?room=%s", serverName.c_str(), serverPort, m.code);
        if (catchingUp) {
            netSay("catching up with the game from its first frame");
        } else if (!joinCode[0]) {
            netSay("room %s http://%s:%d/?room=%s", m.code, serverName.c_str(), serverPort, m.code);
            netSay("the other player joins with: kabumi --server %s:%d --room %s", serverName.c_str(), serverPort,
                   m.code);
        } else {
            netSay("in room %s on %s port %d", m.code, serverName.c_str(), serverPort);
        }
        return event;
    case RELAY_JOINED:
        // A side that started again hears its own seat once it holds every input: it plays on.
        if (m.seat == seat && catchingUp) {
            catchingUp = false;
            caughtUp = true;
        }
        if (m.seat != seat && present[m.seat] && away[m.seat]) {
            away[m.seat] = false;
            netSay("%s is back", seatName(m.seat, false));
        }
        if (m.seat != seat && !present[m.seat]) {
            present[m.seat] = true;
            netStatus.taken[m.seat] = true;
            noteMembers();
            event.kind = NET_CONNECTED;
            event.seat = m.seat;
        }
        return event;
    case RELAY_LEFT:
        // A watcher, or a side catching up, hears it of any seat after its last input: where that player's game
        // ended.
        if (m.seat != seat && (present[m.seat] || watching || catchingUp)) {
            present[m.seat] = false;
            away[m.seat] = false;
            netStatus.taken[m.seat] = false;
            noteMembers();
            event.kind = NET_DISCONNECTED;
            event.seat = m.seat;
        }
        return event;
    case RELAY_REFUSED:
        netSay("the server refused: %s", relayReasonText(m.reason));
        return roomGone();
    case RELAY_CLOSED:
        gameOver = m.reason == RELAY_GAME_OVER;
        netSay("the server closed the room: %s", relayReasonText(m.reason));
        return roomGone();
    case RELAY_DATA:
    case RELAY_INPUT_DATA:
    case RELAY_START_DATA:
        // Only the other seats' packets reach the game (a watcher's: the start); the server checked whose they are.
        if (watching ? m.kind != RELAY_START_DATA : m.seat == seat || !present[m.seat])
            return event;
        lastPacket = packet;
        event.kind = NET_PACKET;
        event.data = m.payload;
        event.size = m.payloadSize;
        // The server passes each packet on as it came: reliable ones on the reliable channel.
        event.reliable = (packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
        event.seat = m.seat;
        return event;
    default:
        return event;
    }
}

// Services of ENet at most a poll, so a flood cannot hold the game's frames up.
static const int SERVICE_PASSES = 1024;

// The connection to the server dropped in the middle of a game: this side calls it again, and takes its seat
// back with its token, for as long as the server holds the seat. False once that time is over.
static bool callAgain()
{
    if (!returning) {
        if (!tokenHeld || !partner || watching)
            return false;
        returning = true;
        returningSince = secondsNow();
        netSay("lost the connection to the server; calling it again for up to %.0f s", RETURN_SECONDS);
    }
    if (secondsNow() - returningSince > RETURN_SECONDS) {
        netSay("could not reach the server again within %.0f s", RETURN_SECONDS);
        return false;
    }
    server = enet_host_connect(host, &serverAddress, 2, 0);
    if (!server)
        return false;
    enet_peer_timeout(server, 0, TIMEOUT_MINIMUM_MS, TIMEOUT_MAXIMUM_MS);
    return true;
}

static bool socketHoldsData()
{
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(host->socket, &condition, 0) == 0 && (condition & ENET_SOCKET_WAIT_RECEIVE);
}

NetEvent relayPoll(int waitMs)
{
    NetEvent result;
    dropLastPacket();
    ENetEvent event;
    enet_uint32 wait = waitMs > 0 ? (enet_uint32)waitMs : 0;
    for (int pass = 0; listening && pass < SERVICE_PASSES; ++pass) {
        int got = enet_host_service(host, &event, wait);
        wait = 0;
        // A datagram of no bytes ends ENet's reading for one service: reading goes on while the socket holds data.
        if (got < 0 || (got == 0 && !socketHoldsData()))
            break;
        if (got == 0)
            continue;
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            everConnected = true;
            uint8_t out[RELAY_MESSAGE_LIMIT];
            size_t size = returning ? writeRelayReturn(out, roomCode, token, catchingUp)
                          : watching ? writeRelayWatch(out, joinCode)
                          : joinCode[0] ? writeRelayJoin(out, joinCode)
                                        : writeRelayCreate(out, roomSeats);
            sendToServer(out, size, true);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            server = nullptr;
            if (callAgain())
                continue;
            if (everConnected)
                netSay("lost the connection to the server at %s port %d", serverName.c_str(), serverPort);
            else
                netSay("no server answered at %s port %d", serverName.c_str(), serverPort);
            return roomGone();
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            result = heard(event.packet);
            if (result.kind != NET_PACKET)
                enet_packet_destroy(event.packet);
            if (result.kind != NET_NOTHING)
                return result;
        }
    }
    return result;
}

// A packet of this side's inputs goes with them where the server can read them, so the room keeps them for
// watchers and for a player who comes back.
static size_t writeGamePacket(uint8_t* out, const uint8_t* data, size_t size)
{
    Packet packet;
    if (readPacket(data, size, packet) && packet.kind == PACKET_START && seat == 0)
        return writeRelayData(out, seat, data, size, RELAY_START_DATA);
    if (readPacket(data, size, packet) && packet.kind == PACKET_INPUT) {
        const InputPacket& p = packet.input;
        size_t length = writeRelayInputs(out, RELAY_INPUT_DATA, seat, p.first, p.inputs, p.count, data, size);
        if (length)
            return length;
    }
    return writeRelayData(out, seat, data, size);
}

void relaySend(const uint8_t* data, size_t size, bool reliable)
{
    if (returning && reliable && heldBack.size() < 16) {
        heldBack.emplace_back(data, data + size);
        return;
    }
    uint8_t out[RELAY_MESSAGE_LIMIT];
    size_t length = server && partner && !returning ? writeGamePacket(out, data, size) : 0;
    if (length)
        sendToServer(out, length, reliable);
}

bool relayGameOver()
{
    return gameOver;
}

bool relayAwaitingReturn()
{
    for (int s = 0; s < RELAY_MAX_SEATS; ++s)
        if (away[s] && present[s])
            return true;
    if (returning)
        return true;
    // Silence from the server: ENet has not called it lost yet, but it is on its way to be.
    return server && partner && host->serviceTime - server->lastReceiveTime > SERVER_QUIET_MS;
}

int relayRoundTrip()
{
    // The way to the server and back; the game's own probes measure the way to the other player.
    return server ? (int)server->roundTripTime : 0;
}

uint64_t relayBytesSent()
{
    return host ? host->totalSentData : 0;
}

uint64_t relayBytesReceived()
{
    return host ? host->totalReceivedData : 0;
}

void relayDrop(int dropped)
{
    for (int s = 0; s < RELAY_MAX_SEATS && dropped < 0; ++s)
        if (present[s])
            dropped = s;
    if (!server || dropped < 0 || dropped >= RELAY_MAX_SEATS || !present[dropped])
        return;
    uint8_t out[RELAY_MESSAGE_LIMIT];
    sendToServer(out, writeRelaySeat(out, RELAY_DROP, dropped), true);
    present[dropped] = false;
    noteMembers();
}

int relaySeat()
{
    return seat;
}

void relayClose(int waitMs)
{
    dropLastPacket();
    if (server && waitMs > 0) {
        // Leaving on purpose: the server holds no seat for this side.
        uint8_t out[RELAY_MESSAGE_LIMIT];
        sendToServer(out, writeRelayLeave(out), true);
        enet_peer_disconnect_later(server, 0);
        ENetEvent event;
        for (int waited = 0; waited < waitMs; waited += 20) {
            int got = enet_host_service(host, &event, 20);
            if (got > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            if (got > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT)
                break;
        }
    }
    if (host)
        enet_host_destroy(host);
    host = nullptr;
    server = nullptr;
    for (bool& taken : present)
        taken = false;
    partner = false;
    listening = false;
    enet_deinitialize();
}
