// The words and marks of battle's screens, as pictures in one sheet (battle_words.bmp, its mask
// battle_wordsA.bmp): what each says, its size, and where the sheet holds it. Shared by the generator that
// paints the sheet and the loader that cuts it into display lists, so both place every entry alike.
#pragma once

// Every entry in sheet order; the seat kinds come first, in the order of the seat values (SEAT_OFF ...).
enum BattleWord {
    WORD_KIND_FIRST = 0,  // OFF, P1 KEYS, P2 KEYS, PAD 1-4, COMPUTER EASY, NORMAL, HARD
    WORD_PLAYER_FIRST = 10,  // PLAYER 1-4 in their colours
    WORD_PAD_MISSING_FIRST = 14,  // PAD n NOT THERE
    WORD_EACH_IN_TURN = 18,
    WORD_ARENA,
    WORD_OF,
    WORD_DIGIT_FIRST,  // 0-9, then the colon
    WORD_COLON = WORD_DIGIT_FIRST + 10,
    WORD_TWO_SEATS,
    WORD_LEFT,
    WORD_RIGHT,
    WORD_BATTLE,
    WORD_LABEL_WINS,
    WORD_LABEL_HURRY,
    WORD_LABEL_ARENA,
    WORD_KEYS_CHOOSE,
    WORD_KEYS_START,
    WORD_ROUND_OVER,
    WORD_WINS_ROUND,
    WORD_DRAW,
    WORD_NOBODY,
    WORD_WINS_MATCH,
    WORD_MATCH_KEYS,
    WORD_RANK_FIRST,  // 1ST-4TH
    WORD_HURRY = WORD_RANK_FIRST + 4,
    WORD_CLOSING,
    WORD_COMPUTER,
    WORD_WINS,
    WORD_CUP,
    WORD_CUP_EMPTY,
    WORD_COUNT
};

// Colours of the words: the neutral white, a player's (1 to 4), the hints' grey-blue, warning red, gold,
// and the three strengths'.
enum { INK_WHITE = 0, INK_HINT = 5, INK_RED, INK_GOLD, INK_EASY, INK_NORMAL, INK_HARD };

struct WordSpec {
    const char* text;  // null for the arrows and cups, which are drawn
    int scale;         // font pixels to sheet pixels
    int ink;
};

inline const WordSpec& wordSpec(int word)
{
    static const WordSpec words[WORD_COUNT] = {
        {"OFF", 3, INK_HINT}, {"P1 KEYS", 3, 1}, {"P2 KEYS", 3, 2}, {"PAD 1", 3, INK_WHITE}, {"PAD 2", 3, INK_WHITE},
        {"PAD 3", 3, INK_WHITE}, {"PAD 4", 3, INK_WHITE}, {"COMPUTER EASY", 3, INK_EASY},
        {"COMPUTER NORMAL", 3, INK_NORMAL}, {"COMPUTER HARD", 3, INK_HARD},
        {"PLAYER 1", 3, 1}, {"PLAYER 2", 3, 2}, {"PLAYER 3", 3, 3}, {"PLAYER 4", 3, 4},
        {"PAD 1 NOT THERE", 2, INK_RED}, {"PAD 2 NOT THERE", 2, INK_RED}, {"PAD 3 NOT THERE", 2, INK_RED},
        {"PAD 4 NOT THERE", 2, INK_RED},
        {"EACH IN TURN", 3, INK_WHITE}, {"ARENA", 3, INK_WHITE}, {"OF", 3, INK_HINT},
        {"0", 3, INK_WHITE}, {"1", 3, INK_WHITE}, {"2", 3, INK_WHITE}, {"3", 3, INK_WHITE}, {"4", 3, INK_WHITE},
        {"5", 3, INK_WHITE}, {"6", 3, INK_WHITE}, {"7", 3, INK_WHITE}, {"8", 3, INK_WHITE}, {"9", 3, INK_WHITE},
        {":", 3, INK_WHITE},
        {"AT LEAST TWO SEATS MUST PLAY", 2, INK_RED}, {nullptr, 20, INK_GOLD}, {nullptr, 20, INK_GOLD},
        {"BATTLE", 5, INK_GOLD}, {"MATCH WON AT", 2, INK_HINT}, {"HURRY-UP AFTER", 2, INK_HINT},
        {"ARENA", 2, INK_HINT}, {"ARROWS: CHOOSE AND CHANGE", 2, INK_WHITE},
        {"ENTER OR SPACE: START  ESCAPE: BACK", 2, INK_WHITE},
        {"ROUND OVER", 5, INK_GOLD}, {"WINS THE ROUND", 3, INK_WHITE}, {"DRAW!", 5, INK_GOLD},
        {"NOBODY WINS THE ROUND", 3, INK_WHITE}, {"WINS THE MATCH!", 3, INK_GOLD},
        {"SPACE: PLAY AGAIN  ESCAPE: START SCREEN", 2, INK_WHITE},
        {"1ST", 3, INK_GOLD}, {"2ND", 3, INK_WHITE}, {"3RD", 3, INK_WHITE}, {"4TH", 3, INK_WHITE},
        {"HURRY UP!", 6, INK_RED}, {"THE WALLS ARE CLOSING IN", 2, INK_WHITE},
        {"THE COMPUTER", 3, 2}, {"WINS!", 3, INK_GOLD},
        {nullptr, 20, INK_GOLD}, {nullptr, 20, INK_HINT},
    };
    return words[word];
}

// The sheet: 512 wide, 1024 tall, entries in rows, two clear pixels round each.
const int WORD_SHEET_WIDTH = 512, WORD_SHEET_HEIGHT = 1024, WORD_GAP = 2;

struct WordBox {
    int x, y, width, height;  // in sheet pixels, y down from the top row
};

// An entry's size: the font's 5 x 7 glyphs a column apart with a pixel of outline round them, or an arrow or
// a cup of scale x scale pixels.
inline WordBox wordSize(int word)
{
    const WordSpec& s = wordSpec(word);
    if (!s.text)
        return WordBox{0, 0, s.scale, s.scale};
    int length = 0;
    while (s.text[length])
        ++length;
    return WordBox{0, 0, (length * 6 - 1) * s.scale + 2, 7 * s.scale + 2};
}

// Where the sheet holds an entry: rows filled left to right in entry order.
inline WordBox wordBox(int word)
{
    int x = WORD_GAP, y = WORD_GAP, rowHeight = 0;
    for (int k = 0;; ++k) {
        WordBox size = wordSize(k);
        if (x + size.width + WORD_GAP > WORD_SHEET_WIDTH) {
            x = WORD_GAP;
            y += rowHeight + 2 * WORD_GAP;
            rowHeight = 0;
        }
        if (k == word)
            return WordBox{x, y, size.width, size.height};
        x += size.width + 2 * WORD_GAP;
        rowHeight = size.height > rowHeight ? size.height : rowHeight;
    }
}
