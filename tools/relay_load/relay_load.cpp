// kabumi_relay_load: simulated members of the relay server, in rooms of two, each sending 60 packets a second
// over ENet (as the desktop game) or WebSocket (as the page) and checking every packet it receives: from the
// other seat of its own room, never twice, with the time it took. Prints the figures; status 1 on a wrong packet.
// Each process is one thread that sends and reads in batches (ENet's datagrams by sendmmsg and recvmmsg, the
// WebSockets on epoll) and allocates nothing per packet, and it prints its own processor time, so a run shows
// whether the members or the server were the limit.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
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
#include "server/datagram_batch.h"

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

static double processorSeconds()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (double)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * (double)(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// A WebSocket's bytes each way: frames are tens of bytes, so these hold hundreds of them.
const size_t WEB_BUFFER = 16384;

struct Sim {
    int room;  // index of the room this member belongs to
    int seat = -1;
    bool web = false;
    ENetPeer* peer = nullptr;
    int fd = -1;  // the WebSocket
    bool upgraded = false;
    size_t inSize = 0, outSize = 0;
    uint8_t* in = nullptr;   // bytes read, not yet a whole frame
    uint8_t* out = nullptr;  // bytes not yet taken by the socket
    bool connected = false;
    bool seated = false;
    bool partnerJoined = false;
    uint32_t sent = 0;
    uint32_t received = 0;
    uint32_t measured = 0;  // received while the run was timed
    int64_t lastSeq = -1;
    long long wrong = 0;      // another room's, another seat's, or twice
    long long reordered = 0;  // older than one already received (unsequenced ENet may do that)
    long long unsent = 0;     // the WebSocket's buffer was full: the server was not reading
    double nextSend = 0.0;
};

static std::vector<Sim> sims;
static std::vector<std::string> codes;
// The WebSockets with bytes to write: a pass's frames go out together after it, each socket written once.
static std::vector<Sim*> webPending;
static ENetHost* client;
static std::vector<double> latencies;
static bool measuring;

// ---- ENet's records from free lists: after the first packets of each size, nothing is allocated ----

struct Block {
    Block* next;
    size_t kind;
    size_t padding;  // keeps what follows on 16 bytes, as malloc's
    size_t padding2;
};
static const size_t KINDS = 10;  // 64 bytes to 32 kB; bigger ones go to malloc
static Block* freeBlocks[KINDS];

static void* poolAllocate(size_t size)
{
    size_t kind = 0;
    while (kind < KINDS && ((size_t)64 << kind) < size)
        ++kind;
    Block* b = kind < KINDS ? freeBlocks[kind] : nullptr;
    if (b)
        freeBlocks[kind] = b->next;
    else
        b = (Block*)malloc(sizeof(Block) + (kind < KINDS ? (size_t)64 << kind : size));
    if (!b)
        return nullptr;
    b->kind = kind;
    return b + 1;
}

static void poolFree(void* p)
{
    if (!p)
        return;
    Block* b = (Block*)p - 1;
    if (b->kind >= KINDS) {
        free(b);
        return;
    }
    b->next = freeBlocks[b->kind];
    freeBlocks[b->kind] = b;
}

static void outOfMemory()
{
    fprintf(stderr, "out of memory\n");
    exit(1);
}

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
    s.in = new uint8_t[WEB_BUFFER];
    s.out = new uint8_t[WEB_BUFFER];
    const char* hello = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    s.outSize = strlen(hello);
    memcpy(s.out, hello, s.outSize);
    webPending.push_back(&s);
    return true;
}

static void flushOut(Sim& s)
{
    size_t at = 0;
    while (at < s.outSize) {
        ssize_t n = write(s.fd, s.out + at, s.outSize - at);
        if (n <= 0)
            break;
        at += (size_t)n;
    }
    memmove(s.out, s.out + at, s.outSize - at);
    s.outSize -= at;
}

static void send(Sim& s, const uint8_t* data, size_t size, bool reliable)
{
    if (!s.web) {
        enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
        enet_peer_send(s.peer, reliable ? 0 : 1, enet_packet_create(data, size, flags));
        return;
    }
    if (s.outSize + size + 8 > WEB_BUFFER) {
        ++s.unsent;
        return;
    }
    uint8_t* frame = s.out + s.outSize;
    size_t head = 0;
    frame[head++] = 0x82;
    if (size < 126) {
        frame[head++] = (uint8_t)(0x80 | size);
    } else {
        frame[head++] = 0x80 | 126;
        frame[head++] = (uint8_t)(size >> 8);
        frame[head++] = (uint8_t)(size & 255);
    }
    const uint8_t mask[4] = {0x12, 0x34, 0x56, 0x78};
    memcpy(frame + head, mask, 4);
    head += 4;
    for (size_t i = 0; i < size; ++i)
        frame[head + i] = data[i] ^ mask[i % 4];
    if (s.outSize == 0)
        webPending.push_back(&s);
    s.outSize += head + size;
}

static void flushWeb()
{
    size_t kept = 0;
    for (Sim* s : webPending) {
        flushOut(*s);
        if (s->outSize > 0)
            webPending[kept++] = s;
    }
    webPending.resize(kept);
}

