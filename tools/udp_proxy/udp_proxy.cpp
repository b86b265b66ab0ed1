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

#include "impair/impair.h"

static const char* const usage =
    "usage: kabumi_udp_proxy --listen PORT --to PORT [--delay MS] [--jitter MS] [--loss PERCENT]\n"
    "                        [--duplicate PERCENT] [--reorder PERCENT] [--seed N] [--idle SECONDS]\n"
    "Forwards UDP between the first program that sends to 127.0.0.1:PORT and 127.0.0.1:TO. Every packet\n"
    "waits DELAY (one way) plus up to JITTER either side; LOSS drops, DUPLICATE sends twice, REORDER holds\n"
    "a packet back past the next ones. --listen 0 takes a free port and prints it first. Ends after IDLE\n"
    "seconds (default 10) without a packet and prints what it passed on standard output.\n";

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

static bool parse(int argc, char** argv, Impairment& s)
{
    for (int i = 1; i + 1 < argc; i += 2)
        if (!readImpairOption(argv[i], argv[i + 1], IMPAIR_JITTER | IMPAIR_DUPLICATE | IMPAIR_REORDER, s))
            return false;
    return argc % 2 == 1 && impairmentValid(s);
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
    Impairment s;
    if (!parse(argc, argv, s)) {
        fputs(usage, stderr);
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    seedImpairment(s.seed);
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
    double lastPacket = impairNow();
    uint8_t buffer[65536];
    for (;;) {
        double t = impairNow();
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
            lastPacket = impairNow();
            int direction = side == 0 ? 1 : 0;
            Direction& d = stats[direction];
            d.packets += 1;
            d.bytes += n;
            if (impairLost(s)) {
                d.dropped += 1;
                continue;
            }
            int copies = impairDuplicated(s) ? 2 : 1;
            if (copies == 2)
                d.duplicated += 1;
            for (int c = 0; c < copies; ++c) {
                bool held = false;
                double due = impairDue(s, lastPacket, held);
                d.reordered += held;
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
