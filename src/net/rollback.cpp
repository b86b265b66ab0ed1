// Rollback: inputs in rings by frame, snapshots before every frame, replays from the first wrong prediction.
#include "net/rollback.h"

// How far past the confirmed frames an input may lie: the ring keeps every unconfirmed frame's slot.
static const int INPUT_REACH = FRAME_RING / 2;

static int slot(int frame)
{
    return frame % FRAME_RING;
}

void startRollback(Rollback& r, int localPlayer, RunFrame run, ConfirmFrame confirm)
{
    r.localPlayer = localPlayer;
    r.next = 0;
    r.known[0] = r.known[1] = 0;
    r.checked = r.confirmed = 0;
    r.run = run;
    r.confirm = confirm;
    r.stats = RollbackStats();
    for (Snapshot& s : r.starts)
        reserveSnapshot(s, 1024);
}

bool addLocalInput(Rollback& r, NetInput input)
{
    int& known = r.known[r.localPlayer];
    if (known - r.confirmed >= INPUT_REACH)
        return false;
    r.inputs[r.localPlayer][slot(known)] = input & INPUT_ALL;
    ++known;
    return true;
}

int addRemoteInputs(Rollback& r, uint32_t first, const NetInput* inputs, int count)
{
    int remote = 1 - r.localPlayer;
    int& known = r.known[remote];
    if (count <= 0 || first > (uint32_t)known)
        return 0;  // a gap before this run: a later packet repeats the missing frames
    int added = 0;
    for (int i = (int)((uint32_t)known - first); i < count; ++i) {
        if (known - r.confirmed >= INPUT_REACH)
            break;
        r.inputs[remote][slot(known)] = inputs[i] & INPUT_ALL;
        ++known;
        ++added;
    }
    return added;
}

NetInput predictedInput(const Rollback& r, int frame)
{
    int remote = 1 - r.localPlayer;
    if (frame < r.known[remote])
        return r.inputs[remote][slot(frame)];
    if (r.known[remote] == 0)
        return 0;
    // Presses happen once; held controls most likely stay held.
    return r.inputs[remote][slot(r.known[remote] - 1)] & INPUT_HELD;
}

static void runWith(Rollback& r, int frame, bool replaying)
{
    NetInput own = r.inputs[r.localPlayer][slot(frame)];
    NetInput other = predictedInput(r, frame);
    r.used[slot(frame)] = other;
    if (r.localPlayer == 0)
        r.run(frame, own, other, replaying);
    else
        r.run(frame, other, own, replaying);
}

// Finds the first frame run with a prediction the real input now contradicts and runs again from there.
static void correct(Rollback& r)
{
    int remote = 1 - r.localPlayer;
    int limit = r.known[remote] < r.next ? r.known[remote] : r.next;
    int wrong = -1;
    for (int f = r.checked; f < limit; ++f) {
        if (r.used[slot(f)] != r.inputs[remote][slot(f)]) {
            wrong = f;
            break;
        }
    }
    if (wrong >= 0) {
        restoreSnapshot(r.starts[slot(wrong)]);
        for (int f = wrong; f < r.next; ++f) {
            if (f > wrong)
                takeSnapshot(r.starts[slot(f)]);
            runWith(r, f, true);
        }
        int replayed = r.next - wrong;
        r.stats.rollbacks += 1;
        r.stats.replayedFrames += replayed;
        if (replayed > r.stats.longestReplay)
            r.stats.longestReplay = replayed;
    }
    if (limit > r.checked)
        r.checked = limit;
}

static void confirmFrames(Rollback& r)
{
    int limit = r.checked < r.known[r.localPlayer] ? r.checked : r.known[r.localPlayer];
    while (r.confirmed < limit) {
        int f = r.confirmed;
        r.confirm(f, r.inputs[0][slot(f)], r.inputs[1][slot(f)]);
        ++r.confirmed;
    }
}

bool canAdvance(const Rollback& r)
{
    int remote = 1 - r.localPlayer;
    return r.known[r.localPlayer] > r.next && r.next < r.known[remote] + ROLLBACK_WINDOW;
}

bool advanceRollback(Rollback& r)
{
    correct(r);
    if (!canAdvance(r)) {
        confirmFrames(r);
        r.stats.waits += 1;
        return false;
    }
    takeSnapshot(r.starts[slot(r.next)]);
    runWith(r, r.next, false);
    ++r.next;
    // A frame run with the real input is checked at once.
    correct(r);
    confirmFrames(r);
    return true;
}

void settleRollback(Rollback& r)
{
    correct(r);
    confirmFrames(r);
}
