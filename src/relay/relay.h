// The relay's messages between a member and the server, their writers and reader, and the rooms' codes.
#pragma once

#include <cstddef>
#include <cstdint>

const int RELAY_DEFAULT_PORT = 7355;
// The game's packets are at most this long; the relay carries nothing longer.
const size_t RELAY_PAYLOAD_LIMIT = 512;
// A relay message: its kind, the seat, then the payload.
const size_t RELAY_MESSAGE_LIMIT = RELAY_PAYLOAD_LIMIT + 2;
const int RELAY_MAX_SEATS = 4;
// A code is this many letters of a 16-letter alphabet (48 random bits), shown in groups of four.
const int RELAY_CODE_LETTERS = 12;
// The code as shown: the letters and two dashes, with room for the terminator.
const size_t RELAY_CODE_TEXT = RELAY_CODE_LETTERS + 3;

enum RelayKind : uint8_t {
    // From a member
    RELAY_CREATE = 'c',   // a new room of this many seats; the creator takes seat 0
    RELAY_JOIN = 'j',     // the room of this code, at its first free seat
    RELAY_DATA = 'd',     // a packet for the others in the room (both ways: the seat is the sender's)
    RELAY_DROP = 'k',     // the room's creator lets the member of this seat go (a caller who never said hello)
    RELAY_INPUT_DATA = 'p',  // a packet for the others that carries the sender's inputs from a frame on: the
                             // server keeps them for watchers and whoever comes back, and relays it as it came
    RELAY_START_DATA = 'g',  // the creator's packet that starts the game: relayed, and kept for watchers
    RELAY_WATCH = 'v',    // watch the room of this code from its first frame
    RELAY_RETURN = 'u',   // back in the room of this code, in the seat this token holds; with its inputs from
                          // frame 0 when this side starts again (its process ended)
    RELAY_LEAVE = 'q',    // this member leaves on purpose: his seat is not held for him
    // From the server
    RELAY_ROOM = 'r',     // you are in room CODE at this seat of so many
    RELAY_REFUSED = 'x',  // your create or join was refused, for this reason
    RELAY_JOINED = 'a',   // another member took this seat; to a player catching up, his own: he has every input
                          // and plays on (the others hear then that he is back)
    RELAY_LEFT = 'l',     // the member of this seat left
    RELAY_CLOSED = 'z',   // the room is closed, for this reason; the server closes the connection
    RELAY_TOKEN = 't',    // to a seated member alone: what brings him back to his seat should his connection drop
    RELAY_AWAY = 'w',     // the member of this seat went silent; his seat is held for him (RELAY_JOINED: back)
    RELAY_WATCHING = 'o', // you watch room CODE of so many seats; its inputs follow
    RELAY_INPUTS = 'i',   // to a watcher: a seat's inputs from a frame on
};

enum RelayReason : uint8_t {
    RELAY_NO_ROOM = 1,          // no room has that code
    RELAY_ROOM_FULL = 2,        // every seat of the room is taken
    RELAY_TOO_MANY_ROOMS = 3,   // this address already holds as many rooms as the server allows
    RELAY_TOO_MANY_JOINS = 4,   // this address creates or joins too often
    RELAY_SERVER_FULL = 5,      // the server holds as many rooms as it allows
    RELAY_ALREADY_IN_ROOM = 6,  // a member is in one room at a time
    RELAY_IDLE = 7,             // nothing was relayed for too long
    RELAY_SHUTDOWN = 8,         // the server is ending
    RELAY_BAD_SEATS = 9,        // a room has 2 to 4 seats
    RELAY_DROPPED = 10,         // the room's creator let this member go
    RELAY_GAME_OVER = 11,       // every player has left: a watcher has had every input
    RELAY_TOO_LONG = 12,        // the room's game outgrew what the server keeps of it: no more watching or catching up
    RELAY_NOT_HELD = 13,        // no seat of that room is held for that token
    RELAY_TOO_MANY_WATCHERS = 14,
};

