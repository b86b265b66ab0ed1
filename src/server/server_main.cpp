// kabumi-server: brings players together in rooms and relays their packets; runs none of the game.
#include <arpa/inet.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "server/server.h"

static const char* const usage =
    "usage: kabumi-server [--port PORT] [--address IPV4] [--web DIR] [limits]\n"
    "  --port PORT             UDP for the desktop game and TCP for HTTP and WebSocket (default 7355)\n"
    "  --address IPV4          listen on this address only (default: every address)\n"
    "  --web DIR               serve the browser page's files from DIR at http://HOST:PORT/\n"
    "  --code-prefix LETTERS   every room's code begins with these 1 or 2 letters (of ACDEFHJKMNPRTWXY), naming\n"
    "                          this server among others\n"
    "  --drain-seconds S       after SIGTERM no new rooms; running games may go on this long (600), then the\n"
    "                          server ends (a second SIGTERM or SIGINT ends it at once)\n"
    "  --trusted-proxy IP      connections from this reverse proxy count as the address its X-Forwarded-For\n"
    "                          names (from anywhere else the header is ignored)\n"
    "Limits: --max-rooms N (5000), --max-udp N (4000, at most 4095), --max-web N (4000),\n"
    "  --rooms-per-address N (8), --members-per-address N (16), --joins-per-second X (2), --join-burst N (10),\n"
    "  --outside-seconds S (30: a connection in no room for that long is closed),\n"
    "  --idle-seconds S (600), --packets-per-second X (200), --packet-burst N (200)\n";

static bool readNumber(const char* text, double low, double high, double& value)
{
    char* end = nullptr;
    value = strtod(text, &end);
    return *text && !*end && value >= low && value <= high;
}

// One line naming what is wrong, then the usage; status 2.
static int badUsage(const char* format, const char* what)
{
    fprintf(stderr, "kabumi-server: ");
    fprintf(stderr, format, what);
    fprintf(stderr, "\n%s", usage);
    return 2;
}

struct NumberOption {
    const char* name;
    double low, high;
    bool whole;
    int* integer;
    double* real;
};

static int parseArguments(int argc, char** argv)
{
    ServerOptions& o = serverOptions;
    double number = 0;
    int portInt = 0;
    const NumberOption numbers[] = {
        {"--port", 1, 65535, true, &portInt, nullptr},
        {"--max-rooms", 1, 1e6, true, &o.maxRooms, nullptr},
        {"--max-udp", 1, 4095, true, &o.maxUdpMembers, nullptr},
        {"--max-web", 1, 1e6, true, &o.maxWebMembers, nullptr},
        {"--rooms-per-address", 1, 1e6, true, &o.roomsPerAddress, nullptr},
        {"--members-per-address", 1, 1e6, true, &o.membersPerAddress, nullptr},
        {"--outside-seconds", 0.1, 1e7, false, nullptr, &o.outsideSeconds},
        {"--joins-per-second", 0.001, 1e6, false, nullptr, &o.joinsPerSecond},
        {"--join-burst", 1, 1e6, false, nullptr, &o.joinBurst},
        {"--idle-seconds", 0.1, 1e7, false, nullptr, &o.idleSeconds},
        {"--packets-per-second", 1, 1e6, false, nullptr, &o.packetsPerSecond},
        {"--packet-burst", 1, 1e6, false, nullptr, &o.packetBurst},
        {"--drain-seconds", 0, 1e7, false, nullptr, &o.drainSeconds},
    };
    portInt = o.port;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
            printf("%s", usage);
            return 0;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool known = false;
        for (const NumberOption& n : numbers) {
            if (strcmp(a, n.name) != 0)
                continue;
            known = true;
            if (!value)
                return badUsage("%s needs a number", a);
            if (!readNumber(value, n.low, n.high, number) || (n.whole && number != (double)(long long)number))
                return badUsage("%s: not a number in range", (std::string(a) + " " + value).c_str());
            if (n.integer)
                *n.integer = (int)number;
            else
                *n.real = number;
            ++i;
        }
        if (known)
            continue;
        if (strcmp(a, "--address") == 0 || strcmp(a, "--web") == 0) {
            if (!value || !*value)
                return badUsage("%s needs a value", a);
            (strcmp(a, "--address") == 0 ? o.bindAddress : o.webFolder) = value;
            ++i;
            continue;
        }
        if (strcmp(a, "--code-prefix") == 0) {
            if (!value || !*value)
                return badUsage("%s needs letters", a);
            std::string prefix;
            for (const char* p = value; *p; ++p)
                prefix += (char)(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
            bool letters = prefix.size() <= (size_t)(RELAY_CODE_LETTERS - RELAY_CODE_RANDOM_LETTERS);
            for (char c : prefix)
                letters = letters && isRoomCodeLetter(c);
            if (!letters)
                return badUsage("--code-prefix %s: 1 or 2 letters of ACDEFHJKMNPRTWXY", value);
            o.codePrefix = prefix;
            ++i;
            continue;
        }
        if (strcmp(a, "--trusted-proxy") == 0) {
            uint8_t bytes[16];
            if (!value || (inet_pton(AF_INET, value, bytes) != 1 && inet_pton(AF_INET6, value, bytes) != 1))
                return badUsage("--trusted-proxy %s: not an IP address", value ? value : "");
            // Kept as the address reads when printed, the form a connection's address is compared in.
            char text[INET6_ADDRSTRLEN];
            bool four = inet_pton(AF_INET, value, bytes) == 1;
            inet_ntop(four ? AF_INET : AF_INET6, bytes, text, sizeof text);
            o.trustedProxy = text;
            ++i;
            continue;
        }
        return badUsage("unknown option %s", a);
    }
    o.port = portInt;
    if (!o.webFolder.empty()) {
        struct stat s;
        if (stat(o.webFolder.c_str(), &s) != 0 || !S_ISDIR(s.st_mode)) {
            fprintf(stderr, "kabumi-server: --web %s: not a folder\n", o.webFolder.c_str());
            return 2;
        }
        std::string index = o.webFolder + "/index.html";
        if (stat(index.c_str(), &s) != 0)
            serverSay("note: %s has no index.html; http://HOST:%d/ will answer 404", o.webFolder.c_str(), o.port);
    }
    return -1;
}

int main(int argc, char** argv)
{
    int status = parseArguments(argc, argv);
    if (status >= 0)
        return status;
    signal(SIGPIPE, SIG_IGN);
    if (!udpStart() || !webStart())
        return 1;
    const char* where = serverOptions.bindAddress.empty() ? "every address" : serverOptions.bindAddress.c_str();
    serverSay("listening on %s, port %d: UDP for the desktop game, TCP for %s", where, serverOptions.port,
              serverOptions.webFolder.empty() ? "WebSocket" : "the page and WebSocket");
    webRun();
    serverSay("ending: %zu rooms, %zu members", rooms.size(), members.size());
    closeAllRooms(RELAY_SHUTDOWN);
    udpStop();
    webStop();
    forgetAddresses();
    serverSay("ended");
    return 0;
}
