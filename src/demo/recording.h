// Recorded games: the file's records, the writer's encoders and the defensive reader (format in docs/RECORDINGS.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The eight bytes every recording starts with.
extern const char recordingMagic[8];
// 2: a held detonation key sets off one bomb every second frame (under 1 it held them all back).
// 3: key 3 starts a fresh match, and the computer plays otherwise (no spawn camping, no standing still,
// wary of enemies).
// 4: normal and hard follow enemies further, wait in a dead end (or where a blast closes the other ways) only
// with every enemy ten cells off, and linger nowhere an enemy may soon shut them in.
// 5: the computer foresees a burst's flames at the rules' own angles, and drops no bomb that would greet a
// player coming back, whatever the bomb is for.
// 6: battle (key 4: four seats, rounds, the hurry-up), a game against the computer names the match's winner on
// the console, and corner help, which a recording made with it carries in a rules record.
// 7: battle's round-end screen goes on by itself after three seconds; a network battle keeps its setup and
// each online seat's held controls in records of their own; the computer reads the hurry-up's falling walls in
// battle and plays a crowd of enemies otherwise in the written modes.
// 8: the computer of the written modes holds to a flight from an enemy for a while instead of turning back as soon
// as the enemy is a step further off, and hard keeps none of normal's margins against enemies there.
//    the computer in battle foresees chained bursts at every strength, waits where the flames come last when no
// way is clear, and looks again at every bomb dropped or gone.
const int RECORDING_FORMAT = 8;

// One byte on disk names each record.
enum RecordType : uint8_t {
    REC_KEY_DOWN = 'k',      // key code (1 byte)
    REC_KEY_UP = 'l',        // key code (1 byte)
    REC_SPECIAL_DOWN = 's',  // special-key code
    REC_SPECIAL_UP = 't',    // special-key code
    REC_MOUSE = 'b',         // button, state, x, y
    REC_MOTION = 'm',        // x, y
    REC_UPDATE = 'U',        // the idle callback: one frame update
    REC_DISPLAY = 'D',       // the display callback: one drawn frame
    REC_FREQUENCY = 'Q',     // the clock's rate as read: answered (0/1), ticks per second
    REC_CLOCK = 'T',         // one reading of the tick counter, as the change from the previous reading
    REC_OUTPUT = 'O',        // bytes the game printed on standard output
    REC_CHECKSUM = 'C',      // the world's state checksum at this point (8 bytes)
    REC_END = 'E',           // the game ended: 1 inside a callback (the quit key), 0 between callbacks
    REC_FRAME_END = 'F',     // end of a frame: everything before it is whole
    REC_RULES = 'R',         // the rules a game was played under: corner help (0/1); first in frame 0, if at all
    REC_SETUP = 'B',         // a battle's setup: the seats' kinds (4 bits each, seat 1 lowest), wins, hurry-up, arena
    REC_SEAT = 'P',          // an online seat's held controls from now on: seat, move bits, bomb (1) and detonate (2)
};

struct Record {
    RecordType type;
    int64_t a = 0, b = 0, c = 0, d = 0;  // the numbers, in the order listed above; a clock reading is absolute
    uint64_t checksum = 0;
    std::string text;
};

// Frame 0 is the start-up (everything before the main loop); frame k >= 1 runs up to the k-th frame end.
struct Recording {
    std::string gameVersion;
    std::vector<Record> records;
    std::vector<size_t> frameEnds;  // index of each frame-end record
    bool complete = false;          // an end record closes it; false when the game was cut short
};

// ---- Writing: each call appends one record's bytes to out ----
void writeHeader(std::string& out, const char* gameVersion);
void writeRecord(std::string& out, RecordType type);
void writeKey(std::string& out, RecordType type, unsigned char key);
void writeNumbers(std::string& out, RecordType type, const int64_t* values, int count);
void writeOutput(std::string& out, const std::string& text);
void writeChecksum(std::string& out, uint64_t checksum);
// The rules record, written only for a game whose rules differ from the built ones (corner help on).
void writeRules(std::string& out, bool cornerHelp);
// The seats' kinds of a battle setup packed as REC_SETUP holds them, and back.
int64_t packSeats(const int* seats);
void unpackSeats(int64_t packed, int* seats);

// Largest magnitude of a mouse coordinate, button or state the reader accepts.
const int64_t MOUSE_LIMIT = 1000000;
// Longest output record the reader takes, so a reader never holds more than this of one record; the writer
// splits longer output.
const uint64_t OUTPUT_LIMIT = (uint64_t)1 << 24;
// Largest magnitude of a tick counter reading or change: sums and differences of two never overflow.
const int64_t CLOCK_LIMIT = ((int64_t)1 << 62) - 1;

// ---- Reading ----
enum ReadStatus {
    READ_OK = 0,
    READ_NOT_RECORDING,  // wrong magic (or too short to hold it)
    READ_OTHER_FORMAT,   // a format version this program does not read
    READ_CUT_HEADER,     // the file ends inside its header
    READ_DAMAGED,        // a record that cannot be: unknown type, value out of range, data after the end
};

struct ReadResult {
    ReadStatus status = READ_OK;
    std::string message;    // one line, without the file name, when status is not READ_OK
    size_t droppedBytes = 0;  // bytes of an unfinished last frame (a game cut short), left out
};

// Parses a whole file held in memory. Never reads outside data; a cut last frame is dropped, not an error.
ReadResult readRecording(const uint8_t* data, size_t size, Recording& recording);
// Reads the file at path; an unreadable file is READ_NOT_RECORDING with the system's reason.
ReadResult readRecordingFile(const char* path, Recording& recording);
