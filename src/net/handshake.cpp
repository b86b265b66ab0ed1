// The network game's handshake: the host waits for a caller, both check versions, data and build, and the
// host measures the round trip and starts the game with its input delay.
#include <cstdio>

#include "net/game_data.h"
#include "net/net_keys.h"
#include "net/net.h"
#include "net/net_console.h"
#include "net/net_status.h"
#include "net/session_state.h"
#include "world/battle.h"

// The handshake's limit, the same on both sides: the host lets a caller go who has not said hello this long
// after calling; the joiner gives up once the host has said nothing for this long.
static const double HANDSHAKE_SECONDS = 5.0;

static const char* refusalText(int reason)
{
    switch (reason) {
    case REFUSE_PROTOCOL: return "the two sides speak different versions of the network protocol";
    case REFUSE_DATA: return "the two sides have different maps, models or game data";
    case REFUSE_BUILD: return "the two sides were built from different versions of the game's rules";
    default: return "that game already has its two players";
    }
}

uint16_t announcedProtocolFault = 0;
uint64_t announcedBuildFault = 0;

// What this side announces and expects: its protocol version and simulation build, unless a test program's
// fault makes it a peer of another, so the tests can watch the handshake refuse it.
static uint16_t announcedProtocol()
{
    return announcedProtocolFault ? announcedProtocolFault : (uint16_t)NET_PROTOCOL_VERSION;
}

static uint64_t announcedBuild()
{
    return announcedBuildFault ? announcedBuildFault : simulationBuildHash();
}

// The next event of the handshake; the window is kept alive meanwhile and may call the waiting off.
static NetEvent handshakePoll(int waitMs)
{
    if (session.options.pump && !session.options.pump())
        session.cancelled = true;
    if (session.cancelled)
        return NetEvent();
    return netPoll(waitMs < 20 ? waitMs : 20);
}

static bool waitForConnection(double limit)
{
    while (now() < limit && !session.cancelled) {
        NetEvent event = handshakePoll(50);
        if (event.kind == NET_CONNECTED)
            return true;
        if (event.kind == NET_DISCONNECTED)
            return false;
    }
    return false;
}

// The caller just connected: true once his hello matches this side's; otherwise false, with the reason he is
// refused (0 when he went away or said nothing in time).
static bool callerSaysHello(int& reason)
{
    double limit = now() + HANDSHAKE_SECONDS;
    reason = 0;
    while (now() < limit && !session.cancelled) {
        NetEvent event = handshakePoll(50);
        if (event.kind == NET_DISCONNECTED) {
            netSay("a caller went away before the game began; waiting again");
            return false;
        }
        if (event.kind != NET_PACKET || event.size < 3 || event.data[0] != PACKET_HELLO)
            continue;
        // The version is read before the rest, whose layout another version may have changed.
        int protocol = event.data[1] | (event.data[2] << 8);
        Packet hello;
        if (protocol != announcedProtocol())
            reason = REFUSE_PROTOCOL;
        else if (!readPacket(event.data, event.size, hello))
            continue;
        else if (hello.hello.dataHash != gameDataHash())
            reason = REFUSE_DATA;
        else if (hello.hello.buildHash != announcedBuild())
            reason = REFUSE_BUILD;
        else
            return true;
        uint8_t out[NET_PACKET_LIMIT];
        sendPacket(out, writeRefuse(out, reason), true);
        return false;
    }
    if (!session.cancelled)
        netSay("a caller said nothing for %.0f s; waiting for the other player", HANDSHAKE_SECONDS);
    return false;
}

// What the creator starts the game with: so many players, the others' online seats played by the computer.
static StartPacket startOf(int players, const NetGame& game)
{
    StartPacket start = {(uint8_t)session.inputDelay, players, session.options.cornerHelp, game.battle, {0, 0, 0, 0},
                         (uint8_t)game.winsToTake, (uint16_t)game.hurrySeconds, (uint8_t)game.arena};
    int online = 0;
    for (int seat = 0; seat < NET_MAX_PLAYERS && game.battle; ++seat) {
        int kind = game.seats[seat];
        if (kind == SEAT_ONLINE && online++ >= players)
            kind = SEAT_COMPUTER + STRENGTH_NORMAL;
        start.seats[seat] = (uint8_t)kind;
    }
    if (session.options.relay) {
        start.stamped = true;
        start.protocol = announcedProtocol();
        start.dataHash = gameDataHash();
        start.buildHash = announcedBuild();
    }
    return start;
}

