// The rooms: creating and joining by code, relaying each member's packets to the others of his room stamped
// with his seat, and the limits on what one address or member may make the server do.
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "server/server.h"

ServerOptions serverOptions;  // set from the command line before anything starts
std::vector<Member*> members;
std::vector<Room*> rooms;
std::vector<AddressRecord*> addresses;
static bool drainingNow;

static AddressRecord* addressNamed(const char* text)
{
    for (AddressRecord* a : addresses)
        if (a->text == text)
            return a;
    AddressRecord* a = new AddressRecord();
    a->text = text;
    a->joinTokens = serverOptions.joinBurst;
    a->tokensAt = serverNow();
    addresses.push_back(a);
    return a;
}

// A bucket that fills at rate a second up to burst; true when it held a token to take.
static bool takeToken(double& tokens, double& at, double rate, double burst)
{
    double now = serverNow();
    tokens = std::min(burst, tokens + (now - at) * rate);
    at = now;
    if (tokens < 1.0)
        return false;
    tokens -= 1.0;
    return true;
}

Member* memberArrived(Transport transport, void* handle, const char* address, int port)
{
    AddressRecord* from = addressNamed(address);
    if (from->members >= serverOptions.membersPerAddress) {
        serverSay("%s %s:%d turned away: %d connections from that address already", transport == TRANSPORT_UDP ?
                  "udp" : "web", address, port, from->members);
        return nullptr;
    }
    Member* member = new Member();
    member->transport = transport;
    member->handle = handle;
    char name[96];
    snprintf(name, sizeof name, "%s %s:%d", transport == TRANSPORT_UDP ? "udp" : "web", address, port);
    member->name = name;
    member->address = from;
    member->address->members++;
    member->outsideSince = serverNow();
    member->packetTokens = serverOptions.packetBurst;
    member->tokensAt = serverNow();
    members.push_back(member);
    serverSay("%s connected", member->name.c_str());
    return member;
}

static void send(Member* member, const uint8_t* data, size_t size, bool reliable)
{
    if (member && !member->closing)
        sendToMember(member, data, size, reliable);
}

static void refuse(Member* member, int reason, const char* what)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    send(member, out, writeRelayReason(out, RELAY_REFUSED, reason), true);
    serverSay("%s: %s refused: %s", member->name.c_str(), what, relayReasonText(reason));
}

// Codes and tokens are the only secrets of a room: from the kernel's generator, never the game's.
static bool randomBits(void* bits, size_t size)
{
    return getrandom(bits, size, 0) == (ssize_t)size;
}

static bool randomCode(char* code)
{
    uint64_t bits = 0;
    if (!randomBits(&bits, sizeof bits))
        return false;
    roomCodeFromBits(bits, code);
    // The prefix names the server; what is left stays random (at least 40 bits).
    const std::string& prefix = serverOptions.codePrefix;
    for (size_t i = 0; i < prefix.size(); ++i)
        code[i + i / 4] = prefix[i];
    return true;
}

static Room* roomWithCode(const char* code)
{
    for (Room* room : rooms)
        if (strcmp(room->code, code) == 0)
            return room;
    return nullptr;
}

static void seatMember(Room* room, Member* member, int seat, bool returning = false)
{
    room->seat[seat] = member;
    member->room = room;
    member->seat = seat;
    member->lastHeard = serverNow();
    uint8_t out[RELAY_MESSAGE_LIMIT];
    send(member, out, writeRelayRoom(out, seat, room->seats, room->code), true);
    // Only he hears it: whoever holds it may take this seat back.
    if (!returning && !randomBits(room->token[seat], RELAY_TOKEN_SIZE))
        memset(room->token[seat], 0, RELAY_TOKEN_SIZE);
    send(member, out, writeRelayToken(out, room->token[seat]), true);
    for (int s = 0; s < room->seats; ++s) {
        Member* other = room->seat[s];
        if (!other || other == member)
            continue;
        // Each hears of the other, so a late joiner knows who is there.
        send(other, out, writeRelaySeat(out, RELAY_JOINED, seat), true);
        send(member, out, writeRelaySeat(out, RELAY_JOINED, s), true);
    }
    // And of who is away: a player coming back may find the other's line in trouble too.
    for (int s = 0; s < room->seats; ++s)
        if (s != seat && room->awaySince[s])
            send(member, out, writeRelaySeat(out, RELAY_AWAY, s), true);
}

