// The relay's messages read back as written, everything else refused, and the rooms' codes.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "relay/relay.h"

TEST(RelayMessages, EachWrittenMessageReadsBack)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    RelayMessage m;
    ASSERT_TRUE(readRelayMessage(out, writeRelayCreate(out, 4), m));
    EXPECT_EQ(m.kind, RELAY_CREATE);
    EXPECT_EQ(m.seats, 4);
    ASSERT_TRUE(readRelayMessage(out, writeRelayJoin(out, "acde fhjk-mnpr"), m));
    EXPECT_EQ(m.kind, RELAY_JOIN);
    EXPECT_STREQ(m.code, "ACDE-FHJK-MNPR");
    ASSERT_TRUE(readRelayMessage(out, writeRelayRoom(out, 2, 3, "ACDEFHJKMNPR"), m));
    EXPECT_EQ(m.kind, RELAY_ROOM);
    EXPECT_EQ(m.seat, 2);
    EXPECT_EQ(m.seats, 3);
    EXPECT_STREQ(m.code, "ACDE-FHJK-MNPR");
    uint8_t payload[RELAY_PAYLOAD_LIMIT];
    for (size_t i = 0; i < sizeof payload; ++i)
        payload[i] = (uint8_t)(i * 7);
    for (size_t size : {(size_t)0, (size_t)1, RELAY_PAYLOAD_LIMIT}) {
        ASSERT_TRUE(readRelayMessage(out, writeRelayData(out, 3, payload, size), m)) << size;
        EXPECT_EQ(m.seat, 3);
        ASSERT_EQ(m.payloadSize, size);
        EXPECT_EQ(memcmp(m.payload, payload, size), 0);
    }
    EXPECT_EQ(writeRelayData(out, 0, payload, RELAY_PAYLOAD_LIMIT + 1), 0u);
    ASSERT_TRUE(readRelayMessage(out, writeRelayData(out, 0, payload, 9, RELAY_START_DATA), m));
    EXPECT_EQ(m.kind, RELAY_START_DATA);
    ASSERT_EQ(m.payloadSize, 9u);
    EXPECT_EQ(memcmp(m.payload, payload, 9), 0);
    const RelayKind seatKinds[] = {RELAY_JOINED, RELAY_LEFT, RELAY_AWAY};
    for (RelayKind kind : seatKinds) {
        ASSERT_TRUE(readRelayMessage(out, writeRelaySeat(out, kind, 1), m));
        EXPECT_EQ(m.kind, kind);
        EXPECT_EQ(m.seat, 1);
    }
    const RelayKind reasonKinds[] = {RELAY_REFUSED, RELAY_CLOSED};
    for (RelayKind kind : reasonKinds) {
        ASSERT_TRUE(readRelayMessage(out, writeRelayReason(out, kind, RELAY_IDLE), m));
        EXPECT_EQ(m.reason, RELAY_IDLE);
    }
}

