// The network game's conversation over the network layer: handshake, a packet of inputs every frame, checksum
// comparison, and the ends of a game (Escape on either side, silence, a difference, a refusal).
#include "net/session.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "net/game_data.h"
#include "net/net.h"
#include "net/net_frames.h"
#include "net/rollback.h"
#include "net/world_dump.h"

// Silence for this long means the other side is gone.
static const double LOST_SECONDS = 3.0;
// How long the handshake and the last exchange of a game may take.
static const double HANDSHAKE_SECONDS = 10.0;
static const double ENDING_SECONDS = 3.0;
// Packets handled between two looks at the clock.
static const int EVENTS_PER_TICK = 256;

static Rollback rollback;
static SessionOptions options;
static SampleInput sampleInput;
static double period;          // seconds per frame
static double nextFrameAt;
static double lastHeard;
static double lastAdvance;
static double longestGap;
static long long longGaps;  // gaps between two frames longer than 100 ms of game time
static double startedAt;
static double endingSince;
static int inputDelay;
static int roundTripMs;
static int peerReceived;       // frames of this side's input the other side holds
static int endFrame = -1;      // a player left: the game is the frames before this one
static bool leaving;
static bool peerLeft;
static bool peerGone;          // the connection closed after a goodbye
static double advantage;       // frames this side runs ahead of the other, smoothed
static int newestHeard;        // the newest frame the other side said it was at
static long long malformed;
static double cpuSeconds, cpuMost;
static long long cpuFrames;

// The other side's checksums that came before this side confirmed their frames.
static const int WAITING_CHECKSUMS = 8;
static FrameChecksum waiting[WAITING_CHECKSUMS];
static int waitingCount;

static double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

static double cpuNow()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

static void sendPacket(const uint8_t* data, size_t size, bool reliable)
{
    netSend(data, size, reliable);
}

static const char* refusalText(int reason)
{
    switch (reason) {
    case REFUSE_PROTOCOL: return "the two sides speak different versions of the network protocol";
    case REFUSE_DATA: return "the two sides have different maps, models or game data";
    case REFUSE_BUILD: return "the two sides were built from different versions of the game's rules";
    default: return "that game already has its two players";
    }
}

static void refuse(int reason)
{
    uint8_t out[NET_PACKET_LIMIT];
    sendPacket(out, writeRefuse(out, reason), true);
    netSay("refused: %s", refusalText(reason));
    netClose(500);
}

// ---- Handshake ----

static bool cancelled;  // the player gave up waiting

// The next event of the handshake; the window is kept alive meanwhile and may call the waiting off.
static NetEvent handshakePoll(int waitMs)
{
    if (options.pump && !options.pump())
        cancelled = true;
    if (cancelled)
        return NetEvent();
    return netPoll(waitMs < 20 ? waitMs : 20);
}

static bool waitForConnection(double limit)
{
    while (now() < limit && !cancelled) {
        NetEvent event = handshakePoll(50);
        if (event.kind == NET_CONNECTED)
            return true;
        if (event.kind == NET_DISCONNECTED)
            return false;
    }
    return false;
}