static void createRoom(Member* member, int seats)
{
    AddressRecord* from = member->address;
    if (drainingNow)
        return refuse(member, RELAY_SHUTDOWN, "a new room");
    if (from->rooms >= serverOptions.roomsPerAddress)
        return refuse(member, RELAY_TOO_MANY_ROOMS, "a new room");
    if ((int)rooms.size() >= serverOptions.maxRooms)
        return refuse(member, RELAY_SERVER_FULL, "a new room");
    Room* room = new Room();
    do {
        if (!randomCode(room->code)) {
            serverSay("cannot read random bits for a room code: %s", strerror(errno));
            delete room;
            return refuse(member, RELAY_SERVER_FULL, "a new room");
        }
    } while (roomWithCode(room->code));
    room->seats = seats;
    room->owner = from;
    room->lastRelayed = serverNow();
    from->rooms++;
    rooms.push_back(room);
    serverSay("room %s created by %s, %d seats (%zu rooms)", room->code, member->name.c_str(), seats,
              rooms.size());
    seatMember(room, member, 0);
}

static void joinRoom(Member* member, const char* code)
{
    Room* room = roomWithCode(code);
    if (!room || room->over)
        return refuse(member, RELAY_NO_ROOM, "joining a room");
    for (int s = 0; s < room->seats; ++s) {
        if (!room->seat[s] && !room->awaySince[s]) {
            serverSay("%s took seat %d of room %s", member->name.c_str(), s, room->code);
            seatMember(room, member, s);
            return;
        }
    }
    refuse(member, RELAY_ROOM_FULL, "joining a room");
}

static void drop(Member* member, const char* why)
{
    member->dropped++;
    if (!member->droppedSaid) {
        member->droppedSaid = true;
        serverSay("%s: dropped a packet (%s); further drops are counted", member->name.c_str(), why);
    }
}

static void leaveRoom(Member* member);

// The creator lets another seat's member go: he is told and sent away, and his seat is free at once.
static void dropSeat(Member* member, int seat)
{
    Room* room = member->room;
    if (!room || member->seat != 0 || seat == 0 || seat >= room->seats)
        return drop(member, "only a room's creator lets another seat go");
    Member* other = room->seat[seat];
    if (!other)
        return;
    serverSay("%s: let go by the creator of room %s", other->name.c_str(), room->code);
    uint8_t out[RELAY_MESSAGE_LIMIT];
    send(other, out, writeRelayReason(out, RELAY_CLOSED, RELAY_DROPPED), true);
    leaveRoom(other);
    other->closing = true;
    disconnectMember(other);
}

static void detachWatcher(Member* watcher)
{
    Room* room = watcher->watching;
    if (!room)
        return;
    room->watchers.erase(std::find(room->watchers.begin(), room->watchers.end(), watcher));
    watcher->watching = nullptr;
}

// Sends a watcher away with a reason; his connection closes.
static void dismissWatcher(Member* watcher, int reason)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    send(watcher, out, writeRelayReason(out, RELAY_CLOSED, reason), true);
    detachWatcher(watcher);
    watcher->closing = true;
    disconnectMember(watcher);
}

static void keepInput(InputLog& log, uint16_t input)
{
    if (log.runs.empty() || log.runs.back().input != input)
        log.runs.push_back(InputRun{log.frames, input});
    log.frames++;
}