// The token that brings a member back to his seat: random bits only he was sent.
const size_t RELAY_TOKEN_SIZE = 16;
// Inputs one RELAY_INPUT_DATA or RELAY_INPUTS carries at most.
const int RELAY_INPUTS_LIMIT = 128;

struct RelayMessage {
    RelayKind kind;
    int seat;                   // RELAY_DATA, RELAY_INPUT_DATA, RELAY_INPUTS, RELAY_ROOM, RELAY_JOINED, RELAY_LEFT,
                                // RELAY_DROP, RELAY_AWAY
    int seats;                  // RELAY_CREATE, RELAY_ROOM, RELAY_WATCHING
    int reason;                 // RELAY_REFUSED, RELAY_CLOSED
    char code[RELAY_CODE_TEXT]; // RELAY_JOIN, RELAY_ROOM, RELAY_WATCH, RELAY_WATCHING, RELAY_RETURN: as shown
    const uint8_t* payload;     // RELAY_DATA, RELAY_INPUT_DATA, RELAY_START_DATA: the game's packet, pointing into
                                // the read message
    size_t payloadSize;
    uint32_t first;             // RELAY_INPUT_DATA, RELAY_INPUTS: the frame of the first input
    int inputCount;             // 1 to RELAY_INPUTS_LIMIT (RELAY_INPUT_DATA: 0 too)
    const uint8_t* inputs;      // two bytes each, low byte first
    uint8_t token[RELAY_TOKEN_SIZE];  // RELAY_TOKEN, RELAY_RETURN
    bool catchUp;               // RELAY_RETURN: send the room's inputs from frame 0
};

// The input of one frame in a read message.
inline uint16_t relayInput(const RelayMessage& m, int i)
{
    return (uint16_t)(m.inputs[2 * i] | m.inputs[2 * i + 1] << 8);
}

// Writers: each fills out (at least RELAY_MESSAGE_LIMIT bytes) and returns the length; 0 when the payload is
// longer than RELAY_PAYLOAD_LIMIT.
size_t writeRelayCreate(uint8_t* out, int seats);
size_t writeRelayJoin(uint8_t* out, const char* code);
size_t writeRelayData(uint8_t* out, int seat, const uint8_t* payload, size_t size,
                      RelayKind kind = RELAY_DATA);  // or RELAY_START_DATA
size_t writeRelayRoom(uint8_t* out, int seat, int seats, const char* code);
size_t writeRelaySeat(uint8_t* out, RelayKind kind, int seat);       // RELAY_JOINED, RELAY_LEFT, RELAY_DROP
size_t writeRelayReason(uint8_t* out, RelayKind kind, int reason);   // RELAY_REFUSED, RELAY_CLOSED
// RELAY_INPUT_DATA and RELAY_INPUTS (payload empty); 0 when it does not fit.
size_t writeRelayInputs(uint8_t* out, RelayKind kind, int seat, uint32_t first, const uint16_t* inputs, int count,
                        const uint8_t* payload, size_t size);
size_t writeRelayWatch(uint8_t* out, const char* code);
size_t writeRelayWatching(uint8_t* out, int seats, const char* code);
size_t writeRelayToken(uint8_t* out, const uint8_t* token);
size_t writeRelayReturn(uint8_t* out, const char* code, const uint8_t* token, bool catchUp);
size_t writeRelayLeave(uint8_t* out);

// Reads one message; false for anything that is not exactly one well-formed message (unknown kind, cut short,
// trailing bytes, a seat or count out of range, a code that is not one, longer than RELAY_MESSAGE_LIMIT).
bool readRelayMessage(const uint8_t* data, size_t size, RelayMessage& message);

// A code from 48 random bits, as shown (XXXX-XXXX-XXXX).
void roomCodeFromBits(uint64_t bits, char* code);
// A code as a person may type it (any case, with or without dashes and spaces) as shown; false when it is not
// twelve letters of the alphabet.
bool normaliseRoomCode(const char* text, char* code);
// True for a letter of the codes' alphabet, in either case.
bool isRoomCodeLetter(char c);
// What a reason means, in words.
const char* relayReasonText(int reason);
