// kabumi_relay_load: simulated members of the relay server, in rooms of two, each sending 60 packets a second
// over ENet (as the desktop game) or WebSocket (as the page) and checking every packet it receives: from the
// other seat of its own room, never twice, with the time it took. Prints the figures; status 1 on a wrong packet.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "relay/relay.h"

static const char* const usage =
    "usage: kabumi_relay_load --port PORT [--rooms N] [--web PERCENT] [--seconds S] [--rate HZ] [--size BYTES]\n"
    "                         [--processes P] [--server-pid PID]\n"
    "Rooms of two members on 127.0.0.1:PORT; PERCENT of the members speak WebSocket (default 50), the rest ENet.\n"
    "Each member sends RATE packets a second (60) of SIZE bytes (40) for S seconds (5) once every room is full.\n"
    "P processes (1) share the rooms, so the members keep their rate when one core cannot drive them all.\n"
    "With --server-pid, the server's processor time and memory over that time are measured too.\n";

struct Options {
    int port = 0;
    int rooms = 10;
    int webPercent = 50;
    double seconds = 5.0;
    double rate = 60.0;
    int size = 40;
    int serverPid = 0;
    int processes = 1;
};
static Options options;

static double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

struct Sim {
    int room;           // index of the room this member belongs to
    int seat = -1;
    bool web = false;
    ENetPeer* peer = nullptr;
    int fd = -1;        // the WebSocket
    bool upgraded = false;
    std::string in;     // bytes read, not yet a whole frame
    std::string out;    // bytes not yet taken by the socket
    bool connected = false;
    bool seated = false;
    bool partnerJoined = false;
    uint32_t sent = 0;
    uint32_t received = 0;
    int64_t lastSeq = -1;
    long long wrong = 0;      // another room's, another seat's, or twice
    long long reordered = 0;  // older than one already received (unsequenced ENet may do that)
    double nextSend = 0.0;
};

static std::vector<Sim> sims;
static std::vector<std::string> codes;
static ENetHost* client;
static std::vector<double> latencies;
static bool measuring;

// ---- WebSocket by hand: the hand-shake, masked binary frames out, frames in ----

static bool webConnect(Sim& s)
{
    s.fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)options.port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s.fd, (sockaddr*)&a, sizeof a) != 0)
        return false;
    int one = 1;
    setsockopt(s.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(s.fd, F_SETFL, O_NONBLOCK);
    s.out = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    return true;
}

static void flushOut(Sim& s)
{
    while (!s.out.empty()) {
        ssize_t n = write(s.fd, s.out.data(), s.out.size());
        if (n <= 0)
            return;
        s.out.erase(0, (size_t)n);
    }
}

static void send(Sim& s, const uint8_t* data, size_t size, bool reliable)
{
    if (!s.web) {
        enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
        enet_peer_send(s.peer, reliable ? 0 : 1, enet_packet_create(data, size, flags));
        return;
    }
    std::string frame;
    frame += (char)0x82;
    if (size < 126) {
        frame += (char)(0x80 | size);
    } else {
        frame += (char)(0x80 | 126);
        frame += (char)(size >> 8);
        frame += (char)(size & 255);
    }
    const uint8_t mask[4] = {0x12, 0x34, 0x56, 0x78};
    frame.append((const char*)mask, 4);
    for (size_t i = 0; i < size; ++i)
        frame += (char)(data[i] ^ mask[i % 4]);
    s.out += frame;
    flushOut(s);
}

static void received(Sim& s, const uint8_t* data, size_t size);

static void readWeb(Sim& s)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = read(s.fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        s.in.append(buffer, (size_t)n);
    }
    if (!s.upgraded) {
        size_t end = s.in.find("\r\n\r\n");
        if (end == std::string::npos)
            return;
        if (s.in.compare(0, 12, "HTTP/1.1 101") != 0) {
            fprintf(stderr, "the server refused a WebSocket: %s\n", s.in.substr(0, end).c_str());
            exit(1);
        }
        s.in.erase(0, end + 4);
        s.upgraded = s.connected = true;
    }
    size_t at = 0;
    for (;;) {
        if (s.in.size() - at < 2)
            break;
        const uint8_t* p = (const uint8_t*)s.in.data() + at;
        size_t length = p[1] & 0x7f, head = 2;
        if (length == 126) {
            if (s.in.size() - at < 4)
                break;
            length = (size_t)p[2] << 8 | p[3];
            head = 4;
        }
        if (s.in.size() - at < head + length)
            break;
        if ((p[0] & 0x0f) == 2)
            received(s, p + head, length);
        at += head + length;
    }
    s.in.erase(0, at);
}

