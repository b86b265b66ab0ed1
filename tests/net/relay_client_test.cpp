// The relay client: each message of the server read into the game's events and the room's seats, the game's
// packets wrapped so the server keeps the inputs, and a member coming back to his seat with his token.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/packet.h"
#include "net/relay_client.h"
#include "relay/relay.h"

namespace {

typedef std::vector<uint8_t> Bytes;

const char* const CODE = "HXKA-MWRT-CDAF";

Bytes room(int seat, int seats)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    return Bytes(out, out + writeRelayRoom(out, seat, seats, CODE));
}

Bytes seatMessage(RelayKind kind, int seat)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    return Bytes(out, out + writeRelaySeat(out, kind, seat));
}

Bytes reasonMessage(RelayKind kind, int reason)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    return Bytes(out, out + writeRelayReason(out, kind, reason));
}

const uint8_t PAYLOAD[] = {PACKET_PING, 1, 2, 3, 4};

Bytes data(int seat, RelayKind kind = RELAY_DATA)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    return Bytes(out, out + writeRelayData(out, seat, PAYLOAD, sizeof PAYLOAD, kind));
}

Bytes tokenMessage(uint8_t fill)
{
    uint8_t token[RELAY_TOKEN_SIZE];
    memset(token, fill, sizeof token);
    uint8_t out[RELAY_MESSAGE_LIMIT];
    return Bytes(out, out + writeRelayToken(out, token));
}

NetEvent hear(const Bytes& message)
{
    return relayHeard(message.data(), message.size(), true);
}

void callAs(const char* code, bool watch = false, RelayInputsHandler handler = nullptr)
{
    RelayCall call;
    call.serverName = "127.0.0.1";
    call.port = 7355;
    call.code = code;
    call.watch = watch;
    call.inputsHandler = handler;
    ASSERT_TRUE(beginRelayClient(call));
}

RelayMessage opening(Bytes& bytes)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    bytes.assign(out, out + relayOpening(out));
    RelayMessage m = {};
    EXPECT_TRUE(readRelayMessage(bytes.data(), bytes.size(), m));
    return m;
}

// The creator of a room of four hears the others come, go away, come back and leave.
TEST(RelayClient, MembershipFollowsTheServersMessages)
{
    callAs(nullptr);
    Bytes first;
    EXPECT_EQ(opening(first).kind, RELAY_CREATE);
    struct Step {
        const char* what;
        Bytes message;
        NetEventKind event;
        int seat;
        bool partner, away, listening;
    } steps[] = {
        {"the room", room(0, 4), NET_NOTHING, -1, false, false, true},
        {"a packet before anyone came", data(1), NET_NOTHING, -1, false, false, true},
        {"seat 1 taken", seatMessage(RELAY_JOINED, 1), NET_CONNECTED, 1, true, false, true},
        {"seat 1 again", seatMessage(RELAY_JOINED, 1), NET_NOTHING, -1, true, false, true},
        {"seat 2 taken", seatMessage(RELAY_JOINED, 2), NET_CONNECTED, 2, true, false, true},
        {"seat 1's packet", data(1), NET_PACKET, 1, true, false, true},
        {"a packet in this side's own seat", data(0), NET_NOTHING, -1, true, false, true},
        {"a packet from a free seat", data(3), NET_NOTHING, -1, true, false, true},
        {"seat 2 away", seatMessage(RELAY_AWAY, 2), NET_NOTHING, -1, true, true, true},
        {"seat 3 away, never there", seatMessage(RELAY_AWAY, 3), NET_NOTHING, -1, true, true, true},
        {"seat 2 back", seatMessage(RELAY_JOINED, 2), NET_NOTHING, -1, true, false, true},
        {"seat 1 left", seatMessage(RELAY_LEFT, 1), NET_DISCONNECTED, 1, true, false, true},
        {"seat 1 left twice", seatMessage(RELAY_LEFT, 1), NET_NOTHING, -1, true, false, true},
        {"seat 2 away again", seatMessage(RELAY_AWAY, 2), NET_NOTHING, -1, true, true, true},
        {"seat 2 left while away", seatMessage(RELAY_LEFT, 2), NET_DISCONNECTED, 2, false, false, true},
        {"a cut message", Bytes{RELAY_JOINED}, NET_NOTHING, -1, false, false, true},
        {"the room closed", reasonMessage(RELAY_CLOSED, RELAY_IDLE), NET_DISCONNECTED, -1, false, false, false},
    };
    for (const Step& step : steps) {
        NetEvent event = hear(step.message);
        EXPECT_EQ(event.kind, step.event) << step.what;
        EXPECT_EQ(event.seat, step.seat) << step.what;
        EXPECT_EQ(relayHasPartner(), step.partner) << step.what;
        EXPECT_EQ(relayMemberAway(), step.away) << step.what;
        EXPECT_EQ(relayListening(), step.listening) << step.what;
        if (event.kind == NET_PACKET)
            EXPECT_EQ(Bytes(event.data, event.data + event.size), Bytes(PAYLOAD, PAYLOAD + sizeof PAYLOAD));
    }
    EXPECT_EQ(relaySeat(), 0);
    EXPECT_FALSE(relayGameOver());
}

