// The network game's exchange of inputs: a packet of this side's inputs every frame, the other side's taken
// into the rollback, and the frames run when due.
#include "net/session.h"

#include <cstdio>
#include <ctime>

#include "net/net.h"
#include "net/net_checksums.h"
#include "net/net_console.h"
#include "net/net_frames.h"
#include "net/net_status.h"
#include "net/session_state.h"

// Packets handled between two looks at the clock.
static const int EVENTS_PER_TICK = 256;
// How long the last exchange of a game may take.
static const double ENDING_SECONDS = 3.0;

SessionState session;

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

void sendPacket(const uint8_t* data, size_t size, bool reliable)
{
    netSend(data, size, reliable);
}

void startSession(SampleInput sample)
{
    session.sampleInput = sample;
    Rollback& rollback = session.rollback;
    startRollback(rollback, localPlayer(), runNetFrame, confirmNetFrame, session.players);
    // The first frames of this side's delay hold nothing.
    double t = now();
    for (int i = 0; i < session.inputDelay; ++i) {
        session.inputSentAt[i % FRAME_RING] = t;
        addLocalInput(rollback, 0);
    }
    // The host began first by half a round trip: it waits that long so both start the frames together.
    session.nextFrameAt = session.options.host ? t + session.roundTripMs / 2000.0 : t;
    session.lastHeard = session.lastProgress = figures.startedAt = t;
    for (double& heard : session.lastHeardFrom)
        heard = t;
    figures.lastAdvance = 0.0;
}

void resumeSession(SampleInput sample, int frame, const std::vector<NetInput>* inputs)
{
    session.sampleInput = sample;
    Rollback& rollback = session.rollback;
    int own = localPlayer();
    startRollback(rollback, own, runNetFrame, confirmNetFrame, session.players);
    beginRollbackAt(rollback, frame);
    for (int p = 0; p < session.players; ++p) {
        int count = (int)inputs[p].size();
        for (int f = frame; f < count; ++f) {
            if (p == own)
                addLocalInput(rollback, inputs[p][f]);
            else
                addPlayerInputs(rollback, p, (uint32_t)f, &inputs[p][f], 1);
        }
    }
    // The others may lack the last of this side's inputs: the ring holds as many as a packet repeats.
    int known = rollback.known[own];
    for (int f = known - NET_INPUTS_PER_PACKET; f < frame; ++f)
        if (f >= 0)
            rollback.inputs[own][f % FRAME_RING] = inputs[own][f];
    double t = now();
    session.nextFrameAt = t;
    session.lastHeard = session.lastProgress = figures.startedAt = t;
    for (int m = 0; m < NET_MAX_PLAYERS; ++m) {
        session.lastHeardFrom[m] = t;
        session.newestHeard[m] = frame;
        session.peerReceived[m] = 0;
    }
    for (double& sent : session.inputSentAt)
        sent = t;
    session.progressFrame = frame;
    session.progressInputs = othersKnown(rollback);
    figures.lastAdvance = 0.0;
}

int playerOf(int seat)
{
    return seat < 0 ? 1 - session.localPlayer : seat;
}

static bool isOther(int player)
{
    return player >= 0 && player < session.players && player != session.localPlayer;
}

// Another player still in the game: not one whose seat stands still since he left.
static bool playingOther(int player)
{
    return isOther(player) && session.stillFrom[player] < 0;
}

// The players still in the game, this side's own among them.
static int playersLeft()
{
    int left = 0;
    for (int m = 0; m < session.players; ++m)
        left += session.stillFrom[m] < 0;
    return left;
}

void holdSeatStill(int player, int frame)
{
    if (isOther(player))
        session.stillFrom[player] = frame;
}

