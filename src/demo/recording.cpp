// The recording file: little-endian header, then one-byte record types with LEB128 numbers.
#include "demo/recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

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

void writeRules(std::string& out, bool cornerHelp)
{
    if (!cornerHelp)
        return;
    out += (char)REC_RULES;
    out += (char)1;
}

int64_t packSeats(const int* seats)
{
    int64_t packed = 0;
    for (int seat = 0; seat < 4; ++seat)
        packed |= (int64_t)(seats[seat] & 15) << (4 * seat);
    return packed;
}

void unpackSeats(int64_t packed, int* seats)
{
    for (int seat = 0; seat < 4; ++seat)
        seats[seat] = (int)((packed >> (4 * seat)) & 15);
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
    // More than a reader takes in one record goes in several.
    size_t start = 0;
    do {
        size_t length = std::min<size_t>(text.size() - start, OUTPUT_LIMIT);
        out += (char)REC_OUTPUT;
        putUnsigned(out, length);
        out.append(text, start, length);
        start += length;
    } while (start < text.size());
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
        if (length > OUTPUT_LIMIT) {
            in.why = "an output record too long";
            return STEP_DAMAGED;
        }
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
    case REC_RULES:
        return in.flag(r.a);
    case REC_SETUP:
    case REC_SEAT: {
        int n = r.type == REC_SETUP ? 4 : 3;
        for (int i = 0; i < n; ++i) {
            Step s = in.signedNumber(*numbers[i], MOUSE_LIMIT);
            if (s != STEP_OK)
                return s;
        }
        // Within what a setup screen offers and a seat holds, so a replay sets nothing out of range.
        bool fits = r.type == REC_SETUP ? r.a >= 0 && r.a < 65536 && r.b >= 1 && r.b <= 9 && r.c >= 30 && r.c <= 300 &&
                                              r.d >= 0 && r.d <= 99
                                        : r.a >= 0 && r.a < 4 && r.b >= 0 && r.b < 16 && r.c >= 0 && r.c < 4;
        if (!fits) {
            in.why = r.type == REC_SETUP ? "a battle setup out of range" : "a seat's controls out of range";
            return STEP_DAMAGED;
        }
        return STEP_OK;
    }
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

// The reader's progress through a file whose bytes may arrive in pieces.
struct Reader {
    Recording* recording = nullptr;
    ReadResult result;
    bool failed = false;
    bool headerRead = false;
    bool ended = false;      // an end record was read; only its frame end may follow
    int64_t lastClock = 0;
    size_t offset = 0;       // file position of the first byte not taken yet
    size_t frameStart = 0;   // file position where the unfinished frame begins
};

void fail(Reader& reader, ReadStatus status, const std::string& message)
{
    reader.result = failure(status, message);
    reader.failed = true;
}

// Takes the header from the start of the file; 0 while it is not all there (or when it fails).
size_t takeHeader(Reader& reader, const uint8_t* data, size_t size, bool atEnd)
{
    const size_t magic = sizeof recordingMagic;
    // The first bytes decide: a file that is not a recording is known before the rest is read.
    if ((size > 0 && memcmp(data, recordingMagic, size < magic ? size : magic) != 0) || (size < magic && atEnd)) {
        fail(reader, READ_NOT_RECORDING, "not a kabumi recording");
        return 0;
    }
    bool cut = size < magic + 3 || size - (magic + 3) < data[magic + 2];
    if (size >= magic + 2) {
        int format = data[magic] | (data[magic + 1] << 8);
        if (format != RECORDING_FORMAT) {
            char message[128];
            snprintf(message, sizeof message,
                     "a recording of format %d, made by %s kabumi; this program reads format %d", format,
                     format < RECORDING_FORMAT ? "an older" : "a newer", RECORDING_FORMAT);
            fail(reader, READ_OTHER_FORMAT, message);
            return 0;
        }
    }
    if (cut) {
        if (atEnd)
            fail(reader, READ_CUT_HEADER, "cut short in its header");
        return 0;
    }
    size_t length = data[magic + 2];
    const uint8_t* version = data + magic + 3;
    for (size_t i = 0; i < length; ++i)
        if (version[i] < 0x20 || version[i] > 0x7e) {
            fail(reader, READ_NOT_RECORDING, "not a kabumi recording (its game version is not text)");
            return 0;
        }
    reader.recording->gameVersion.assign((const char*)version, length);
    reader.headerRead = true;
    return magic + 3 + length;
}

// Takes every whole record from data (the file from reader.offset on) and returns the bytes taken; a record
// that is not all there waits for more, unless the file ends there.
size_t takeRecords(Reader& reader, const uint8_t* data, size_t size)
{
    Recording& recording = *reader.recording;
    Cursor in{data, size, 0, std::string()};
    while (in.pos < size) {
        size_t start = in.pos;
        size_t at = reader.offset + start;
        if (recording.complete) {
            char message[96];
            snprintf(message, sizeof message, "damaged at byte %zu: data after the end of the game", at);
            fail(reader, READ_DAMAGED, message);
            return start;
        }
        Record r;
        r.type = (RecordType)data[in.pos++];
        Step s = readBody(in, r, reader.lastClock);
        if (s == STEP_OK && r.type == REC_RULES && (!recording.records.empty() || r.a != 1)) {
            in.why = "a rules record that is not the game's first record";
            s = STEP_DAMAGED;
        }
        if (s == STEP_DAMAGED || (reader.ended && r.type != REC_FRAME_END)) {
            char message[160];
            snprintf(message, sizeof message, "damaged at byte %zu (frame %zu): %s", at, recording.frameEnds.size(),
                     reader.ended ? "a record after the end of the game" : in.why.c_str());
            fail(reader, READ_DAMAGED, message);
            return start;
        }
        if (s == STEP_CUT)
            return start;
        if (r.type == REC_END)
            reader.ended = true;
        recording.records.push_back(std::move(r));
        if (recording.records.back().type == REC_FRAME_END) {
            recording.frameEnds.push_back(recording.records.size() - 1);
            reader.frameStart = reader.offset + in.pos;
            recording.complete = reader.ended;
        }
    }
    return in.pos;
}

// Takes what it can from data, the file's bytes from reader.offset on; returns the bytes taken.
size_t take(Reader& reader, const uint8_t* data, size_t size, bool atEnd)
{
    size_t taken = 0;
    if (!reader.headerRead) {
        taken = takeHeader(reader, data, size, atEnd);
        if (!reader.headerRead)
            return 0;
        reader.offset += taken;
        reader.frameStart = reader.offset;
    }
    size_t records = takeRecords(reader, data + taken, size - taken);
    reader.offset += records;
    return taken + records;
}

// The file ended after size bytes: an unfinished last frame (the game was cut short while writing it) is left out.
ReadResult finish(Reader& reader, size_t size)
{
    if (reader.failed)
        return reader.result;
    Recording& recording = *reader.recording;
    size_t whole = recording.frameEnds.empty() ? 0 : recording.frameEnds.back() + 1;
    recording.records.resize(whole);
    reader.result.droppedBytes = size - reader.frameStart;
    return reader.result;
}

}  // namespace

ReadResult readRecording(const uint8_t* data, size_t size, Recording& recording)
{
    recording = Recording();
    Reader reader;
    reader.recording = &recording;
    take(reader, data, size, true);
    return finish(reader, size);
}

ReadResult readRecordingFile(const char* path, Recording& recording)
{
    recording = Recording();
    // Opened without waiting for a writer: a FIFO that nobody writes reads as an empty file.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failure(READ_NOT_RECORDING, std::string("cannot be opened: ") + strerror(errno));
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    Reader reader;
    reader.recording = &recording;
    // Bytes read but not taken: never more than one record (an output record is at most OUTPUT_LIMIT) and a chunk.
    std::vector<uint8_t> unread;
    uint8_t chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int error = errno;
            close(fd);
            return failure(READ_NOT_RECORDING, std::string("cannot be read: ") + strerror(error));
        }
        unread.insert(unread.end(), chunk, chunk + n);
        size_t taken = take(reader, unread.data(), unread.size(), n == 0);
        unread.erase(unread.begin(), unread.begin() + taken);
        if (reader.failed || n == 0)
            break;
    }
    close(fd);
    return finish(reader, reader.offset + unread.size());
}
