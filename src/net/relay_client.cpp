// A member of a relay server's room: the room's seats as this side knows them, and the server's messages read
// into the game's events, the same over every transport.
#include "net/relay_client.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "net/net_console.h"
#include "net/net_status.h"
#include "net/packet.h"
#include "relay/relay.h"

static std::string serverName;
static int serverPort;
static std::string pageAddress;  // the link to a room is this and ?room=CODE
static bool sayCommand;
static char joinCode[RELAY_CODE_TEXT];  // empty: this side creates the room
static int seat = -1;
static int roomSeats = 2;  // the seats of the room this side creates
static bool present[RELAY_MAX_SEATS];  // the other seats taken
static bool partner;      // some other seat is taken
static bool listening;
static char roomCode[RELAY_CODE_TEXT];  // the room this side sits in, once the server said so
static uint8_t token[RELAY_TOKEN_SIZE];  // what takes this side's seat back; said to no one
static bool tokenHeld;
static bool away[RELAY_MAX_SEATS];  // the server holds these seats for their players, whose lines are in trouble
static bool returning;      // this side's connection to the server dropped mid-game: calling it again
static double returningSince;
static bool watching;       // this side watches the room; it plays no seat
static RelayInputsHandler inputsHandler;
static bool gameOver;       // the server said every player has left

// How long a player whose connection dropped has to come back (the server holds his seat as long).
static const double RETURN_SECONDS = 30.0;

static double secondsNow()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

bool beginRelayClient(const RelayCall& call)
{
    char shown[RELAY_CODE_TEXT] = "";
    if (call.code && !normaliseRoomCode(call.code, shown)) {
        netSay("%s is not a room code (twelve letters, as the other player's line shows them)", call.code);
        return false;
    }
    endRelayClient();
    seat = -1;
    tokenHeld = returning = gameOver = false;
    serverName = call.serverName;
    serverPort = call.port;
    if (call.pageAddress) {
        pageAddress = call.pageAddress;
    } else {
        char address[300];
        snprintf(address, sizeof address, "http://%s:%d/", call.serverName, call.port);
        pageAddress = address;
    }
    sayCommand = call.sayCommand;
    snprintf(joinCode, sizeof joinCode, "%s", shown);
    roomSeats = call.seats;
    watching = call.watch;
    inputsHandler = call.inputsHandler;
    listening = true;
    return true;
}

size_t relayOpening(uint8_t* out)
{
    return returning ? writeRelayReturn(out, roomCode, token, false)
           : watching ? writeRelayWatch(out, joinCode)
           : joinCode[0] ? writeRelayJoin(out, joinCode)
                         : writeRelayCreate(out, roomSeats);
}

static void noteMembers()
{
    partner = false;
    for (bool taken : present)
        partner = partner || taken;
}

// The room is gone for this side: nobody else can come.
static NetEvent roomGone()
{
    listening = false;
    for (bool& taken : present)
        taken = false;
    partner = false;
    NetEvent event;
    event.kind = NET_DISCONNECTED;
    return event;
}

// "the other player" in a room of two, "player N" in a larger one; with "'s" when owning.
static const char* seatName(int s, bool owning)
{
    static char name[32];
    if (roomSeats == 2 && netStatus.seats <= 2)
        snprintf(name, sizeof name, "the other player%s", owning ? "'s" : "");
    else
        snprintf(name, sizeof name, "player %d%s", s + 1, owning ? "'s" : "");
    return name;
}