// What this side sends: inputs where the server keeps them, the creator's start kept for watchers, anything
// else plain; nothing while no one else is in the room.
TEST(RelayClient, GamePacketsAreWrappedSoTheServerKeepsTheInputs)
{
    uint8_t game[NET_PACKET_LIMIT];
    InputPacket inputs = {};
    inputs.first = 120;
    inputs.count = 3;
    inputs.inputs[0] = INPUT_LEFT;
    inputs.inputs[1] = INPUT_LEFT | INPUT_BOMB;
    inputs.inputs[2] = INPUT_UP;
    size_t inputSize = writeInputs(game, inputs);
    Bytes inputPacket(game, game + inputSize);
    Bytes startPacket(game, game + writeStart(game, 2));
    Bytes pingPacket(game, game + writeFrameMark(game, PACKET_PING, 7));
    struct Case {
        const char* what;
        int seat;
        const Bytes& packet;
        RelayKind kind;
    } cases[] = {
        {"the creator's inputs", 0, inputPacket, RELAY_INPUT_DATA},
        {"a joiner's inputs", 1, inputPacket, RELAY_INPUT_DATA},
        {"the creator's start", 0, startPacket, RELAY_START_DATA},
        {"a start from another seat", 1, startPacket, RELAY_DATA},
        {"a probe", 1, pingPacket, RELAY_DATA},
    };
    for (const Case& c : cases) {
        callAs(c.seat ? CODE : nullptr);
        uint8_t out[RELAY_MESSAGE_LIMIT];
        EXPECT_EQ(relayWrap(out, c.packet.data(), c.packet.size()), 0u) << c.what << ": no one to send it to";
        hear(room(c.seat, 2));
        hear(seatMessage(RELAY_JOINED, 1 - c.seat));
        size_t size = relayWrap(out, c.packet.data(), c.packet.size());
        RelayMessage m = {};
        ASSERT_TRUE(readRelayMessage(out, size, m)) << c.what;
        EXPECT_EQ(m.kind, c.kind) << c.what;
        EXPECT_EQ(m.seat, c.seat) << c.what;
        EXPECT_EQ(Bytes(m.payload, m.payload + m.payloadSize), c.packet) << c.what;
        if (m.kind == RELAY_INPUT_DATA) {
            EXPECT_EQ(m.first, inputs.first) << c.what;
            ASSERT_EQ(m.inputCount, inputs.count) << c.what;
            for (int i = 0; i < inputs.count; ++i)
                EXPECT_EQ(relayInput(m, i), inputs.inputs[i]) << c.what << " " << i;
        }
    }
}