// The new inputs of a packet about to be relayed; false when it would leave a gap (an earlier packet was
// lost): it is not relayed, so no member ever holds an input the room has not kept.
static bool keepInputs(Room* room, int seat, const RelayMessage& m)
{
    if (room->logFull)
        return true;
    InputLog& log = room->log[seat];
    if (m.first > log.frames)
        return false;
    for (int i = (int)(log.frames - m.first); i < m.inputCount; ++i)
        keepInput(log, relayInput(m, i));
    if (log.runs.size() > INPUT_RUNS_LIMIT) {
        room->logFull = true;
        serverSay("room %s: its inputs outgrew what a room keeps (%zu changes); no more watching or catching up",
                  room->code, INPUT_RUNS_LIMIT);
        for (InputLog& l : room->log)
            std::vector<InputRun>().swap(l.runs);
        std::vector<Member*> watchers = room->watchers;
        for (Member* w : watchers)
            dismissWatcher(w, RELAY_TOO_LONG);
    }
    return true;
}

static void relay(Member* member, const uint8_t* data, size_t size, bool reliable)
{
    Room* room = member->room;
    room->lastRelayed = serverNow();
    room->relayed++;
    // The seat byte was checked to be the sender's own, so the message goes on as it came.
    for (int s = 0; s < room->seats; ++s) {
        Member* other = room->seat[s];
        if (other && other != member)
            send(other, data, size, reliable);
    }
}

static void tellSeat(Room* room, RelayKind kind, int seat)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    size_t size = writeRelaySeat(out, kind, seat);
    for (int s = 0; s < room->seats; ++s)
        if (room->seat[s] && s != seat)
            send(room->seat[s], out, size, true);
}

static void backFromAway(Member* member)
{
    Room* room = member->room;
    member->quiet = false;
    room->awaySince[member->seat] = 0.0;
    serverSay("%s: heard again in seat %d of room %s", member->name.c_str(), member->seat, room->code);
    tellSeat(room, RELAY_JOINED, member->seat);
}

static void watchRoom(Member* member, const char* code)
{
    Room* room = roomWithCode(code);
    if (!room || room->over)
        return refuse(member, RELAY_NO_ROOM, "watching a room");
    if (room->logFull)
        return refuse(member, RELAY_TOO_LONG, "watching a room");
    if ((int)room->watchers.size() >= WATCHERS_PER_ROOM)
        return refuse(member, RELAY_TOO_MANY_WATCHERS, "watching a room");
    room->watchers.push_back(member);
    member->watching = room;
    memset(member->sent, 0, sizeof member->sent);
    member->startSent = false;
    serverSay("%s watches room %s (%zu watching)", member->name.c_str(), room->code, room->watchers.size());
    uint8_t out[RELAY_MESSAGE_LIMIT];
    send(member, out, writeRelayWatching(out, room->seats, room->code), true);
}

static bool sameToken(const uint8_t* a, const uint8_t* b)
{
    // Every byte compared, so the time taken tells nothing of how much was right.
    uint8_t difference = 0;
    for (size_t i = 0; i < RELAY_TOKEN_SIZE; ++i)
        difference |= (uint8_t)(a[i] ^ b[i]);
    return difference == 0;
}

// A player back with his token takes his seat again, from whatever connection held it before.
static void returnToRoom(Member* member, const RelayMessage& m)
{
    Room* room = roomWithCode(m.code);
    int seat = -1;
    for (int s = 0; room && !room->over && s < room->seats; ++s)
        if ((room->seat[s] || room->awaySince[s]) && sameToken(room->token[s], m.token))
            seat = s;
    if (seat < 0)
        return refuse(member, RELAY_NOT_HELD, "coming back to a room");
    if (m.catchUp && room->logFull)
        return refuse(member, RELAY_TOO_LONG, "coming back to a room");
    Member* old = room->seat[seat];
    if (old) {
        // His old connection has not timed out yet: it is let go without a word to the others.
        old->room = nullptr;
        old->seat = -1;
        old->outsideSince = serverNow();
        old->closing = true;
        disconnectMember(old);
    }
    room->awaySince[seat] = 0.0;
    serverSay("%s came back to seat %d of room %s%s", member->name.c_str(), seat, room->code,
              m.catchUp ? ", catching up from frame 0" : "");
    member->playing = true;
    seatMember(room, member, seat, true);
    if (m.catchUp) {
        room->watchers.push_back(member);
        member->watching = room;
        memset(member->sent, 0, sizeof member->sent);
    }
}

