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

static bool randomCode(char* code)
{
    uint64_t bits = 0;
    // Codes are the only secret of a room: from the kernel's generator, never the game's.
    if (getrandom(&bits, sizeof bits, 0) != (ssize_t)sizeof bits)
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

static void seatMember(Room* room, Member* member, int seat)
{
    room->seat[seat] = member;
    member->room = room;
    member->seat = seat;
    uint8_t out[RELAY_MESSAGE_LIMIT];
    send(member, out, writeRelayRoom(out, seat, room->seats, room->code), true);
    for (int s = 0; s < room->seats; ++s) {
        Member* other = room->seat[s];
        if (!other || other == member)
            continue;
        // Each hears of the other, so a late joiner knows who is there.
        send(other, out, writeRelaySeat(out, RELAY_JOINED, seat), true);
        send(member, out, writeRelaySeat(out, RELAY_JOINED, s), true);
    }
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
    if (!room)
        return refuse(member, RELAY_NO_ROOM, "joining a room");
    for (int s = 0; s < room->seats; ++s) {
        if (!room->seat[s]) {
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

void memberMessage(Member* member, const uint8_t* data, size_t size, bool reliable)
{
    if (member->closing)
        return;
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
        if (!member->room)
            return drop(member, "data from outside a room");
        if (message.seat != member->seat)
            return drop(member, "data in another seat's name");
        return relay(member, data, size, reliable);
    case RELAY_DROP:
        return dropSeat(member, message.seat);
    case RELAY_CREATE:
    case RELAY_JOIN: {
        const char* what = message.kind == RELAY_CREATE ? "a new room" : "joining a room";
        if (member->room)
            return refuse(member, RELAY_ALREADY_IN_ROOM, what);
        AddressRecord* from = member->address;
        // Every attempt counts, so codes cannot be guessed at speed.
        if (!takeToken(from->joinTokens, from->tokensAt, serverOptions.joinsPerSecond, serverOptions.joinBurst))
            return refuse(member, RELAY_TOO_MANY_JOINS, what);
        if (message.kind == RELAY_CREATE)
            createRoom(member, message.seats);
        else
            joinRoom(member, message.code);
        return;
    }
    default:
        return drop(member, "a message only the server sends");
    }
}

static void freeRoom(Room* room, const char* why)
{
    room->owner->rooms--;
    rooms.erase(std::find(rooms.begin(), rooms.end(), room));
    serverSay("room %s closed: %s, %lld packets relayed (%zu rooms)", room->code, why, room->relayed, rooms.size());
    delete room;
}

static void leaveRoom(Member* member)
{
    Room* room = member->room;
    if (!room)
        return;
    room->seat[member->seat] = nullptr;
    uint8_t out[RELAY_MESSAGE_LIMIT];
    size_t size = writeRelaySeat(out, RELAY_LEFT, member->seat);
    bool empty = true;
    for (int s = 0; s < room->seats; ++s) {
        if (room->seat[s]) {
            send(room->seat[s], out, size, true);
            empty = false;
        }
    }
    member->room = nullptr;
    member->seat = -1;
    member->outsideSince = serverNow();
    if (empty)
        freeRoom(room, "its last member left");
}

void memberGone(Member* member)
{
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
    for (int s = 0; s < room->seats; ++s) {
        Member* member = room->seat[s];
        if (!member || member->closing)
            continue;
        send(member, out, size, true);
        member->closing = true;
        disconnectMember(member);
    }
}

void roomsTick()
{
    double now = serverNow();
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
        if (!member->room && !member->closing && now - member->outsideSince > serverOptions.outsideSeconds) {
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
