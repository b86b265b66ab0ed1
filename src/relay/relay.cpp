// The relay's messages: writers, the defensive reader, and the rooms' codes.
#include "relay/relay.h"

#include <cstring>

// Sixteen capitals no one mistakes for another letter or a digit when read out or copied by hand.
static const char ALPHABET[17] = "ACDEFHJKMNPRTWXY";

static int letterValue(char c)
{
    if (c >= 'a' && c <= 'z')
        c = (char)(c - 'a' + 'A');
    const char* at = strchr(ALPHABET, c);
    return c && at ? (int)(at - ALPHABET) : -1;
}

bool isRoomCodeLetter(char c)
{
    return letterValue(c) >= 0;
}

void roomCodeFromBits(uint64_t bits, char* code)
{
    int n = 0;
    for (int i = 0; i < RELAY_CODE_LETTERS; ++i) {
        if (i > 0 && i % 4 == 0)
            code[n++] = '-';
        code[n++] = ALPHABET[(bits >> (4 * i)) & 15];
    }
    code[n] = 0;
}

bool normaliseRoomCode(const char* text, char* code)
{
    int letters = 0, n = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '-' || *p == ' ')
            continue;
        int value = letterValue(*p);
        if (value < 0 || letters == RELAY_CODE_LETTERS)
            return false;
        if (letters > 0 && letters % 4 == 0)
            code[n++] = '-';
        code[n++] = ALPHABET[value];
        ++letters;
    }
    code[n] = 0;
    return letters == RELAY_CODE_LETTERS;
}

size_t writeRelayCreate(uint8_t* out, int seats)
{
    out[0] = RELAY_CREATE;
    out[1] = (uint8_t)seats;
    return 2;
}

// On the wire a code is its twelve letters, without the dashes.
static size_t writeCodeLetters(uint8_t* out, const char* code)
{
    char shown[RELAY_CODE_TEXT];
    if (!normaliseRoomCode(code, shown))
        return 0;
    size_t n = 0;
    for (const char* p = shown; *p; ++p)
        if (*p != '-')
            out[n++] = (uint8_t)*p;
    return n;
}

size_t writeRelayJoin(uint8_t* out, const char* code)
{
    out[0] = RELAY_JOIN;
    size_t n = writeCodeLetters(out + 1, code);
    return n ? n + 1 : 0;
}

size_t writeRelayData(uint8_t* out, int seat, const uint8_t* payload, size_t size, RelayKind kind)
{
    if (size > RELAY_PAYLOAD_LIMIT)
        return 0;
    out[0] = kind;
    out[1] = (uint8_t)seat;
    if (size)
        memcpy(out + 2, payload, size);
    return size + 2;
}

size_t writeRelayRoom(uint8_t* out, int seat, int seats, const char* code)
{
    out[0] = RELAY_ROOM;
    out[1] = (uint8_t)seat;
    out[2] = (uint8_t)seats;
    size_t n = writeCodeLetters(out + 3, code);
    return n ? n + 3 : 0;
}

size_t writeRelaySeat(uint8_t* out, RelayKind kind, int seat)
{
    out[0] = kind;
    out[1] = (uint8_t)seat;
    return 2;
}

size_t writeRelayReason(uint8_t* out, RelayKind kind, int reason)
{
    out[0] = kind;
    out[1] = (uint8_t)reason;
    return 2;
}

size_t writeRelayInputs(uint8_t* out, RelayKind kind, int seat, uint32_t first, const uint16_t* inputs, int count,
                        const uint8_t* payload, size_t size)
{
    bool data = kind == RELAY_INPUT_DATA;
    size_t head = data ? 7 : 6;
    size_t length = head + 2 * (size_t)count + size;
    if (count < (data ? 0 : 1) || count > RELAY_INPUTS_LIMIT || length > RELAY_MESSAGE_LIMIT || (!data && size))
        return 0;
    out[0] = kind;
    out[1] = (uint8_t)seat;
    for (int i = 0; i < 4; ++i)
        out[2 + i] = (uint8_t)(first >> (8 * i));
    if (data)
        out[6] = (uint8_t)count;
    for (int i = 0; i < count; ++i) {
        out[head + 2 * i] = (uint8_t)inputs[i];
        out[head + 2 * i + 1] = (uint8_t)(inputs[i] >> 8);
    }
    if (size)
        memcpy(out + head + 2 * count, payload, size);
    return length;
}

size_t writeRelayWatch(uint8_t* out, const char* code)
{
    out[0] = RELAY_WATCH;
    size_t n = writeCodeLetters(out + 1, code);
    return n ? n + 1 : 0;
}

size_t writeRelayWatching(uint8_t* out, int seats, const char* code)
{
    out[0] = RELAY_WATCHING;
    out[1] = (uint8_t)seats;
    size_t n = writeCodeLetters(out + 2, code);
    return n ? n + 2 : 0;
}

size_t writeRelayToken(uint8_t* out, const uint8_t* token)
{
    out[0] = RELAY_TOKEN;
    memcpy(out + 1, token, RELAY_TOKEN_SIZE);
    return 1 + RELAY_TOKEN_SIZE;
}

size_t writeRelayReturn(uint8_t* out, const char* code, const uint8_t* token, bool catchUp)
{
    out[0] = RELAY_RETURN;
    size_t n = writeCodeLetters(out + 1, code);
    if (!n)
        return 0;
    memcpy(out + 1 + n, token, RELAY_TOKEN_SIZE);
    out[1 + n + RELAY_TOKEN_SIZE] = catchUp ? 1 : 0;
    return 2 + n + RELAY_TOKEN_SIZE;
}

