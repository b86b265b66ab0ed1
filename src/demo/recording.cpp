// The recording file: little-endian header, then one-byte record types with LEB128 numbers.
#include "demo/recording.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

const char recordingMagic[8] = {'\x89', 'K', 'B', 'M', 'R', 'E', 'C', '\n'};

// ---- Writing ----

static void putUnsigned(std::string& out, uint64_t v)
{
    while (v >= 0x80) {
        out += (char)(0x80 | (v & 0x7f));
        v >>= 7;
    }
    out += (char)v;
}

// Zigzag: small negative numbers stay short.
static void putSigned(std::string& out, int64_t v)
{
    putUnsigned(out, ((uint64_t)v << 1) ^ (uint64_t)(v >> 63));
}

void writeHeader(std::string& out, const char* gameVersion)
{
    out.append(recordingMagic, sizeof recordingMagic);
    out += (char)(RECORDING_FORMAT & 0xff);
    out += (char)(RECORDING_FORMAT >> 8);
    size_t length = strlen(gameVersion);
    if (length > 255)
        length = 255;
    out += (char)length;
    out.append(gameVersion, length);
}

void writeRecord(std::string& out, RecordType type)
{
    out += (char)type;
}

void writeKey(std::string& out, RecordType type, unsigned char key)
{
    out += (char)type;
    out += (char)key;
}

void writeNumbers(std::string& out, RecordType type, const int64_t* values, int count)
{
    out += (char)type;
    if (type == REC_FREQUENCY || type == REC_END) {
        // A flag byte comes first.
        out += (char)(values[0] != 0);
        ++values;
        --count;
    }
    for (int i = 0; i < count; ++i)
        putSigned(out, values[i]);
}

void writeOutput(std::string& out, const std::string& text)
{
    out += (char)REC_OUTPUT;
    putUnsigned(out, text.size());
    out += text;
}

void writeChecksum(std::string& out, uint64_t checksum)
{
    out += (char)REC_CHECKSUM;
    for (int i = 0; i < 8; ++i)
        out += (char)((checksum >> (8 * i)) & 0xff);
}

// ---- Reading ----

namespace {

enum Step { STEP_OK, STEP_CUT, STEP_DAMAGED };

struct Cursor {
    const uint8_t* data;
    size_t size;
    size_t pos;
    std::string why;  // set with STEP_DAMAGED

    bool byte(uint8_t& v)
    {
        if (pos >= size)
            return false;
        v = data[pos++];
        return true;
    }

    Step unsignedNumber(uint64_t& v)
    {
        v = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            uint8_t b;
            if (!byte(b))
                return STEP_CUT;
            if (shift == 63 && b > 1) {
                why = "a number too long";
                return STEP_DAMAGED;
            }
            v |= (uint64_t)(b & 0x7f) << shift;
            if (!(b & 0x80))
                return STEP_OK;
        }
        why = "a number too long";
        return STEP_DAMAGED;
    }

    Step signedNumber(int64_t& v, int64_t limit)
    {
        uint64_t u;
        Step s = unsignedNumber(u);
        if (s != STEP_OK)
            return s;
        v = (int64_t)(u >> 1) ^ -(int64_t)(u & 1);
        if (v > limit || v < -limit) {
            why = "a value out of range";
            return STEP_DAMAGED;
        }
        return STEP_OK;
    }

    Step flag(int64_t& v)
    {
        uint8_t b;
        if (!byte(b))
            return STEP_CUT;
        if (b > 1) {
            why = "a flag that is neither 0 nor 1";
            return STEP_DAMAGED;
        }
        v = b;
        return STEP_OK;
    }
};