// Every side plays the game the start packet names.
static void agreeOn(const StartPacket& start)
{
    NetGame game;
    game.players = start.players;
    game.battle = start.battle;
    for (int seat = 0; seat < NET_MAX_PLAYERS; ++seat)
        game.seats[seat] = start.seats[seat];
    game.winsToTake = start.winsToTake;
    game.hurrySeconds = start.hurrySeconds;
    game.arena = start.arena;
    setNetGame(game);
    session.players = start.players;
    // The window names the seat this side plays: in a battle its online seat.
    int seat = netSeatOf(game, session.localPlayer);
    netStatus.seat = seat >= 0 ? seat : session.localPlayer;
    session.agreedCornerHelp = start.cornerHelp;
    session.start = start;
}

// A start this build can play: a battle's seat kinds, wins, hurry-up and arena within what its setup offers,
// with an online seat for each player.
static bool playable(const StartPacket& start)
{
    if (!start.battle)
        return start.players == 2;
    int online = 0;
    for (uint8_t kind : start.seats) {
        if (kind >= SEAT_KIND_COUNT && kind != SEAT_ONLINE)
            return false;
        online += kind == SEAT_ONLINE;
    }
    return online == start.players && start.winsToTake >= WINS_LEAST && start.winsToTake <= WINS_MOST &&
           start.hurrySeconds >= HURRY_LEAST && start.hurrySeconds <= HURRY_MOST && start.arena <= 99;
}

