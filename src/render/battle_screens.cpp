// Battle's screens over the view: the setup, a round's end, the winner, the hurry-up warning, and the winner of
// a game against the computer; words from the word sheet on dark cards, in the heads-up frame.
#include <GL/gl.h>

#include <algorithm>

#include "clock/clock.h"
#include "lists/lists.h"
#include "render/battle_panel.h"
#include "render/battle_words.h"
#include "render/render.h"
#include "world/battle.h"
#include "world/world.h"

namespace {

// Heights in the heads-up frame: cards in front of the panel and its numbers, words in front of the cards.
const float CARD_DEPTH = 0.004f, MARK_DEPTH = 0.0041f, WORD_DEPTH = 0.0042f;

// A dark card over panel pixels [x0, x1] x [y0, y1] (y down), with a rim in the accent colour.
void card(double x0, double y0, double x1, double y1, float alpha, float r, float g, float b, float depth = CARD_DEPTH)
{
    float fx0 = (float)panelFrameX(x0), fx1 = (float)panelFrameX(x1), fy0 = (float)panelFrameY(y0),
          fy1 = (float)panelFrameY(y1);
    float rim = 0.0047f;
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBegin(GL_QUADS);
    glColor4f(r, g, b, alpha);
    glVertex3f(fx0 - rim, fy1 - rim, depth);
    glVertex3f(fx1 + rim, fy1 - rim, depth);
    glVertex3f(fx1 + rim, fy0 + rim, depth);
    glVertex3f(fx0 - rim, fy0 + rim, depth);
    glColor4f(0.05f, 0.06f, 0.11f, alpha);
    glVertex3f(fx0, fy1, depth + 0.00001f);
    glVertex3f(fx1, fy1, depth + 0.00001f);
    glVertex3f(fx1, fy0, depth + 0.00001f);
    glVertex3f(fx0, fy0, depth + 0.00001f);
    glEnd();
    whiteColour();
    glEnable(GL_TEXTURE_2D);
}

int wordWidth(int word)
{
    return wordSize(word).width;
}

// A word with its top-left corner, or its top middle when centred, at panel pixels (x, y).
void word(int k, double x, double y, bool centred = false, double scale = 1.0)
{
    WordBox size = wordSize(k);
    double cx = centred ? x : x + size.width * scale * 0.5, cy = y + size.height * scale * 0.5;
    glPushMatrix();
    glTranslatef((float)panelFrameX(cx), (float)panelFrameY(cy), WORD_DEPTH);
    if (scale != 1.0)
        glScalef((float)scale, (float)scale, 1.0f);
    glCallList(battleWordLists + k);
    glPopMatrix();
}

// A whole number in the sheet's large digits from x; returns where it ends.
double number(int value, double x, double y)
{
    if (value >= 10) {
        x = number(value / 10, x, y) - 2;
        value %= 10;
    }
    word(WORD_DIGIT_FIRST + value, x, y);
    return x + wordWidth(WORD_DIGIT_FIRST + value);
}

// Two words side by side, centred together on x.
void pair(int first, int second, double x, double y)
{
    const double gap = 14;
    double width = wordWidth(first) + gap + wordWidth(second);
    word(first, x - width / 2, y);
    word(second, x - width / 2 + wordWidth(first) + gap, y);
}

const double CARD_LEFT = 14, CARD_RIGHT = 498, CARD_TOP = 48, CARD_BOTTOM = 418;
const double MIDDLE = 256;

int filledSeats()
{
    int filled = 0;
    for (int seat : battleSetup.seats)
        filled += seat != SEAT_OFF;
    return filled;
}

// The setup: the four seats, the wins that take the match, the hurry-up time and the arena; the cursor's row
// lit with arrows either side of its value.
void setupScreen()
{
    card(CARD_LEFT, CARD_TOP, CARD_RIGHT, CARD_BOTTOM, 0.93f, 1.0f, 0.84f, 0.31f);
    word(WORD_BATTLE, MIDDLE, 56, true);
    const double rowTop = 104, rowStep = 32, valueMiddle = 336, labelLeft = 28;
    for (int row = 0; row < 7; ++row) {
        double y = rowTop + row * rowStep;
        if (row == battleSetupRow) {
            card(labelLeft - 8, y - 4, CARD_RIGHT - 6, y + 27, 0.9f, 0.5f, 0.42f, 0.16f, MARK_DEPTH);
            // The arrows hug the widest value of the row: a seat's kind, or a number, a time or an arena.
            double half = row < SEAT_COUNT ? 137 : 92;
            word(WORD_LEFT, valueMiddle - half - 24, y + 2);
            word(WORD_RIGHT, valueMiddle + half + 4, y + 2);
        }
        if (row < SEAT_COUNT) {
            word(WORD_PLAYER_FIRST + row, labelLeft, y);
            int kind = battleSetup.seats[row];
            kind = kind < 0 || kind >= SEAT_KIND_COUNT ? SEAT_OFF : kind;
            bool padMissing = kind >= SEAT_PAD1 && kind < SEAT_COMPUTER && !padsPresent[kind - SEAT_PAD1];
            if (padMissing)
                word(WORD_PAD_MISSING_FIRST + kind - SEAT_PAD1, valueMiddle, y + 4, true);
            else
                word(WORD_KIND_FIRST + kind, valueMiddle, y, true);
            continue;
        }
        const int labels[3] = {WORD_LABEL_WINS, WORD_LABEL_HURRY, WORD_LABEL_ARENA};
        word(labels[row - SEAT_COUNT], labelLeft, y + 4);
        if (row == SEAT_COUNT) {
            int wins = std::max(0, battleSetup.winsToTake);
            number(wins, valueMiddle - (wins >= 10 ? 16 : 8), y);
        } else if (row == SEAT_COUNT + 1) {
            int seconds = std::max(0, battleSetup.hurrySeconds);
            double x = number(seconds / 60, valueMiddle - 34, y);
            word(WORD_COLON, x, y);
            x += wordWidth(WORD_COLON);
            x = number(seconds % 60 / 10, x, y);
            number(seconds % 10, x, y);
        } else if (battleSetup.arena <= 0) {
            word(WORD_EACH_IN_TURN, valueMiddle, y, true);
        } else {
            double x = valueMiddle - 110;
            word(WORD_ARENA, x, y);
            x = number(battleSetup.arena, x + wordWidth(WORD_ARENA) + 14, y);
            word(WORD_OF, x + 14, y);
            number(arenaCount, x + 28 + wordWidth(WORD_OF), y);
        }
    }
    if (filledSeats() < 2)
        word(WORD_TWO_SEATS, MIDDLE, 336, true);
    word(WORD_KEYS_CHOOSE, MIDDLE, 362, true);
    word(WORD_KEYS_START, MIDDLE, 386, true);
}

// A seat's wins as cups, gold for each won, dim for each still to win.
void cups(int seat, double x, double y, double step)
{
    int toTake = std::max(battleSetup.winsToTake, battleScore.wins[seat]);
    for (int k = 0; k < toTake; ++k)
        word(k < battleScore.wins[seat] ? WORD_CUP : WORD_CUP_EMPTY, x + k * step, y);
}

// The round's winner, or a draw, and every seat's wins.
void roundEndScreen()
{
    card(CARD_LEFT, CARD_TOP + 20, CARD_RIGHT, CARD_BOTTOM - 30, 0.9f, 0.43f, 0.78f, 1.0f);
    int winner = battleScore.roundWinner;
    bool someone = winner >= 0 && winner < SEAT_COUNT;
    word(someone ? WORD_ROUND_OVER : WORD_DRAW, MIDDLE, 80, true);
    if (someone)
        pair(WORD_PLAYER_FIRST + winner, WORD_WINS_ROUND, MIDDLE, 130);
    else
        word(WORD_NOBODY, MIDDLE, 130, true);
    double y = 176;
    for (int seat = 0; seat < SEAT_COUNT; ++seat) {
        if (battleSetup.seats[seat] == SEAT_OFF)
            continue;
        word(WORD_PLAYER_FIRST + seat, 40, y);
        cups(seat, 220, y, 27);
        y += 44;
    }
}

// The match's winner and the standings, most wins first (the earlier seat first on a tie).
void matchEndScreen()
{
    card(CARD_LEFT, CARD_TOP, CARD_RIGHT, CARD_BOTTOM, 0.93f, 1.0f, 0.84f, 0.31f);
    int winner = battleScore.matchWinner;
    if (winner >= 0 && winner < SEAT_COUNT)
        pair(WORD_PLAYER_FIRST + winner, WORD_WINS_MATCH, MIDDLE, 64);
    else
        word(WORD_NOBODY, MIDDLE, 64, true);
    int order[SEAT_COUNT] = {0, 1, 2, 3};
    std::stable_sort(order, order + SEAT_COUNT, [](int a, int b) { return battleScore.wins[a] > battleScore.wins[b]; });
    double y = 118;
    int rank = 0;
    for (int k = 0; k < SEAT_COUNT; ++k) {
        int seat = order[k];
        if (battleSetup.seats[seat] == SEAT_OFF)
            continue;
        // Seats level on wins share a place.
        if (k == 0 || battleScore.wins[seat] != battleScore.wins[order[k - 1]])
            rank = std::min(3, (int)(y - 118) / 52);
        word(WORD_RANK_FIRST + rank, 30, y);
        word(WORD_PLAYER_FIRST + seat, 100, y);
        cups(seat, 262, y, 24);
        y += 52;
    }
    word(WORD_MATCH_KEYS, MIDDLE, 388, true);
}

// The warning while the walls begin to fall: three seconds from the moment the hurry-up starts, by the game's clock.
bool hurryShown = false;
double hurryStart = 0.0;

void hurryBanner()
{
    if (!hurryShown) {
        hurryShown = true;
        hurryStart = frameTime;
    }
    double age = frameTime - hurryStart;
    if (age < 0.0 || age >= 3.0)
        return;
    card(64, 62, 448, 160, 0.85f, 1.0f, 0.35f, 0.27f);
    word(WORD_HURRY, MIDDLE, 72, true);
    word(WORD_CLOSING, MIDDLE, 128, true);
}

// Over the banner saying who is out of lives in a game against the computer: the other one won.
void versusWinnerCard()
{
    int loser = screenState == SCREEN_P1_DIE ? 1 : 2;
    card(96, 132, 416, 170, 0.9f, 1.0f, 0.84f, 0.31f);
    pair(loser == 1 ? WORD_COMPUTER : WORD_PLAYER_FIRST, WORD_WINS, MIDDLE, 140);
}

}  // namespace

void drawBattleScreens()
{
    if (!battleScore.hurry)
        hurryShown = false;
    bool versus = !battleMode && computerPlays && twoPlayerMode &&
                  (screenState == SCREEN_P1_DIE || screenState == SCREEN_P2_DIE);
    bool shown = screenState == SCREEN_BATTLE_SETUP || versus ||
                 (battleMode && (screenState == SCREEN_ROUND_END || screenState == SCREEN_MATCH_END ||
                                 (screenState == SCREEN_NONE && battleScore.hurry)));
    if (!shown)
        return;
    // The panel's frame: the heads-up frame two and a half times over.
    glPushMatrix();
    glScalef(2.5f, 2.5f, 2.5f);
    if (screenState == SCREEN_BATTLE_SETUP)
        setupScreen();
    else if (versus)
        versusWinnerCard();
    else if (screenState == SCREEN_ROUND_END)
        roundEndScreen();
    else if (screenState == SCREEN_MATCH_END)
        matchEndScreen();
    else
        hurryBanner();
    glPopMatrix();
}