static bool hostHandshake(int& status)
{
    char addresses[512];
    netLocalAddresses(addresses, sizeof addresses);
    netSay("hosting a game on UDP port %d (this machine: %s); waiting for the other player", options.port,
           addresses[0] ? addresses : "no address");
    uint8_t full[NET_PACKET_LIMIT];
    netSetRefusal(full, writeRefuse(full, REFUSE_FULL));
    while (!cancelled) {
        NetEvent event = handshakePoll(200);
        if (event.kind != NET_CONNECTED)
            continue;
        double limit = now() + HANDSHAKE_SECONDS;
        Packet hello;
        bool heard = false;
        while (!heard && now() < limit && !cancelled) {
            event = handshakePoll(50);
            if (event.kind == NET_DISCONNECTED)
                break;
            if (event.kind != NET_PACKET || event.size < 3 || event.data[0] != PACKET_HELLO)
                continue;
            // The version is read before the rest, whose layout another version may have changed.
            int protocol = event.data[1] | (event.data[2] << 8);
            if (protocol != NET_PROTOCOL_VERSION) {
                refuse(REFUSE_PROTOCOL);
                status = NET_EXIT_REFUSED;
                return false;
            }
            heard = readPacket(event.data, event.size, hello);
        }
        if (cancelled)
            break;
        if (!heard) {
            netSay("a caller went away before the game began; waiting again");
            continue;
        }
        if (hello.hello.dataHash != gameDataHash()) {
            refuse(REFUSE_DATA);
            status = NET_EXIT_REFUSED;
            return false;
        }
        if (hello.hello.buildHash != simulationBuildHash()) {
            refuse(REFUSE_BUILD);
            status = NET_EXIT_REFUSED;
            return false;
        }
        break;
    }
    if (cancelled)
        return false;
    // A few probes measure the round trip the input delay is chosen by.
    int best = -1;
    for (uint32_t probe = 1; probe <= 3; ++probe) {
        uint8_t out[NET_PACKET_LIMIT];
        double sent = now();
        sendPacket(out, writeFrameMark(out, PACKET_PING, probe), false);
        while (now() - sent < 1.0 && !cancelled) {
            NetEvent event = handshakePoll(5);
            Packet answer;
            if (event.kind == NET_PACKET && readPacket(event.data, event.size, answer) &&
                answer.kind == PACKET_PONG && answer.frame == probe) {
                int ms = (int)((now() - sent) * 1000.0 + 0.5);
                if (best < 0 || ms < best)
                    best = ms;
                break;
            }
        }
    }
    if (cancelled)
        return false;
    roundTripMs = best >= 0 ? best : netRoundTrip();
    double rttFrames = roundTripMs / 1000.0 / period;
    // Own moves show at once while the other side's inputs can arrive within the window; later than that,
    // a frame or two of delay keeps the replays short.
    inputDelay = rttFrames < 6.0 ? 0 : rttFrames < 12.0 ? 1 : 2;
    uint8_t out[NET_PACKET_LIMIT];
    sendPacket(out, writeStart(out, inputDelay), true);
    netSay("the other player joined; round trip %d ms, input delay %d frame%s", roundTripMs, inputDelay,
           inputDelay == 1 ? "" : "s");
    return true;
}

static bool joinHandshake(int& status)
{
    if (!waitForConnection(now() + HANDSHAKE_SECONDS)) {
        if (cancelled)
            return false;
        netSay("no game answered at %s port %d", options.address, options.port);
        status = NET_EXIT_LOST;
        return false;
    }
    HelloPacket hello = {(uint16_t)NET_PROTOCOL_VERSION, gameDataHash(), simulationBuildHash()};
    uint8_t out[NET_PACKET_LIMIT];
    sendPacket(out, writeHello(out, hello), true);
    double limit = now() + HANDSHAKE_SECONDS;
    while (now() < limit && !cancelled) {
        NetEvent event = handshakePoll(20);
        if (event.kind == NET_DISCONNECTED)
            break;
        Packet packet;
        if (event.kind != NET_PACKET || !readPacket(event.data, event.size, packet))
            continue;
        if (packet.kind == PACKET_PING) {
            sendPacket(out, writeFrameMark(out, PACKET_PONG, packet.frame), false);
        } else if (packet.kind == PACKET_REFUSE) {
            netSay("refused: %s", refusalText(packet.reason));
            netClose(200);
            status = NET_EXIT_REFUSED;
            return false;
        } else if (packet.kind == PACKET_START) {
            inputDelay = packet.inputDelay;
            roundTripMs = netRoundTrip();
            netSay("joined the game at %s port %d; input delay %d frame%s", options.address, options.port,
                   inputDelay, inputDelay == 1 ? "" : "s");
            return true;
        }
    }
    if (cancelled)
        return false;
    netSay("the game at %s port %d did not begin", options.address, options.port);
    netClose(0);
    status = NET_EXIT_LOST;
    return false;
}

