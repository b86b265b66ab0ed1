// The server's UDP side over ENet: the desktop games' connections, each a member, their packets into the rooms.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>

#include "server/datagram_batch.h"
#include "server/server.h"

static ENetHost* host;
// Events handled in one pass, so a flood on UDP leaves the loop time for the web side's connections.
static const int EVENTS_PER_PASS = 512;
// ENet walks every peer it was made with on each send and service. Its peers take the lowest free slot, so it is
// shown only the slots up to the highest in use and this many free above it, for the connections a pass brings.
static const size_t FREE_PEERS_SHOWN = 256;
static size_t peerCapacity;

// The peers ENet looks at end a little above the highest in use: never below one in use, whose datagrams it
// would otherwise drop, nor above the peers it has.
static void fitPeers()
{
    size_t top = host->peerCount;
    while (top > 0 && host->peers[top - 1].state == ENET_PEER_STATE_DISCONNECTED)
        --top;
    host->peerCount = std::min(peerCapacity, top + FREE_PEERS_SHOWN);
}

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
    // ENet asks for 256 kB, a millisecond of a thousand rooms' datagrams: a moment's wait for the processor
    // would drop them. The system caps this at its own limit (net.core.rmem_max, wmem_max).
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 8 << 20);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 8 << 20);
    peerCapacity = host->peerCount;
    fitPeers();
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

void udpService()
{
    if (!host)
        return;
    ENetEvent event;
    for (int n = 0; n < EVENTS_PER_PASS; ++n) {
        // Each call that finds no event queued walks every peer twice: it is made again only while datagrams
        // wait, not once more to learn that none do.
        int got = enet_host_service(host, &event, 0);
        if (got < 0 || (got == 0 && !datagramsWaiting(host->socket)))
            break;
        if (got > 0)
            handle(event);
    }
    fitPeers();
    // The sends of the pass go out together when the loop is about to wait (udpFlush).
    datagramsFlush();
}

void udpFlush()
{
    if (host)
        enet_host_flush(host);
    datagramsFlush();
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
    host->peerCount = peerCapacity;
    for (size_t i = 0; i < host->peerCount; ++i)
        if (host->peers[i].state == ENET_PEER_STATE_CONNECTED)
            enet_peer_disconnect_later(&host->peers[i], 0);
    // A moment for the goodbyes to go out; whoever does not answer is dropped.
    double until = serverNow() + 0.5;
    ENetEvent event;
    for (;;) {
        enet_host_flush(host);
        datagramsFlush();
        if (serverNow() >= until || enet_host_service(host, &event, 20) < 0)
            break;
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