size_t writeRelayLeave(uint8_t* out)
{
    out[0] = RELAY_LEAVE;
    out[1] = 0;
    return 2;
}

static bool readCode(const uint8_t* data, size_t size, char* code)
{
    if (size != RELAY_CODE_LETTERS)
        return false;
    char letters[RELAY_CODE_LETTERS + 1];
    for (size_t i = 0; i < size; ++i) {
        if (letterValue((char)data[i]) < 0 || data[i] >= 'a')
            return false;
        letters[i] = (char)data[i];
    }
    letters[size] = 0;
    return normaliseRoomCode(letters, code);
}

bool readRelayMessage(const uint8_t* data, size_t size, RelayMessage& message)
{
    message = RelayMessage();
    if (!data || size < 2 || size > RELAY_MESSAGE_LIMIT)
        return false;
    message.kind = (RelayKind)data[0];
    switch (data[0]) {
    case RELAY_CREATE:
        message.seats = data[1];
        return size == 2 && message.seats >= 2 && message.seats <= RELAY_MAX_SEATS;
    case RELAY_JOIN:
        return readCode(data + 1, size - 1, message.code);
    case RELAY_DATA:
    case RELAY_START_DATA:
        message.seat = data[1];
        message.payload = data + 2;
        message.payloadSize = size - 2;
        return message.seat < RELAY_MAX_SEATS;
    case RELAY_INPUT_DATA:
    case RELAY_INPUTS: {
        bool withData = data[0] == RELAY_INPUT_DATA;
        size_t head = withData ? 7 : 6;
        if (size < head)
            return false;
        message.seat = data[1];
        message.first = (uint32_t)data[2] | (uint32_t)data[3] << 8 | (uint32_t)data[4] << 16 | (uint32_t)data[5] << 24;
        message.inputCount = withData ? data[6] : (int)((size - head) / 2);
        message.inputs = data + head;
        size_t inputBytes = 2 * (size_t)message.inputCount;
        if (message.seat >= RELAY_MAX_SEATS || message.inputCount > RELAY_INPUTS_LIMIT || head + inputBytes > size)
            return false;
        // Frames stay far from the overflow of the counts the readers add them to.
        if (message.first >= (1u << 30) || (!withData && (message.inputCount < 1 || head + inputBytes != size)))
            return false;
        message.payload = data + head + inputBytes;
        message.payloadSize = size - head - inputBytes;
        return true;
    }
    case RELAY_WATCH:
        return readCode(data + 1, size - 1, message.code);
    case RELAY_WATCHING:
        message.seats = data[1];
        return message.seats >= 2 && message.seats <= RELAY_MAX_SEATS && readCode(data + 2, size - 2, message.code);
    case RELAY_TOKEN:
        if (size != 1 + RELAY_TOKEN_SIZE)
            return false;
        memcpy(message.token, data + 1, RELAY_TOKEN_SIZE);
        return true;
    case RELAY_RETURN:
        if (size != 2 + RELAY_CODE_LETTERS + RELAY_TOKEN_SIZE || data[size - 1] > 1)
            return false;
        memcpy(message.token, data + 1 + RELAY_CODE_LETTERS, RELAY_TOKEN_SIZE);
        message.catchUp = data[size - 1] == 1;
        return readCode(data + 1, RELAY_CODE_LETTERS, message.code);
    case RELAY_LEAVE:
        return size == 2 && data[1] == 0;
    case RELAY_ROOM:
        if (size < 3)
            return false;
        message.seat = data[1];
        message.seats = data[2];
        return message.seats >= 2 && message.seats <= RELAY_MAX_SEATS && message.seat < message.seats &&
               readCode(data + 3, size - 3, message.code);
    case RELAY_JOINED:
    case RELAY_LEFT:
    case RELAY_DROP:
    case RELAY_AWAY:
        message.seat = data[1];
        return size == 2 && message.seat < RELAY_MAX_SEATS;
    case RELAY_REFUSED:
    case RELAY_CLOSED:
        message.reason = data[1];
        return size == 2;
    default:
        return false;
    }
}

const char* relayReasonText(int reason)
{
    switch (reason) {
    case RELAY_NO_ROOM: return "no room has that code";
    case RELAY_ROOM_FULL: return "that room has all its players";
    case RELAY_TOO_MANY_ROOMS: return "this address holds too many rooms";
    case RELAY_TOO_MANY_JOINS: return "this address creates or joins rooms too often; wait a moment";
    case RELAY_SERVER_FULL: return "the server is full";
    case RELAY_ALREADY_IN_ROOM: return "already in a room";
    case RELAY_IDLE: return "nothing was played in the room for too long";
    case RELAY_SHUTDOWN: return "the server is shutting down";
    case RELAY_BAD_SEATS: return "a room has 2 to 4 seats";
    case RELAY_DROPPED: return "the room's creator let this player go";
    case RELAY_GAME_OVER: return "the game is over";
    case RELAY_TOO_LONG: return "the game has gone on too long to be watched or caught up with";
    case RELAY_NOT_HELD: return "no seat of that room is held for this player";
    case RELAY_TOO_MANY_WATCHERS: return "that room has as many watchers as it may";
    default: return "refused by the server";
    }
}
