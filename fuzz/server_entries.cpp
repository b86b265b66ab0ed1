// Fuzz entry points over the relay server: members' messages into the rooms, and a browser's bytes into the
// web side (HTTP, the WebSocket hand-shake and frames) of a server running in this process.
#include <enet/enet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "entries.h"
#include "server/server.h"

// Limits that let the input, not the clock, decide what happens.
static void generousLimits()
{
    serverOptions.joinsPerSecond = 1e6;
    serverOptions.joinBurst = 1e6;
    serverOptions.packetsPerSecond = 1e6;
    serverOptions.packetBurst = 1e6;
    serverOptions.roomsPerAddress = 3;
    serverOptions.maxRooms = 4;
}

// What the rooms hold must agree with itself, and nothing may be left once every member has gone.
static void checkRooms()
{
    for (Room* room : rooms)
        for (int s = 0; s < room->seats; ++s)
            if (room->seat[s] && (room->seat[s]->room != room || room->seat[s]->seat != s))
                abort();
    for (Member* member : members) {
        if (member->room && member->room->seat[member->seat] != member)
            abort();
        if (member->watching && std::find(member->watching->watchers.begin(), member->watching->watchers.end(),
                                          member) == member->watching->watchers.end())
            abort();
    }
    for (Room* room : rooms)
        for (Member* w : room->watchers)
            if (w->watching != room)
                abort();
}

// Unconnected ENet peers stand for the members: whatever is sent to them goes nowhere.
static ENetHost* peers;

int fuzzRelayMessages(const uint8_t* data, size_t size)
{
    if (!peers) {
        enet_initialize();
        peers = enet_host_create(nullptr, 4, 2, 0, 0);
        generousLimits();
    }
    static const char* const from[4] = {"192.0.2.1", "192.0.2.1", "192.0.2.2", "198.51.100.7"};
    Member* member[4];
    for (int i = 0; i < 4; ++i)
        member[i] = memberArrived(TRANSPORT_UDP, &peers->peers[i], from[i], 1000 + i);
    // Each message: who sends it (two bits), whether reliably (one bit), its length, its bytes.
    size_t at = 0;
    while (at + 2 <= size) {
        int who = data[at] & 3;
        bool reliable = (data[at] & 4) != 0;
        size_t length = data[at + 1];
        at += 2;
        if (length > size - at)
            length = size - at;
        if (member[who]) {
            // Codes are random: a join of twelve letters names an open room instead, chosen by its first letter.
            uint8_t message[RELAY_MESSAGE_LIMIT + 1];
            const uint8_t* bytes = data + at;
            bool named = length == RELAY_CODE_LETTERS + 1 && (data[at] == RELAY_JOIN || data[at] == RELAY_WATCH);
            // Tokens are random too: a return of the right length names a room and the token of one of its seats.
            bool returning = length == RELAY_CODE_LETTERS + RELAY_TOKEN_SIZE + 2 && data[at] == RELAY_RETURN;
            if ((named || returning) && !rooms.empty()) {
                const Room* room = rooms[data[at + 1] % rooms.size()];
                message[0] = data[at];
                int n = 1;
                for (int i = 0; room->code[i]; ++i)
                    if (room->code[i] != '-')
                        message[n++] = (uint8_t)room->code[i];
                if (returning) {
                    const uint8_t* token = room->token[data[at + 2] % room->seats];
                    for (size_t i = 0; i < RELAY_TOKEN_SIZE; ++i)
                        message[n++] = token[i];
                    message[n++] = data[at + length - 1];
                }
                bytes = message;
            }
            memberMessage(member[who], bytes, length, reliable);
            // The sender goes after his message when the high bit of its first byte is set.
            if (data[at - 2] & 0x80) {
                memberGone(member[who]);
                member[who] = nullptr;
            }
        }
        at += length;
        checkRooms();
    }
    roomsTick();
    for (Member* m : member)
        if (m)
            memberGone(m);
    checkRooms();
    // Seats held for players who may come back keep their rooms until the server gives them up.
    closeAllRooms(RELAY_SHUTDOWN);
    if (!rooms.empty() || !members.empty())
        abort();
    forgetAddresses();
    return 0;
}

static bool webStarted;

int fuzzWebSocket(const uint8_t* data, size_t size)
{
    if (!webStarted) {
        generousLimits();
        serverOptions.port = 0;  // no listening socket: the input comes over a socket pair
        if (!webStart())
            abort();
        webStarted = true;
    }
    // Two browsers: the first byte says where the first one's bytes end and the second one's begin.
    size_t split = size ? (size_t)data[0] * (size - 1) / 255 + 1 : 0;
    const uint8_t* part[2] = {data + (size ? 1 : 0), data + split};
    size_t partSize[2] = {split > 0 ? split - 1 : 0, size - split};
    static const char handshake[] =
        "GET / HTTP/1.1\r\nHost: a\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    int ours[2];
    for (int i = 0; i < 2; ++i) {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
            abort();
        fcntl(pair[0], F_SETFL, O_NONBLOCK);
        if (!webAdoptSocket(pair[1]))
            abort();
        ours[i] = pair[0];
        // An input that starts with "GET" brings its own request; the others are frames after a good one.
        bool ownRequest = partSize[i] >= 3 && part[i][0] == 'G' && part[i][1] == 'E' && part[i][2] == 'T';
        if (!ownRequest && write(ours[i], handshake, sizeof handshake - 1) < 0)
            abort();
    }
    for (int round = 0; round < 4; ++round)
        webServiceOnce();
    char sink[65536];
    for (int i = 0; i < 2; ++i) {
        if (partSize[i] && write(ours[i], part[i], partSize[i]) < 0) {
            // The server may have closed already; that is an answer too.
        }
        for (int round = 0; round < 8; ++round) {
            webServiceOnce();
            while (read(ours[0], sink, sizeof sink) > 0 || read(ours[1], sink, sizeof sink) > 0) {
            }
        }
    }
    for (int i = 0; i < 2; ++i)
        close(ours[i]);
    for (int round = 0; round < 16 && !members.empty(); ++round)
        webServiceOnce();
    checkRooms();
    if (members.empty()) {
        // Seats held for players who may come back would keep their rooms past this input.
        closeAllRooms(RELAY_SHUTDOWN);
        forgetAddresses();
    }
    return 0;
}
