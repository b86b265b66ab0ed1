// Packets of the network game: little-endian fields after one kind byte; inputs as runs of equal frames.
#include "net/packet.h"

namespace {

struct Writer {
    uint8_t* out;
    size_t size = 0;

    void u8(unsigned v) { out[size++] = (uint8_t)v; }
    void u16(unsigned v)
    {
        u8(v & 0xff);
        u8((v >> 8) & 0xff);
    }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8((v >> (8 * i)) & 0xff);
    }
    void u64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            u8((unsigned)((v >> (8 * i)) & 0xff));
    }
};

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool ok = true;

    bool has(size_t n)
    {
        if (!ok || size - at < n)
            ok = false;
        return ok;
    }
    unsigned u8() { return has(1) ? data[at++] : 0; }
    unsigned u16()
    {
        unsigned low = u8();
        return low | (u8() << 8);
    }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= (uint32_t)u8() << (8 * i);
        return v;
    }
    uint64_t u64()
    {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= (uint64_t)u8() << (8 * i);
        return v;
    }
};

const uint32_t FRAME_LIMIT = NET_FRAME_LIMIT;

}  // namespace

size_t writeHello(uint8_t* out, const HelloPacket& hello)
{
    Writer w{out};
    w.u8(PACKET_HELLO);
    w.u16(hello.protocol);
    w.u64(hello.dataHash);
    w.u64(hello.buildHash);
    return w.size;
}

size_t writeStart(uint8_t* out, int inputDelay)
{
    Writer w{out};
    w.u8(PACKET_START);
    w.u8((unsigned)inputDelay);
    return w.size;
}

size_t writeRefuse(uint8_t* out, int reason)
{
    Writer w{out};
    w.u8(PACKET_REFUSE);
    w.u8((unsigned)reason);
    return w.size;
}

size_t writeRefuseSeat(uint8_t* out, int reason, int seat)
{
    Writer w{out};
    w.u8(PACKET_REFUSE);
    w.u8((unsigned)reason);
    w.u8((unsigned)seat);
    return w.size;
}

size_t writeStartWith(uint8_t* out, const StartPacket& start)
{
    Writer w{out};
    w.u8(PACKET_START);
    w.u8(start.inputDelay);
    w.u8((unsigned)start.players);
    w.u8((start.cornerHelp ? 1u : 0u) | (start.battle ? 2u : 0u));
    for (int i = 0; i < NET_MAX_PLAYERS; ++i)
        w.u8(start.seats[i]);
    w.u8(start.winsToTake);
    w.u16(start.hurrySeconds);
    w.u8(start.arena);
    if (start.stamped) {
        w.u16(start.protocol);
        w.u64(start.dataHash);
        w.u64(start.buildHash);
    }
    return w.size;
}

size_t writeInputs(uint8_t* out, const InputPacket& input)
{
    Writer w{out};
    w.u8(PACKET_INPUT);
    w.u32(input.senderFrame);
    w.u32(input.received);
    w.u32(input.first);
    w.u8((uint8_t)input.lead);
    int count = input.count < NET_INPUTS_PER_PACKET ? input.count : NET_INPUTS_PER_PACKET;
    size_t runsAt = w.size;
    w.u8(0);
    unsigned runs = 0;
    for (int i = 0; i < count;) {
        int length = 1;
        while (i + length < count && input.inputs[i + length] == input.inputs[i])
            ++length;
        w.u8((unsigned)length);
        w.u16(input.inputs[i]);
        ++runs;
        i += length;
    }
    out[runsAt] = (uint8_t)runs;
    int checksums = input.checksumCount < 2 ? input.checksumCount : 2;
    w.u8((unsigned)checksums);
    for (int i = 0; i < checksums; ++i) {
        w.u32(input.checksums[i].frame);
        w.u64(input.checksums[i].hash);
    }
    if (input.players > 2) {
        w.u8((unsigned)input.players);
        for (int i = 0; i < input.players && i < NET_MAX_PLAYERS; ++i) {
            w.u32(input.receivedFrom[i]);
            w.u8((uint8_t)input.leadOver[i]);
        }
    }
    return w.size;
}

size_t writeFrameMark(uint8_t* out, PacketKind kind, uint32_t frame)
{
    Writer w{out};
    w.u8(kind);
    w.u32(frame);
    return w.size;
}