static void received(Sim& s, const uint8_t* data, size_t size);

static void readWeb(Sim& s)
{
    for (;;) {
        if (s.inSize == WEB_BUFFER) {
            fprintf(stderr, "room %d: a WebSocket frame longer than the members read\n", s.room);
            exit(1);
        }
        ssize_t n = read(s.fd, s.in + s.inSize, WEB_BUFFER - s.inSize);
        if (n <= 0)
            break;
        s.inSize += (size_t)n;
    }
    size_t at = 0;
    if (!s.upgraded) {
        const uint8_t* end = (const uint8_t*)memmem(s.in, s.inSize, "\r\n\r\n", 4);
        if (!end)
            return;
        if (s.inSize < 12 || memcmp(s.in, "HTTP/1.1 101", 12) != 0) {
            fprintf(stderr, "the server refused a WebSocket: %.*s\n", (int)(end - s.in), (const char*)s.in);
            exit(1);
        }
        at = (size_t)(end - s.in) + 4;
        s.upgraded = s.connected = true;
    }
    for (;;) {
        if (s.inSize - at < 2)
            break;
        const uint8_t* p = s.in + at;
        size_t length = p[1] & 0x7f, head = 2;
        if (length == 126) {
            if (s.inSize - at < 4)
                break;
            length = (size_t)p[2] << 8 | p[3];
            head = 4;
        }
        if (s.inSize - at < head + length)
            break;
        if ((p[0] & 0x0f) == 2)
            received(s, p + head, length);
        at += head + length;
    }
    memmove(s.in, s.in + at, s.inSize - at);
    s.inSize -= at;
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
            codes[(size_t)s.room] = m.code;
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
        if (measuring) {
            ++s.measured;
            // Kept in what was reserved for the run: a full list takes no more rather than growing mid-run.
            if (latencies.size() < latencies.capacity())
                latencies.push_back(now() - stamp.sentAt);
        }
    }
}

// The members' sockets on epoll: a process with thousands of them must not walk them all every pass.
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

