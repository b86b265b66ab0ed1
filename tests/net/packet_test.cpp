// Network packets: every kind survives a write and a read, and nothing malformed is ever read.
#include <gtest/gtest.h>

#include <vector>

#include "net/packet.h"

namespace {

std::vector<uint8_t> bytesOf(size_t (*write)(uint8_t*))
{
    uint8_t out[NET_PACKET_LIMIT];
    size_t n = write(out);
    return std::vector<uint8_t>(out, out + n);
}

InputPacket sampleInputs()
{
    InputPacket p = {};
    p.senderFrame = 1234;
    p.received = 1200;
    p.first = 1190;
    p.lead = -3;
    p.count = 40;
    for (int i = 0; i < p.count; ++i)
        p.inputs[i] = (NetInput)(i < 20 ? INPUT_RIGHT : i < 21 ? (INPUT_UP | INPUT_PAUSE) : INPUT_BOMB);
    p.checksumCount = 2;
    p.checksums[0] = {1169, 0x0123456789abcdefull};
    p.checksums[1] = {1139, 0xfedcba9876543210ull};
    return p;
}

std::vector<uint8_t> inputBytes()
{
    uint8_t out[NET_PACKET_LIMIT];
    size_t n = writeInputs(out, sampleInputs());
    return std::vector<uint8_t>(out, out + n);
}

bool read(const std::vector<uint8_t>& bytes, Packet& packet)
{
    return readPacket(bytes.data(), bytes.size(), packet);
}

TEST(Packet, InputsSurviveAWriteAndARead)
{
    std::vector<uint8_t> bytes = inputBytes();
    // Runs of equal frames keep a packet of forty frames small.
    EXPECT_LT(bytes.size(), 50u);
    Packet p;
    ASSERT_TRUE(read(bytes, p));
    ASSERT_EQ(p.kind, PACKET_INPUT);
    InputPacket want = sampleInputs();
    EXPECT_EQ(p.input.senderFrame, want.senderFrame);
    EXPECT_EQ(p.input.received, want.received);
    EXPECT_EQ(p.input.first, want.first);
    EXPECT_EQ(p.input.lead, -3);
    ASSERT_EQ(p.input.count, want.count);
    for (int i = 0; i < want.count; ++i)
        EXPECT_EQ(p.input.inputs[i], want.inputs[i]) << i;
    ASSERT_EQ(p.input.checksumCount, 2);
    EXPECT_EQ(p.input.checksums[1].frame, 1139u);
    EXPECT_EQ(p.input.checksums[1].hash, 0xfedcba9876543210ull);
}

TEST(Packet, EveryOtherKindSurvivesAWriteAndARead)
{
    Packet p;
    HelloPacket hello = {NET_PROTOCOL_VERSION, 0x1111222233334444ull, 0x5555666677778888ull};
    ASSERT_TRUE(read(bytesOf([](uint8_t* o) { return writeHello(o, {NET_PROTOCOL_VERSION, 0x1111222233334444ull, 0x5555666677778888ull}); }), p));
    EXPECT_EQ(p.kind, PACKET_HELLO);
    EXPECT_EQ(p.hello.protocol, hello.protocol);
    EXPECT_EQ(p.hello.dataHash, hello.dataHash);
    EXPECT_EQ(p.hello.buildHash, hello.buildHash);
    ASSERT_TRUE(read(bytesOf([](uint8_t* o) { return writeStart(o, 2); }), p));
    EXPECT_EQ(p.kind, PACKET_START);
    EXPECT_EQ(p.inputDelay, 2);
    ASSERT_TRUE(read(bytesOf([](uint8_t* o) { return writeRefuse(o, REFUSE_FULL); }), p));
    EXPECT_EQ(p.kind, PACKET_REFUSE);
    EXPECT_EQ(p.reason, REFUSE_FULL);
    for (PacketKind kind : {PACKET_QUIT, PACKET_DESYNC, PACKET_PING, PACKET_PONG}) {
        uint8_t out[NET_PACKET_LIMIT];
        size_t n = writeFrameMark(out, kind, 987654);
        ASSERT_TRUE(readPacket(out, n, p)) << (char)kind;
        EXPECT_EQ(p.kind, kind);
        EXPECT_EQ(p.frame, 987654u);
    }
}

// A game of more than two: each player's received frames and lead ride after the checksums, the start names
// the game every side plays, a refusal names the one member refused; a game of two writes none of it.
TEST(Packet, GamesOfMoreThanTwoCarryEveryPlayersFigures)
{
    Packet p;
    ASSERT_TRUE(read(inputBytes(), p));
    EXPECT_EQ(p.input.players, 0) << "a game of two's packet as it always was";
    InputPacket four = sampleInputs();
    four.players = 4;
    const uint32_t received[4] = {0, 1201, 1199, 77};
    const int8_t leads[4] = {0, 4, -120, 120};
    for (int i = 0; i < 4; ++i) {
        four.receivedFrom[i] = received[i];
        four.leadOver[i] = leads[i];
    }
    uint8_t out[NET_PACKET_LIMIT];
    size_t n = writeInputs(out, four);
    EXPECT_EQ(n, inputBytes().size() + 1 + 4 * 5);
    ASSERT_TRUE(readPacket(out, n, p));
    ASSERT_EQ(p.input.players, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.input.receivedFrom[i], received[i]) << i;
        EXPECT_EQ(p.input.leadOver[i], leads[i]) << i;
    }
    EXPECT_EQ(p.input.count, four.count);
    for (size_t cut = inputBytes().size() + 1; cut < n; ++cut)
        EXPECT_FALSE(readPacket(out, cut, p)) << "cut at " << cut;