static bool readInputs(Reader& r, InputPacket& input)
{
    input.senderFrame = r.u32();
    input.received = r.u32();
    input.first = r.u32();
    input.lead = (int8_t)(uint8_t)r.u8();
    if (input.senderFrame > FRAME_LIMIT || input.received > FRAME_LIMIT || input.first > FRAME_LIMIT)
        return false;
    unsigned runs = r.u8();
    input.count = 0;
    for (unsigned i = 0; i < runs && r.ok; ++i) {
        unsigned length = r.u8();
        unsigned value = r.u16();
        if (length == 0 || input.count + (int)length > NET_INPUTS_PER_PACKET || (value & ~(unsigned)INPUT_ALL))
            return false;
        for (unsigned k = 0; k < length; ++k)
            input.inputs[input.count++] = (NetInput)value;
    }
    if (input.first + (uint32_t)input.count > FRAME_LIMIT)
        return false;
    unsigned checksums = r.u8();
    if (checksums > 2)
        return false;
    input.checksumCount = (int)checksums;
    for (unsigned i = 0; i < checksums; ++i) {
        input.checksums[i].frame = r.u32();
        input.checksums[i].hash = r.u64();
        if (input.checksums[i].frame > FRAME_LIMIT)
            return false;
    }
    input.players = 0;
    if (r.ok && r.at < r.size) {
        unsigned players = r.u8();
        if (players < 3 || players > (unsigned)NET_MAX_PLAYERS)
            return false;
        input.players = (int)players;
        for (unsigned i = 0; i < players; ++i) {
            input.receivedFrom[i] = r.u32();
            input.leadOver[i] = (int8_t)(uint8_t)r.u8();
            if (input.receivedFrom[i] > FRAME_LIMIT)
                return false;
        }
    }
    return r.ok;
}

// Battle's seat kinds and limits are checked by the game that applies them; here only what a packet can hold.
static bool readStart(Reader& r, StartPacket& start)
{
    start.players = (int)r.u8();
    unsigned flags = r.u8();
    for (int i = 0; i < NET_MAX_PLAYERS; ++i)
        start.seats[i] = (uint8_t)r.u8();
    start.winsToTake = (uint8_t)r.u8();
    start.hurrySeconds = (uint16_t)r.u16();
    start.arena = (uint8_t)r.u8();
    start.cornerHelp = flags & 1;
    start.battle = (flags & 2) != 0;
    start.stamped = r.ok && r.at < r.size;
    if (start.stamped) {
        start.protocol = (uint16_t)r.u16();
        start.dataHash = r.u64();
        start.buildHash = r.u64();
    }
    return r.ok && start.players >= 2 && start.players <= NET_MAX_PLAYERS && flags <= 3;
}

bool readPacket(const uint8_t* data, size_t size, Packet& packet)
{
    if (!data || size == 0 || size > NET_PACKET_LIMIT)
        return false;
    Reader r{data, size};
    packet.kind = (PacketKind)r.u8();
    switch (packet.kind) {
    case PACKET_HELLO:
        packet.hello.protocol = (uint16_t)r.u16();
        packet.hello.dataHash = r.u64();
        packet.hello.buildHash = r.u64();
        break;
    case PACKET_START:
        packet.inputDelay = (uint8_t)r.u8();
        if (packet.inputDelay > 2)
            return false;
        packet.start = StartPacket{packet.inputDelay, 2, false, false, {0, 0, 0, 0}, 0, 0, 0};
        if (size > 2 && !readStart(r, packet.start))
            return false;
        break;
    case PACKET_REFUSE:
        packet.reason = (uint8_t)r.u8();
        if (packet.reason == 0 || packet.reason >= REFUSE_COUNT)
            return false;
        packet.refusedSeat = -1;
        if (size == 3) {
            packet.refusedSeat = (int)r.u8();
            if (packet.refusedSeat >= NET_MAX_PLAYERS)
                return false;
        }
        break;
    case PACKET_INPUT:
        if (!readInputs(r, packet.input))
            return false;
        break;
    case PACKET_QUIT:
    case PACKET_DESYNC:
    case PACKET_PING:
    case PACKET_PONG:
        packet.frame = r.u32();
        if (packet.frame > FRAME_LIMIT)
            return false;
        break;
    default:
        return false;
    }
    // Exactly one packet: nothing may follow it.
    return r.ok && r.at == size;
}
