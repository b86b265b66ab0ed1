// The relay server's records (members, rooms, the addresses they come from, the options) and the calls
// between its parts: the rooms, the UDP side over ENet, the web side over libwebsockets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "relay/relay.h"

struct ServerOptions {
    int port = RELAY_DEFAULT_PORT;
    std::string bindAddress;          // empty: every address
    std::string webFolder;            // the page's files; empty: no page, only the WebSocket
    int maxRooms = 5000;
    int maxUdpMembers = 4000;         // ENet's peers (it numbers at most 4095)
    int maxWebMembers = 4000;
    int roomsPerAddress = 8;
    int membersPerAddress = 16;       // connections at once from one address
    double outsideSeconds = 30.0;     // a connection in no room for this long is closed
    double joinsPerSecond = 2.0;      // creates and joins, each address
    double joinBurst = 10.0;
    double idleSeconds = 600.0;       // a room where nothing was relayed for this long closes
    double packetsPerSecond = 200.0;  // each member's packets; the rest are dropped
    double packetBurst = 200.0;
    std::string codePrefix;           // the first letters of every room's code: they name this server
    double drainSeconds = 600.0;      // after SIGTERM, how long running games may go on before they are closed
    std::string trustedProxy;         // the reverse proxy whose X-Forwarded-For names a browser's address
    double returnSeconds = 30.0;      // how long a seat waits for a player whose connection dropped
};

// A code prefix leaves at least this many random letters (40 bits) in a code.
const int RELAY_CODE_RANDOM_LETTERS = 10;

enum Transport { TRANSPORT_UDP, TRANSPORT_WEB };

struct Room;

// Where members come from: the limits on rooms and joins are counted by address.
struct AddressRecord {
    std::string text;
    int rooms = 0;        // rooms created from here still open
    int members = 0;      // connections from here
    double joinTokens = 0.0;
    double tokensAt = 0.0;
};

// A player whose game sends 60 packets a second and who says nothing for this long is reported away.
const double AWAY_SECONDS = 1.5;
// What a room keeps of one seat's inputs: runs of a held input, so a long game of few changes stays small.
// 32,768 changes (256 kB) are about two hours of busy play; past that no one new may watch or catch up.
const size_t INPUT_RUNS_LIMIT = 32768;
const int WATCHERS_PER_ROOM = 16;

struct InputRun {
    uint32_t first;  // the frame the input begins to be held
    uint16_t input;
};

// One seat's inputs from frame 0, as the server relayed them.
struct InputLog {
    std::vector<InputRun> runs;
    uint32_t frames = 0;
};

struct Member {
    Transport transport;
    void* handle = nullptr;  // the ENet peer or the libwebsockets connection
    std::string name;        // "udp 203.0.113.7:40123", for the log
    AddressRecord* address = nullptr;
    Room* room = nullptr;
    int seat = -1;
    double outsideSince = 0.0;  // when he last was in no room
    double packetTokens = 0.0;
    double tokensAt = 0.0;
    long long dropped = 0;     // packets dropped: too fast, too long, malformed, outside a room, another seat
    bool droppedSaid = false;  // the first drop has its line; the count comes when he leaves
    bool closing = false;      // told to go; nothing more of his is read
    double lastHeard = 0.0;
    bool playing = false;      // his game's inputs came: from now on his silence means trouble on his line
    bool quiet = false;        // the others were told he is away
    bool leaving = false;      // he said he leaves on purpose: his seat is not held
    Room* watching = nullptr;  // the room he watches (then he sits in none)
    uint32_t sent[RELAY_MAX_SEATS] = {};  // a watcher's or returning player's inputs sent so far, each seat
    bool startSent = false;               // a watcher was sent how the game started
    // The web side's messages waiting for the socket to take them, one after another in one buffer that keeps its
    // size from message to message: each is its length (two bytes), libwebsockets' room, then the message.
    std::vector<uint8_t> outgoing;
    size_t outgoingAt = 0;     // where the first waiting message begins
    size_t outgoingCount = 0;  // messages waiting
    // The web side's message being put together from its fragments.
    std::vector<uint8_t> incoming;
    bool incomingTooLong = false;
};

struct Room {
    char code[RELAY_CODE_TEXT];
    int seats = 2;
    Member* seat[RELAY_MAX_SEATS] = {};
    AddressRecord* owner = nullptr;
    double lastRelayed = 0.0;
    long long relayed = 0;
    uint8_t token[RELAY_MAX_SEATS][RELAY_TOKEN_SIZE] = {};
    double awaySince[RELAY_MAX_SEATS] = {};  // the seat is held for its player since then (0: not away)
    InputLog log[RELAY_MAX_SEATS];
    bool logFull = false;              // the inputs outgrew INPUT_RUNS_LIMIT and are no longer kept
    std::vector<Member*> watchers;     // and players catching up
    bool over = false;                 // every player has gone; the room stays while its watchers catch up
    std::vector<uint8_t> start;        // the creator's message that started the game, as watchers get it first
};

extern ServerOptions serverOptions;
extern std::vector<Member*> members;
extern std::vector<Room*> rooms;
extern std::vector<AddressRecord*> addresses;

// Seconds on the monotonic clock.
double serverNow();
// One line on standard output, flushed: every event of the server is one.
void serverSay(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- The rooms (rooms.cpp) ----
// A connection arrived from this address (its text) and port; null (with a line) when that address already has
// as many connections as it may: the transport then closes it.
Member* memberArrived(Transport transport, void* handle, const char* address, int port);
// One whole message from a member; reliable as the transport carried it.
void memberMessage(Member* member, const uint8_t* data, size_t size, bool reliable);
// The connection is gone: his seat empties, the others hear of it, and the record is freed.
void memberGone(Member* member);
// Closes the rooms where nothing was relayed for the idle time, sends away connections that stayed in no room,
// and forgets addresses that hold nothing.
void roomsTick();
// Closes every room, telling its members why (the server ends).
void closeAllRooms(int reason);
// Forgets every address once no member is left (the server ends).
void forgetAddresses();
// No new rooms from now on; the running ones go on until they end by themselves.
void startDraining();
bool draining();

// ---- The transports ----
void sendToMember(Member* member, const uint8_t* data, size_t size, bool reliable);
// Messages sent to him that his transport has not passed on yet.
size_t memberBacklog(Member* member);
void disconnectMember(Member* member);

bool udpStart();
// Reads what the UDP socket holds (a bounded number of events) and sends what waits.
void udpService();
int udpSocket();
// Sends what waits for the UDP side's peers.
void udpFlush();
void udpSend(Member* member, const uint8_t* data, size_t size, bool reliable);
size_t udpBacklog(Member* member);
void udpDisconnect(Member* member);
// Says goodbye to every peer and closes the socket.
void udpStop();

// The loop, the web side on it and the watchers of ENet's socket, the rooms' timer and SIGINT and SIGTERM.
bool webStart();
// Runs the one event loop until SIGINT, a second SIGTERM, or the end of a drain the first one began.
void webRun();
// A connected stream socket served as if it had been accepted on the port (HTTP, then perhaps WebSocket).
bool webAdoptSocket(int fd);
// One pass of the loop that does not wait.
void webServiceOnce();
void webSend(Member* member, const uint8_t* data, size_t size);
size_t webBacklog(Member* member);
void webDisconnect(Member* member);
void webStop();