bool connectSession(const SessionOptions& chosen, int& status)
{
    options = chosen;
    period = 1.0 / 60.0 / (options.speed > 0.0 ? options.speed : 1.0);
    if (options.host ? !netHost(options.port) : !netJoin(options.address, options.port)) {
        status = options.host ? NET_EXIT_USAGE : NET_EXIT_LOST;
        return false;
    }
    bool joined = options.host ? hostHandshake(status) : joinHandshake(status);
    if (cancelled) {
        netSay("stopped waiting for the other player");
        netClose(200);
        status = NET_EXIT_DONE;
        return false;
    }
    return joined;
}

int localPlayer()
{
    return options.host ? 0 : 1;
}

void startSession(SampleInput sample)
{
    sampleInput = sample;
    startRollback(rollback, localPlayer(), runNetFrame, confirmNetFrame);
    // The first frames of this side's delay hold nothing.
    for (int i = 0; i < inputDelay; ++i)
        addLocalInput(rollback, 0);
    double t = now();
    // The host began first by half a round trip: it waits that long so both start the frames together.
    nextFrameAt = options.host ? t + roundTripMs / 2000.0 : t;
    lastHeard = startedAt = t;
    lastAdvance = 0.0;
}

// ---- The game ----

static void sendInputs()
{
    int own = rollback.localPlayer, other = 1 - own;
    InputPacket p;
    p.senderFrame = (uint32_t)rollback.next;
    p.received = (uint32_t)rollback.known[other];
    int lead = rollback.next - newestHeard;
    p.lead = (int8_t)(lead < -120 ? -120 : lead > 120 ? 120 : lead);
    int first = peerReceived;
    if (first < rollback.known[own] - NET_INPUTS_PER_PACKET)
        first = rollback.known[own] - NET_INPUTS_PER_PACKET;
    p.first = (uint32_t)first;
    p.count = rollback.known[own] - first;
    for (int i = 0; i < p.count; ++i)
        p.inputs[i] = rollback.inputs[own][(first + i) % FRAME_RING];
    p.checksumCount = 0;
    int newest = lastChecksumFrame();
    for (int frame = newest; frame >= 0 && p.checksumCount < 2; frame -= NET_CHECKSUM_INTERVAL) {
        uint64_t hash;
        if (!netChecksum(frame, hash))
            break;
        p.checksums[p.checksumCount++] = FrameChecksum{(uint32_t)frame, hash};
    }
    uint8_t out[NET_PACKET_LIMIT];
    sendPacket(out, writeInputs(out, p), false);
}

static uint64_t bytesSent, bytesReceived;
static bool over;  // the game has ended and the network is closed

static void closeNetwork(int waitMs)
{
    over = true;
    bytesSent = netBytesSent();
    bytesReceived = netBytesReceived();
    netClose(waitMs);
}

static bool finish(int& status, int code)
{
    settleRollback(rollback);
    endNetFrames();
    closeNetwork(code == NET_EXIT_DONE ? 1000 : 200);
    status = code;
    return false;
}

static std::string worldReport;

void setWorldReport(const char* path)
{
    worldReport = path ? path : "";
}

// Puts the world back at the end of frame (the next one's start), when the rings still hold it.
static bool worldAtEndOf(int frame)
{
    int start = frame + 1;
    if (start == rollback.next)
        return true;
    if (start > rollback.next || rollback.next - start >= FRAME_RING - 1)
        return false;
    restoreSnapshot(rollback.starts[start % FRAME_RING]);
    return true;
}