static bool hostHandshake(int& status)
{
    const SessionOptions& options = session.options;
    char addresses[512];
    netLocalAddresses(addresses, sizeof addresses);
    netStatus.phase = NET_PHASE_WAITING;
    netStatus.port = options.port;
    snprintf(netStatus.addresses, sizeof netStatus.addresses, "%s", addresses);
    if (!options.relay)
        netSay("hosting a game on UDP port %d (this machine: %s); waiting for the other player", options.port,
               addresses[0] ? addresses : "no address");
    uint8_t full[NET_PACKET_LIMIT];
    netSetRefusal(full, writeRefuse(full, REFUSE_FULL));
    while (!session.cancelled) {
        NetEvent event = handshakePoll(200);
        if (event.kind == NET_DISCONNECTED && !netListening()) {
            status = NET_EXIT_LOST;
            return false;
        }
        if (event.kind != NET_CONNECTED)
            continue;
        netStatus.partner = true;
        netStatus.phase = NET_PHASE_MEETING;
        int reason = 0;
        if (callerSaysHello(reason))
            break;
        netStatus.partner = false;
        netStatus.phase = NET_PHASE_WAITING;
        if (session.cancelled)
            break;
        // Whoever called is let go, whatever he said: the host goes on waiting for the other player.
        netDrop();
        if (reason)
            netSay("refused a caller: %s; waiting for the other player", refusalText(reason));
    }
    if (session.cancelled)
        return false;
    // A few probes measure the round trip the input delay is chosen by.
    int best = -1;
    for (uint32_t probe = 1; probe <= 3; ++probe) {
        uint8_t out[NET_PACKET_LIMIT];
        double sent = now();
        sendPacket(out, writeFrameMark(out, PACKET_PING, probe), false);
        while (now() - sent < 1.0 && !session.cancelled) {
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
    if (session.cancelled)
        return false;
    session.roundTripMs = best >= 0 ? best : netRoundTrip();
    netStatus.roundTripMs = session.roundTripMs;
    double rttFrames = session.roundTripMs / 1000.0 / session.period;
    // Own moves show at once while the other side's inputs can arrive within the window; later than that,
    // a frame or two of delay keeps the replays short.
    session.inputDelay = rttFrames < 6.0 ? 0 : rttFrames < 12.0 ? 1 : 2;
    uint8_t out[NET_PACKET_LIMIT];
    StartPacket start = startOf(2, options.game);
    // A room's start is the long one: watchers check the creator's versions in it.
    bool longStart = options.cornerHelp || start.stamped;
    sendPacket(out, longStart ? writeStartWith(out, start) : writeStart(out, session.inputDelay), true);
    agreeOn(start);
    netSay("the other player joined; round trip %d ms, input delay %d frame%s", session.roundTripMs,
           session.inputDelay, session.inputDelay == 1 ? "" : "s");
    return true;
}

// The online seats of the creator's battle: one for each player, his own first.
static int onlineSeats(const NetGame& game)
{
    int count = 0;
    for (int seat = 0; seat < NET_MAX_PLAYERS && game.battle; ++seat)
        count += game.seats[seat] == SEAT_ONLINE;
    return count;
}

// A member's hello: 0 when it matches this side's, else the reason he is refused; -1 for no hello of ours.
static int helloRefusal(const NetEvent& event)
{
    if (event.size < 3 || event.data[0] != PACKET_HELLO)
        return -1;
    // The version is read before the rest, whose layout another version may have changed.
    int protocol = event.data[1] | (event.data[2] << 8);
    Packet hello;
    if (protocol != announcedProtocol())
        return REFUSE_PROTOCOL;
    if (!readPacket(event.data, event.size, hello))
        return -1;
    if (hello.hello.dataHash != gameDataHash())
        return REFUSE_DATA;
    if (hello.hello.buildHash != announcedBuild())
        return REFUSE_BUILD;
    return 0;
}

// How long the creator goes between two words to those who wait with him, so none of them gives up.
static const double KEEP_WAITING_SECONDS = 1.0;

// The creator of a battle's room: members take the online seats in the order they join, each checked as a
// caller of a game of two is; the game starts once every seat is taken, or at the creator's word with those
// there (the seats up to the last one taken, none empty between).
static bool roomHandshake(int& status, int seats)
{
    enum { EMPTY, CALLED, READY };
    int state[NET_MAX_PLAYERS] = {};
    netStatus.seats = seats;
    double calledAt[NET_MAX_PLAYERS] = {};
    netStatus.phase = NET_PHASE_WAITING;
    double spokeAt = now();
    int ready = 0;
    while (!session.cancelled) {
        NetEvent event = handshakePoll(50);
        int seat = event.seat;
        bool member = seat >= 1 && seat < seats;
        if (event.kind == NET_DISCONNECTED) {
            if (!netListening()) {
                status = NET_EXIT_LOST;
                return false;
            }
            if (member && state[seat] == READY)
                netSay("player %d went away before the game began; waiting again", seat + 1);
            if (member)
                state[seat] = EMPTY;
        } else if (event.kind == NET_CONNECTED && member) {
            state[seat] = CALLED;
            calledAt[seat] = now();
        } else if (event.kind == NET_PACKET && member && state[seat] == CALLED) {
            int reason = helloRefusal(event);
            if (reason == 0) {
                state[seat] = READY;
            } else if (reason > 0) {
                uint8_t out[NET_PACKET_LIMIT];
                sendPacket(out, writeRefuseSeat(out, reason, seat), true);
                netDropSeat(seat);
                state[seat] = EMPTY;
                netSay("refused a caller: %s; waiting for the other players", refusalText(reason));
            }
        }
        for (int s = 1; s < seats; ++s) {
            if (state[s] == CALLED && now() - calledAt[s] > HANDSHAKE_SECONDS) {
                netDropSeat(s);
                state[s] = EMPTY;
                netSay("a caller said nothing for %.0f s; waiting for the other players", HANDSHAKE_SECONDS);
            }
        }
        int there = 0, last = 0;
        for (int s = 1; s < seats; ++s) {
            there += state[s] == READY;
            if (state[s] == READY)
                last = s;
        }
        if (there != ready) {
            ready = there;
            netSay("%d of %d players are here", ready + 1, seats);
        }
        netStatus.partner = ready > 0;
        for (int s = 1; s < seats; ++s)
            netStatus.taken[s] = state[s] == READY;
        netStatus.mayStart = ready > 0 && last == ready && ready < seats - 1;
        bool wanted = session.startWanted || (session.options.startWith && ready + 1 >= session.options.startWith);
        if (ready == seats - 1 || (wanted && ready > 0 && last == ready))
            break;
        if (now() - spokeAt > KEEP_WAITING_SECONDS) {
            uint8_t out[NET_PACKET_LIMIT];
            sendPacket(out, writeFrameMark(out, PACKET_PING, 0), false);
            spokeAt = now();
        }
    }
    if (session.cancelled)
        return false;
    netStatus.phase = NET_PHASE_MEETING;
    netStatus.mayStart = false;
    int players = ready + 1;
    // A few probes to every player: the slowest round trip chooses the input delay.
    int best[NET_MAX_PLAYERS] = {-1, -1, -1, -1};
    for (uint32_t probe = 1; probe <= 3 && !session.cancelled; ++probe) {
        uint8_t out[NET_PACKET_LIMIT];
        double sent = now();
        sendPacket(out, writeFrameMark(out, PACKET_PING, probe), false);
        int answered = 0;
        while (answered < players - 1 && now() - sent < 1.0 && !session.cancelled) {
            NetEvent event = handshakePoll(5);
            Packet answer;
            if (event.kind == NET_PACKET && event.seat >= 1 && event.seat < players &&
                readPacket(event.data, event.size, answer) && answer.kind == PACKET_PONG && answer.frame == probe) {
                int ms = (int)((now() - sent) * 1000.0 + 0.5);
                if (best[event.seat] < 0 || ms < best[event.seat])
                    best[event.seat] = ms;
                ++answered;
            }
        }
    }
    if (session.cancelled)
        return false;
    int slowest = 0;
    for (int s = 1; s < players; ++s)
        slowest = best[s] > slowest ? best[s] : best[s] < 0 ? netRoundTrip() * 2 : slowest;
    session.roundTripMs = slowest;
    netStatus.roundTripMs = slowest;
    double rttFrames = session.roundTripMs / 1000.0 / session.period;
    session.inputDelay = rttFrames < 6.0 ? 0 : rttFrames < 12.0 ? 1 : 2;
    StartPacket start = startOf(players, session.options.game);
    uint8_t out[NET_PACKET_LIMIT];
    sendPacket(out, writeStartWith(out, start), true);
    agreeOn(start);
    netSay("%d players are in the game; slowest round trip %d ms, input delay %d frame%s", players,
           session.roundTripMs, session.inputDelay, session.inputDelay == 1 ? "" : "s");
    return true;
}

static bool joinHandshake(int& status)
{
    const SessionOptions& options = session.options;
    if (!waitForConnection(now() + HANDSHAKE_SECONDS)) {
        if (session.cancelled)
            return false;
        netSay("no game answered at %s port %d", options.address, options.port);
        status = NET_EXIT_LOST;
        return false;
    }
    netStatus.partner = true;
    netStatus.phase = NET_PHASE_MEETING;
    HelloPacket hello = {announcedProtocol(), gameDataHash(), announcedBuild()};
    uint8_t out[NET_PACKET_LIMIT];
    sendPacket(out, writeHello(out, hello), true);
    double lastHeard = now();
    while (now() - lastHeard < HANDSHAKE_SECONDS && !session.cancelled) {
        NetEvent event = handshakePoll(20);
        // Another member who goes away is the creator's business; the creator's going, or the room's, is ours.
        if (event.kind == NET_DISCONNECTED && (event.seat <= 0 || !netListening()))
            break;
        Packet packet;
        // Before the game only the creator speaks to a joiner: the others' hellos are his to answer.
        if (event.kind != NET_PACKET || event.seat > 0 || !readPacket(event.data, event.size, packet))
            continue;
        lastHeard = now();
        if (packet.kind == PACKET_REFUSE && packet.refusedSeat >= 0 && packet.refusedSeat != netSeat())
            continue;
        if (packet.kind == PACKET_PING) {
            sendPacket(out, writeFrameMark(out, PACKET_PONG, packet.frame), false);
        } else if (packet.kind == PACKET_REFUSE) {
            netSay("refused: %s", refusalText(packet.reason));
            netClose(200);
            status = NET_EXIT_REFUSED;
            return false;
        } else if (packet.kind == PACKET_START) {
            int seat = options.relay ? netSeat() : 1;
            if (!playable(packet.start) || seat < 1 || seat >= packet.start.players) {
                netSay("refused: the game began without this player");
                netClose(200);
                status = NET_EXIT_REFUSED;
                return false;
            }
            session.localPlayer = seat;
            agreeOn(packet.start);
            session.inputDelay = packet.inputDelay;
            session.roundTripMs = netRoundTrip();
            // Through a room the layer's round trip is the server's alone: the game measures its own later.
            netStatus.roundTripMs = options.relay ? -1 : session.roundTripMs;
            netSay("joined the game at %s port %d; input delay %d frame%s", options.address, options.port,
                   session.inputDelay, session.inputDelay == 1 ? "" : "s");
            return true;
        }
    }
    if (session.cancelled)
        return false;
    netSay("the game at %s port %d did not begin", options.address, options.port);
    netClose(0);
    status = NET_EXIT_LOST;
    return false;
}

bool connectSession(const SessionOptions& chosen, int& status)
{
    session.options = chosen;
    const SessionOptions& options = session.options;
    session.period = 1.0 / 60.0 / (options.speed > 0.0 ? options.speed : 1.0);
    netStatus.relay = options.relay;
    netStatus.seat = options.host ? 0 : 1;
    if (options.address)
        snprintf(netStatus.where, sizeof netStatus.where, "%s:%d", options.address, options.port);
    int seats = onlineSeats(options.game);
    session.localPlayer = options.host ? 0 : 1;
    session.players = 2;
    setNetGame(NetGame());
    bool called = options.relay ? (options.host ? netCreateRoom(options.address, options.port, seats > 2 ? seats : 2)
                                                : netJoinRoom(options.address, options.port, options.room))
                                : options.host ? netHost(options.port) : netJoin(options.address, options.port);
    if (!called) {
        status = options.host && !options.relay ? NET_EXIT_USAGE : NET_EXIT_LOST;
        return false;
    }
    bool joined = !options.host         ? joinHandshake(status)
                  : options.relay && seats > 2 ? roomHandshake(status, seats)
                                               : hostHandshake(status);
    if (joined)
        netStatus.phase = NET_PHASE_PLAYING;
    if (session.cancelled) {
        netSay("stopped waiting for the other player");
        netClose(200);
        status = NET_EXIT_DONE;
        return false;
    }
    return joined;
}

int rejoinGame(const SessionOptions& chosen, const StartPacket& start, int player)
{
    session.options = chosen;
    session.period = 1.0 / 60.0 / (chosen.speed > 0.0 ? chosen.speed : 1.0);
    netStatus.relay = true;
    if (!playable(start) || player < 0 || player >= start.players)
        return 0;
    session.localPlayer = player;
    agreeOn(start);
    session.inputDelay = start.inputDelay;
    return session.players;
}

const StartPacket& agreedStart()
{
    return session.start;
}

int localPlayer()
{
    return session.localPlayer;
}

const NetGame& agreedGame()
{
    return netGame();
}

// The creator's versions as his start names them: 0 when a watcher's match, else the reason he is refused.
static int startRefusal(const StartPacket& start)
{
    if (!start.stamped || start.protocol != announcedProtocol())
        return REFUSE_PROTOCOL;
    if (start.dataHash != gameDataHash())
        return REFUSE_DATA;
    if (start.buildHash != announcedBuild())
        return REFUSE_BUILD;
    return 0;
}

int watchGame(const StartPacket* start)
{
    int reason = start ? startRefusal(*start) : REFUSE_PROTOCOL;
    if (reason == 0 && !playable(*start))
        reason = REFUSE_PROTOCOL;
    if (reason) {
        netSay("refused: %s", refusalText(reason));
        return 0;
    }
    agreeOn(*start);
    return session.players;
}

bool agreedCornerHelp()
{
    return session.agreedCornerHelp;
}

void startWithPlayersThere()
{
    session.startWanted = true;
}