NetEvent relayHeard(const uint8_t* data, size_t size, bool reliable)
{
    NetEvent event;
    RelayMessage m;
    if (!readRelayMessage(data, size, m))
        return event;
    switch (m.kind) {
    case RELAY_WATCHING:
        netSay("watching room %s on %s port %d", m.code, serverName.c_str(), serverPort);
        snprintf(roomCode, sizeof roomCode, "%s", m.code);
        snprintf(netStatus.room, sizeof netStatus.room, "%s", m.code);
        snprintf(netStatus.link, sizeof netStatus.link, "%s?room=%s", pageAddress.c_str(), m.code);
        event.kind = NET_CONNECTED;
        return event;
    case RELAY_INPUTS:
        if (watching && inputsHandler)
            inputsHandler(m.seat, m.first, m.inputs, m.inputCount);
        return event;
    case RELAY_TOKEN:
        memcpy(token, m.token, RELAY_TOKEN_SIZE);
        tokenHeld = true;
        return event;
    case RELAY_AWAY:
        if (m.seat != seat && present[m.seat] && !away[m.seat]) {
            away[m.seat] = true;
            netSay("%s connection was lost, waiting up to %.0f s for him to come back", seatName(m.seat, true),
                   RETURN_SECONDS);
        }
        return event;
    case RELAY_ROOM:
        if (returning) {
            returning = false;
            netSay("back in room %s", m.code);
            return event;
        }
        seat = m.seat;
        snprintf(roomCode, sizeof roomCode, "%s", m.code);
        netStatus.seat = m.seat;
        netStatus.seats = m.seats;
        snprintf(netStatus.room, sizeof netStatus.room, "%s", m.code);
        snprintf(netStatus.link, sizeof netStatus.link, "%s?room=%s", pageAddress.c_str(), m.code);
        if (!joinCode[0]) {
            netSay("room %s %s", m.code, netStatus.link);
            if (sayCommand)
                netSay("the other player joins with: kabumi --server %s:%d --room %s", serverName.c_str(),
                       serverPort, m.code);
        } else {
            netSay("in room %s on %s port %d", m.code, serverName.c_str(), serverPort);
        }
        return event;
    case RELAY_JOINED:
        if (m.seat != seat && present[m.seat] && away[m.seat]) {
            away[m.seat] = false;
            netSay("%s is back", seatName(m.seat, false));
        }
        if (m.seat != seat && !present[m.seat]) {
            present[m.seat] = true;
            netStatus.taken[m.seat] = true;
            noteMembers();
            event.kind = NET_CONNECTED;
            event.seat = m.seat;
        }
        return event;
    case RELAY_LEFT:
        if (m.seat != seat && present[m.seat]) {
            present[m.seat] = false;
            away[m.seat] = false;
            netStatus.taken[m.seat] = false;
            noteMembers();
            event.kind = NET_DISCONNECTED;
            event.seat = m.seat;
        }
        return event;
    case RELAY_REFUSED:
        netSay("the server refused: %s", relayReasonText(m.reason));
        return roomGone();
    case RELAY_CLOSED:
        gameOver = m.reason == RELAY_GAME_OVER;
        netSay("the server closed the room: %s", relayReasonText(m.reason));
        return roomGone();
    case RELAY_DATA:
    case RELAY_INPUT_DATA:
    case RELAY_START_DATA:
        // Only the other seats' packets reach the game (a watcher's: the start); the server checked whose they are.
        if (watching ? m.kind != RELAY_START_DATA : m.seat == seat || !present[m.seat])
            return event;
        event.kind = NET_PACKET;
        event.data = m.payload;
        event.size = m.payloadSize;
        event.reliable = reliable;
        event.seat = m.seat;
        return event;
    default:
        return event;
    }
}

// A packet of this side's inputs goes with them where the server can read them, so the room keeps them for
// watchers and for a player who comes back.
static size_t writeGamePacket(uint8_t* out, const uint8_t* data, size_t size)
{
    Packet packet;
    if (readPacket(data, size, packet) && packet.kind == PACKET_START && seat == 0)
        return writeRelayData(out, seat, data, size, RELAY_START_DATA);
    if (readPacket(data, size, packet) && packet.kind == PACKET_INPUT) {
        const InputPacket& p = packet.input;
        size_t length = writeRelayInputs(out, RELAY_INPUT_DATA, seat, p.first, p.inputs, p.count, data, size);
        if (length)
            return length;
    }
    return writeRelayData(out, seat, data, size);
}

size_t relayWrap(uint8_t* out, const uint8_t* data, size_t size)
{
    return partner && !returning ? writeGamePacket(out, data, size) : 0;
}

bool relayCallAgain()
{
    if (!returning) {
        if (!tokenHeld || !partner || watching)
            return false;
        returning = true;
        returningSince = secondsNow();
        netSay("lost the connection to the server; calling it again for up to %.0f s", RETURN_SECONDS);
    }
    if (secondsNow() - returningSince > RETURN_SECONDS) {
        netSay("could not reach the server again within %.0f s", RETURN_SECONDS);
        return false;
    }
    return true;
}

NetEvent relayLineLost(bool everConnected)
{
    if (everConnected)
        netSay("lost the connection to the server at %s port %d", serverName.c_str(), serverPort);
    else
        netSay("no server answered at %s port %d", serverName.c_str(), serverPort);
    return roomGone();
}

size_t relayDropMessage(uint8_t* out, int dropped)
{
    for (int s = 0; s < RELAY_MAX_SEATS && dropped < 0; ++s)
        if (present[s])
            dropped = s;
    if (dropped < 0 || dropped >= RELAY_MAX_SEATS || !present[dropped])
        return 0;
    present[dropped] = false;
    noteMembers();
    return writeRelaySeat(out, RELAY_DROP, dropped);
}

size_t relayLeaveMessage(uint8_t* out)
{
    return writeRelayLeave(out);
}

void endRelayClient()
{
    for (int s = 0; s < RELAY_MAX_SEATS; ++s)
        present[s] = away[s] = false;
    partner = false;
    listening = false;
}

int relaySeat()
{
    return seat;
}

bool relayListening()
{
    return listening;
}

bool relayHasPartner()
{
    return partner;
}

bool relayMemberAway()
{
    for (int s = 0; s < RELAY_MAX_SEATS; ++s)
        if (away[s] && present[s])
            return true;
    return returning;
}

bool relayReturning()
{
    return returning;
}

bool relayGameOver()
{
    return gameOver;
}
