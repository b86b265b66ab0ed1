// The masked overlay screens (a banner across the middle of the view) and their shared mask l_alpha.bmp.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "font.h"
#include "screen_layout.h"
#include "screen_parts.h"

// The banner spans y = 0.12 .. -0.12 of the panel frame, nearly the full width.
static Rect bannerRect()
{
    int top = panelPixelY(0.12), bottom = panelPixelY(-0.12);
    return {12, top, PANEL_SIZE - 24, bottom - top};
}
static const int BANNER_RADIUS = 12;
static const int OUTSIDE_ALPHA = 64;  // the rest of the view is only dimmed a little

struct BannerLine {
    const char* text;
    int scale;
    Rgb colour;
};

struct Overlay {
    const char* file;
    Rgb accent;
    std::vector<BannerLine> lines;
    int labelRoom = 0;  // pixels kept clear at the banner's foot for a label drawn over it
};

static const Rgb WHITE = {245, 245, 250}, HINT = {190, 200, 220};
// The start banner's foot, where the game draws the computer's strength inside the banner, hiding none of the maze.
static const int START_LABEL_ROOM = 30;

static std::vector<Overlay> overlays()
{
    return {
        // The computer's strength shows in the room at its foot (START_LABEL_ROOM).
        {"l_start.bmp", {255, 200, 60},
         // F1: HELP stands on the panel at all times; the keys that start a game fill the line.
         {{"KABUMI", 7, {255, 214, 80}}, {"PRESS SPACE TO START", 3, WHITE}, {"1/2: PLAYERS  3: COMPUTER  4: BATTLE", 2, HINT}},
         START_LABEL_ROOM},
        // The network game's start: only the keys that work there (the players are set by who joined).
        {"l_netStart.bmp", {255, 200, 60},
         {{"KABUMI", 7, {255, 214, 80}}, {"PRESS SPACE TO START", 3, WHITE}, {"F1: HELP  ESC: LEAVE THE GAME", 2, HINT}},
         START_LABEL_ROOM},
        {"l_pause.bmp", {90, 200, 255}, {{"PAUSED", 8, {140, 220, 255}}, {"PRESS SPACE TO GO ON", 3, WHITE}}},
        {"l_progress.bmp", {110, 230, 110},
         {{"LEVEL COMPLETE", 5, {150, 255, 140}}, {"PRESS SPACE FOR THE NEXT MAP", 2, WHITE}}},
        {"l_p1Die.bmp", {110, 200, 255},
         {{"PLAYER 1", 6, {110, 200, 255}}, {"IS OUT OF LIVES", 4, WHITE},
          {"PRESS SPACE TO PLAY THE MAP AGAIN", 2, HINT}}},
        {"l_p2Die.bmp", {255, 150, 90},
         {{"PLAYER 2", 6, {255, 150, 90}}, {"IS OUT OF LIVES", 4, WHITE},
          {"PRESS SPACE TO PLAY THE MAP AGAIN", 2, HINT}}},
        {"l_gameOver.bmp", {235, 70, 60},
         {{"GAME OVER", 7, {255, 90, 70}}, {"PRESS SPACE FOR A NEW GAME", 2, WHITE}}},
        {"l_finish.bmp", {255, 214, 80},
         {{"ALL MAPS DONE", 5, WHITE}, {"WELL DONE!", 5, {255, 214, 80}},
          {"PRESS SPACE TO PLAY AGAIN FROM MAP 01", 2, HINT}}},
    };
}

static int lineGap(int scale) { return scale >= 5 ? 12 : 8; }

static int linesHeight(const std::vector<BannerLine>& lines)
{
    int h = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        h += textHeight(lines[i].scale) + (i + 1 < lines.size() ? lineGap(lines[i].scale) : 0);
    return h;
}

