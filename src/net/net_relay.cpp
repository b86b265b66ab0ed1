// The network layer through the relay server over ENet: creates or joins a room, and carries the game's
// packets to the other seat and back, each wrapped with this side's seat.
#include "net/net_relay.h"

#include <enet/enet.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "net/net_console.h"
#include "net/net_status.h"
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

// What the server said, as the game's layer tells it; NET_NOTHING for what the game need not hear.
static NetEvent heard(ENetPacket* packet)
{
    NetEvent event;
    RelayMessage m;
    if (!readRelayMessage(packet->data, packet->dataLength, m))
        return event;
    switch (m.kind) {
    case RELAY_ROOM:
        seat = m.seat;
        netStatus.seat = m.seat;
        netStatus.seats = m.seats;
        snprintf(netStatus.room, sizeof netStatus.room, "%s", m.code);
        snprintf(netStatus.link, sizeof netStatus.link, "http://%s:%d/?room=%s", serverName.c_str(), serverPort, m.code);
        if (!joinCode[0]) {
            netSay("room %s http://%s:%d/?room=%s", m.code, serverName.c_str(), serverPort, m.code);
            netSay("the other player joins with: kabumi --server %s:%d --room %s", serverName.c_str(), serverPort,
                   m.code);
        } else {
            netSay("in room %s on %s port %d", m.code, serverName.c_str(), serverPort);
        }
        return event;
    case RELAY_JOINED:
        if (m.seat != seat && !present[m.seat]) {
            present[m.seat] = true;
            netStatus.taken[m.seat] = true;
            noteMembers();
            event.kind = NET_CONNECTED;
            event.seat = m.seat;
        }
        return event;
    case RELAY_LEFT:
        if (m.seat != seat && present[m.seat]) {
            present[m.seat] = false;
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
        netSay("the server closed the room: %s", relayReasonText(m.reason));
        return roomGone();
    case RELAY_DATA:
        // Only the other seats' packets reach the game; the server has checked whose they are.
        if (m.seat == seat || !present[m.seat])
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
            sendToServer(out, joinCode[0] ? writeRelayJoin(out, joinCode) : writeRelayCreate(out, roomSeats), true);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            if (everConnected)
                netSay("lost the connection to the server at %s port %d", serverName.c_str(), serverPort);
            else
                netSay("no server answered at %s port %d", serverName.c_str(), serverPort);
            server = nullptr;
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

void relaySend(const uint8_t* data, size_t size, bool reliable)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    size_t length = server && partner ? writeRelayData(out, seat, data, size) : 0;
    if (length)
        sendToServer(out, length, reliable);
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
