// The computer in battle: falling walls in its danger, where to wait when no way is clear, its hesitation.
#include "ai/battle_look.h"

#include <algorithm>

#include "ai/look.h"
#include "world/battle.h"
#include "world/hurry.h"
#include "world/random.h"

// How far ahead each strength reads the falling walls (seconds): easy sees them late, hard in good time.
static const double FALL_FORESIGHT[STRENGTH_COUNT] = {2.0, 4.0, 8.0};
// A wall kills whoever stands within its cell as it lands: the computer stands up to a frame's walk off a centre,
// and counts on being out a little before.
static const float FALL_MARGIN = 0.25f;
// A fallen wall stays: its danger never ends within anything the computer plans.
static const float FOREVER = 1e6f;
// Each look draws a hesitation of up to this many seconds before the next: a slower player fumbles more.
static const double HESITATION[STRENGTH_COUNT] = {0.25, 0.12, 0.05};
// The spiral's falls read at one look, at most: a whole ring of the largest arena and more.
static const int MOST_FALLS = 256;

void readFallingWalls(int strength)
{
    static HurryFall falls[MOST_FALLS];
    double now = battleScore.roundTime;
    int count = comingFalls(falls, MOST_FALLS, now + FALL_FORESIGHT[strength]);
    for (int i = 0; i < count; ++i) {
        if (!inGrid(falls[i].column, falls[i].row))
            continue;
        Danger& d = grid.danger[cellIndex(falls[i].column, falls[i].row)];
        float from = (float)(falls[i].due - now) - FALL_MARGIN;
        d.from = std::min(d.from, from < 0.0f ? 0.0f : from);
        d.to = FOREVER;
    }
}

double drawHesitation(int strength)
{
    return HESITATION[strength] * (nextRandom() % 101) / 100.0;
}

int latestDanger(const Search& s)
{
    int best = -1;
    double bestLead = -1e18;
    for (int cell : s.order) {
        const Danger& d = grid.danger[cell];
        double arrive = arrival(s.dist[cell]);
        // A flame burning there on arrival is no wait at all.
        if (d.from < NO_DANGER && d.from <= arrive + cellSeconds() && d.to >= arrive)
            continue;
        double lead = d.from < NO_DANGER && d.to >= arrive ? d.from - arrive : NO_DANGER;
        if (lead > bestLead) {
            bestLead = lead;
            best = cell;
        }
    }
    return best;
}