    StartPacket start = {1, 3, true, true, {10, 10, 8, 10}, 5, 135, 7};
    n = writeStartWith(out, start);
    ASSERT_TRUE(readPacket(out, n, p));
    EXPECT_EQ(p.kind, PACKET_START);
    EXPECT_EQ(p.inputDelay, 1);
    EXPECT_EQ(p.start.players, 3);
    EXPECT_TRUE(p.start.cornerHelp);
    EXPECT_TRUE(p.start.battle);
    EXPECT_EQ(std::vector<int>(p.start.seats, p.start.seats + 4), (std::vector<int>{10, 10, 8, 10}));
    EXPECT_EQ(p.start.winsToTake, 5);
    EXPECT_EQ(p.start.hurrySeconds, 135);
    EXPECT_EQ(p.start.arena, 7);
    EXPECT_FALSE(p.start.stamped) << "a start without the creator's versions says so";
    // A room's start names the creator's versions for its watchers; a stamp cut short is no start.
    StartPacket stamped = start;
    stamped.stamped = true;
    stamped.protocol = NET_PROTOCOL_VERSION;
    stamped.dataHash = 0x0102030405060708ull;
    stamped.buildHash = 0xf0e0d0c0b0a09080ull;
    size_t unstamped = n;
    n = writeStartWith(out, stamped);
    EXPECT_EQ(n, unstamped + 18);
    ASSERT_TRUE(readPacket(out, n, p));
    EXPECT_TRUE(p.start.stamped);
    EXPECT_EQ(p.start.protocol, NET_PROTOCOL_VERSION);
    EXPECT_EQ(p.start.dataHash, stamped.dataHash);
    EXPECT_EQ(p.start.buildHash, stamped.buildHash);
    EXPECT_EQ(p.start.arena, 7);
    for (size_t cut = unstamped + 1; cut < n; ++cut)
        EXPECT_FALSE(readPacket(out, cut, p)) << "stamp cut at " << cut;
    ASSERT_TRUE(read(bytesOf([](uint8_t* o) { return writeStart(o, 2); }), p));
    EXPECT_EQ(p.start.players, 2) << "the short start is a game of two";
    EXPECT_FALSE(p.start.cornerHelp);
    EXPECT_FALSE(p.start.battle);