// ---- The members' conversation ----

struct Stamp {
    uint32_t room;
    uint32_t seq;
    double sentAt;
};

static void received(Sim& s, const uint8_t* data, size_t size)
{
    RelayMessage m;
    if (!readRelayMessage(data, size, m)) {
        ++s.wrong;
        return;
    }
    if (m.kind == RELAY_ROOM) {
        s.seat = m.seat;
        s.seated = true;
        if (m.seat == 0)
            codes[s.room] = m.code;
    } else if (m.kind == RELAY_JOINED) {
        s.partnerJoined = true;
    } else if (m.kind == RELAY_REFUSED || m.kind == RELAY_CLOSED) {
        fprintf(stderr, "room %d: the server said: %s\n", s.room, relayReasonText(m.reason));
        exit(1);
    } else if (m.kind == RELAY_DATA) {
        Stamp stamp;
        if (m.payloadSize < sizeof stamp) {
            ++s.wrong;
            return;
        }
        memcpy(&stamp, m.payload, sizeof stamp);
        if ((int)stamp.room != s.room || m.seat != 1 - s.seat || (int64_t)stamp.seq == s.lastSeq) {
            ++s.wrong;
            return;
        }
        if ((int64_t)stamp.seq < s.lastSeq) {
            ++s.reordered;
            return;
        }
        s.lastSeq = stamp.seq;
        ++s.received;
        if (measuring)
            latencies.push_back(now() - stamp.sentAt);
    }
}

static Sim* simOfPeer(ENetPeer* peer)
{
    return (Sim*)peer->data;
}

// The members' sockets on epoll: a worker with hundreds of them must not walk them all every millisecond.
static int epoll = -1;

static void watch(int fd, void* what)
{
    if (epoll < 0)
        epoll = epoll_create1(0);
    epoll_event e = {};
    e.events = EPOLLIN;
    e.data.ptr = what;
    epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &e);
}

static void pump(int waitMs)
{
    for (Sim& s : sims)
        if (s.web && !s.out.empty())
            flushOut(s);
    epoll_event ready[256];
    int n = epoll_wait(epoll, ready, 256, waitMs);
    for (int i = 0; i < n; ++i) {
        Sim* s = (Sim*)ready[i].data.ptr;
        if (!s)
            continue;  // the ENet socket: serviced below in any case
        readWeb(*s);
        if (ready[i].events & (EPOLLHUP | EPOLLERR)) {
            fprintf(stderr, "room %d: the server closed a WebSocket\n", s->room);
            exit(1);
        }
    }
    ENetEvent event;
    while (enet_host_service(client, &event, 0) > 0) {
        Sim* s = event.peer->data ? simOfPeer(event.peer) : nullptr;
        if (event.type == ENET_EVENT_TYPE_CONNECT && s) {
            s->connected = true;
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            if (s)
                received(*s, event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && s) {
            fprintf(stderr, "room %d: the server dropped an ENet member\n", s->room);
            exit(1);
        }
    }
}

static void waitFor(const char* what, bool (*done)(), double limit)
{
    double until = now() + limit;
    while (!done()) {
        if (now() > until) {
            fprintf(stderr, "gave up waiting: %s\n", what);
            exit(1);
        }
        pump(2);
    }
}

// Processor seconds the server used, and its resident memory in kB.
static double serverCpu()
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", options.serverPid);
    FILE* f = fopen(path, "r");
    if (!f)
        return 0.0;
    char text[1024];
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    const char* p = strrchr(text, ')');
    unsigned long long utime = 0, stime = 0;
    if (p)
        sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime);
    return (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
}

static long serverMemoryKb()
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", options.serverPid);
    FILE* f = fopen(path, "r");
    long kb = 0;
    char line[256];
    while (f && fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld", &kb) == 1)
            break;
    if (f)
        fclose(f);
    return kb;
}

static bool parse(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const char* a = argv[i];
        const char* v = argv[i + 1];
        if (!strcmp(a, "--port"))
            options.port = atoi(v);
        else if (!strcmp(a, "--rooms"))
            options.rooms = atoi(v);
        else if (!strcmp(a, "--web"))
            options.webPercent = atoi(v);
        else if (!strcmp(a, "--seconds"))
            options.seconds = atof(v);
        else if (!strcmp(a, "--rate"))
            options.rate = atof(v);
        else if (!strcmp(a, "--size"))
            options.size = atoi(v);
        else if (!strcmp(a, "--processes"))
            options.processes = atoi(v);
        else if (!strcmp(a, "--server-pid"))
            options.serverPid = atoi(v);
        else
            return false;
    }
    return argc % 2 == 1 && options.port > 0 && options.rooms > 0 && options.processes >= 1 &&
           options.processes <= options.rooms && options.rate > 0 &&
           options.size >= (int)sizeof(Stamp) && options.size <= (int)RELAY_PAYLOAD_LIMIT;
}

