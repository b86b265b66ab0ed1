// Rollback: inputs in rings by frame, snapshots before every frame, replays from the first wrong prediction.
#include "net/rollback.h"

// How far past the confirmed frames an input may lie: the ring keeps every unconfirmed frame's slot.
static const int INPUT_REACH = FRAME_RING / 2;

static int slot(int frame)
{
    return frame % FRAME_RING;
}

void startRollback(Rollback& r, int localPlayer, RunFrame run, ConfirmFrame confirm, int players)
{
    r.players = players < 2 ? 2 : players > NET_MAX_PLAYERS ? NET_MAX_PLAYERS : players;
    r.localPlayer = localPlayer;
    r.next = 0;
    for (int p = 0; p < NET_MAX_PLAYERS; ++p)
        r.known[p] = r.checked[p] = 0;
    r.confirmed = 0;
    r.run = run;
    r.confirm = confirm;
    r.stats = RollbackStats();
    for (Snapshot& s : r.starts)
        reserveSnapshot(s, 1024);
}

void beginRollbackAt(Rollback& r, int frame)
{
    r.next = r.confirmed = frame;
    for (int p = 0; p < NET_MAX_PLAYERS; ++p)
        r.known[p] = r.checked[p] = frame;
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

int addPlayerInputs(Rollback& r, int player, uint32_t first, const NetInput* inputs, int count)
{
    if (player < 0 || player >= r.players || player == r.localPlayer)
        return 0;
    int& known = r.known[player];
    if (count <= 0 || first > (uint32_t)known)
        return 0;  // a gap before this run: a later packet repeats the missing frames
    int added = 0;
    for (int i = (int)((uint32_t)known - first); i < count; ++i) {
        if (known - r.confirmed >= INPUT_REACH)
            break;
        r.inputs[player][slot(known)] = inputs[i] & INPUT_ALL;
        ++known;
        ++added;
    }
    return added;
}

int addRemoteInputs(Rollback& r, uint32_t first, const NetInput* inputs, int count)
{
    return addPlayerInputs(r, 1 - r.localPlayer, first, inputs, count);
}

int othersKnown(const Rollback& r)
{
    int least = -1;
    for (int p = 0; p < r.players; ++p)
        if (p != r.localPlayer && (least < 0 || r.known[p] < least))
            least = r.known[p];
    return least < 0 ? 0 : least;
}

NetInput predictedInput(const Rollback& r, int player, int frame)
{
    if (frame < r.known[player])
        return r.inputs[player][slot(frame)];
    if (r.known[player] == 0)
        return 0;
    // Presses happen once; held controls most likely stay held.
    return r.inputs[player][slot(r.known[player] - 1)] & INPUT_HELD;
}

static void runWith(Rollback& r, int frame, bool replaying)
{
    NetInput inputs[NET_MAX_PLAYERS] = {};
    for (int p = 0; p < r.players; ++p) {
        inputs[p] = predictedInput(r, p, frame);
        r.used[p][slot(frame)] = inputs[p];
    }
    r.run(frame, inputs, replaying);
}

// Finds the first frame run with a prediction some player's real input now contradicts and runs again from there.
static void correct(Rollback& r)
{
    int wrong = -1;
    int limits[NET_MAX_PLAYERS] = {};
    for (int p = 0; p < r.players; ++p) {
        if (p == r.localPlayer)
            continue;
        int limit = r.known[p] < r.next ? r.known[p] : r.next;
        limits[p] = limit;
        for (int f = r.checked[p]; f < limit && (wrong < 0 || f < wrong); ++f) {
            if (r.used[p][slot(f)] != r.inputs[p][slot(f)]) {
                wrong = f;
                break;
            }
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
    for (int p = 0; p < r.players; ++p)
        if (p != r.localPlayer && limits[p] > r.checked[p])
            r.checked[p] = limits[p];
}

static void confirmFrames(Rollback& r)
{
    int limit = r.known[r.localPlayer];
    for (int p = 0; p < r.players; ++p)
        if (p != r.localPlayer && r.checked[p] < limit)
            limit = r.checked[p];
    while (r.confirmed < limit) {
        int f = r.confirmed;
        NetInput inputs[NET_MAX_PLAYERS] = {};
        for (int p = 0; p < r.players; ++p)
            inputs[p] = r.inputs[p][slot(f)];
        r.confirm(f, inputs);
        ++r.confirmed;
    }
}

bool canAdvance(const Rollback& r)
{
    return r.known[r.localPlayer] > r.next && r.next < othersKnown(r) + ROLLBACK_WINDOW;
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