void memberMessage(Member* member, const uint8_t* data, size_t size, bool reliable)
{
    if (member->closing)
        return;
    member->lastHeard = serverNow();
    if (member->quiet && member->room)
        backFromAway(member);
    if (!takeToken(member->packetTokens, member->tokensAt, serverOptions.packetsPerSecond,
                   serverOptions.packetBurst))
        return drop(member, "more packets a second than a game sends");
    if (size > RELAY_MESSAGE_LIMIT)
        return drop(member, "longer than any packet of the game");
    RelayMessage message;
    if (!readRelayMessage(data, size, message))
        return drop(member, "not a relay message");
    switch (message.kind) {
    case RELAY_DATA:
    case RELAY_INPUT_DATA:
    case RELAY_START_DATA:
        if (!member->room)
            return drop(member, "data from outside a room");
        if (message.seat != member->seat)
            return drop(member, "data in another seat's name");
        if (message.kind == RELAY_START_DATA) {
            // Only the creator starts the game, once; watchers are told how before any input.
            if (member->seat != 0 || !member->room->start.empty())
                return drop(member, "a second start, or one not from the room's creator");
            member->room->start.assign(data, data + size);
        }
        if (message.kind == RELAY_INPUT_DATA) {
            member->playing = true;
            if (!keepInputs(member->room, member->seat, message))
                return drop(member, "inputs after a gap");
        }
        if (message.kind != RELAY_DATA) {
            // The others get the game's packet as any other: what the server keeps is its business alone.
            uint8_t plain[RELAY_MESSAGE_LIMIT];
            return relay(member, plain, writeRelayData(plain, member->seat, message.payload, message.payloadSize),
                         reliable);
        }
        return relay(member, data, size, reliable);
    case RELAY_DROP:
        return dropSeat(member, message.seat);
    case RELAY_LEAVE:
        member->leaving = true;
        return;
    case RELAY_CREATE:
    case RELAY_JOIN:
    case RELAY_WATCH:
    case RELAY_RETURN: {
        const char* what = message.kind == RELAY_CREATE ? "a new room"
                           : message.kind == RELAY_JOIN ? "joining a room"
                           : message.kind == RELAY_WATCH ? "watching a room"
                                                         : "coming back to a room";
        if (member->room || member->watching)
            return refuse(member, RELAY_ALREADY_IN_ROOM, what);
        AddressRecord* from = member->address;
        // Every attempt counts, so codes cannot be guessed at speed.
        if (!takeToken(from->joinTokens, from->tokensAt, serverOptions.joinsPerSecond, serverOptions.joinBurst))
            return refuse(member, RELAY_TOO_MANY_JOINS, what);
        if (message.kind == RELAY_CREATE)
            createRoom(member, message.seats);
        else if (message.kind == RELAY_JOIN)
            joinRoom(member, message.code);
        else if (message.kind == RELAY_WATCH)
            watchRoom(member, message.code);
        else
            returnToRoom(member, message);
        return;
    }
    default:
        return drop(member, "a message only the server sends");
    }
}

static void freeRoom(Room* room, const char* why)
{
    std::vector<Member*> watchers = room->watchers;
    for (Member* w : watchers)
        dismissWatcher(w, RELAY_GAME_OVER);
    room->owner->rooms--;
    rooms.erase(std::find(rooms.begin(), rooms.end(), room));
    serverSay("room %s closed: %s, %lld packets relayed (%zu rooms)", room->code, why, room->relayed, rooms.size());
    delete room;
}

// Caught up: every seat's kept inputs have gone to him.
static bool caughtUp(const Room* room, const Member* watcher)
{
    for (int s = 0; s < room->seats; ++s)
        if (watcher->sent[s] < room->log[s].frames)
            return false;
    return true;
}

// No player is left and no seat is held: the room goes, or stays over while its watchers catch up.
static void endIfEmpty(Room* room)
{
    for (int s = 0; s < room->seats; ++s)
        if (room->seat[s] || room->awaySince[s])
            return;
    bool watched = false;
    for (Member* w : room->watchers)
        watched = watched || !caughtUp(room, w);
    if (!watched) {
        freeRoom(room, "its last member left");
    } else if (!room->over) {
        room->over = true;
        serverSay("room %s: every player has left; its watchers catch up", room->code);
    }
}

