// kabumi_udp_proxy: a bad network between two programs on 127.0.0.1, from a seed: delay, jitter, loss,
// reordering and duplicated packets, each way alike. Stops by itself once nothing has passed for a while.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <queue>
#include <vector>

static const char* const usage =
    "usage: kabumi_udp_proxy --listen PORT --to PORT [--delay MS] [--jitter MS] [--loss PERCENT]\n"
    "                        [--duplicate PERCENT] [--reorder PERCENT] [--seed N] [--idle SECONDS]\n"
    "Forwards UDP between the first program that sends to 127.0.0.1:PORT and 127.0.0.1:TO. Every packet\n"
    "waits DELAY (one way) plus up to JITTER either side; LOSS drops, DUPLICATE sends twice, REORDER holds\n"
    "a packet back past the next ones. --listen 0 takes a free port and prints it first. Ends after IDLE\n"
    "seconds (default 10) without a packet and prints what it passed on standard output.\n";

struct Settings {
    int listenPort = -1;
    int toPort = -1;
    double delay = 0.0, jitter = 0.0;  // seconds
    double loss = 0.0, duplicate = 0.0, reorder = 0.0;  // fractions
    unsigned long long seed = 1;
    double idle = 10.0;
};

struct Pending {
    double due;
    long long order;  // first come, first out among equal times
    int direction;    // 0: to the listened side's client, 1: to the target
    std::vector<uint8_t> bytes;
    bool operator<(const Pending& o) const { return due != o.due ? due > o.due : order > o.order; }
};

struct Direction {
    long long packets = 0, bytes = 0, dropped = 0, duplicated = 0, reordered = 0;
};

static unsigned long long randomState;

// splitmix64: the same seed gives the same network on every run.
static double uniform()
{
    unsigned long long z = (randomState += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return (double)(z >> 11) / 9007199254740992.0;
}

static double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

static bool parse(int argc, char** argv, Settings& s)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const char* name = argv[i];
        double v = atof(argv[i + 1]);
        if (strcmp(name, "--listen") == 0)
            s.listenPort = atoi(argv[i + 1]);
        else if (strcmp(name, "--to") == 0)
            s.toPort = atoi(argv[i + 1]);
        else if (strcmp(name, "--delay") == 0)
            s.delay = v / 1000.0;
        else if (strcmp(name, "--jitter") == 0)
            s.jitter = v / 1000.0;
        else if (strcmp(name, "--loss") == 0)
            s.loss = v / 100.0;
        else if (strcmp(name, "--duplicate") == 0)
            s.duplicate = v / 100.0;
        else if (strcmp(name, "--reorder") == 0)
            s.reorder = v / 100.0;
        else if (strcmp(name, "--seed") == 0)
            s.seed = strtoull(argv[i + 1], nullptr, 10);
        else if (strcmp(name, "--idle") == 0)
            s.idle = v;
        else
            return false;
    }
    return argc % 2 == 1 && s.listenPort >= 0 && s.listenPort < 65536 && s.toPort > 0 && s.toPort < 65536 &&
           s.delay >= 0 && s.jitter >= 0 && s.idle > 0;
}

static int openSocket(int port)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons((uint16_t)port);
    if (fd < 0 || bind(fd, (sockaddr*)&a, sizeof a) != 0) {
        perror("kabumi_udp_proxy: bind");
        exit(2);
    }
    return fd;
}

static int boundPort(int fd)
{
    sockaddr_in a = {};
    socklen_t size = sizeof a;
    getsockname(fd, (sockaddr*)&a, &size);
    return ntohs(a.sin_port);
}

int main(int argc, char** argv)
{
    Settings s;
    if (!parse(argc, argv, s)) {
        fputs(usage, stderr);
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    randomState = s.seed;
    int outside = openSocket(s.listenPort);  // where the client sends
    int inside = openSocket(0);              // what the target sees as the client
    if (s.listenPort == 0)
        printf("proxy: listening on 127.0.0.1:%d\n", boundPort(outside));
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons((uint16_t)s.toPort);
    sockaddr_in client = {};
    bool haveClient = false;

    std::priority_queue<Pending> queue;
    long long order = 0;
    Direction stats[2];
    double lastPacket = now();
    uint8_t buffer[65536];
    for (;;) {
        double t = now();
        while (!queue.empty() && queue.top().due <= t) {
            const Pending& p = queue.top();
            if (p.direction == 1)
                sendto(inside, p.bytes.data(), p.bytes.size(), 0, (sockaddr*)&target, sizeof target);
            else if (haveClient)
                sendto(outside, p.bytes.data(), p.bytes.size(), 0, (sockaddr*)&client, sizeof client);
            queue.pop();
        }
        if (t - lastPacket > s.idle && queue.empty())
            break;
        int wait = queue.empty() ? 100 : (int)((queue.top().due - t) * 1000.0);
        if (wait < 0)
            wait = 0;
        if (wait > 100)
            wait = 100;
        pollfd fds[2] = {{outside, POLLIN, 0}, {inside, POLLIN, 0}};
        if (poll(fds, 2, wait) <= 0)
            continue;
        for (int side = 0; side < 2; ++side) {
            if (!(fds[side].revents & POLLIN))
                continue;
            sockaddr_in from = {};
            socklen_t size = sizeof from;
            ssize_t n = recvfrom(fds[side].fd, buffer, sizeof buffer, 0, (sockaddr*)&from, &size);
            if (n < 0)
                continue;
            if (side == 0) {
                // The first sender is the client; nobody else gets through.
                if (!haveClient) {
                    client = from;
                    haveClient = true;
                } else if (from.sin_port != client.sin_port || from.sin_addr.s_addr != client.sin_addr.s_addr) {
                    continue;
                }
            }
            lastPacket = now();
            int direction = side == 0 ? 1 : 0;
            Direction& d = stats[direction];
            d.packets += 1;
            d.bytes += n;
            if (uniform() < s.loss) {
                d.dropped += 1;
                continue;
            }
            int copies = uniform() < s.duplicate ? 2 : 1;
            if (copies == 2)
                d.duplicated += 1;
            for (int c = 0; c < copies; ++c) {
                double due = lastPacket + s.delay + (uniform() * 2.0 - 1.0) * s.jitter;
                if (uniform() < s.reorder) {
                    due += s.jitter + 0.010;
                    d.reordered += 1;
                }
                queue.push(Pending{due, order++, direction, std::vector<uint8_t>(buffer, buffer + n)});
            }
        }
    }
    const char* names[2] = {"to client", "to target"};
    for (int i = 0; i < 2; ++i)
        printf("proxy: %s: %lld packets, %lld bytes, %lld dropped, %lld duplicated, %lld held back\n", names[i],
               stats[i].packets, stats[i].bytes, stats[i].dropped, stats[i].duplicated, stats[i].reordered);
    return 0;
}
