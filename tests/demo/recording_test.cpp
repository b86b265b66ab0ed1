// The recording file: every record survives a write and a read, and bad files get the right one-line error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "demo/recording.h"
#include "world/battle.h"

namespace {

ReadResult read(const std::string& bytes, Recording& recording)
{
    return readRecording((const uint8_t*)bytes.data(), bytes.size(), recording);
}

std::string header()
{
    std::string out;
    writeHeader(out, "1.2.3");
    return out;
}

// The start-up frame: the clock's rate and first reading, the console, a checksum.
std::string startUpFrame()
{
    std::string out = header();
    int64_t frequency[2] = {1, 1000000};
    writeNumbers(out, REC_FREQUENCY, frequency, 2);
    int64_t first = 5000000000;
    writeNumbers(out, REC_CLOCK, &first, 1);
    writeOutput(out, "rate:0.000001\n");
    writeChecksum(out, 0x0123456789abcdefull);
    writeRecord(out, REC_FRAME_END);
    return out;
}

// Then a frame of every other kind of record, and the end.
std::string everyRecord()
{
    std::string out = startUpFrame();
    writeKey(out, REC_KEY_DOWN, 13);
    writeKey(out, REC_KEY_UP, 255);
    int64_t special = 101;
    writeNumbers(out, REC_SPECIAL_DOWN, &special, 1);
    int64_t negative = -7;
    writeNumbers(out, REC_SPECIAL_UP, &negative, 1);
    int64_t mouse[4] = {1, 0, -30, 599};
    writeNumbers(out, REC_MOUSE, mouse, 4);
    int64_t motion[2] = {400, -2};
    writeNumbers(out, REC_MOTION, motion, 2);
    writeRecord(out, REC_UPDATE);
    writeRecord(out, REC_DISPLAY);
    int64_t step = -16000;
    writeNumbers(out, REC_CLOCK, &step, 1);
    writeOutput(out, std::string("\0\n\xff", 3));
    int64_t inside = 1;
    writeNumbers(out, REC_END, &inside, 1);
    writeRecord(out, REC_FRAME_END);
    return out;
}

TEST(Recording, EveryRecordReadsBackAsWritten)
{
    Recording r;
    ReadResult result = read(everyRecord(), r);
    ASSERT_EQ(result.status, READ_OK) << result.message;
    EXPECT_EQ(r.gameVersion, "1.2.3");
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(result.droppedBytes, 0u);
    ASSERT_EQ(r.frameEnds, (std::vector<size_t>{4, 16}));
    EXPECT_EQ(r.records[0].type, REC_FREQUENCY);
    EXPECT_EQ(r.records[0].a, 1);
    EXPECT_EQ(r.records[0].b, 1000000);
    EXPECT_EQ(r.records[1].a, 5000000000) << "a clock reading is absolute";
    EXPECT_EQ(r.records[2].text, "rate:0.000001\n");
    EXPECT_EQ(r.records[3].checksum, 0x0123456789abcdefull);
    EXPECT_EQ(r.records[5].a, 13);
    EXPECT_EQ(r.records[6].a, 255);
    EXPECT_EQ(r.records[7].a, 101);
    EXPECT_EQ(r.records[8].a, -7);
    EXPECT_EQ((std::vector<int64_t>{r.records[9].a, r.records[9].b, r.records[9].c, r.records[9].d}),
              (std::vector<int64_t>{1, 0, -30, 599}));
    EXPECT_EQ(r.records[10].a, 400);
    EXPECT_EQ(r.records[10].b, -2);
    EXPECT_EQ(r.records[11].type, REC_UPDATE);
    EXPECT_EQ(r.records[12].type, REC_DISPLAY);
    EXPECT_EQ(r.records[13].a, 5000000000 - 16000) << "readings are stored as changes";
    EXPECT_EQ(r.records[14].text, std::string("\0\n\xff", 3));
    EXPECT_EQ(r.records[15].type, REC_END);
    EXPECT_EQ(r.records[15].a, 1);
}

// A network battle's setup and its online seats' controls: read back as written, and refused beyond what a
// setup offers or a seat holds, so a replay never sets a seat kind, a time or a seat out of range.
TEST(Recording, BattleSetupAndSeatRecordsAreBounded)
{
    const int seats[4] = {SEAT_ONLINE, 8, 0, SEAT_ONLINE};
    struct Case {
        const char* what;
        RecordType type;
        std::vector<int64_t> values;
        bool good;
    } cases[] = {
        {"a battle's setup", REC_SETUP, {packSeats(seats), 3, 120, 0}, true},
        {"the most wins, hurry-up and arena", REC_SETUP, {packSeats(seats), 9, 300, 99}, true},
        {"no wins", REC_SETUP, {packSeats(seats), 0, 120, 0}, false},
        {"a hurry-up too soon", REC_SETUP, {packSeats(seats), 3, 29, 0}, false},
        {"an arena too far", REC_SETUP, {packSeats(seats), 3, 120, 100}, false},
        {"seats beyond four", REC_SETUP, {65536, 3, 120, 0}, false},
        {"a seat walking and bombing", REC_SEAT, {3, 15, 3}, true},
        {"a fifth seat", REC_SEAT, {4, 0, 0}, false},
        {"a negative seat", REC_SEAT, {-1, 0, 0}, false},
        {"a way beyond the four", REC_SEAT, {0, 16, 0}, false},
        {"a press beyond bomb and detonate", REC_SEAT, {0, 0, 4}, false},
    };
    for (const Case& c : cases) {
        std::string bytes = startUpFrame();
        writeNumbers(bytes, c.type, c.values.data(), (int)c.values.size());
        writeRecord(bytes, REC_FRAME_END);
        Recording r;
        ReadResult result = read(bytes, r);
        EXPECT_EQ(result.status, c.good ? READ_OK : READ_DAMAGED) << c.what << ": " << result.message;
        if (!c.good) {
            EXPECT_NE(result.message.find(c.type == REC_SETUP ? "a battle setup out of range"
                                                              : "a seat's controls out of range"),
                      std::string::npos)
                << c.what << ": " << result.message;
            continue;
        }
        const Record& record = r.records[r.frameEnds[0] + 1];
        ASSERT_EQ(record.type, c.type) << c.what;
        std::vector<int64_t> back = {record.a, record.b, record.c, record.d};
        back.resize(c.values.size());
        EXPECT_EQ(back, c.values) << c.what;
    }
    int unpacked[4];
    unpackSeats(packSeats(seats), unpacked);
    EXPECT_EQ(std::vector<int>(unpacked, unpacked + 4), std::vector<int>(seats, seats + 4));
}

TEST(Recording, EveryCutInsideTheHeaderIsReported)
{
    std::string whole = header();
    for (size_t length = 0; length < whole.size(); ++length) {
        Recording r;
        ReadResult result = read(whole.substr(0, length), r);
        ReadStatus expected = length < 8 ? READ_NOT_RECORDING : READ_CUT_HEADER;
        EXPECT_EQ(result.status, expected) << "cut after " << length << " bytes: " << result.message;
        EXPECT_FALSE(result.message.empty());
        EXPECT_EQ(result.message.find('\n'), std::string::npos) << "one line";
    }
    Recording r;
    EXPECT_EQ(read(whole, r).status, READ_OK) << "a header alone is a game cut short before its start-up ended";
    EXPECT_TRUE(r.frameEnds.empty());
}

TEST(Recording, BadFilesGetTheirOwnError)
{
    std::string good = everyRecord();
    std::string newerFormat = good;
    newerFormat[8] = 9;
    std::string olderFormat = good;
    olderFormat[8] = 1;
    std::string unknownRecord = good;
    unknownRecord[header().size()] = 'Z';
    std::string afterEnd = good + "U";
    std::string notText = good;
    notText[11] = '\n';  // inside the game version
    std::string longNumber = header() + "s" + std::string(10, '\xff') + "\x01";
    std::string keyOutOfRange = header() + "s" + "\xfe\xff\xff\xff\x1f";  // 2^32 - 1 after zigzag
    std::string flag = header() + "Q\x02\x00";
    std::string recordAfterEnd = header() + "E\x01U";
    std::string rulesLater = header() + "Q\x01\x02R\x01";
    std::string rulesOff = header() + std::string("R\x00", 2);
    struct Case {
        const char* what;
        std::string bytes;
        ReadStatus status;
        const char* message;
    } cases[] = {
        {"text file", "WWWW\nWP W\nWWWW\n", READ_NOT_RECORDING, "not a kabumi recording"},
        {"empty file", "", READ_NOT_RECORDING, "not a kabumi recording"},
        {"format 9", newerFormat, READ_OTHER_FORMAT,
         "a recording of format 9, made by a newer kabumi; this program reads format 8"},
        {"format 1", olderFormat, READ_OTHER_FORMAT,
         "a recording of format 1, made by an older kabumi; this program reads format 8"},
        {"version not text", notText, READ_NOT_RECORDING, "not a kabumi recording (its game version is not text)"},
        {"unknown record", unknownRecord, READ_DAMAGED, "damaged at byte 16 (frame 0): unknown record 0x5a"},
        {"eleven-byte number", longNumber, READ_DAMAGED, "damaged at byte 16 (frame 0): a number too long"},
        {"special key beyond int", keyOutOfRange, READ_DAMAGED, "damaged at byte 16 (frame 0): a value out of range"},
        {"flag 2", flag, READ_DAMAGED, "damaged at byte 16 (frame 0): a flag that is neither 0 nor 1"},
        {"record between end and frame end", recordAfterEnd, READ_DAMAGED,
         "damaged at byte 18 (frame 0): a record after the end of the game"},
        {"rules after the first record", rulesLater, READ_DAMAGED,
         "damaged at byte 19 (frame 0): a rules record that is not the game's first record"},
        {"rules of the built game", rulesOff, READ_DAMAGED,
         "damaged at byte 16 (frame 0): a rules record that is not the game's first record"},
    };
    std::string afterEndMessage = "damaged at byte " + std::to_string(good.size()) + ": data after the end of the game";
    for (const Case& c : cases) {
        Recording r;
        ReadResult result = read(c.bytes, r);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
    }
    Recording r;
    ReadResult result = read(afterEnd, r);
    EXPECT_EQ(result.status, READ_DAMAGED);
    EXPECT_EQ(result.message, afterEndMessage);
}

TEST(Recording, AGameCutShortKeepsItsWholeFrames)
{
    std::string whole = everyRecord();
    // Cut anywhere inside the second frame: the first frame stays, the rest is left out and counted.
    size_t firstFrame = startUpFrame().size();
    for (size_t length = firstFrame; length < whole.size(); ++length) {
        Recording r;
        ReadResult result = read(whole.substr(0, length), r);
        ASSERT_EQ(result.status, READ_OK) << length << ": " << result.message;
        EXPECT_EQ(r.frameEnds.size(), 1u) << length;
        EXPECT_EQ(r.records.size(), 5u) << length;
        EXPECT_FALSE(r.complete);
        EXPECT_EQ(result.droppedBytes, length - firstFrame);
    }
}

TEST(Recording, ClockReadingsOutOfRangeAreDamage)
{
    std::string out = header();
    int64_t big = CLOCK_LIMIT;
    writeNumbers(out, REC_CLOCK, &big, 1);
    writeNumbers(out, REC_CLOCK, &big, 1);  // the sum passes the limit
    Recording r;
    ReadResult result = read(out, r);
    EXPECT_EQ(result.status, READ_DAMAGED);
    EXPECT_EQ(result.message, "damaged at byte 26 (frame 0): a clock reading out of range");
}

TEST(Recording, AMissingFileSaysWhy)
{
    Recording r;
    ReadResult result = readRecordingFile("/nonexistent/game.rec", r);
    EXPECT_EQ(result.status, READ_NOT_RECORDING);
    EXPECT_EQ(result.message, "cannot be opened: No such file or directory");
}

// Output longer than a reader takes in one record is split by the writer and joined again by the replay.
TEST(Recording, LongOutputIsSplitIntoRecordsAReaderTakes)
{
    std::string text(OUTPUT_LIMIT + 5, 'x');
    text[OUTPUT_LIMIT] = 'y';
    std::string out = header();
    writeOutput(out, text);
    writeRecord(out, REC_FRAME_END);
    Recording r;
    ReadResult result = read(out, r);
    ASSERT_EQ(result.status, READ_OK) << result.message;
    ASSERT_EQ(r.records.size(), 3u);
    EXPECT_EQ(r.records[0].text.size(), OUTPUT_LIMIT);
    EXPECT_EQ(r.records[0].text + r.records[1].text, text);

    // A longer one is damage, found from its length alone, before its bytes are read.
    std::string tooLong = header() + "O";
    uint64_t length = OUTPUT_LIMIT + 1;
    while (length >= 0x80) {
        tooLong += (char)(0x80 | (length & 0x7f));
        length >>= 7;
    }
    tooLong += (char)length;
    result = read(tooLong, r);
    EXPECT_EQ(result.status, READ_DAMAGED);
    EXPECT_EQ(result.message, "damaged at byte 16 (frame 0): an output record too long");
}

// A recording that arrives in small pieces (a pipe) reads to the same records, damage and cut as from memory.
TEST(Recording, ReadingInPiecesGivesWhatReadingAtOnceGives)
{
    // Whole; cut inside its last frame; data after its end; not a recording.
    std::string cases[] = {everyRecord(), everyRecord().substr(0, everyRecord().size() - 7),
                           everyRecord() + everyRecord().substr(header().size()), "WWW\n"};
    for (const std::string& bytes : cases) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        std::thread writer([&bytes, &ends] {
            for (size_t at = 0; at < bytes.size(); at += 3) {
                if (write(ends[1], bytes.data() + at, std::min<size_t>(3, bytes.size() - at)) < 0)
                    break;
                usleep(200);
            }
            close(ends[1]);
        });
        Recording fromPipe, fromMemory;
        std::string path = "/proc/self/fd/" + std::to_string(ends[0]);
        ReadResult piece = readRecordingFile(path.c_str(), fromPipe);
        writer.join();
        close(ends[0]);
        ReadResult whole = read(bytes, fromMemory);
        EXPECT_EQ(piece.status, whole.status);
        EXPECT_EQ(piece.message, whole.message);
        EXPECT_EQ(piece.droppedBytes, whole.droppedBytes);
        ASSERT_EQ(fromPipe.records.size(), fromMemory.records.size());
        EXPECT_EQ(fromPipe.frameEnds, fromMemory.frameEnds);
        for (size_t i = 0; i < fromPipe.records.size(); ++i) {
            EXPECT_EQ(fromPipe.records[i].type, fromMemory.records[i].type) << i;
            EXPECT_EQ(fromPipe.records[i].a, fromMemory.records[i].a) << i;
            EXPECT_EQ(fromPipe.records[i].text, fromMemory.records[i].text) << i;
            EXPECT_EQ(fromPipe.records[i].checksum, fromMemory.records[i].checksum) << i;
        }
    }
}

