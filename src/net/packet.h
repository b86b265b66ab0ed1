// The network game's packets: what each holds, the writer and the defensive reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Raised whenever a packet's meaning changes: peers of different versions refuse each other.
const int NET_PROTOCOL_VERSION = 2;
// No packet of ours is longer; anything longer is not read.
const size_t NET_PACKET_LIMIT = 512;
// No frame number read from a packet is larger (a game of 200 days at 60 frames a second), so the frames
// after it and the sums of a few of them stay far from the overflow of an int.
const uint32_t NET_FRAME_LIMIT = 1u << 30;
// Inputs one packet carries at most (the frames the other side has not confirmed yet).
const int NET_INPUTS_PER_PACKET = 64;
// Players one game holds at most: the battle's seats.
const int NET_MAX_PLAYERS = 4;

// One side's input for one frame: the held controls and the commands pressed.
typedef uint16_t NetInput;
enum {
    INPUT_RIGHT = 0x01,
    INPUT_LEFT = 0x02,
    INPUT_DOWN = 0x04,
    INPUT_UP = 0x08,
    INPUT_BOMB = 0x10,
    INPUT_DETONATE = 0x20,
    INPUT_HELD = 0x3f,  // the controls held from frame to frame; the rest are presses
    INPUT_PAUSE = 0x100,
    INPUT_NEXT_MAP = 0x200,
    INPUT_PREVIOUS_MAP = 0x400,
    INPUT_FIRST_MAP = 0x800,
    INPUT_RESTART = 0x1000,
    INPUT_NEW_GAME = 0x2000,
    INPUT_INFO = 0x4000,
    INPUT_ALL = 0x7f3f,
};

enum PacketKind : uint8_t {
    PACKET_HELLO = 'H',   // who is asking: versions and what it plays with
    PACKET_START = 'S',   // the host's answer: the game begins, with this input delay
    PACKET_REFUSE = 'R',  // the handshake failed, for this reason
    PACKET_INPUT = 'I',   // inputs for a run of frames, the acknowledgement and checksums
    PACKET_QUIT = 'Q',    // the sender left: the game ends before this frame
    PACKET_DESYNC = 'X',  // the checksums differed at this frame
    PACKET_PING = 'P',    // a probe of the round trip before the game
    PACKET_PONG = 'O',    // its echo
};

enum RefuseReason : uint8_t {
    REFUSE_PROTOCOL = 1,
    REFUSE_DATA = 2,
    REFUSE_BUILD = 3,
    REFUSE_FULL = 4,
    REFUSE_COUNT = 5,
};

struct HelloPacket {
    uint16_t protocol;
    uint64_t dataHash;   // maps, models, pictures and sounds
    uint64_t buildHash;  // the simulation's sources and compiler
};

// A checksum of the world at the end of a frame.
struct FrameChecksum {
    uint32_t frame;
    uint64_t hash;
};

struct InputPacket {
    uint32_t senderFrame;  // the frame the sender simulates next
    uint32_t received;     // how many of the receiver's inputs the sender holds (frames 0 to received - 1)
    uint32_t first;        // the frame of inputs[0]
    int8_t lead;           // how many frames the sender ran ahead of the newest frame it heard of from the receiver
    int count;             // 0 to NET_INPUTS_PER_PACKET
    NetInput inputs[NET_INPUTS_PER_PACKET];
    int checksumCount = 0; // 0 to 2
    FrameChecksum checksums[2];
    // A game of more than two: received and lead for each player in turn (the sender's own entry unused);
    // 0 in a game of two, whose packets hold only the fields above.
    int players = 0;
    uint32_t receivedFrom[NET_MAX_PLAYERS];
    int8_t leadOver[NET_MAX_PLAYERS];
};

// What the room's creator starts a game with beyond its input delay: how many play, the rules all sides
// must share, and a battle's setup (seats as the battle's seat kinds, one of them online for each player).
struct StartPacket {
    uint8_t inputDelay;
    int players;          // 2 to NET_MAX_PLAYERS
    bool cornerHelp;
    bool battle;
    uint8_t seats[NET_MAX_PLAYERS];
    uint8_t winsToTake;
    uint16_t hurrySeconds;
    uint8_t arena;
    // Through a room the start also names the creator's protocol, data and build, so a watcher can check them
    // as a player's hello is checked.
    bool stamped = false;
    uint16_t protocol = 0;
    uint64_t dataHash = 0;
    uint64_t buildHash = 0;
};

struct Packet {
    PacketKind kind;
    HelloPacket hello;
    uint8_t inputDelay;    // PACKET_START
    uint8_t reason;        // PACKET_REFUSE
    int refusedSeat;       // PACKET_REFUSE in a room of more than two: the member refused; -1 otherwise
    StartPacket start;     // PACKET_START (inputDelay repeated there)
    uint32_t frame;        // PACKET_QUIT, PACKET_DESYNC, PACKET_PING, PACKET_PONG
    InputPacket input;
};

// Writers: each fills out (at least NET_PACKET_LIMIT bytes) and returns the length.
size_t writeHello(uint8_t* out, const HelloPacket& hello);
size_t writeStart(uint8_t* out, int inputDelay);
size_t writeRefuse(uint8_t* out, int reason);
// A refusal for one member of a room of more than two: the others there hear it and stay.
size_t writeRefuseSeat(uint8_t* out, int reason, int seat);
// A start with more than an input delay: a game of more than two, corner help, or a battle.
size_t writeStartWith(uint8_t* out, const StartPacket& start);
size_t writeInputs(uint8_t* out, const InputPacket& input);
size_t writeFrameMark(uint8_t* out, PacketKind kind, uint32_t frame);

// Reads one packet; false for anything that is not exactly one well-formed packet of ours (unknown kind,
// cut short, trailing bytes, values out of range, longer than NET_PACKET_LIMIT). Never reads outside data.
bool readPacket(const uint8_t* data, size_t size, Packet& packet);