static bool differ(int& status, int frame, bool foundHere)
{
    if (foundHere) {
        uint8_t out[NET_PACKET_LIMIT];
        sendPacket(out, writeFrameMark(out, PACKET_DESYNC, (uint32_t)frame), true);
    }
    bool kept = !worldReport.empty() && worldAtEndOf(frame) && writeWorldText(worldReport.c_str(), frame);
    netSay("the two games differ at frame %d (recording frame %d); stopping here%s%s", frame, frame + 1,
           kept ? ", the world at that frame is in " : "", kept ? worldReport.c_str() : "");
    endNetFrames();
    closeNetwork(300);
    status = NET_EXIT_DESYNC;
    return false;
}

// Compares the other side's checksums with this side's once both are confirmed; true when they differ.
static bool checksumsDiffer(int& frameOut)
{
    int kept = 0;
    for (int i = 0; i < waitingCount; ++i) {
        uint64_t own;
        if (netChecksum((int)waiting[i].frame, own)) {
            if (own != waiting[i].hash) {
                frameOut = (int)waiting[i].frame;
                return true;
            }
        } else if ((int)waiting[i].frame > lastChecksumFrame()) {
            waiting[kept++] = waiting[i];
        }
    }
    waitingCount = kept;
    return false;
}

static void noteChecksum(const FrameChecksum& c)
{
    for (int i = 0; i < waitingCount; ++i)
        if (waiting[i].frame == c.frame)
            return;
    if (waitingCount < WAITING_CHECKSUMS)
        waiting[waitingCount++] = c;
}

static void takeInputs(const InputPacket& p)
{
    addRemoteInputs(rollback, p.first, p.inputs, p.count);
    int own = rollback.known[rollback.localPlayer];
    int received = (int)p.received < own ? (int)p.received : own;
    if (received > peerReceived)
        peerReceived = received;
    for (int i = 0; i < p.checksumCount; ++i)
        noteChecksum(p.checksums[i]);
    if ((int)p.senderFrame > newestHeard)
        newestHeard = (int)p.senderFrame;
    // Each side's lead over the frame it last heard of holds the latency once; their difference does not:
    // half of it is how far this side runs ahead of the other.
    double ahead = ((rollback.next - (double)p.senderFrame) - p.lead) / 2.0;
    if (ahead > -100.0 && ahead < 100.0)
        advantage = advantage * 0.9 + ahead * 0.1;
}

void abandonSession()
{
    if (over || !sampleInput)
        return;
    if (!leaving && !peerLeft) {
        uint8_t out[NET_PACKET_LIMIT];
        sendPacket(out, writeFrameMark(out, PACKET_QUIT, (uint32_t)rollback.known[rollback.localPlayer]), true);
    }
    settleRollback(rollback);
    endNetFrames();
    closeNetwork(300);
}

void leaveSession()
{
    if (leaving || peerLeft)
        return;
    leaving = true;
    endFrame = rollback.known[rollback.localPlayer];
    endingSince = now();
    uint8_t out[NET_PACKET_LIMIT];
    sendPacket(out, writeFrameMark(out, PACKET_QUIT, (uint32_t)endFrame), true);
}

static void runDueFrame()
{
    int own = rollback.localPlayer;
    bool wanted = endFrame < 0 || rollback.known[own] < endFrame;
    NetInput input = 0;
    if (wanted && rollback.known[own] <= rollback.next + inputDelay) {
        if (sampleInput(rollback.known[own], input))
            addLocalInput(rollback, input);
        else
            leaveSession();
    }
    double cpu = cpuNow();
    bool advanced = advanceRollback(rollback);
    double spent = cpuNow() - cpu;
    double t = now();
    if (advanced) {
        cpuSeconds += spent;
        cpuFrames += 1;
        if (spent > cpuMost)
            cpuMost = spent;
        // Once the other side has begun: waiting for it to start up (on the start screen) is no freeze.
        bool begun = rollback.known[1 - rollback.localPlayer] > 0;
        if (begun && lastAdvance > 0.0 && t - lastAdvance > longestGap)
            longestGap = t - lastAdvance;
        // A freeze a player notices: longer than 100 ms of the game's time.
        if (begun && lastAdvance > 0.0 && t - lastAdvance > period * 6.0)
            longGaps += 1;
        lastAdvance = t;
    }
    sendInputs();
    // The side ahead of the other runs a little slower until they meet.
    double stretch = advantage > 0.5 ? (advantage < 4.0 ? advantage : 4.0) * 0.05 : 0.0;
    nextFrameAt += period * (1.0 + stretch);
    if (nextFrameAt < t - 0.25)
        nextFrameAt = t;
}