static void handleEnet(const ENetEvent& event)
{
    Sim* s = event.peer->data ? (Sim*)event.peer->data : nullptr;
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

// ENet's events: those it holds first (no walk of its peers), then a service only while datagrams wait.
static void serviceEnet()
{
    ENetEvent event;
    for (;;) {
        int got = enet_host_check_events(client, &event);
        if (got > 0) {
            handleEnet(event);
            continue;
        }
        if (!datagramsWaiting((int)client->socket))
            break;
        got = enet_host_service(client, &event, 0);
        if (got < 0)
            break;
        if (got > 0)
            handleEnet(event);
    }
    enet_host_flush(client);
    datagramsFlush();
}

// Waits up to waitSeconds for a socket, then reads every one that is ready. The ENet socket is looked at every
// pass all the same: ENet's resends and pings must go on while the WebSockets are busy.
static void pump(double waitSeconds)
{
    flushWeb();
    epoll_event ready[512];
    timespec wait = {(time_t)waitSeconds, (long)((waitSeconds - (double)(time_t)waitSeconds) * 1e9)};
    int n = epoll_pwait2(epoll, ready, 512, &wait, nullptr);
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
    serviceEnet();
}

static void waitFor(const char* what, bool (*done)(), double limit)
{
    double until = now() + limit;
    while (!done()) {
        if (now() > until) {
            int enet = 0, web = 0;
            for (Sim& s : sims)
                (s.web ? web : enet) += !s.connected;
            fprintf(stderr, "gave up waiting: %s (%d ENet and %d WebSocket members not connected)\n", what, enet, web);
            exit(1);
        }
        pump(0.002);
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
           options.processes <= options.rooms && options.rate > 0 && options.seconds > 0 &&
           options.webPercent >= 0 && options.webPercent <= 100 && options.size >= (int)sizeof(Stamp) &&
           options.size <= (int)RELAY_PAYLOAD_LIMIT;
}

// What a worker sends back: its counts, then its latencies, then each member's packets received while timed.
struct Result {
    long long sent, got, wrong, reordered, unsent;
    int silent;
    int udpMembers, webMembers;
    double processor;  // its own processor seconds over the timed run
    double lateP99;    // how late the 99th percentile of its sends left, after their time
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
    ENetCallbacks callbacks = {poolAllocate, poolFree, outOfMemory};
    enet_initialize_with_callbacks(ENET_VERSION, &callbacks);
    int members = rooms * 2;
    int webMembers = (int)((long long)members * options.webPercent / 100);
    int udpMembers = members - webMembers;
    client = enet_host_create(nullptr, (size_t)std::max(udpMembers, 1), 2, 0, 0);
    if (!client) {
        fprintf(stderr, "cannot open the members' UDP socket\n");
        return 1;
    }
    // Room in the socket for a second of every member's packets should this process be kept waiting.
    int bytes = 8 << 20;
    setsockopt(client->socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    setsockopt(client->socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    sims.resize((size_t)members);
    codes.resize((size_t)rooms);
    webPending.reserve((size_t)members);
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
        pump(0.005);
    }
    char byte;
    if (!readAll(go, &byte, 1))
        return 1;

    // Every member sends at the rate, each on its own phase, for the measured time: they take their turns in a
    // fixed circle, so a pass looks only at those whose time has come.
    double period = 1.0 / options.rate;
    size_t expected = (size_t)((double)members * options.rate * (options.seconds + 1.0));
    latencies.reserve(expected);
    std::vector<float> late;
    late.reserve(expected);
    double begin = now();
    for (size_t i = 0; i < sims.size(); ++i)
        sims[i].nextSend = begin + period * (double)i / (double)sims.size();
    measuring = true;
    double processorBegin = processorSeconds();
    std::vector<uint8_t> payload((size_t)options.size, 0xa5);
    double end = begin + options.seconds;
    size_t turn = 0;
    for (;;) {
        double t = now();
        if (t >= end)
            break;
        for (size_t n = 0; n < sims.size(); ++n) {
            Sim& s = sims[turn];
            if (t < s.nextSend)
                break;
            Stamp stamp = {(uint32_t)s.room, s.sent++, t};
            memcpy(payload.data(), &stamp, sizeof stamp);
            send(s, out, writeRelayData(out, s.seat, payload.data(), payload.size()), false);
            if (late.size() < late.capacity())
                late.push_back((float)(t - s.nextSend));
            s.nextSend += period;
            turn = (turn + 1) % sims.size();
        }
        enet_host_flush(client);
        datagramsFlush();
        flushWeb();
        pump(std::max(0.0, std::min(sims[turn].nextSend, end) - now()));
    }
    double processor = processorSeconds() - processorBegin;
    writeAll(ready, "D", 1);
    // What is still on its way arrives, but is not timed.
    measuring = false;
    double drain = now() + 0.5;
    while (now() < drain)
        pump(0.005);
    std::sort(late.begin(), late.end());
    Result r = {0, 0, 0, 0, 0, 0, udpMembers, webMembers, processor,
                late.empty() ? 0.0 : (double)late[(size_t)(0.99 * (double)(late.size() - 1))], latencies.size()};
    std::vector<uint32_t> each;
    for (Sim& s : sims) {
        r.sent += s.sent;
        r.got += s.received;
        r.wrong += s.wrong;
        r.reordered += s.reordered;
        r.unsent += s.unsent;
        r.silent += s.received == 0;
        each.push_back(s.measured);
    }
    writeAll(ready, &r, sizeof r);
    writeAll(ready, latencies.data(), latencies.size() * sizeof(double));
    writeAll(ready, each.data(), each.size() * sizeof(uint32_t));
    for (Sim& s : sims)
        if (s.web)
            close(s.fd);
    enet_host_destroy(client);
    datagramsFlush();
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
    std::vector<int> readies, goes, roomsOf;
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
        roomsOf.push_back(rooms);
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
    Result total = {0, 0, 0, 0, 0, 0, 0, 0, 0.0, 0.0, 0};
    double busiest = 0.0, latest = 0.0;
    std::vector<uint32_t> each;
    for (size_t w = 0; w < readies.size(); ++w) {
        int fd = readies[w];
        Result r;
        if (!readAll(fd, &r, sizeof r))
            return 1;
        size_t at = latencies.size();
        latencies.resize(at + r.latencies);
        if (!readAll(fd, latencies.data() + at, r.latencies * sizeof(double)))
            return 1;
        at = each.size();
        each.resize(at + 2 * (size_t)roomsOf[w]);
        if (!readAll(fd, each.data() + at, 2 * (size_t)roomsOf[w] * sizeof(uint32_t)))
            return 1;
        total.sent += r.sent;
        total.got += r.got;
        total.wrong += r.wrong;
        total.reordered += r.reordered;
        total.unsent += r.unsent;
        total.silent += r.silent;
        total.udpMembers += r.udpMembers;
        total.webMembers += r.webMembers;
        busiest = std::max(busiest, r.processor);
        latest = std::max(latest, r.lateP99);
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
    // Each member's rate heard from his partner: how evenly the server shares itself when it cannot keep up.
    std::sort(each.begin(), each.end());
    double rateOf = 1.0 / elapsed;
    size_t starved = (size_t)(std::lower_bound(each.begin(), each.end(), (uint32_t)(options.rate * elapsed / 2)) -
                              each.begin());
    printf("heard a member each second: min %.1f, median %.1f, max %.1f; %.1f%% of members below half the rate\n",
           each.front() * rateOf, each[each.size() / 2] * rateOf, each.back() * rateOf,
           100.0 * (double)starved / (double)each.size());
    // At nine tenths of a core the members' own process was the limit, not the server.
    printf("members' processes: the busiest used %.1f%% of a core; their sends left up to %.3f ms late (p99)%s; "
           "%lld WebSocket packets not sent (the server was not reading)\n",
           100.0 * busiest / elapsed, 1e3 * latest, busiest / elapsed > 0.9 ? " - THE MEMBERS WERE THE LIMIT" : "",
           total.unsent);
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
