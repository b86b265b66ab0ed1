// The network layer through the relay server over ENet: moves the relay client's messages to the server and
// back, and calls the server again when its connection drops mid-game.
#include "net/net_relay.h"

#include <enet/enet.h>

#include "net/net_console.h"
#include "relay/relay.h"

static ENetHost* host;
static ENetPeer* server;
static ENetPacket* lastPacket;  // handed out by relayPoll, destroyed at the next call
static bool everConnected;
static ENetAddress serverAddress;

// The server pings every half second: this much silence from it means trouble on the line.
static const enet_uint32 SERVER_QUIET_MS = 1000;

// Silence from the server for this long ends the game (the game's own watch is shorter).
static const enet_uint32 TIMEOUT_MINIMUM_MS = 2000;
static const enet_uint32 TIMEOUT_MAXIMUM_MS = 4000;

static bool callServer(const RelayCall& call)
{
    if (!beginRelayClient(call))
        return false;
    if (enet_initialize() != 0) {
        netSay("cannot start the network layer");
        return false;
    }
    ENetAddress address;
    if (enet_address_set_host(&address, call.serverName) != 0) {
        netSay("cannot find the address of %s", call.serverName);
        return false;
    }
    address.port = (enet_uint16)call.port;
    host = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!host) {
        netSay("cannot open a UDP socket");
        return false;
    }
    host->maximumPacketSize = RELAY_MESSAGE_LIMIT;
    server = enet_host_connect(host, &address, 2, 0);
    if (!server) {
        netSay("cannot call %s", call.serverName);
        return false;
    }
    serverAddress = address;
    enet_peer_timeout(server, 0, TIMEOUT_MINIMUM_MS, TIMEOUT_MAXIMUM_MS);
    return true;
}

bool netCreateRoom(const char* name, int port, int seats)
{
    RelayCall call;
    call.serverName = name;
    call.port = port;
    call.seats = seats;
    return callServer(call);
}

bool netJoinRoom(const char* name, int port, const char* code)
{
    RelayCall call;
    call.serverName = name;
    call.port = port;
    call.code = code;
    return callServer(call);
}

bool netWatchRoom(const char* name, int port, const char* code, RelayInputsHandler handler)
{
    RelayCall call;
    call.serverName = name;
    call.port = port;
    call.code = code;
    call.watch = true;
    call.inputsHandler = handler;
    return callServer(call);
}

bool relayActive()
{
    return host != nullptr;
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

// Services of ENet at most a poll, so a flood cannot hold the game's frames up.
static const int SERVICE_PASSES = 1024;

// The connection to the server dropped in the middle of a game: this side calls it again, and takes its seat
// back with its token, for as long as the server holds the seat. False once that time is over.
static bool callAgain()
{
    if (!relayCallAgain())
        return false;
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
    for (int pass = 0; relayListening() && pass < SERVICE_PASSES; ++pass) {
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
            sendToServer(out, relayOpening(out), true);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            server = nullptr;
            if (callAgain())
                continue;
            return relayLineLost(everConnected);
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            // The server passes each packet on as it came: reliable ones on the reliable channel.
            bool reliable = (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
            result = relayHeard(event.packet->data, event.packet->dataLength, reliable);
            if (result.kind == NET_PACKET)
                lastPacket = event.packet;
            else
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
    size_t length = server ? relayWrap(out, data, size) : 0;
    if (length)
        sendToServer(out, length, reliable);
}

bool relayAwaitingReturn()
{
    if (relayMemberAway())
        return true;
    // Silence from the server: ENet has not called it lost yet, but it is on its way to be.
    return server && relayHasPartner() && host->serviceTime - server->lastReceiveTime > SERVER_QUIET_MS;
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
    if (!server)
        return;
    uint8_t out[RELAY_MESSAGE_LIMIT];
    size_t size = relayDropMessage(out, dropped);
    if (size)
        sendToServer(out, size, true);
}

void relayClose(int waitMs)
{
    dropLastPacket();
    if (server && waitMs > 0) {
        // Leaving on purpose: the server holds no seat for this side.
        uint8_t out[RELAY_MESSAGE_LIMIT];
        sendToServer(out, relayLeaveMessage(out), true);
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
    endRelayClient();
    enet_deinitialize();
}
