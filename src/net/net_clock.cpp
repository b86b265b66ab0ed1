// The counted clock of the network game: the frame's number, not the wall, is the time its steps see.
#include "net/net_clock.h"

#include "clock/clock.h"
#include "demo/recording.h"

static std::string* clockRecords;    // where the clock's readings go as records, or null
static int64_t ticks;                // what the counter reads now
static int64_t lastReading;          // the reading before, which the next record is a change from

static bool countedFrequency(int64_t* ticksPerSecond)
{
    *ticksPerSecond = 1000000000;
    int64_t values[2] = {1, *ticksPerSecond};
    if (clockRecords)
        writeNumbers(*clockRecords, REC_FREQUENCY, values, 2);
    return true;
}

static int64_t countedRead()
{
    int64_t change = ticks - lastReading;
    lastReading = ticks;
    if (clockRecords)
        writeNumbers(*clockRecords, REC_CLOCK, &change, 1);
    return ticks;
}

void startNetClock(std::string* records)
{
    ticks = lastReading = 0;
    clockRecords = records;
    clockCounter = ClockCounter{countedFrequency, countedRead};
}

void setNetClockFrame(int frame, std::string* records)
{
    clockRecords = records;
    // The last reading of every frame is its drawn frame's clock step, at the frame's end.
    lastReading = (int64_t)frame * NET_FRAME_TICKS;
    ticks = (int64_t)(frame + 1) * NET_FRAME_TICKS;
}

void stopKeepingNetClock()
{
    clockRecords = nullptr;
}