    ASSERT_TRUE(read(bytesOf([](uint8_t* o) { return writeRefuseSeat(o, REFUSE_BUILD, 3); }), p));
    EXPECT_EQ(p.reason, REFUSE_BUILD);
    EXPECT_EQ(p.refusedSeat, 3);
    ASSERT_TRUE(read(bytesOf([](uint8_t* o) { return writeRefuse(o, REFUSE_BUILD); }), p));
    EXPECT_EQ(p.refusedSeat, -1) << "a game of two's refusal is for the caller";

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    for (int players : {0, 1, 2, 5}) {
        std::vector<uint8_t> bytes(out, out + writeInputs(out, four));
        bytes[inputBytes().size()] = (uint8_t)players;
        cases.push_back({"inputs of a game of another size", bytes});
    }
    four.receivedFrom[2] = NET_FRAME_LIMIT + 1;
    cases.push_back({"a player's frames past the limit", std::vector<uint8_t>(out, out + writeInputs(out, four))});
    for (int players : {1, 5}) {
        StartPacket bad = start;
        bad.players = players;
        cases.push_back({"a start of another size", std::vector<uint8_t>(out, out + writeStartWith(out, bad))});
    }
    std::vector<uint8_t> flags(out, out + writeStartWith(out, start));
    flags[3] = 4;
    cases.push_back({"a start with an unknown rule", flags});
    cases.push_back({"a refusal for a fifth seat", {PACKET_REFUSE, REFUSE_BUILD, 4}});
    for (const Case& c : cases)
        EXPECT_FALSE(read(c.bytes, p)) << c.what;
}

TEST(Packet, EveryCutOfAPacketIsRefused)
{
    std::vector<uint8_t> bytes = inputBytes();
    Packet p;
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(readPacket(bytes.data(), n, p)) << n;
    EXPECT_FALSE(readPacket(nullptr, 0, p));
}

TEST(Packet, MalformedPacketsAreRefused)
{
    std::vector<uint8_t> good = inputBytes();
    const size_t runsAt = 14;  // kind, three frame numbers, the lead
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"trailing byte", good});
    cases.back().bytes.push_back(0);
    cases.push_back({"unknown kind", good});
    cases.back().bytes[0] = 'Z';
    cases.push_back({"runs beyond the packet's inputs", good});
    cases.back().bytes[runsAt + 1] = 64;  // the first run alone fills the packet, the rest overflow it
    cases.push_back({"empty run", good});
    cases.back().bytes[runsAt + 1] = 0;
    cases.push_back({"input bits no key has", good});
    cases.back().bytes[runsAt + 3] = 0x80;
    cases.push_back({"frame number past the limit", good});
    cases.back().bytes[4] = 0x80;
    cases.push_back({"three checksums", {}});
    {
        InputPacket p = sampleInputs();
        p.checksumCount = 0;
        uint8_t out[NET_PACKET_LIMIT];
        size_t n = writeInputs(out, p);
        cases.back().bytes.assign(out, out + n);
        cases.back().bytes.back() = 3;
    }
    cases.push_back({"start with a delay of three", {PACKET_START, 3}});
    cases.push_back({"refusal for no reason", {PACKET_REFUSE, 0}});
    cases.push_back({"refusal for an unknown reason", {PACKET_REFUSE, REFUSE_COUNT}});
    cases.push_back({"oversized", std::vector<uint8_t>(NET_PACKET_LIMIT + 1, PACKET_QUIT)});
    // A frame past the limit would overflow the frames counted after it (a difference at the largest int).
    for (PacketKind kind : {PACKET_QUIT, PACKET_DESYNC, PACKET_PING}) {
        for (uint32_t frame : {NET_FRAME_LIMIT + 1, 0x7fffffffu, 0xffffffffu}) {
            uint8_t out[NET_PACKET_LIMIT];
            size_t n = writeFrameMark(out, kind, frame);
            cases.push_back({"a frame mark past the frame limit", std::vector<uint8_t>(out, out + n)});
        }
    }
    cases.push_back({"inputs that run past the frame limit", {}});
    {
        InputPacket p = sampleInputs();
        p.first = NET_FRAME_LIMIT - 1;
        uint8_t out[NET_PACKET_LIMIT];
        cases.back().bytes.assign(out, out + writeInputs(out, p));
    }
    Packet p;
    for (const Case& c : cases)
        EXPECT_FALSE(read(c.bytes, p)) << c.what;
    // The limit itself is still a frame.
    uint8_t out[NET_PACKET_LIMIT];
    EXPECT_TRUE(readPacket(out, writeFrameMark(out, PACKET_DESYNC, NET_FRAME_LIMIT), p));
    EXPECT_EQ(p.frame, NET_FRAME_LIMIT);
}

}  // namespace
