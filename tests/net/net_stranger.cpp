// A stranger at a network game's host, for the tests: a caller that says nothing, one whose hello is wrong, one
// that sends a packet of 30 MB, and a lying peer that joins properly and then sends what the real game never
// does. Runs in the game's folder (its hello carries the folder's data). Prints what it did, one line each.
// Usage: kabumi_net_stranger PORT silent SECONDS | hello protocol|data|build | big SECONDS
//        | liar stuck|ahead|spoof SPEED
#include <enet/enet.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/game_data.h"
#include "net/packet.h"

static ENetHost* host;
static ENetPeer* peer;

static double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

static bool call(int port)
{
    ENetAddress address;
    enet_address_set_host(&address, "127.0.0.1");
    address.port = (enet_uint16)port;
    host = enet_host_create(nullptr, 1, 2, 0, 0);
    peer = host ? enet_host_connect(host, &address, 2, 0) : nullptr;
    if (!peer)
        return false;
    ENetEvent event;
    double limit = now() + 5.0;
    while (now() < limit)
        if (enet_host_service(host, &event, 50) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
            return true;
    return false;
}

static void send(const uint8_t* data, size_t size, enet_uint32 flags)
{
    enet_peer_send(peer, (flags & ENET_PACKET_FLAG_RELIABLE) ? 0 : 1, enet_packet_create(data, size, flags));
    enet_host_flush(host);
}

// Services the connection for a while; what arrives is read into packets (when given). False once the host
// hung up.
static bool serve(double seconds, std::vector<Packet>* packets = nullptr)
{
    double limit = now() + seconds;
    ENetEvent event;
    do {
        int got = enet_host_service(host, &event, 1);
        if (got <= 0)
            continue;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            return false;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            Packet packet;
            if (packets && readPacket(event.packet->data, event.packet->dataLength, packet))
                packets->push_back(packet);
            enet_packet_destroy(event.packet);
        }
    } while (now() < limit);
    return true;
}

static int silent(double seconds)
{
    bool kept = serve(seconds);
    printf("stranger: silent caller %s\n", kept ? "still connected" : "let go");
    return 0;
}

static int wrongHello(const char* what)
{
    HelloPacket hello = {NET_PROTOCOL_VERSION, gameDataHash(), simulationBuildHash()};
    if (strcmp(what, "protocol") == 0)
        hello.protocol = NET_PROTOCOL_VERSION + 1;
    else if (strcmp(what, "data") == 0)
        hello.dataHash ^= 1;
    else
        hello.buildHash ^= 1;
    uint8_t out[NET_PACKET_LIMIT];
    send(out, writeHello(out, hello), ENET_PACKET_FLAG_RELIABLE);
    std::vector<Packet> packets;
    bool open = serve(3.0, &packets);
    for (const Packet& p : packets)
        if (p.kind == PACKET_REFUSE)
            printf("stranger: refused, reason %d\n", p.reason);
    printf("stranger: %s\n", open ? "still connected" : "let go");
    return 0;
}

static int big(double seconds)
{
    std::vector<uint8_t> data(30u << 20, 0);
    send(data.data(), data.size(), ENET_PACKET_FLAG_RELIABLE);
    serve(seconds);
    printf("stranger: sent a packet of %zu bytes\n", data.size());
    return 0;
}

// Joins as the real game does: hello, answers to the probes, the start.
static bool join()
{
    HelloPacket hello = {NET_PROTOCOL_VERSION, gameDataHash(), simulationBuildHash()};
    uint8_t out[NET_PACKET_LIMIT];
    send(out, writeHello(out, hello), ENET_PACKET_FLAG_RELIABLE);
    double limit = now() + 10.0;
    while (now() < limit) {
        std::vector<Packet> packets;
        if (!serve(0.01, &packets))
            return false;
        for (const Packet& p : packets) {
            if (p.kind == PACKET_PING)
                send(out, writeFrameMark(out, PACKET_PONG, p.frame), ENET_PACKET_FLAG_UNSEQUENCED);
            if (p.kind == PACKET_START)
                return true;
        }
    }
    return false;
}