// Reads one record's body after its type byte; lastClock carries the running counter value.
Step readBody(Cursor& in, Record& r, int64_t& lastClock)
{
    int64_t* numbers[4] = {&r.a, &r.b, &r.c, &r.d};
    int count = 0;
    int64_t limit = MOUSE_LIMIT;
    switch (r.type) {
    case REC_KEY_DOWN:
    case REC_KEY_UP: {
        uint8_t key;
        if (!in.byte(key))
            return STEP_CUT;
        r.a = key;
        return STEP_OK;
    }
    case REC_SPECIAL_DOWN:
    case REC_SPECIAL_UP:
        count = 1;
        limit = INT32_MAX;
        break;
    case REC_MOUSE:
        count = 4;
        break;
    case REC_MOTION:
        count = 2;
        break;
    case REC_UPDATE:
    case REC_DISPLAY:
    case REC_FRAME_END:
        return STEP_OK;
    case REC_FREQUENCY: {
        Step s = in.flag(r.a);
        if (s != STEP_OK)
            return s;
        return in.signedNumber(r.b, CLOCK_LIMIT);
    }
    case REC_CLOCK: {
        int64_t change;
        Step s = in.signedNumber(change, CLOCK_LIMIT);
        if (s != STEP_OK)
            return s;
        r.a = lastClock + change;  // both below 2^62 in size: no overflow
        if (r.a > CLOCK_LIMIT || r.a < -CLOCK_LIMIT) {
            in.why = "a clock reading out of range";
            return STEP_DAMAGED;
        }
        lastClock = r.a;
        return STEP_OK;
    }
    case REC_OUTPUT: {
        uint64_t length;
        Step s = in.unsignedNumber(length);
        if (s != STEP_OK)
            return s;
        if (length > in.size - in.pos)
            return STEP_CUT;
        r.text.assign((const char*)in.data + in.pos, (size_t)length);
        in.pos += (size_t)length;
        return STEP_OK;
    }
    case REC_CHECKSUM:
        if (in.size - in.pos < 8) {
            in.pos = in.size;
            return STEP_CUT;
        }
        for (int i = 0; i < 8; ++i)
            r.checksum |= (uint64_t)in.data[in.pos + i] << (8 * i);
        in.pos += 8;
        return STEP_OK;
    case REC_END:
        return in.flag(r.a);
    default: {
        char why[48];
        snprintf(why, sizeof why, "unknown record 0x%02x", (unsigned)r.type);
        in.why = why;
        return STEP_DAMAGED;
    }
    }
    for (int i = 0; i < count; ++i) {
        Step s = in.signedNumber(*numbers[i], limit);
        if (s != STEP_OK)
            return s;
    }
    return STEP_OK;
}

ReadResult failure(ReadStatus status, const std::string& message)
{
    ReadResult result;
    result.status = status;
    result.message = message;
    return result;
}

}  // namespace

ReadResult readRecording(const uint8_t* data, size_t size, Recording& recording)
{
    recording = Recording();
    if (size < sizeof recordingMagic || memcmp(data, recordingMagic, sizeof recordingMagic) != 0)
        return failure(READ_NOT_RECORDING, "not a kabumi recording");
    Cursor in{data, size, sizeof recordingMagic, std::string()};
    uint8_t lo, hi, length;
    if (!in.byte(lo) || !in.byte(hi))
        return failure(READ_CUT_HEADER, "cut short in its header");
    int format = lo | (hi << 8);
    if (format != RECORDING_FORMAT) {
        char message[128];
        snprintf(message, sizeof message, "a recording of format %d, made by %s kabumi; this program reads format %d",
                 format, format < RECORDING_FORMAT ? "an older" : "a newer", RECORDING_FORMAT);
        return failure(READ_OTHER_FORMAT, message);
    }
    if (!in.byte(length) || size - in.pos < length)
        return failure(READ_CUT_HEADER, "cut short in its header");
    for (int i = 0; i < length; ++i)
        if (data[in.pos + i] < 0x20 || data[in.pos + i] > 0x7e)
            return failure(READ_NOT_RECORDING, "not a kabumi recording (its game version is not text)");
    recording.gameVersion.assign((const char*)data + in.pos, length);
    in.pos += length;

    ReadResult result;
    int64_t lastClock = 0;
    size_t frameStart = in.pos;
    bool ended = false;
    while (in.pos < size) {
        size_t at = in.pos;
        if (recording.complete) {
            char message[96];
            snprintf(message, sizeof message, "damaged at byte %zu: data after the end of the game", at);
            return failure(READ_DAMAGED, message);
        }
        Record r;
        r.type = (RecordType)data[in.pos++];
        Step s = readBody(in, r, lastClock);
        if (s == STEP_DAMAGED || (ended && r.type != REC_FRAME_END)) {
            char message[160];
            snprintf(message, sizeof message, "damaged at byte %zu (frame %zu): %s", at, recording.frameEnds.size(),
                     ended ? "a record after the end of the game" : in.why.c_str());
            return failure(READ_DAMAGED, message);
        }
        if (s == STEP_CUT)
            break;
        if (r.type == REC_END)
            ended = true;
        recording.records.push_back(std::move(r));
        if (recording.records.back().type == REC_FRAME_END) {
            recording.frameEnds.push_back(recording.records.size() - 1);
            frameStart = in.pos;
            recording.complete = ended;
        }
    }
    // An unfinished last frame: the game was cut short while writing it.
    size_t whole = recording.frameEnds.empty() ? 0 : recording.frameEnds.back() + 1;
    recording.records.resize(whole);
    result.droppedBytes = size - frameStart;
    return result;
}

ReadResult readRecordingFile(const char* path, Recording& recording)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return failure(READ_NOT_RECORDING, std::string("cannot be opened: ") + strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    bool failed = ferror(file) != 0;
    int error = errno;
    fclose(file);
    if (failed)
        return failure(READ_NOT_RECORDING, std::string("cannot be read: ") + strerror(error));
    return readRecording(bytes.data(), bytes.size(), recording);
}
