// The server's UDP side over ENet: the desktop games' connections, each a member, their packets into the rooms.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <sys/socket.h>

#include <cstdio>

#include "server/server.h"

static ENetHost* host;
// Events handled in one pass, so a flood on UDP leaves the loop time for the web side's connections.
static const int EVENTS_PER_PASS = 512;

bool udpStart()
{
    if (enet_initialize() != 0) {
        serverSay("cannot start ENet");
        return false;
    }
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    if (!serverOptions.bindAddress.empty() && enet_address_set_host_ip(&address, serverOptions.bindAddress.c_str())) {
        serverSay("cannot listen on %s: not an IPv4 address", serverOptions.bindAddress.c_str());
        return false;
    }
    address.port = (enet_uint16)serverOptions.port;
    // Two channels, as the game uses them: reliable packets on 0, inputs on 1.
    host = enet_host_create(&address, (size_t)serverOptions.maxUdpMembers, 2, 0, 0);
    if (!host) {
        serverSay("cannot listen on UDP port %d (is another program using it?)", serverOptions.port);
        return false;
    }
    // Nothing longer than a relay message is ever reassembled or kept.
    host->maximumPacketSize = RELAY_MESSAGE_LIMIT;
    host->maximumWaitingData = 64 * RELAY_MESSAGE_LIMIT;
    return true;
}

int udpSocket()
{
    return host ? (int)host->socket : -1;
}

static void handle(const ENetEvent& event)
{
    Member* member = (Member*)event.peer->data;
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        char text[INET_ADDRSTRLEN] = "?";
        in_addr in;
        in.s_addr = event.peer->address.host;
        inet_ntop(AF_INET, &in, text, sizeof text);
        event.peer->data = memberArrived(TRANSPORT_UDP, event.peer, text, event.peer->address.port);
        if (!event.peer->data) {
            enet_peer_disconnect_now(event.peer, 0);
            break;
        }
        // Silence as long as the game's own watch tolerates ends the member.
        enet_peer_timeout(event.peer, 0, 5000, 10000);
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE:
        if (member)
            memberMessage(member, event.packet->data, event.packet->dataLength,
                          (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0);
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (member)
            memberGone(member);
        event.peer->data = nullptr;
        break;
    default:
        break;
    }
}

// Takes the datagrams of no bytes at the head of the socket, which ENet reads as "nothing more"; true when a
// datagram with something in it waits behind them.
static bool skipEmptyDatagrams()
{
    char byte;
    for (;;) {
        ssize_t n = recv(host->socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n != 0)
            return n > 0;
        recv(host->socket, &byte, 1, MSG_DONTWAIT);
    }
}

void udpService()
{
    if (!host)
        return;
    ENetEvent event;
    for (int n = 0; n < EVENTS_PER_PASS; ++n) {
        int got = enet_host_service(host, &event, 0);
        // A datagram of no bytes ends ENet's reading for one service: a flood of them must not leave the
        // members' packets waiting in the socket (nor cost a whole service each), so they are taken here.
        if (got < 0 || (got == 0 && !skipEmptyDatagrams()))
            break;
        if (got > 0)
            handle(event);
    }
    enet_host_flush(host);
}

void udpFlush()
{
    if (host)
        enet_host_flush(host);
}

void udpSend(Member* member, const uint8_t* data, size_t size, bool reliable)
{
    ENetPeer* peer = (ENetPeer*)member->handle;
    enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    ENetPacket* packet = enet_packet_create(data, size, flags);
    if (packet && enet_peer_send(peer, reliable ? 0 : 1, packet) != 0)
        enet_packet_destroy(packet);
}

size_t udpBacklog(Member* member)
{
    return enet_list_size(&((ENetPeer*)member->handle)->outgoingCommands);
}

void udpDisconnect(Member* member)
{
    enet_peer_disconnect_later((ENetPeer*)member->handle, 0);
}

void udpStop()
{
    if (!host)
        return;
    for (size_t i = 0; i < host->peerCount; ++i)
        if (host->peers[i].state == ENET_PEER_STATE_CONNECTED)
            enet_peer_disconnect_later(&host->peers[i], 0);
    // A moment for the goodbyes to go out; whoever does not answer is dropped.
    double until = serverNow() + 0.5;
    ENetEvent event;
    while (serverNow() < until && enet_host_service(host, &event, 20) >= 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer->data) {
            memberGone((Member*)event.peer->data);
            event.peer->data = nullptr;
        }
    }
    for (size_t i = 0; i < host->peerCount; ++i) {
        if (host->peers[i].data) {
            memberGone((Member*)host->peers[i].data);
            host->peers[i].data = nullptr;
        }
    }
    enet_host_destroy(host);
    host = nullptr;
    enet_deinitialize();
}