TEST(RelayMessages, InputsWatchingAndComingBackReadBack)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    RelayMessage m;
    uint16_t inputs[RELAY_INPUTS_LIMIT];
    for (int i = 0; i < RELAY_INPUTS_LIMIT; ++i)
        inputs[i] = (uint16_t)(0x7f3f ^ (i * 257));
    const uint8_t payload[] = {'I', 1, 2, 3};
    // (kind, seat, first frame, inputs, payload bytes): the data kind carries a game packet after its inputs.
    struct Case {
        RelayKind kind;
        int seat;
        uint32_t first;
        int count;
        size_t payloadSize;
    };
    const Case cases[] = {
        {RELAY_INPUT_DATA, 1, 0, 0, sizeof payload},  {RELAY_INPUT_DATA, 3, 70000, 64, sizeof payload},
        {RELAY_INPUT_DATA, 0, (1u << 30) - 1, 1, 0}, {RELAY_INPUTS, 2, 123456, 1, 0},
        {RELAY_INPUTS, 0, 5, RELAY_INPUTS_LIMIT, 0},
    };
    for (const Case& c : cases) {
        size_t n = writeRelayInputs(out, c.kind, c.seat, c.first, inputs, c.count, payload, c.payloadSize);
        ASSERT_TRUE(readRelayMessage(out, n, m)) << (char)c.kind << c.count;
        EXPECT_EQ(m.kind, c.kind);
        EXPECT_EQ(m.seat, c.seat);
        EXPECT_EQ(m.first, c.first);
        ASSERT_EQ(m.inputCount, c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(relayInput(m, i), inputs[i]) << i;
        ASSERT_EQ(m.payloadSize, c.payloadSize);
        EXPECT_EQ(memcmp(m.payload, payload, c.payloadSize), 0);
    }
    uint8_t big[RELAY_PAYLOAD_LIMIT] = {};
    EXPECT_EQ(writeRelayInputs(out, RELAY_INPUT_DATA, 0, 0, inputs, 64, big, sizeof big), 0u) << "too long";
    EXPECT_EQ(writeRelayInputs(out, RELAY_INPUTS, 0, 0, inputs, 0, nullptr, 0), 0u) << "nothing to watch";
    ASSERT_TRUE(readRelayMessage(out, writeRelayWatch(out, "acde-fhjk-mnpr"), m));
    EXPECT_EQ(m.kind, RELAY_WATCH);
    EXPECT_STREQ(m.code, "ACDE-FHJK-MNPR");
    ASSERT_TRUE(readRelayMessage(out, writeRelayWatching(out, 4, "ACDEFHJKMNPR"), m));
    EXPECT_EQ(m.kind, RELAY_WATCHING);
    EXPECT_EQ(m.seats, 4);
    EXPECT_STREQ(m.code, "ACDE-FHJK-MNPR");
    uint8_t token[RELAY_TOKEN_SIZE];
    for (size_t i = 0; i < RELAY_TOKEN_SIZE; ++i)
        token[i] = (uint8_t)(0xa5 + i * 13);
    ASSERT_TRUE(readRelayMessage(out, writeRelayToken(out, token), m));
    EXPECT_EQ(m.kind, RELAY_TOKEN);
    EXPECT_EQ(memcmp(m.token, token, RELAY_TOKEN_SIZE), 0);
    for (bool catchUp : {false, true}) {
        ASSERT_TRUE(readRelayMessage(out, writeRelayReturn(out, "ACDE-FHJK-MNPR", token, catchUp), m));
        EXPECT_EQ(m.kind, RELAY_RETURN);
        EXPECT_STREQ(m.code, "ACDE-FHJK-MNPR");
        EXPECT_EQ(memcmp(m.token, token, RELAY_TOKEN_SIZE), 0);
        EXPECT_EQ(m.catchUp, catchUp);
    }
    ASSERT_TRUE(readRelayMessage(out, writeRelayLeave(out), m));
    EXPECT_EQ(m.kind, RELAY_LEAVE);
}