static void sendInputs(uint32_t first, int count, uint32_t senderFrame, uint32_t received)
{
    InputPacket p = {};
    p.senderFrame = senderFrame;
    p.received = received;
    p.first = first;
    p.count = count;
    uint8_t out[NET_PACKET_LIMIT];
    send(out, writeInputs(out, p), ENET_PACKET_FLAG_UNSEQUENCED);
}

// stuck: plays 60 frames, then repeats its last packet for ever (talking, never advancing).
// ahead: sends only inputs from frame 1000 on, and frame numbers near the largest a packet may hold.
// spoof: plays 400 frames of standing still, with forged ends on the way (unsequenced goodbyes and reports
// of a difference, reliable ones at frames that make no sense), then leaves properly.
static int liar(const char* mode, double speed)
{
    if (!join()) {
        printf("stranger: the game did not begin\n");
        return 1;
    }
    printf("stranger: joined\n");
    double period = 1.0 / 60.0 / speed;
    uint32_t received = 0;
    int frame = 0;
    bool spoof = strcmp(mode, "spoof") == 0;
    double start = now();
    while (now() - start < 20.0) {
        std::vector<Packet> packets;
        if (!serve(period, &packets)) {
            printf("stranger: the host hung up at frame %d\n", frame);
            return 0;
        }
        for (const Packet& p : packets)
            if (p.kind == PACKET_INPUT && p.input.first + (uint32_t)p.input.count > received)
                received = p.input.first + (uint32_t)p.input.count;
        uint8_t out[NET_PACKET_LIMIT];
        if (strcmp(mode, "ahead") == 0) {
            sendInputs(1000, 8, NET_FRAME_LIMIT - 1, received);
            sendInputs(NET_FRAME_LIMIT - 8, 8, NET_FRAME_LIMIT, received);
            continue;
        }
        if (strcmp(mode, "stuck") != 0 || frame < 60)
            ++frame;
        int first = frame > NET_INPUTS_PER_PACKET ? frame - NET_INPUTS_PER_PACKET : 0;
        sendInputs((uint32_t)first, frame - first, (uint32_t)frame, received);
        if (spoof && frame == 120) {
            for (int i = 0; i < 128; ++i) {
                send(out, writeFrameMark(out, PACKET_QUIT, (uint32_t)frame), ENET_PACKET_FLAG_UNSEQUENCED);
                send(out, writeFrameMark(out, PACKET_DESYNC, 29), ENET_PACKET_FLAG_UNSEQUENCED);
            }
            send(out, writeFrameMark(out, PACKET_DESYNC, NET_FRAME_LIMIT - 1), ENET_PACKET_FLAG_RELIABLE);
            send(out, writeFrameMark(out, PACKET_DESYNC, 0x7fffffffu), ENET_PACKET_FLAG_RELIABLE);
            send(out, writeFrameMark(out, PACKET_DESYNC, 5), ENET_PACKET_FLAG_RELIABLE);
            send(out, writeFrameMark(out, PACKET_QUIT, NET_FRAME_LIMIT), ENET_PACKET_FLAG_RELIABLE);
            printf("stranger: forged the ends at frame %d\n", frame);
        }
        if (spoof && frame == 400) {
            send(out, writeFrameMark(out, PACKET_QUIT, (uint32_t)frame), ENET_PACKET_FLAG_RELIABLE);
            printf("stranger: left at frame %d\n", frame);
            serve(2.0);
            return 0;
        }
    }
    printf("stranger: still playing at frame %d\n", frame);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 4 || enet_initialize() != 0) {
        fprintf(stderr, "usage: kabumi_net_stranger PORT silent SECONDS | hello protocol|data|build | big SECONDS"
                        " | liar stuck|ahead|spoof SPEED\n");
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!call(atoi(argv[1]))) {
        printf("stranger: no answer\n");
        return 1;
    }
    printf("stranger: connected\n");
    const char* what = argv[2];
    if (strcmp(what, "silent") == 0)
        return silent(atof(argv[3]));
    if (strcmp(what, "hello") == 0)
        return wrongHello(argv[3]);
    if (strcmp(what, "big") == 0)
        return big(atof(argv[3]));
    if (strcmp(what, "liar") == 0)
        return liar(argv[3], argc > 4 ? atof(argv[4]) : 1.0);
    return 2;
}
