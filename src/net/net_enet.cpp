// The network layer over ENet: one host with room for the player and one caller to turn away.
#include "net/net.h"
#include "net/net_relay.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <cstdio>
#include <cstring>

#include "net/packet.h"

static ENetHost* host;
static ENetPeer* player;         // the one peer whose packets reach the game
static ENetPacket* lastPacket;   // handed out by netPoll, destroyed at the next call
static uint8_t refusal[64];
static size_t refusalSize;
static bool started;
static bool hosting;

// Silence from the other side for this long ends the game (the game's own watch is shorter).
static const enet_uint32 TIMEOUT_MINIMUM_MS = 2000;
static const enet_uint32 TIMEOUT_MAXIMUM_MS = 4000;

// A datagram of no bytes ends ENet's reading of the socket for one service (it reads as "nothing more"):
// the layer services again while the socket holds data, at most this many times a poll.
static const int SERVICE_PASSES = 1024;

// Nothing a stranger sends can make this side hold more than the game's own packets need: ENet would
// otherwise put together packets of up to 32 MB.
static void boundPackets(ENetHost* made)
{
    made->maximumPacketSize = NET_PACKET_LIMIT;
    made->maximumWaitingData = 64 * NET_PACKET_LIMIT;
}

static bool startLayer()
{
    if (!started && enet_initialize() != 0) {
        printf("net: cannot start the network layer\n");
        return false;
    }
    started = true;
    return true;
}

bool netHost(int port)
{
    if (!startLayer())
        return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = (enet_uint16)port;
    // Two peers: the player, and room to answer a third machine with a refusal.
    host = enet_host_create(&address, 2, 2, 0, 0);
    hosting = true;
    if (!host) {
        printf("net: cannot listen on UDP port %d (is another game using it?)\n", port);
        return false;
    }
    boundPackets(host);
    return true;
}

bool netJoin(const char* name, int port)
{
    if (!startLayer())
        return false;
    ENetAddress address;
    if (enet_address_set_host(&address, name) != 0) {
        printf("net: cannot find the address of %s\n", name);
        return false;
    }
    address.port = (enet_uint16)port;
    host = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!host) {
        printf("net: cannot open a UDP socket\n");
        return false;
    }
    boundPackets(host);
    player = enet_host_connect(host, &address, 2, 0);
    if (!player) {
        printf("net: cannot call %s\n", name);
        return false;
    }
    enet_peer_timeout(player, 0, TIMEOUT_MINIMUM_MS, TIMEOUT_MAXIMUM_MS);
    return true;
}

static void dropLastPacket()
{
    if (lastPacket) {
        enet_packet_destroy(lastPacket);
        lastPacket = nullptr;
    }
}

void netSetRefusal(const uint8_t* data, size_t size)
{
    refusalSize = size < sizeof refusal ? size : sizeof refusal;
    memcpy(refusal, data, refusalSize);
}

static void turnAway(ENetPeer* caller)
{
    if (refusalSize)
        enet_peer_send(caller, 0, enet_packet_create(refusal, refusalSize, ENET_PACKET_FLAG_RELIABLE));
    enet_peer_disconnect_later(caller, 0);
}

void netDropSeat(int seat)
{
    if (relayActive())
        relayDrop(seat);
}

int netSeat()
{
    return relayActive() ? relaySeat() : hosting ? 0 : 1;
}

void netDrop()
{
    if (relayActive())
        return relayDrop(-1);
    if (!player)
        return;
    enet_peer_disconnect_later(player, 0);
    enet_host_flush(host);
    player = nullptr;
}

static bool socketHoldsData()
{
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(host->socket, &condition, 0) == 0 && (condition & ENET_SOCKET_WAIT_RECEIVE);
}

NetEvent netPoll(int waitMs)
{
    if (relayActive())
        return relayPoll(waitMs);
    NetEvent result;
    dropLastPacket();
    if (!host)
        return result;
    ENetEvent event;
    enet_uint32 wait = waitMs > 0 ? (enet_uint32)waitMs : 0;
    for (int pass = 0; pass < SERVICE_PASSES; ++pass) {
        int got = enet_host_service(host, &event, wait);
        wait = 0;
        if (got < 0 || (got == 0 && !socketHoldsData()))
            break;
        if (got == 0)
            continue;
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (player && event.peer != player) {
                turnAway(event.peer);
                continue;
            }
            player = event.peer;
            enet_peer_timeout(player, 0, TIMEOUT_MINIMUM_MS, TIMEOUT_MAXIMUM_MS);
            result.kind = NET_CONNECTED;
            return result;
        case ENET_EVENT_TYPE_RECEIVE:
            if (event.peer != player) {
                enet_packet_destroy(event.packet);
                continue;
            }
            lastPacket = event.packet;
            result.kind = NET_PACKET;
            result.data = event.packet->data;
            result.size = event.packet->dataLength;
            result.reliable = (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
            return result;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (event.peer != player)
                continue;
            player = nullptr;
            result.kind = NET_DISCONNECTED;
            return result;
        default:
            continue;
        }
    }
    return result;
}

void netSend(const uint8_t* data, size_t size, bool reliable)
{
    if (relayActive())
        return relaySend(data, size, reliable);
    if (!player)
        return;
    enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    // Reliable packets keep their own channel, so a lost one never holds up the inputs.
    enet_peer_send(player, reliable ? 0 : 1, enet_packet_create(data, size, flags));
    enet_host_flush(host);
}

int netRoundTrip()
{
    if (relayActive())
        return relayRoundTrip();
    return player ? (int)player->roundTripTime : 0;
}

uint64_t netBytesSent()
{
    if (relayActive())
        return relayBytesSent();
    return host ? host->totalSentData : 0;
}

uint64_t netBytesReceived()
{
    if (relayActive())
        return relayBytesReceived();
    return host ? host->totalReceivedData : 0;
}

void netClose(int waitMs)
{
    if (relayActive())
        return relayClose(waitMs);
    dropLastPacket();
    if (host && player && waitMs > 0) {
        enet_peer_disconnect_later(player, 0);
        ENetEvent event;
        int waited = 0;
        while (waited < waitMs) {
            int got = enet_host_service(host, &event, 20);
            waited += 20;
            if (got > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            if (got > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == player)
                break;
        }
    }
    if (host)
        enet_host_destroy(host);
    host = nullptr;
    player = nullptr;
    if (started)
        enet_deinitialize();
    started = false;
}

bool netListening()
{
    return relayActive() ? relayListening() : host != nullptr;
}

void netLocalAddresses(char* text, size_t size)
{
    text[0] = 0;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return;
    size_t used = 0;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP))
            continue;
        char name[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &((sockaddr_in*)a->ifa_addr)->sin_addr, name, sizeof name);
        int n = snprintf(text + used, size - used, "%s%s", used ? " " : "", name);
        if (n < 0 || (size_t)n >= size - used)
            break;
        used += (size_t)n;
    }
    freeifaddrs(list);
}