// A file that is not a recording is known from its first bytes, whatever its size or kind: the answer comes
// before the rest is read (a file read whole first would fill the memory on /dev/zero and wait on a FIFO).
TEST(Recording, WhatIsNotARecordingIsKnownFromItsFirstBytes)
{
    char folder[] = "/tmp/kabumi-not-recordings.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string fifo = std::string(folder) + "/fifo.rec";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Three gigabytes of nothing, and a header before as much nothing; sparse, so the disk holds neither.
    std::string zeros = std::string(folder) + "/zeros.rec";
    std::string afterHeader = std::string(folder) + "/after_header.rec";
    const off_t big = (off_t)3 << 30;
    for (const std::string& path : {zeros, afterHeader}) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        if (path == afterHeader) {
            ASSERT_EQ(write(fd, header().data(), header().size()), (ssize_t)header().size());
        }
        ASSERT_EQ(ftruncate(fd, big), 0);
        close(fd);
    }
    struct Case {
        std::string path;
        ReadStatus status;
        std::string message;
    } cases[] = {
        {"/dev/zero", READ_NOT_RECORDING, "not a kabumi recording"},
        {fifo, READ_NOT_RECORDING, "not a kabumi recording"},
        {zeros, READ_NOT_RECORDING, "not a kabumi recording"},
        {afterHeader, READ_DAMAGED, "damaged at byte 16 (frame 0): unknown record 0x00"},
        {folder, READ_NOT_RECORDING, "cannot be read: Is a directory"},
    };
    for (const Case& c : cases) {
        Recording r;
        ReadResult result = readRecordingFile(c.path.c_str(), r);
        EXPECT_EQ(result.status, c.status) << c.path;
        EXPECT_EQ(result.message, c.message) << c.path;
    }
    unlink(fifo.c_str());
    unlink(zeros.c_str());
    unlink(afterHeader.c_str());
    rmdir(folder);
}

}  // namespace