static void leaveRoom(Member* member)
{
    Room* room = member->room;
    if (!room)
        return;
    room->seat[member->seat] = nullptr;
    room->awaySince[member->seat] = 0.0;
    tellSeat(room, RELAY_LEFT, member->seat);
    member->room = nullptr;
    member->seat = -1;
    member->outsideSince = serverNow();
    endIfEmpty(room);
}

// His connection is gone mid-game without a goodbye: his seat waits for him to come back with his token.
static void holdSeat(Member* member)
{
    Room* room = member->room;
    int seat = member->seat;
    room->seat[seat] = nullptr;
    member->room = nullptr;
    member->seat = -1;
    if (!member->quiet) {
        room->awaySince[seat] = serverNow();
        tellSeat(room, RELAY_AWAY, seat);
    }
    serverSay("room %s: seat %d held for %.0f s for its player to come back", room->code, seat,
              serverOptions.returnSeconds);
}

void memberGone(Member* member)
{
    detachWatcher(member);
    if (member->room && member->playing && !member->leaving && !member->closing)
        holdSeat(member);
    else
        leaveRoom(member);
    if (member->dropped)
        serverSay("%s left; %lld of his packets were dropped", member->name.c_str(), member->dropped);
    else
        serverSay("%s left", member->name.c_str());
    member->address->members--;
    members.erase(std::find(members.begin(), members.end(), member));
    delete member;
}

// The room is told why, and its members are sent away; the room goes when the last of them has gone.
static void closeRoom(Room* room, int reason)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    size_t size = writeRelayReason(out, RELAY_CLOSED, reason);
    std::vector<Member*> watchers = room->watchers;
    for (Member* w : watchers)
        dismissWatcher(w, reason);
    // The seats held for players who may come back are given up: the room goes with its last member.
    for (int s = 0; s < room->seats; ++s)
        room->awaySince[s] = 0.0;
    for (int s = 0; s < room->seats; ++s) {
        Member* member = room->seat[s];
        if (!member || member->closing)
            continue;
        send(member, out, size, true);
        member->closing = true;
        disconnectMember(member);
    }
    // A room of held seats alone has no member whose leaving would end it.
    endIfEmpty(room);
}

// Each tick a watcher gets a few messages of inputs a seat, while his transport keeps up: a catch-up goes at
// full speed without crowding out the rooms' packets, and then he follows.
static const int INPUT_MESSAGES_PER_TICK = 4;
static const size_t WATCHER_BACKLOG = 32;

static void feedWatcher(Room* room, Member* w)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    uint16_t inputs[RELAY_INPUTS_LIMIT];
    // A player catching up knows how his game started; a watcher learns it first.
    if (!w->startSent && w->room != room) {
        if (room->start.empty())
            return;
        send(w, room->start.data(), room->start.size(), true);
        w->startSent = true;
    }
    for (int s = 0; s < room->seats; ++s) {
        const InputLog& log = room->log[s];
        for (int m = 0; m < INPUT_MESSAGES_PER_TICK && w->sent[s] < log.frames; ++m) {
            if (memberBacklog(w) > WATCHER_BACKLOG)
                return;
            uint32_t first = w->sent[s];
            int count = (int)std::min<uint32_t>(RELAY_INPUTS_LIMIT, log.frames - first);
            // The run holding the first frame, then along the runs.
            auto run = std::upper_bound(log.runs.begin(), log.runs.end(), first,
                                        [](uint32_t frame, const InputRun& r) { return frame < r.first; }) - 1;
            for (int i = 0; i < count; ++i) {
                while (run + 1 != log.runs.end() && (run + 1)->first <= first + i)
                    ++run;
                inputs[i] = run->input;
            }
            send(w, out, writeRelayInputs(out, RELAY_INPUTS, s, first, inputs, count, nullptr, 0), true);
            w->sent[s] += count;
        }
    }
}

