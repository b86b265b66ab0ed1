// kabumi_tcp_proxy: a lossy network under a TCP stream between programs on 127.0.0.1. A stream loses nothing,
// so a lost segment shows as its retransmission's wait, which holds up everything behind it in that direction.
// Stops by itself once nothing has passed for a while.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

#include "impair/impair.h"

static const char* const usage =
    "usage: kabumi_tcp_proxy --listen PORT --to PORT [--delay MS] [--loss PERCENT] [--recovery MS]\n"
    "                        [--seed N] [--idle SECONDS]\n"
    "Forwards every TCP connection made to 127.0.0.1:PORT to 127.0.0.1:TO. Whatever one side writes reaches\n"
    "the other DELAY later (one way). Each piece read is lost with probability LOSS: it and all that follows it\n"
    "in that direction wait RECOVERY more, as TCP's retransmission would make them (default: 1.25 round trips\n"
    "and a frame, the time a stream that keeps sending needs to tell the loss and resend). --listen 0 takes a\n"
    "free port and prints it first. Ends after IDLE seconds (default 10) without a byte and prints what it\n"
    "passed and held on standard output.\n";

struct Piece {
    double due;
    std::vector<uint8_t> bytes;
};

// One direction of one connection: what was read from one socket, waiting to be written to the other.
struct Flow {
    int from = -1, to = -1;
    std::deque<Piece> waiting;
    double lastDue = 0.0;
    bool readEnded = false;
    bool shut = false;
};

struct Link {
    Flow flows[2];  // 0: client to target, 1: target to client
    bool done = false;
};

// The shared options, and --recovery in milliseconds (below 0: from the delay).
static bool parse(int argc, char** argv, Impairment& s, double& recovery)
{
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc)
            return false;
        if (strcmp(argv[i], "--recovery") == 0)
            recovery = atof(argv[i + 1]) / 1000.0;
        else if (!readImpairOption(argv[i], argv[i + 1], 0, s))
            return false;
    }
    return impairmentValid(s);
}

static void quick(int fd)
{
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

static int connectTarget(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons((uint16_t)port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, (sockaddr*)&to, sizeof to) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    quick(fd);
    return fd;
}

int main(int argc, char** argv)
{
    Impairment s;
    double recovery = -1.0;
    if (!parse(argc, argv, s, recovery)) {
        fputs(usage, stderr);
        return 2;
    }
    if (recovery < 0.0)
        recovery = 1.25 * 2.0 * s.delay + 1.0 / 60.0;
    seedImpairment(s.seed);
    // A side that closed while bytes were on their way to it ends its link, not the proxy.
    signal(SIGPIPE, SIG_IGN);
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)s.listenPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener, (sockaddr*)&address, sizeof address) != 0 || listen(listener, 64) != 0 ||
        getsockname(listener, (sockaddr*)&address, &size) != 0) {
        perror("kabumi_tcp_proxy: listen");
        return 1;
    }
    if (s.listenPort == 0)
        printf("%d\n", ntohs(address.sin_port));
    fflush(stdout);

    std::vector<Link*> links;
    long long pieces = 0, lost = 0, bytes = 0;
    double heldSeconds = 0.0;
    double lastActivity = impairNow();
    char buffer[65536];
    while (impairNow() - lastActivity < s.idle) {
        std::vector<pollfd> fds = {{listener, POLLIN, 0}};
        std::vector<Flow*> readers;
        for (Link* link : links)
            for (Flow& flow : link->flows)
                if (!flow.readEnded) {
                    fds.push_back({flow.from, POLLIN, 0});
                    readers.push_back(&flow);
                }
        // Wake for the next piece due, at most every 5 ms.
        double t = impairNow();
        int wait = 50;
        for (Link* link : links)
            for (Flow& flow : link->flows)
                if (!flow.waiting.empty()) {
                    int ms = (int)((flow.waiting.front().due - t) * 1000.0);
                    wait = ms < 1 ? 1 : (ms < wait ? ms : wait);
                }
        poll(fds.data(), fds.size(), wait);
        t = impairNow();
        if (fds[0].revents & POLLIN) {
            int client = accept(listener, nullptr, nullptr);
            int target = client >= 0 ? connectTarget(s.toPort) : -1;
            if (client >= 0 && target < 0)
                close(client);
            if (target >= 0) {
                quick(client);
                Link* link = new Link();
                link->flows[0].from = link->flows[1].to = client;
                link->flows[0].to = link->flows[1].from = target;
                links.push_back(link);
                lastActivity = t;
            }
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Flow& flow = *readers[i - 1];
            ssize_t n = read(flow.from, buffer, sizeof buffer);
            if (n <= 0) {
                if (n == 0 || (errno != EAGAIN && errno != EINTR))
                    flow.readEnded = true;
                continue;
            }
            lastActivity = t;
            ++pieces;
            bytes += n;
            // In order, as a stream is: never before what came before it.
            double due = t + s.delay;
            if (impairLost(s)) {
                ++lost;
                due += recovery;
            }
            if (due < flow.lastDue)
                due = flow.lastDue;
            heldSeconds += due - (t + s.delay);
            flow.lastDue = due;
            flow.waiting.push_back(Piece{due, std::vector<uint8_t>(buffer, buffer + n)});
        }
        for (Link* link : links) {
            for (Flow& flow : link->flows) {
                while (!flow.waiting.empty() && flow.waiting.front().due <= t) {
                    std::vector<uint8_t>& piece = flow.waiting.front().bytes;
                    ssize_t n = write(flow.to, piece.data(), piece.size());
                    if (n < 0 && errno == EAGAIN)
                        break;
                    if (n < 0) {
                        flow.waiting.clear();
                        flow.readEnded = true;
                        break;
                    }
                    piece.erase(piece.begin(), piece.begin() + n);
                    if (!piece.empty())
                        break;
                    flow.waiting.pop_front();
                }
                if (flow.readEnded && flow.waiting.empty() && !flow.shut) {
                    shutdown(flow.to, SHUT_WR);
                    flow.shut = true;
                }
            }
            if (link->flows[0].shut && link->flows[1].shut && !link->done) {
                close(link->flows[0].from);
                close(link->flows[0].to);
                link->done = true;
            }
        }
        for (size_t i = 0; i < links.size();) {
            if (links[i]->done) {
                delete links[i];
                links[i] = links.back();
                links.pop_back();
            } else {
                ++i;
            }
        }
    }
    printf("pieces %lld bytes %lld lost %lld held_ms_average %.1f recovery_ms %.0f\n", pieces, bytes, lost,
           pieces ? heldSeconds * 1000.0 / pieces : 0.0, recovery * 1000.0);
    return 0;
}
