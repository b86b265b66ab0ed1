// Battle matches of four computers played headless on the arenas, with their tables and their invariants.
#include "battle_matches.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ai/opponent.h"
#include "clock/clock.h"
#include "input/keys.h"
#include "sim/drawn_frame.h"
#include "sim/update.h"
#include "world/battle.h"
#include "world/battle_flow.h"
#include "world/flow.h"
#include "world/world.h"

static const char* const strengthNames[STRENGTH_COUNT] = {"easy", "normal", "hard"};
// The four computers of every match; match m seats lineup[(seat + m) % 4], so no strength keeps one corner.
static const int lineup[SEAT_COUNT] = {STRENGTH_EASY, STRENGTH_NORMAL, STRENGTH_HARD, STRENGTH_HARD};
// A round the rules do not end by then is hung: the tool stops it rather than loop for ever.
static const double HUNG_AFTER = 60.0;

enum Cause { OWN_BOMB, OTHERS_BOMB, FALLING_WALL, UNKNOWN, CAUSE_COUNT };
static const char* const causeNames[CAUSE_COUNT] = {"own bomb", "another's bomb", "falling wall", "unknown"};

struct ArenaTally {
    int matches = 0, rounds = 0, draws = 0;
    int matchWinsBySeat[SEAT_COUNT] = {}, roundWinsBySeat[SEAT_COUNT] = {};
    int matchWinsByStrength[STRENGTH_COUNT] = {}, roundWinsByStrength[STRENGTH_COUNT] = {};
    int deaths[CAUSE_COUNT] = {};
    int selfKillsByStrength[STRENGTH_COUNT] = {}, deathsByStrength[STRENGTH_COUNT] = {};
    int reachedHurry = 0, endedByWalls = 0;
    double longest = 0.0;
};

// Where a flame or a bomb about to burst may burn in this step, and whose it is.
struct Burner {
    double x, z;
    int owner;
};

static void step()
{
    stepHandClock(1.0 / 60);
    updateFrame();
    drawnFrameTimers();
}

// A key pressed and let go as a player taps it, read by the next step.
static void tap(unsigned char key)
{
    keyDown(key, 0, 0);
    keyUp(key, 0, 0);
}

static void noteBurners(std::vector<Burner>& burners)
{
    burners.clear();
    for (const Flame* flame : flames)
        burners.push_back({flame->x, flame->z, flame->owner});
}

// What hurt the player in the step just played: a flame tested where he stood, else a bomb bursting beside him (its
// flames start on it), else a wall fallen on his cell.
static Cause causeOf(const Actor& player, const std::vector<Burner>& flamesBefore, const std::vector<Burner>& bombsBefore)
{
    for (const std::vector<Burner>* list : {&flamesBefore, &bombsBefore})
        for (const Burner& b : *list)
            if (std::fabs(b.x - player.x) <= 0.5 && std::fabs(b.z - player.z) <= 0.5)
                return b.owner == player.id ? OWN_BOMB : OTHERS_BOMB;
    int column = (int)std::floor(player.x), row = (int)std::floor(player.z);
    for (const Wall* wall : walls)
        if ((int)std::floor(wall->x) == column && (int)std::floor(wall->z) == row)
            return FALLING_WALL;
    return UNKNOWN;
}

// The arena as it is, for a traced death: W wall, B block, a bomb as its owner's seat (1-4), * flame, and each
// player standing as a letter (A-D for seats 1-4).
static void printArena(FILE* out)
{
    int width = 0, height = 0;
    for (const Wall* wall : walls) {
        width = std::max(width, (int)wall->x + 1);
        height = std::max(height, (int)wall->z + 1);
    }
    std::vector<std::string> rows(height, std::string(width, ' '));
    auto put = [&](double x, double z, char c) {
        int cx = (int)std::floor(x), cz = (int)std::floor(z);
        if (cz >= 0 && cz < height && cx >= 0 && cx < width)
            rows[cz][cx] = c;
    };
    for (const Wall* wall : walls)
        put(wall->x, wall->z, 'W');
    for (const Block* block : blocks)
        put(block->x, block->z, 'B');
    for (const Flame* flame : flames)
        put(flame->x, flame->z, '*');
    for (const Bomb* bomb : bombs)
        for (int seat = 0; seat < SEAT_COUNT; ++seat)
            if (seatActor(seat).id == bomb->owner)
                put(bomb->x, bomb->z, (char)('1' + seat));
    for (int seat = 0; seat < SEAT_COUNT; ++seat)
        if (battleScore.standing[seat])
            put(seatActor(seat).x, seatActor(seat).z, (char)('A' + seat));
    for (const std::string& row : rows)
        fprintf(out, "    %s\n", row.c_str());
}