// What a worker sends back: its counts, then its latencies.
struct Result {
    long long sent, got, wrong, reordered;
    int silent;
    int udpMembers, webMembers;
    size_t latencies;
};

static void writeAll(int fd, const void* data, size_t size)
{
    const char* p = (const char*)data;
    while (size) {
        ssize_t n = write(fd, p, size);
        if (n <= 0)
            exit(1);
        p += n;
        size -= (size_t)n;
    }
}

static bool readAll(int fd, void* data, size_t size)
{
    char* p = (char*)data;
    while (size) {
        ssize_t n = read(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= (size_t)n;
    }
    return true;
}

// One worker's rooms: connect, fill the rooms, say so on ready, send from go for the measured time, say done,
// then the result.
static int runWorker(int rooms, int ready, int go)
{
    options.rooms = rooms;
    enet_initialize();
    int members = rooms * 2;
    int webMembers = (int)((long long)members * options.webPercent / 100);
    int udpMembers = members - webMembers;
    client = enet_host_create(nullptr, (size_t)std::max(udpMembers, 1), 2, 0, 0);
    if (!client) {
        fprintf(stderr, "cannot open the members' UDP socket\n");
        return 1;
    }
    sims.resize((size_t)members);
    codes.resize((size_t)rooms);
    watch((int)client->socket, nullptr);
    ENetAddress server;
    enet_address_set_host_ip(&server, "127.0.0.1");
    server.port = (enet_uint16)options.port;
    // The web members spread over the rooms: some rooms mixed, some all of one kind.
    for (int i = 0; i < members; ++i) {
        Sim& s = sims[(size_t)i];
        s.room = i % rooms;
        s.web = (long long)i * webMembers / members != (long long)(i + 1) * webMembers / members;
        if (s.web) {
            if (!webConnect(s)) {
                fprintf(stderr, "cannot reach 127.0.0.1:%d over TCP\n", options.port);
                return 1;
            }
            watch(s.fd, &s);
        } else {
            s.peer = enet_host_connect(client, &server, 2, 0);
            s.peer->data = &s;
            // A loaded machine may starve this process for a moment: only the server should end a member.
            enet_peer_timeout(s.peer, 0, 30000, 60000);
        }
    }
    waitFor("every member connected", [] {
        for (Sim& s : sims)
            if (!s.connected)
                return false;
        return true;
    }, 120.0);
    uint8_t out[RELAY_MESSAGE_LIMIT];
    for (int r = 0; r < rooms; ++r)
        send(sims[(size_t)r], out, writeRelayCreate(out, 2), true);
    waitFor("every room created", [] {
        for (int r = 0; r < options.rooms; ++r)
            if (!sims[(size_t)r].seated)
                return false;
        return true;
    }, 120.0);
    for (int r = 0; r < rooms; ++r)
        send(sims[(size_t)(r + rooms)], out, writeRelayJoin(out, codes[(size_t)r].c_str()), true);
    waitFor("every room full", [] {
        for (Sim& s : sims)
            if (!s.seated || !s.partnerJoined)
                return false;
        return true;
    }, 120.0);
    writeAll(ready, "R", 1);
    // Pings and acknowledgements go on while the others get ready.
    for (;;) {
        pollfd p = {go, POLLIN, 0};
        if (poll(&p, 1, 0) > 0)
            break;
        pump(5);
    }
    char byte;
    if (!readAll(go, &byte, 1))
        return 1;

    // Every member sends at the rate, each on its own phase, for the measured time.
    double period = 1.0 / options.rate;
    double begin = now();
    for (size_t i = 0; i < sims.size(); ++i)
        sims[i].nextSend = begin + period * (double)i / (double)sims.size();
    measuring = true;
    std::vector<uint8_t> payload((size_t)options.size, 0xa5);
    double end = begin + options.seconds;
    while (now() < end) {
        double t = now();
        for (Sim& s : sims) {
            if (t < s.nextSend)
                continue;
            Stamp stamp = {(uint32_t)s.room, s.sent++, now()};
            memcpy(payload.data(), &stamp, sizeof stamp);
            send(s, out, writeRelayData(out, s.seat, payload.data(), payload.size()), false);
            s.nextSend += period;
        }
        enet_host_flush(client);
        pump(1);
    }
    writeAll(ready, "D", 1);
    // What is still on its way arrives, but is not timed.
    measuring = false;
    double drain = now() + 0.5;
    while (now() < drain)
        pump(5);
    Result r = {0, 0, 0, 0, 0, udpMembers, webMembers, latencies.size()};
    for (Sim& s : sims) {
        r.sent += s.sent;
        r.got += s.received;
        r.wrong += s.wrong;
        r.reordered += s.reordered;
        r.silent += s.received == 0;
    }
    writeAll(ready, &r, sizeof r);
    writeAll(ready, latencies.data(), latencies.size() * sizeof(double));
    for (Sim& s : sims)
        if (s.web)
            close(s.fd);
    enet_host_destroy(client);
    enet_deinitialize();
    return 0;
}

int main(int argc, char** argv)
{
    if (!parse(argc, argv)) {
        fprintf(stderr, "%s", usage);
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    long memoryBefore = options.serverPid ? serverMemoryKb() : 0;
    int workers = options.processes;
    std::vector<int> readies, goes;
    std::vector<pid_t> pids;
    double started = now();
    for (int w = 0; w < workers; ++w) {
        int ready[2], go[2];
        if (pipe(ready) != 0 || pipe(go) != 0)
            return 1;
        int rooms = options.rooms * (w + 1) / workers - options.rooms * w / workers;
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            close(go[1]);
            _exit(runWorker(rooms, ready[1], go[0]));
        }
        close(ready[1]);
        close(go[0]);
        readies.push_back(ready[0]);
        goes.push_back(go[1]);
        pids.push_back(pid);
    }
    char byte;
    for (int fd : readies)
        if (!readAll(fd, &byte, 1) || byte != 'R') {
            fprintf(stderr, "a worker could not fill its rooms\n");
            return 1;
        }
    long memoryRooms = options.serverPid ? serverMemoryKb() : 0;
    double cpuBegin = options.serverPid ? serverCpu() : 0.0;
    double begin = now();
    printf("%d rooms of two full in %.2f s (%d processes of members)\n", options.rooms, begin - started, workers);
    for (int fd : goes)
        writeAll(fd, "G", 1);
    for (int fd : readies)
        if (!readAll(fd, &byte, 1) || byte != 'D')
            return 1;
    double cpuEnd = options.serverPid ? serverCpu() : 0.0;
    double elapsed = now() - begin;
    Result total = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int fd : readies) {
        Result r;
        if (!readAll(fd, &r, sizeof r))
            return 1;
        size_t at = latencies.size();
        latencies.resize(at + r.latencies);
        if (!readAll(fd, latencies.data() + at, r.latencies * sizeof(double)))
            return 1;
        total.sent += r.sent;
        total.got += r.got;
        total.wrong += r.wrong;
        total.reordered += r.reordered;
        total.silent += r.silent;
        total.udpMembers += r.udpMembers;
        total.webMembers += r.webMembers;
    }
    int failed = 0;
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::sort(latencies.begin(), latencies.end());
    auto at = [](double q) { return latencies.empty() ? 0.0 : latencies[(size_t)(q * (latencies.size() - 1))] * 1e3; };
    printf("members: %d ENet, %d WebSocket; sent %lld (%.1f a member each second), received %lld (%.2f%% lost, %lld "
           "late and out of order), wrong %lld, members who heard nothing %d\n", total.udpMembers, total.webMembers,
           total.sent, (double)total.sent / elapsed / (2.0 * options.rooms), total.got,
           total.sent ? 100.0 * (double)(total.sent - total.got - total.reordered) / (double)total.sent : 0.0,
           total.reordered, total.wrong, total.silent);
    printf("latency through the relay: p50 %.3f ms, p99 %.3f ms, max %.3f ms over %zu packets\n", at(0.5), at(0.99),
           at(1.0), latencies.size());
    if (options.serverPid) {
        double cpu = cpuEnd - cpuBegin;
        double perPacket = total.got ? cpu / (double)total.got : 0.0;
        printf("server: %.1f%% of a core over %.1f s; %.2f us a relayed packet, so %.0f us of processor time a room "
               "each second at 60 packets a member; memory %ld kB before, %ld kB with the rooms (%.1f kB a room)\n",
               100.0 * cpu / elapsed, elapsed, 1e6 * perPacket, 1e6 * perPacket * 120.0, memoryBefore, memoryRooms,
               (double)(memoryRooms - memoryBefore) / options.rooms);
    }
    return total.wrong == 0 && total.silent == 0 && failed == 0 ? 0 : 1;
}