// Dark banner with a glowing accent border, a few diagonal stripes and the lines centred on it.
static Picture overlayPicture(const Overlay& o)
{
    Picture p(PANEL_SIZE, PANEL_SIZE);
    Rect b = bannerRect();
    Picture face(PANEL_SIZE, PANEL_SIZE);
    fillGradient(face, b, {34, 38, 62}, {14, 16, 30}, 0.10f, 41);
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) {
            if (((x + y) / 10) % 4 == 0)  // faint diagonal stripes
                face.at(x, y) = mixRgb(face.at(x, y), o.accent, 0.06f);
            if (insideRoundRect(b, BANNER_RADIUS, x, y))
                p.at(x, y) = face.at(x, y);
        }
    for (int ring = 0; ring < 4; ++ring) {  // border rings: bright outside, fading inwards
        Rect r = {b.x + ring, b.y + ring, b.w - 2 * ring, b.h - 2 * ring};
        Rgb c = ring == 0 ? shadeRgb(o.accent, 0.55f) : mixRgb(o.accent, {20, 22, 40}, 0.25f * (ring - 1));
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (insideRoundRect(r, BANNER_RADIUS - ring, x, y) &&
                    !insideRoundRect({r.x + 1, r.y + 1, r.w - 2, r.h - 2}, BANNER_RADIUS - ring - 1, x, y))
                    p.at(x, y) = c;
    }
    int y = b.y + (b.h - o.labelRoom - linesHeight(o.lines)) / 2;
    if (y < b.y + 4) {
        printf("overlay %s: its lines do not fit above its label\n", o.file);
        exit(1);
    }
    for (const BannerLine& l : o.lines) {
        int w = textWidth(l.text, l.scale);
        if (w > b.w - 24) {
            printf("overlay %s: \"%s\" is wider than the banner\n", o.file, l.text);
            exit(1);
        }
        int x = PANEL_SIZE / 2 - w / 2;
        int depth = l.scale >= 5 ? 3 : (l.scale >= 3 ? 2 : 1);
        drawText(p, x + depth, y + depth, l.text, l.scale, {4, 4, 10});  // drop shadow
        drawTextOutlined(p, x, y, l.text, l.scale, l.colour, shadeRgb(l.colour, 0.25f), l.scale >= 5 ? 2 : 1);
        y += textHeight(l.scale) + lineGap(l.scale);
    }
    return p;
}

static Picture overlayMask()
{
    Rect b = bannerRect();
    Picture m(PANEL_SIZE, PANEL_SIZE, {OUTSIDE_ALPHA, OUTSIDE_ALPHA, OUTSIDE_ALPHA});
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x)
            if (insideRoundRect(b, BANNER_RADIUS, x, y))
                m.at(x, y) = {255, 255, 255};
    return m;
}

void generateOverlays(const std::string& root)
{
    saveTexture(root, "l_alpha.bmp", overlayMask());
    for (const Overlay& o : overlays())
        saveTexture(root, o.file, overlayPicture(o));
}

// The computer's strength at the foot of the start banner: one dark rounded label a row, in l_computer.bmp,
// four rows of 32 pixels so each row is a quarter of the texture. The last row holds the panel's headings
// for the three strengths side by side, a slot of 128 pixels each, clear of the rows' edges.
void generateComputerLabels(const std::string& root)
{
    struct Label {
        const char* text;
        const char* strength;
        Rgb colour;
    };
    static const Label labels[] = {
        {"COMPUTER: EASY", "EASY", {120, 230, 110}},
        {"COMPUTER: NORMAL", "NORMAL", {255, 214, 80}},
        {"COMPUTER: HARD", "HARD", {255, 110, 80}},
    };
    const int width = 512, rowHeight = 32, scale = 3;
    Picture p(width, 4 * rowHeight), mask(width, 4 * rowHeight);
    for (int row = 0; row < 3; ++row) {
        const Label& l = labels[row];
        int w = textWidth(l.text, scale);
        Rect box = {width / 2 - w / 2 - 14, row * rowHeight + 1, w + 28, rowHeight - 2};
        fillRoundRect(p, box, 8, shadeRgb(l.colour, 0.45f));
        fillRoundRect(p, {box.x + 2, box.y + 2, box.w - 4, box.h - 4}, 6, {20, 22, 40});
        fillRoundRect(mask, box, 8, {255, 255, 255});
        int y = box.y + (box.h - textHeight(scale)) / 2;
        drawText(p, width / 2 - w / 2 + 2, y + 2, l.text, scale, {4, 4, 10});
        drawText(p, width / 2 - w / 2, y, l.text, scale, l.colour);
        drawComputerHeading(p, mask, row * 128 + 3, 3 * rowHeight + 6, l.strength, l.colour);
    }
    saveTexture(root, "l_computer.bmp", p);
    saveTexture(root, "l_computerA.bmp", mask);
}
