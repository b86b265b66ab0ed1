// ENet's socket sends and reads, batched: this program's definitions of enet_socket_send and enet_socket_receive
// stand in for the library's own (its calls go through the dynamic linker), so each datagram is copied into a
// batch that one sendmmsg sends, and reads come out of a batch that one recvmmsg filled.
#include "server/datagram_batch.h"

#include <enet/enet.h>
#include <errno.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

// Enough for a pass of the loop to need few calls; the buffers are this program's only, made once.
static const int BATCH = 64;

struct Batch {
    int socket = -1;
    int count = 0;  // datagrams held
    int next = 0;   // the next to hand to ENet (reading only)
    mmsghdr headers[BATCH];
    iovec vectors[BATCH];
    sockaddr_in addresses[BATCH];
    uint8_t data[BATCH][ENET_PROTOCOL_MAXIMUM_MTU];
};
static Batch outgoing, incoming;

void datagramsFlush()
{
    int at = 0;
    while (at < outgoing.count) {
        int sent = sendmmsg(outgoing.socket, outgoing.headers + at, (unsigned)(outgoing.count - at), MSG_NOSIGNAL);
        if (sent > 0)
            at += sent;
        else if (errno != EINTR)
            ++at;  // the kernel refused this one (a full buffer): lost, as a datagram may be
    }
    outgoing.count = 0;
}

int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers, size_t bufferCount)
{
    if (outgoing.count == BATCH || (outgoing.count > 0 && outgoing.socket != socket))
        datagramsFlush();
    size_t total = 0;
    for (size_t i = 0; i < bufferCount; ++i)
        total += buffers[i].dataLength;
    if (total > ENET_PROTOCOL_MAXIMUM_MTU)
        return -1;
    int n = outgoing.count++;
    outgoing.socket = socket;
    uint8_t* at = outgoing.data[n];
    for (size_t i = 0; i < bufferCount; ++i) {
        memcpy(at, buffers[i].data, buffers[i].dataLength);
        at += buffers[i].dataLength;
    }
    sockaddr_in& to = outgoing.addresses[n];
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(address->port);
    to.sin_addr.s_addr = address->host;
    outgoing.vectors[n] = {outgoing.data[n], total};
    msghdr& h = outgoing.headers[n].msg_hdr;
    memset(&h, 0, sizeof h);
    h.msg_name = &to;
    h.msg_namelen = sizeof to;
    h.msg_iov = &outgoing.vectors[n];
    h.msg_iovlen = 1;
    return (int)total;
}

// Reads what the socket holds, up to a batch; false when it holds nothing (or failed).
static bool refill(ENetSocket socket, bool& failed)
{
    incoming.socket = socket;
    incoming.count = incoming.next = 0;
    for (int n = 0; n < BATCH; ++n) {
        incoming.vectors[n] = {incoming.data[n], sizeof incoming.data[n]};
        msghdr& h = incoming.headers[n].msg_hdr;
        memset(&h, 0, sizeof h);
        h.msg_name = &incoming.addresses[n];
        h.msg_namelen = sizeof incoming.addresses[n];
        h.msg_iov = &incoming.vectors[n];
        h.msg_iovlen = 1;
    }
    int got = recvmmsg(socket, incoming.headers, BATCH, MSG_DONTWAIT, nullptr);
    failed = got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
    if (got <= 0)
        return false;
    incoming.count = got;
    return true;
}

int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers, size_t bufferCount)
{
    if (incoming.socket != socket)
        incoming.count = incoming.next = 0;
    for (;;) {
        if (incoming.next == incoming.count) {
            bool failed = false;
            if (!refill(socket, failed))
                return failed ? -1 : 0;
        }
        int n = incoming.next++;
        const mmsghdr& m = incoming.headers[n];
        // A datagram of no bytes would read as "nothing more" to ENet, and a cut one is no packet of its: both
        // are passed over so they cannot hold back the datagrams behind them.
        if (m.msg_len == 0 || (m.msg_hdr.msg_flags & MSG_TRUNC) || bufferCount < 1 ||
            m.msg_len > buffers[0].dataLength)
            continue;
        memcpy(buffers[0].data, incoming.data[n], m.msg_len);
        if (address) {
            address->host = incoming.addresses[n].sin_addr.s_addr;
            address->port = ntohs(incoming.addresses[n].sin_port);
        }
        return (int)m.msg_len;
    }
}

bool datagramsWaiting(int socket)
{
    if (incoming.socket == socket && incoming.next < incoming.count)
        return true;
    char byte;
    return recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0;
}
