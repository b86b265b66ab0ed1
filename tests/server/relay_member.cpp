// A member of the relay over ENet for the server's tests: commands on standard input, one line per event on
// standard output.
//   create SEATS | join CODE | data SEAT HEX [reliable] | raw HEX [reliable] | flood COUNT SIZE | drop SEAT |
//   close | quit
// Prints: connected, room SEAT SEATS CODE, refused REASON, joined SEAT, left SEAT, data SEAT HEX RELIABLE,
// closed REASON, disconnected, other HEX.
#include <enet/enet.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "relay/relay.h"

static ENetHost* host;
static ENetPeer* server;

static std::string hex(const uint8_t* data, size_t size)
{
    std::string text;
    char two[3];
    for (size_t i = 0; i < size; ++i) {
        snprintf(two, sizeof two, "%02x", data[i]);
        text += two;
    }
    return text.empty() ? "-" : text;
}

static std::vector<uint8_t> unhex(const char* text)
{
    std::vector<uint8_t> bytes;
    if (strcmp(text, "-") == 0)
        return bytes;
    for (size_t i = 0; text[i] && text[i + 1]; i += 2) {
        char two[3] = {text[i], text[i + 1], 0};
        bytes.push_back((uint8_t)strtoul(two, nullptr, 16));
    }
    return bytes;
}

static void send(const uint8_t* data, size_t size, bool reliable)
{
    enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    enet_peer_send(server, reliable ? 0 : 1, enet_packet_create(data, size, flags));
}

static void received(const ENetEvent& event)
{
    const uint8_t* data = event.packet->data;
    size_t size = event.packet->dataLength;
    RelayMessage m;
    if (!readRelayMessage(data, size, m)) {
        printf("other %s\n", hex(data, size).c_str());
        return;
    }
    switch (m.kind) {
    case RELAY_ROOM: printf("room %d %d %s\n", m.seat, m.seats, m.code); break;
    case RELAY_REFUSED: printf("refused %d\n", m.reason); break;
    case RELAY_JOINED: printf("joined %d\n", m.seat); break;
    case RELAY_LEFT: printf("left %d\n", m.seat); break;
    case RELAY_CLOSED: printf("closed %d\n", m.reason); break;
    case RELAY_DATA:
        printf("data %d %s %d\n", m.seat, hex(m.payload, m.payloadSize).c_str(),
               (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) ? 1 : 0);
        break;
    case RELAY_INPUT_DATA:
        printf("inputdata %d %u %s %s\n", m.seat, m.first, hex(m.inputs, 2 * m.inputCount).c_str(),
               hex(m.payload, m.payloadSize).c_str());
        break;
    case RELAY_INPUTS:
        printf("inputs %d %u %s\n", m.seat, m.first, hex(m.inputs, 2 * m.inputCount).c_str());
        break;
    case RELAY_START_DATA: printf("start %d %s\n", m.seat, hex(m.payload, m.payloadSize).c_str()); break;
    case RELAY_TOKEN: printf("token %s\n", hex(m.token, RELAY_TOKEN_SIZE).c_str()); break;
    case RELAY_AWAY: printf("away %d\n", m.seat); break;
    case RELAY_WATCHING: printf("watching %d %s\n", m.seats, m.code); break;
    default: printf("other %s\n", hex(data, size).c_str()); break;
    }
}

static bool command(char* line)
{
    char* words[8] = {};
    int n = 0;
    for (char* w = strtok(line, " \n"); w && n < 8; w = strtok(nullptr, " \n"))
        words[n++] = w;
    if (n == 0)
        return true;
    uint8_t out[4096];
    std::string c = words[0];
    bool reliable = n > 0 && strcmp(words[n - 1], "reliable") == 0;
    if (c == "create" && n >= 2) {
        send(out, writeRelayCreate(out, atoi(words[1])), true);
    } else if (c == "join" && n >= 2) {
        // A code that is no code still goes out, letter for letter, as an attacker would send it.
        size_t size = writeRelayJoin(out, words[1]);
        if (!size) {
            out[0] = RELAY_JOIN;
            size = 1 + strlen(words[1]);
            memcpy(out + 1, words[1], size - 1);
        }
        send(out, size, true);
    } else if (c == "data" && n >= 3) {
        std::vector<uint8_t> payload = unhex(words[2]);
        send(out, writeRelayData(out, atoi(words[1]), payload.data(), payload.size()), reliable);
    } else if (c == "raw" && n >= 2) {
        std::vector<uint8_t> bytes = unhex(words[1]);
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
        enet_peer_send(server, reliable ? 0 : 1, packet);
    } else if (c == "flood" && n >= 3) {
        int count = atoi(words[1]);
        size_t size = (size_t)atoi(words[2]);
        std::vector<uint8_t> payload(size, 0x55);
        for (int i = 0; i < count; ++i) {
            size_t length = writeRelayData(out, 0, payload.data(), payload.size());
            send(out, length, false);
            // Paced a little, so the socket's buffers take them and the server sees the rate, not a loss.
            if (i % 8 == 7) {
                enet_host_flush(host);
                usleep(1000);
            }
        }
    } else if (c == "drop" && n >= 2) {
        send(out, writeRelaySeat(out, RELAY_DROP, atoi(words[1])), true);
    } else if (c == "watch" && n >= 2) {
        send(out, writeRelayWatch(out, words[1]), true);
    } else if (c == "return" && n >= 3) {
        std::vector<uint8_t> token = unhex(words[2]);
        token.resize(RELAY_TOKEN_SIZE);
        send(out, writeRelayReturn(out, words[1], token.data(), n >= 4 && strcmp(words[3], "catchup") == 0), true);
    } else if (c == "leave") {
        // As the game leaves: the goodbye goes once the server holds everything sent before it.
        send(out, writeRelayLeave(out), true);
        enet_peer_disconnect_later(server, 0);
    } else if (c == "close") {
        enet_peer_disconnect(server, 0);
    } else if (c == "quit") {
        return false;
    } else {
        printf("unknown command %s\n", c.c_str());
    }
    enet_host_flush(host);
    return true;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s HOST PORT\n", argv[0]);
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    enet_initialize();
    host = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetAddress address;
    enet_address_set_host(&address, argv[1]);
    address.port = (enet_uint16)atoi(argv[2]);
    server = enet_host_connect(host, &address, 2, 0);
    // Commands are read from the descriptor itself: two lines that came at once are both taken at once (a
    // buffered reader would keep the second where poll cannot see it).
    std::string input;
    bool running = true;
    while (running) {
        pollfd fds[2] = {{0, POLLIN, 0}, {(int)host->socket, POLLIN, 0}};
        poll(fds, 2, 10);
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char chunk[8192];
            ssize_t n = read(0, chunk, sizeof chunk);
            if (n <= 0)
                break;
            input.append(chunk, (size_t)n);
            for (size_t end; running && (end = input.find('\n')) != std::string::npos;) {
                std::string line = input.substr(0, end + 1);
                input.erase(0, end + 1);
                running = command(&line[0]);
            }
        }
        ENetEvent event;
        while (enet_host_service(host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                printf("connected\n");
            else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                printf("disconnected\n");
            else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                received(event);
                enet_packet_destroy(event.packet);
            }
        }
    }
    enet_peer_disconnect_now(server, 0);
    enet_host_destroy(host);
    enet_deinitialize();
    return 0;
}