TEST(RelayMessages, MalformedOnesAreRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"kind alone", "d"},
        {"unknown kind", "e\x01"},
        {"leave with a byte that is not 0", "q\x01"},
        {"inputs and data: more inputs than bytes", std::string("p\x00\x00\x00\x00\x00\x03\x01\x00\x02\x00", 11)},
        {"inputs and data: cut before the count", std::string("p\x00\x00\x00\x00\x00", 6)},
        {"inputs and data: seat 4", std::string("p\x04\x00\x00\x00\x00\x00", 7)},
        {"inputs and data: beyond the last frame read", std::string("p\x00\x00\x00\x00\x40\x00", 7)},
        {"inputs: none", std::string("i\x00\x00\x00\x00\x00", 6)},
        {"inputs: an odd byte", std::string("i\x00\x00\x00\x00\x00\x01\x00\x02", 9)},
        {"inputs: more than a message carries", std::string("i\x00\x00\x00\x00\x00", 6) + std::string(2 * (RELAY_INPUTS_LIMIT + 1), '\x01')},
        {"watch with a short code", "vACDEFHJKMNP"},
        {"watching one seat", "o\x01" "ACDEFHJKMNPR"},
        {"token one byte short", "t" + std::string(RELAY_TOKEN_SIZE - 1, 'x')},
        {"return without its token", "uACDEFHJKMNPR"},
        {"return without its last byte", "uACDEFHJKMNPR" + std::string(RELAY_TOKEN_SIZE, 'x')},
        {"return asking for what no one offers", "uACDEFHJKMNPR" + std::string(RELAY_TOKEN_SIZE, 'x') + "\x02"},
        {"return with a look-alike letter", "uACDEFHJKMNPO" + std::string(RELAY_TOKEN_SIZE, 'x') + '\x00'},
        {"away with trailing bytes", std::string("w\x01\x01", 3)},
        {"one seat", std::string("c\x01", 2)},
        {"five seats", std::string("c\x05", 2)},
        {"create with trailing bytes", std::string("c\x02\x00", 3)},
        {"data for seat 4", std::string("d\x04hello", 7)},
        {"a start for seat 4", std::string("g\x04S\x00", 4)},
        {"data for seat 255", std::string("d\xffhello", 7)},
        {"join with a short code", "jACDEFHJKMNP"},
        {"join with a long code", "jACDEFHJKMNPRT"},
        {"join with a look-alike letter", "jACDEFHJKMNPO"},
        {"join with lower case on the wire", "jacdefhjkmnpr"},
        {"join with dashes on the wire", "jACDE-FHJK-MN"},
        {"room seat beyond its seats", "r\x02\x02" "ACDEFHJKMNPR"},
        {"room without a code", std::string("r\x00\x02", 3)},
        {"left with trailing bytes", std::string("l\x01\x01", 3)},
        {"data one byte too long", "d" + std::string(1, '\0') + std::string(RELAY_PAYLOAD_LIMIT + 1, 'x')},
    };
    for (const Case& c : cases) {
        RelayMessage m;
        EXPECT_FALSE(readRelayMessage((const uint8_t*)c.bytes.data(), c.bytes.size(), m)) << c.what;
    }
    RelayMessage m;
    EXPECT_FALSE(readRelayMessage(nullptr, 0, m));
}

TEST(RoomCodes, FortyEightBitsInTwelveUnmistakableLetters)
{
    std::set<std::string> codes;
    for (uint64_t bits : {0ull, 1ull, 0xffffffffffffull, 0x123456789abcull, 0x0f0f0f0f0f0full}) {
        char code[RELAY_CODE_TEXT];
        roomCodeFromBits(bits, code);
        ASSERT_EQ(strlen(code), 14u) << code;
        EXPECT_EQ(code[4], '-');
        EXPECT_EQ(code[9], '-');
        for (const char* p = code; *p; ++p)
            EXPECT_TRUE(*p == '-' || !strchr("01BGILOQSUVZ", *p)) << "look-alike letter in " << code;
        codes.insert(code);
        char again[RELAY_CODE_TEXT];
        ASSERT_TRUE(normaliseRoomCode(code, again));
        EXPECT_STREQ(again, code);
    }
    EXPECT_EQ(codes.size(), 5u) << "different bits give different codes";
    char code[RELAY_CODE_TEXT];
    const char* typed[] = {"acde-fhjk-mnpr", "ACDEFHJKMNPR", " acde fhjk mnpr "};
    for (const char* t : typed) {
        ASSERT_TRUE(normaliseRoomCode(t, code)) << t;
        EXPECT_STREQ(code, "ACDE-FHJK-MNPR");
    }
    const char* wrong[] = {"", "ACDE-FHJK-MNP", "ACDE-FHJK-MNPRA", "ACDE-FHJK-MNP0", "ACDE-FHJK-MNPÄ", "ACDE_FHJK_MNPR"};
    for (const char* w : wrong)
        EXPECT_FALSE(normaliseRoomCode(w, code)) << w;
}