static bool invariantsHeld = true;

static void broken(const char* what, int arena, int match, int round)
{
    fprintf(stderr, "\nInvariant broken on arena %02d, match %d, round %d: %s\n", arena, match, round, what);
    invariantsHeld = false;
}

// One round from its first step to its end screen; false when it hung.
static bool playRound(FILE* out, bool trace, int arena, int match, const int strengthOf[SEAT_COUNT], ArenaTally& tally)
{
    std::vector<Burner> flamesBefore, bombsBefore;
    double lifeBefore[SEAT_COUNT];
    int seats = 0, deaths = 0;
    Cause lastCause = UNKNOWN;
    for (int seat = 0; seat < SEAT_COUNT; ++seat)
        seats += battleScore.standing[seat];
    int round = battleScore.round;
    double limit = battleSetup.hurrySeconds + HURRY_FALL_SECONDS + HUNG_AFTER;
    while (screenState != SCREEN_ROUND_END && screenState != SCREEN_MATCH_END) {
        if (battleScore.roundTime > limit) {
            broken("the round did not end", arena, match, round);
            return false;
        }
        noteBurners(flamesBefore);
        bombsBefore.clear();
        for (const Bomb* bomb : bombs)
            bombsBefore.push_back({bomb->x, bomb->z, bomb->owner});
        for (int seat = 0; seat < SEAT_COUNT; ++seat)
            lifeBefore[seat] = battleScore.standing[seat] ? seatActor(seat).life : 0.0;
        step();
        for (int seat = 0; seat < SEAT_COUNT; ++seat) {
            const Actor& player = seatActor(seat);
            if (lifeBefore[seat] != 1.0 || player.life >= 1.0)
                continue;
            Cause cause = causeOf(player, flamesBefore, bombsBefore);
            tally.deaths[cause] += 1;
            tally.deathsByStrength[strengthOf[seat]] += 1;
            tally.selfKillsByStrength[strengthOf[seat]] += cause == OWN_BOMB;
            lastCause = cause;
            ++deaths;
            if (trace)
                fprintf(out, "  %6.2f s  seat %d (%s) at (%.1f, %.1f): %s; it meant \"%s\"\n", battleScore.roundTime,
                        seat + 1, strengthNames[strengthOf[seat]], player.x, player.z, causeNames[cause],
                        computerMemories[seat].intent);
            if (trace && cause == OWN_BOMB)
                printArena(out);
        }
    }
    int winner = battleScore.roundWinner;
    tally.rounds += 1;
    if (winner < 0)
        tally.draws += 1;
    else {
        tally.roundWinsBySeat[winner] += 1;
        tally.roundWinsByStrength[strengthOf[winner]] += 1;
    }
    tally.reachedHurry += battleScore.hurry;
    tally.endedByWalls += battleScore.hurry && deaths > 0 && lastCause == FALLING_WALL;
    tally.longest = std::max(tally.longest, battleScore.roundTime);
    if (trace)
        fprintf(out, "  round %d on arena %02d: %s after %.2f s%s\n", round, battleScore.arena,
                winner < 0 ? "a draw" : strengthNames[strengthOf[winner]], battleScore.roundTime,
                battleScore.hurry ? ", after the hurry-up" : "");
    if (battleScore.roundTime > battleSetup.hurrySeconds + 30.0)
        broken("the round lasted longer than the hurry-up and 30 s", arena, match, round);
    if (deaths != seats - (winner >= 0 ? 1 : 0))
        broken("the deaths do not add up to the seats less the winner", arena, match, round);
    return true;
}