// A line that drops mid-game calls again with the token the server gave, and takes the seat back; one with no
// token, no game under way, or only watching is lost at once.
TEST(RelayClient, ALostLineComesBackWithItsToken)
{
    struct Case {
        const char* what;
        bool token, partner, watch, callsAgain;
    } cases[] = {
        {"a player in a game", true, true, false, true},
        {"no token yet", false, true, false, false},
        {"nobody else there", true, false, false, false},
        {"a watcher", true, true, true, false},
    };
    for (const Case& c : cases) {
        callAs(CODE, c.watch);
        hear(c.watch ? Bytes() : room(1, 2));
        if (c.token)
            hear(tokenMessage(0x5a));
        if (c.partner)
            hear(seatMessage(RELAY_JOINED, 0));
        ASSERT_EQ(relayCallAgain(), c.callsAgain) << c.what;
        if (!c.callsAgain) {
            EXPECT_FALSE(relayReturning()) << c.what;
            EXPECT_EQ(relayLineLost(true).kind, NET_DISCONNECTED) << c.what;
            EXPECT_FALSE(relayListening()) << c.what;
            continue;
        }
        EXPECT_TRUE(relayReturning()) << c.what;
        EXPECT_TRUE(relayMemberAway()) << c.what << ": the game waits while this side calls again";
        uint8_t game[NET_PACKET_LIMIT];
        uint8_t out[RELAY_MESSAGE_LIMIT];
        size_t ping = writeFrameMark(game, PACKET_PING, 1);
        EXPECT_EQ(relayWrap(out, game, ping), 0u) << c.what << ": nothing goes out on the way back";
        Bytes bytes;
        RelayMessage back = opening(bytes);
        EXPECT_EQ(back.kind, RELAY_RETURN) << c.what;
        EXPECT_STREQ(back.code, CODE) << c.what;
        EXPECT_FALSE(back.catchUp) << c.what << ": the game goes on where it stopped";
        for (size_t i = 0; i < RELAY_TOKEN_SIZE; ++i)
            EXPECT_EQ(back.token[i], 0x5a) << c.what;
        EXPECT_EQ(hear(room(1, 2)).kind, NET_NOTHING) << c.what;
        EXPECT_FALSE(relayReturning()) << c.what;
        EXPECT_FALSE(relayMemberAway()) << c.what;
        EXPECT_EQ(relaySeat(), 1) << c.what;
        EXPECT_GT(relayWrap(out, game, ping), 0u) << c.what << ": the game's packets go out again";
    }
}

struct Watched {
    int seat;
    uint32_t first;
    Bytes inputs;
};
std::vector<Watched> watched;

void watchedInputs(int seat, uint32_t first, const uint8_t* inputs, int count)
{
    watched.push_back({seat, first, Bytes(inputs, inputs + 2 * count)});
}

// A watcher hears the start and every seat's inputs, and nothing else of the players' packets.
TEST(RelayClient, AWatcherHearsTheStartAndTheInputs)
{
    watched.clear();
    callAs(CODE, true, watchedInputs);
    Bytes first;
    RelayMessage watch = opening(first);
    EXPECT_EQ(watch.kind, RELAY_WATCH);
    EXPECT_STREQ(watch.code, CODE);
    uint8_t out[RELAY_MESSAGE_LIMIT];
    Bytes watching(out, out + writeRelayWatching(out, 2, CODE));
    EXPECT_EQ(hear(watching).kind, NET_CONNECTED);
    EXPECT_EQ(hear(data(0, RELAY_START_DATA)).kind, NET_PACKET);
    EXPECT_EQ(hear(data(1)).kind, NET_NOTHING);
    uint16_t keys[] = {INPUT_RIGHT, INPUT_RIGHT | INPUT_BOMB};
    Bytes inputs(out, out + writeRelayInputs(out, RELAY_INPUTS, 1, 64, keys, 2, nullptr, 0));
    EXPECT_EQ(hear(inputs).kind, NET_NOTHING);
    ASSERT_EQ(watched.size(), 1u);
    EXPECT_EQ(watched[0].seat, 1);
    EXPECT_EQ(watched[0].first, 64u);
    EXPECT_EQ(watched[0].inputs, (Bytes{INPUT_RIGHT, 0, (uint8_t)(INPUT_RIGHT | INPUT_BOMB), 0}));
    EXPECT_EQ(hear(reasonMessage(RELAY_CLOSED, RELAY_GAME_OVER)).kind, NET_DISCONNECTED);
    EXPECT_TRUE(relayGameOver());
}

TEST(RelayClient, ACodeThatIsNoneIsRefusedBeforeAnyCall)
{
    RelayCall call;
    call.serverName = "127.0.0.1";
    call.port = 7355;
    call.code = "not a code";
    EXPECT_FALSE(beginRelayClient(call));
}

}  // namespace