// A still seat's inputs are no keys, as far ahead as the rollback takes them, once his own have all come.
static void holdStillSeats()
{
    static const NetInput none[FRAME_RING] = {};
    Rollback& rollback = session.rollback;
    for (int m = 0; m < session.players; ++m) {
        int from = session.stillFrom[m];
        if (from < 0 || rollback.known[m] < from)
            continue;
        int want = rollback.known[rollback.localPlayer] + ROLLBACK_WINDOW - rollback.known[m];
        if (want > 0)
            addPlayerInputs(rollback, m, (uint32_t)rollback.known[m], none, want < FRAME_RING ? want : FRAME_RING);
    }
}

static int leadOver(int player)
{
    int lead = session.rollback.next - session.newestHeard[player];
    return lead < -120 ? -120 : lead > 120 ? 120 : lead;
}

static void sendInputs()
{
    const Rollback& rollback = session.rollback;
    int own = rollback.localPlayer;
    InputPacket p;
    p.senderFrame = (uint32_t)rollback.next;
    // The inputs from the first frame some other player lacks.
    int first = -1;
    if (session.players == 2) {
        int other = 1 - own;
        p.received = (uint32_t)rollback.known[other];
        p.lead = (int8_t)leadOver(other);
        first = session.peerReceived[other];
    } else {
        p.received = 0;
        p.lead = 0;
        p.players = session.players;
        for (int m = 0; m < session.players; ++m) {
            p.receivedFrom[m] = (uint32_t)rollback.known[m];
            p.leadOver[m] = (int8_t)(m == own ? 0 : leadOver(m));
            if (playingOther(m) && (first < 0 || session.peerReceived[m] < first))
                first = session.peerReceived[m];
        }
    }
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

// The window's round trip: from sending an input until the other side says it holds it, the least of
// about half a second's, so a frame's wait on either side counts as little as it can. Only shown.
static void noteRoundTrip(int frame)
{
    static int least = -1, samples = 0;
    const Rollback& rollback = session.rollback;
    if (frame < 0 || frame < rollback.known[rollback.localPlayer] - FRAME_RING)
        return;
    int ms = (int)((now() - session.inputSentAt[frame % FRAME_RING]) * 1000.0 + 0.5);
    least = least < 0 || ms < least ? ms : least;
    // The first shows at once; then the least of each thirty.
    if (++samples >= 30 || netStatus.roundTripMs < 0) {
        netStatus.roundTripMs = least;
        least = -1;
        samples = 0;
    }
}

static void takeInputs(const InputPacket& p, int from)
{
    Rollback& rollback = session.rollback;
    int local = rollback.localPlayer;
    // A packet of a game of two in a game of more, or the other way round, is no packet of this game.
    if ((session.players > 2) != (p.players > 0) || (p.players > 0 && p.players != session.players)) {
        ++figures.malformed;
        return;
    }
    addPlayerInputs(rollback, from, p.first, p.inputs, p.count);
    int own = rollback.known[local];
    int heldThere = (int)(p.players ? p.receivedFrom[local] : p.received);
    int lead = p.players ? p.leadOver[local] : p.lead;
    int received = heldThere < own ? heldThere : own;
    if (received > session.peerReceived[from]) {
        noteRoundTrip(received - 1);
        session.peerReceived[from] = received;
    }
    for (int i = 0; i < p.checksumCount; ++i)
        noteChecksum(p.checksums[i]);
    if ((int)p.senderFrame > session.newestHeard[from])
        session.newestHeard[from] = (int)p.senderFrame;
    // Each side's lead over the frame it last heard of holds the latency once; their difference does not:
    // half of it is how far this side runs ahead of the other.
    double ahead = ((rollback.next - (double)p.senderFrame) - lead) / 2.0;
    if (ahead > -100.0 && ahead < 100.0)
        session.advantage[from] = session.advantage[from] * 0.9 + ahead * 0.1;
}

// Who another player is in a line: "the other player" in a game of two, else his player's number.
static const char* otherName(int player)
{
    static char name[32];
    if (session.players == 2)
        return "the other player";
    int seat = netSeatOf(netGame(), player);
    snprintf(name, sizeof name, "player %d", (seat >= 0 ? seat : player) + 1);
    return name;
}

static void runDueFrame()
{
    Rollback& rollback = session.rollback;
    int own = rollback.localPlayer;
    bool wanted = session.endFrame < 0 || rollback.known[own] < session.endFrame;
    NetInput input = 0;
    if (wanted && rollback.known[own] <= rollback.next + session.inputDelay) {
        if (session.sampleInput(rollback.known[own], input)) {
            session.inputSentAt[rollback.known[own] % FRAME_RING] = now();
            addLocalInput(rollback, input);
        }
        else
            leaveSession();
    }
    double cpu = cpuNow();
    bool advanced = advanceRollback(rollback);
    double spent = cpuNow() - cpu;
    double t = now();
    if (advanced) {
        countFrame(spent, t);
        netStatus.lastAdvance = t;
    }
    sendInputs();
    // The side ahead of another runs a little slower until they meet: the furthest behind sets the pace.
    double advantage = 0.0;
    for (int m = 0; m < session.players; ++m)
        if (playingOther(m) && session.advantage[m] > advantage)
            advantage = session.advantage[m];
    double stretch = advantage > 0.5 ? (advantage < 4.0 ? advantage : 4.0) * 0.05 : 0.0;
    session.nextFrameAt += session.period * (1.0 + stretch);
    if (session.nextFrameAt < t - 0.25)
        session.nextFrameAt = t;
}

// The other side sends both reliably, so a forger would need ENet's reliable sequence as well as its address.
// A goodbye names the end of the inputs it sent: no fewer than this side holds, and no further ahead than
// the frames the rings hold.
static bool sensibleQuit(bool reliable, int from, int frame)
{
    const Rollback& rollback = session.rollback;
    return reliable && frame >= rollback.known[from] && frame <= rollback.known[rollback.localPlayer] + FRAME_RING;
}

// A difference is found at a checksum frame whose checksum this side sent, so already confirmed here. With more
// than two a third player's checksum may have shown it: a frame the sender has played, but not this side yet.
static bool sensibleDesync(bool reliable, int from, int frame)
{
    int reach = session.players > 2 ? session.newestHeard[from] : lastChecksumFrame() + 1;
    return reliable && frame < reach && (frame + 1) % NET_CHECKSUM_INTERVAL == 0;
}

// The other player whose inputs this side holds the fewest of: the one the game waits for.
static int slowestPlayer()
{
    const Rollback& rollback = session.rollback;
    int slowest = -1;
    for (int m = 0; m < session.players; ++m)
        if (playingOther(m) && (slowest < 0 || rollback.known[m] < rollback.known[slowest]))
            slowest = m;
    return slowest;
}

// False once neither this side's frames nor the other side's inputs have moved on for the lost-peer time: a
// peer that talks but whose inputs never advance is as gone as a silent one. Not while the game ends.
static bool progressing(double t)
{
    const Rollback& rollback = session.rollback;
    int inputs = othersKnown(rollback);
    if (rollback.next > session.progressFrame || inputs > session.progressInputs) {
        session.progressFrame = rollback.next;
        session.progressInputs = inputs;
        session.lastProgress = t;
    }
    return session.endFrame >= 0 || t - session.lastProgress <= LOST_SECONDS;
}

bool sessionTick(int& status)
{
    Rollback& rollback = session.rollback;
    double t = now();
    // A flood of packets never keeps the frames from running: the rest wait for the next tick.
    for (int events = 0; events < EVENTS_PER_TICK; ++events) {
        NetEvent event = netPoll(0);
        if (event.kind == NET_NOTHING)
            break;
        int from = playerOf(event.seat);
        if (event.kind == NET_CONNECTED && !isOther(from)) {
            // Someone took a seat the game left empty: he has no part in it.
            netDropSeat(event.seat);
            continue;
        }
        if (event.kind == NET_DISCONNECTED) {
            if (!isOther(from))
                continue;
            // After a goodbye the other side may close first: this side still plays its last frames.
            if (session.leaving || session.peerLeft || session.stillFrom[from] >= 0) {
                session.peerGone[from] = true;
                continue;
            }
            netSay("lost %s (the connection closed)", otherName(from));
            return finish(status, NET_EXIT_LOST);
        }
        if (event.kind != NET_PACKET || !isOther(from))
            continue;
        Packet packet;
        if (!readPacket(event.data, event.size, packet)) {
            ++figures.malformed;
            continue;
        }
        switch (packet.kind) {
        case PACKET_INPUT:
            session.lastHeardFrom[from] = t;
            takeInputs(packet.input, from);
            break;
        case PACKET_QUIT:
            if (!sensibleQuit(event.reliable, from, (int)packet.frame)) {
                ++figures.malformed;
                break;
            }
            session.lastHeardFrom[from] = t;
            if (session.stillFrom[from] >= 0)
                break;
            // Three or more still play on without him: his seat stands still from the end of his inputs.
            if (!session.leaving && !session.peerLeft && playersLeft() >= 3) {
                session.stillFrom[from] = (int)packet.frame;
                netSay("%s left the game; his seat stands still from here", otherName(from));
                break;
            }
            // Both left at once: the game is the frames both had inputs for.
            if (session.leaving && (int)packet.frame < session.endFrame && (int)packet.frame >= rollback.confirmed)
                session.endFrame = (int)packet.frame;
            if (!session.leaving && !session.peerLeft) {
                session.peerLeft = true;
                session.endFrame = (int)packet.frame > rollback.confirmed ? (int)packet.frame : rollback.confirmed;
                session.endingSince = t;
                netSay("%s left the game", session.players == 2 ? "the other player" : otherName(from));
            }
            break;
        case PACKET_DESYNC:
            if (!sensibleDesync(event.reliable, from, (int)packet.frame)) {
                ++figures.malformed;
                break;
            }
            return differ(status, (int)packet.frame, false);
        default:
            break;
        }
    }
    // A line that dropped may come back: the watch starts again once it does (the layer gives up in time).
    if (netAwaitingReturn()) {
        session.lastProgress = t;
        for (int m = 0; m < session.players; ++m)
            session.lastHeardFrom[m] = t;
    }
    for (int m = 0; m < session.players; ++m) {
        if (playingOther(m) && session.endFrame < 0 && t - session.lastHeardFrom[m] > LOST_SECONDS) {
            netSay("lost %s (nothing heard for %.0f s)", otherName(m), LOST_SECONDS);
            return finish(status, NET_EXIT_LOST);
        }
    }
    holdStillSeats();
    if (t >= session.nextFrameAt)
        runDueFrame();
    if (!progressing(t)) {
        netSay("lost %s (its inputs stopped coming for %.0f s)", otherName(slowestPlayer()), LOST_SECONDS);
        return finish(status, NET_EXIT_LOST);
    }
    if (!compareChecksums(status))
        return false;
    if (session.endFrame >= 0) {
        // A goodbye said while a line is down waits for it to come back (or be given up), so every side still
        // gets the last inputs and ends on the same frame.
        if (netAwaitingReturn())
            session.endingSince = t;
        settleRollback(rollback);
        // Over once this side has played every frame of the game and the other holds every input of it.
        bool complete = rollback.confirmed >= session.endFrame;
        for (int m = 0; m < session.players; ++m)
            if (playingOther(m) && session.peerReceived[m] < session.endFrame && !session.peerGone[m])
                complete = false;
        if (complete || now() - session.endingSince > ENDING_SECONDS) {
            if (session.leaving)
                netSay("left the game");
            return finish(status, NET_EXIT_DONE);
        }
    }
    return true;
}

double sessionWait()
{
    double wait = session.nextFrameAt - now();
    return wait > 0.0 ? wait : 0.0;
}

bool sessionBehind()
{
    return now() >= session.nextFrameAt + session.period;
}