// Players silent too long are reported away; a seat held past the time to come back is given up.
static void watchSeats(Room* room, double now)
{
    for (int s = 0; s < room->seats; ++s) {
        Member* m = room->seat[s];
        if (m && m->playing && !m->quiet && !m->closing && now - m->lastHeard > AWAY_SECONDS) {
            m->quiet = true;
            room->awaySince[s] = now;
            serverSay("%s: silent for %.1f s in seat %d of room %s; his seat is held", m->name.c_str(),
                      now - m->lastHeard, s, room->code);
            tellSeat(room, RELAY_AWAY, s);
        }
        if (room->awaySince[s] && now - room->awaySince[s] > serverOptions.returnSeconds) {
            serverSay("room %s: the player of seat %d did not come back within %.0f s", room->code, s,
                      serverOptions.returnSeconds);
            room->awaySince[s] = 0.0;
            if (m) {
                m->closing = true;
                disconnectMember(m);
                leaveRoom(m);
                return;  // the room may be gone
            }
            tellSeat(room, RELAY_LEFT, s);
            endIfEmpty(room);
            return;
        }
    }
}

// The seats, the rooms that ended or went idle and the connections in no room are looked over this often: their
// limits are seconds long, and a thousand rooms looked over each tick is work the relaying need not carry.
const double LOOK_OVER_SECONDS = 0.1;
static double lookedOverAt = -1e9;

void roomsTick()
{
    double now = serverNow();
    bool lookOver = now - lookedOverAt >= LOOK_OVER_SECONDS;
    if (lookOver) {
        lookedOverAt = now;
        std::vector<Room*> all = rooms;
        for (Room* room : all)
            watchSeats(room, now);
    }
    for (Room* room : rooms) {
        if (room->watchers.empty())
            continue;
        std::vector<Member*> watchers = room->watchers;
        for (Member* w : watchers) {
            feedWatcher(room, w);
            // A player who caught up follows the room's packets as the others do.
            if (w->room == room && caughtUp(room, w))
                detachWatcher(w);
        }
    }
    if (!lookOver)
        return;
    std::vector<Room*> over;
    for (Room* room : rooms)
        if (room->over)
            over.push_back(room);
    for (Room* room : over)
        endIfEmpty(room);
    std::vector<Room*> idle;
    for (Room* room : rooms)
        if (now - room->lastRelayed > serverOptions.idleSeconds)
            idle.push_back(room);
    for (Room* room : idle) {
        bool told = false;
        for (int s = 0; s < room->seats; ++s)
            told = told || (room->seat[s] && room->seat[s]->closing);
        if (!told) {
            serverSay("room %s is idle: nothing relayed for %.0f s", room->code, now - room->lastRelayed);
            closeRoom(room, RELAY_IDLE);
        }
    }
    for (Member* member : members) {
        if (!member->room && !member->watching && !member->closing &&
            now - member->outsideSince > serverOptions.outsideSeconds) {
            serverSay("%s: in no room for %.0f s; sent away", member->name.c_str(), now - member->outsideSince);
            member->closing = true;
            disconnectMember(member);
        }
    }
    // Addresses that hold nothing and whose joins have refilled are forgotten.
    for (size_t i = 0; i < addresses.size();) {
        AddressRecord* a = addresses[i];
        double tokens = a->joinTokens + (now - a->tokensAt) * serverOptions.joinsPerSecond;
        if (a->rooms == 0 && a->members == 0 && tokens >= serverOptions.joinBurst) {
            addresses[i] = addresses.back();
            addresses.pop_back();
            delete a;
        } else {
            ++i;
        }
    }
}

void forgetAddresses()
{
    for (AddressRecord* a : addresses)
        delete a;
    addresses.clear();
}

void startDraining()
{
    if (drainingNow)
        return;
    drainingNow = true;
    serverSay("draining: no new rooms; %zu running may go on for up to %.0f s", rooms.size(),
              serverOptions.drainSeconds);
}

bool draining()
{
    return drainingNow;
}

void closeAllRooms(int reason)
{
    std::vector<Room*> all = rooms;
    for (Room* room : all)
        closeRoom(room, reason);
}