static void printTally(FILE* out, int arena, const ArenaTally& t)
{
    fprintf(out, "\narena %02d: %d matches of %d round wins, hurry-up %d:%02d\n", arena, t.matches,
            battleSetup.winsToTake, battleSetup.hurrySeconds / 60, battleSetup.hurrySeconds % 60);
    fprintf(out, "  seat            1      2      3      4\n");
    fprintf(out, "  match wins  %5d  %5d  %5d  %5d\n", t.matchWinsBySeat[0], t.matchWinsBySeat[1],
            t.matchWinsBySeat[2], t.matchWinsBySeat[3]);
    fprintf(out, "  round wins  %5d  %5d  %5d  %5d\n", t.roundWinsBySeat[0], t.roundWinsBySeat[1],
            t.roundWinsBySeat[2], t.roundWinsBySeat[3]);
    // Hard plays two seats of four: its wins per seat are what compares with the others.
    int seatsOf[STRENGTH_COUNT] = {};
    for (int strength : lineup)
        seatsOf[strength] += 1;
    fprintf(out, "  strength    match wins (per seat)  round wins (per seat)  deaths  self-kills\n");
    for (int s = 0; s < STRENGTH_COUNT; ++s)
        fprintf(out, "  %-8s    %5d (%6.1f)         %5d (%6.1f)          %6d  %10d\n", strengthNames[s],
                t.matchWinsByStrength[s], (double)t.matchWinsByStrength[s] / seatsOf[s], t.roundWinsByStrength[s],
                (double)t.roundWinsByStrength[s] / seatsOf[s], t.deathsByStrength[s], t.selfKillsByStrength[s]);
    int deaths = 0;
    for (int c = 0; c < CAUSE_COUNT; ++c)
        deaths += t.deaths[c];
    fprintf(out, "  rounds %d, draws %d, reached the hurry-up %d, ended by its walls %d, longest %.1f s\n", t.rounds,
            t.draws, t.reachedHurry, t.endedByWalls, t.longest);
    fprintf(out, "  deaths %d: own bomb %d (%.1f %%), another's bomb %d, falling wall %d, unknown %d\n", deaths,
            t.deaths[OWN_BOMB], deaths ? 100.0 * t.deaths[OWN_BOMB] / deaths : 0.0, t.deaths[OTHERS_BOMB],
            t.deaths[FALLING_WALL], t.deaths[UNKNOWN]);
    fflush(out);
}

static void playArena(FILE* out, int arena, int matches, bool trace)
{
    ArenaTally tally;
    for (int match = 0; match < matches; ++match) {
        fprintf(stderr, "\rarena %02d: match %d of %d ", arena, match + 1, matches);
        int strengthOf[SEAT_COUNT];
        resetBattle();
        for (int seat = 0; seat < SEAT_COUNT; ++seat) {
            strengthOf[seat] = lineup[(seat + match) % SEAT_COUNT];
            battleSetup.seats[seat] = SEAT_COMPUTER + strengthOf[seat];
        }
        battleSetup.arena = arena;
        if (trace)
            fprintf(out, "arena %02d, match %d: seats %s %s %s %s\n", arena, match + 1, strengthNames[strengthOf[0]],
                    strengthNames[strengthOf[1]], strengthNames[strengthOf[2]], strengthNames[strengthOf[3]]);
        // The setup screen's Enter, as a player starts the match.
        openBattleSetup();
        tap(13);
        step();
        int roundWins[SEAT_COUNT] = {};
        while (screenState != SCREEN_MATCH_END) {
            if (!battleMode) {
                broken("the match left battle", arena, match + 1, battleScore.round);
                break;
            }
            if (!playRound(out, trace, arena, match + 1, strengthOf, tally))
                break;
            if (battleScore.roundWinner >= 0)
                roundWins[battleScore.roundWinner] += 1;
            // Space on the round's screen, as a player goes on.
            if (screenState == SCREEN_ROUND_END) {
                tap(' ');
                step();
            }
        }
        tally.matches += 1;
        int winner = battleScore.matchWinner;
        if (screenState == SCREEN_MATCH_END && winner >= 0) {
            tally.matchWinsBySeat[winner] += 1;
            tally.matchWinsByStrength[strengthOf[winner]] += 1;
            if (roundWins[winner] != battleSetup.winsToTake)
                broken("the match's winner has not the round wins that take it", arena, match + 1, battleScore.round);
        } else if (invariantsHeld) {
            broken("the match ended without a winner", arena, match + 1, battleScore.round);
        }
        // Escape on the winner screen, as a player leaves battle.
        tap(27);
        step();
    }
    fprintf(stderr, "\n");
    printTally(out, arena, tally);
}

int playBattleMatches(FILE* out, int matches, int arena, bool trace)
{
    countArenas();
    if (arenaCount < 1 || arena > arenaCount) {
        fprintf(stderr, "No arena %02d in ./arenas/ (%d found)\n", arena, arenaCount);
        return 2;
    }
    for (int a = 1; a <= arenaCount; ++a)
        if (arena == 0 || a == arena)
            playArena(out, a, matches, trace);
    fprintf(out, "\ninvariants %s\n", invariantsHeld ? "held" : "broken");
    return invariantsHeld ? 0 : 1;
}