bool sessionTick(int& status)
{
    double t = now();
    // A flood of packets never keeps the frames from running: the rest wait for the next tick.
    for (int events = 0; events < EVENTS_PER_TICK; ++events) {
        NetEvent event = netPoll(0);
        if (event.kind == NET_NOTHING)
            break;
        if (event.kind == NET_DISCONNECTED) {
            // After a goodbye the other side may close first: this side still plays its last frames.
            if (leaving || peerLeft) {
                peerGone = true;
                continue;
            }
            netSay("lost the other player (the connection closed)");
            return finish(status, NET_EXIT_LOST);
        }
        if (event.kind != NET_PACKET)
            continue;
        Packet packet;
        if (!readPacket(event.data, event.size, packet)) {
            ++malformed;
            continue;
        }
        lastHeard = t;
        switch (packet.kind) {
        case PACKET_INPUT:
            takeInputs(packet.input);
            break;
        case PACKET_QUIT:
            // Both left at once: the game is the frames both had inputs for.
            if (leaving && (int)packet.frame < endFrame && (int)packet.frame >= rollback.confirmed)
                endFrame = (int)packet.frame;
            if (!leaving && !peerLeft) {
                peerLeft = true;
                endFrame = (int)packet.frame > rollback.confirmed ? (int)packet.frame : rollback.confirmed;
                endingSince = t;
                netSay("the other player left the game");
            }
            break;
        case PACKET_DESYNC:
            return differ(status, (int)packet.frame, false);
        default:
            break;
        }
    }
    if (endFrame < 0 && t - lastHeard > LOST_SECONDS) {
        netSay("lost the other player (nothing heard for %.0f s)", LOST_SECONDS);
        return finish(status, NET_EXIT_LOST);
    }
    if (t >= nextFrameAt)
        runDueFrame();
    int frame;
    if (checksumsDiffer(frame))
        return differ(status, frame, true);
    if (endFrame >= 0) {
        settleRollback(rollback);
        // Over once this side has played every frame of the game and the other holds every input of it.
        bool complete = rollback.confirmed >= endFrame && (peerReceived >= endFrame || peerGone);
        if (complete || now() - endingSince > ENDING_SECONDS) {
            if (leaving)
                netSay("left the game");
            return finish(status, NET_EXIT_DONE);
        }
    }
    return true;
}

double sessionWait()
{
    double wait = nextFrameAt - now();
    return wait > 0.0 ? wait : 0.0;
}

void printSessionStats()
{
    double seconds = now() - startedAt;
    const RollbackStats& s = rollback.stats;
    fprintf(stderr,
            "net-stats: frames %d confirmed %d rollbacks %lld replayed %lld longest_replay %d waits %lld "
            "longest_gap_ms %.1f long_gaps %lld delay %d rtt_ms %d sent_Bps %.0f received_Bps %.0f cpu_ms_per_frame %.4f "
            "cpu_ms_most %.4f malformed %lld seconds %.2f\n",
            rollback.next, rollback.confirmed, s.rollbacks, s.replayedFrames, s.longestReplay, s.waits,
            longestGap * 1000.0, longGaps, inputDelay, roundTripMs, seconds > 0 ? bytesSent / seconds : 0.0,
            seconds > 0 ? bytesReceived / seconds : 0.0, cpuFrames ? cpuSeconds * 1000.0 / cpuFrames : 0.0,
            cpuMost * 1000.0, malformed, seconds);
}
