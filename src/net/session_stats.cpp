// The figures of a network game: frames, rollbacks, freezes, delay, round trip, bytes and processor time.
#include <cstdio>
#include <ctime>

#include "net/session_state.h"

SessionFigures figures;

double cpuNow()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

void countFrame(double spent, double t)
{
    const Rollback& rollback = session.rollback;
    figures.cpuSeconds += spent;
    figures.cpuFrames += 1;
    if (spent > figures.cpuMost)
        figures.cpuMost = spent;
    // Once the other sides have begun: waiting for it to start up (on the start screen) is no freeze.
    bool begun = othersKnown(rollback) > 0;
    if (begun && figures.lastAdvance > 0.0 && t - figures.lastAdvance > figures.longestGap)
        figures.longestGap = t - figures.lastAdvance;
    // A freeze a player notices: longer than 100 ms of the game's time.
    if (begun && figures.lastAdvance > 0.0 && t - figures.lastAdvance > session.period * 6.0)
        figures.longGaps += 1;
    figures.lastAdvance = t;
}

void printSessionStats()
{
    double seconds = now() - figures.startedAt;
    const Rollback& rollback = session.rollback;
    const RollbackStats& s = rollback.stats;
    fprintf(stderr,
            "net-stats: frames %d confirmed %d rollbacks %lld replayed %lld longest_replay %d waits %lld "
            "longest_gap_ms %.1f long_gaps %lld delay %d rtt_ms %d sent_Bps %.0f received_Bps %.0f cpu_ms_per_frame %.4f "
            "cpu_ms_most %.4f malformed %lld seconds %.2f\n",
            rollback.next, rollback.confirmed, s.rollbacks, s.replayedFrames, s.longestReplay, s.waits,
            figures.longestGap * 1000.0, figures.longGaps, session.inputDelay, session.roundTripMs,
            seconds > 0 ? figures.bytesSent / seconds : 0.0, seconds > 0 ? figures.bytesReceived / seconds : 0.0,
            figures.cpuFrames ? figures.cpuSeconds * 1000.0 / figures.cpuFrames : 0.0, figures.cpuMost * 1000.0,
            figures.malformed, seconds);
}
