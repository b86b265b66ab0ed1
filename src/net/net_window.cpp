// The network game's window: its waiting screen, its lag mark and its end screen, written with the
// generated letters' sheet in the window's square, 600 units a side, y downwards.
#include "net/net_window.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/load_assets.h"
#include "assets/texture.h"
#include "lists/lists.h"
#include "net/net_glyphs.h"
#include "net/net_status.h"
#include "net/session.h"
#include "render/render.h"
#include "render/window.h"
#include "world/world.h"

static unsigned glyphs;

struct Ink {
    float r, g, b;
};
static const Ink WHITE = {0.96f, 0.96f, 0.98f}, HINT = {0.75f, 0.79f, 0.87f}, GOLD = {1.0f, 0.84f, 0.31f},
                 RED = {1.0f, 0.38f, 0.3f}, GREEN = {0.5f, 0.92f, 0.48f};
static const Ink SEAT_INK[4] = {{0.43f, 0.78f, 1.0f}, {1.0f, 0.59f, 0.35f}, {0.55f, 0.9f, 0.45f}, {0.95f, 0.5f, 0.85f}};

static const float SIDE = 600.0f;

void loadNetWindow()
{
    glyphs = loadAlphaTexture("./textures/net_glyphs.bmp", "./textures/net_glyphsA.bmp");
    unsigned banner = loadAlphaTexture("./textures/l_netStart.bmp", "./textures/l_alpha.bmp");
    // The start banner's list as the game compiled it, over this picture.
    compileOverlay(overlayLists + SCREEN_START - 1, banner);
}

// Everything after this draws flat in the square view, whatever the game's drawing left set.
static void beginFlat()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    Viewport view = squareViewport(windowWidth, windowHeight);
    glViewport(view.x, view.y, view.size, view.size);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, SIDE, SIDE, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FOG);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

static void endFlat()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

static void box(float left, float top, float right, float bottom, float r, float g, float b, float a)
{
    glDisable(GL_TEXTURE_2D);
    glColor4f(r, g, b, a);
    glBegin(GL_QUADS);
    glVertex2f(left, top);
    glVertex2f(right, top);
    glVertex2f(right, bottom);
    glVertex2f(left, bottom);
    glEnd();
}

// Width of text whose letters stand size units tall.
static float textWidth(const std::string& text, float size)
{
    return text.empty() ? 0.0f : (text.size() * 6.0f - 1.0f) * size / 7.0f;
}

static void text(float x, float y, float size, Ink ink, const std::string& line)
{
    float unit = size / 7.0f;
    float w = GLYPH_BOX_WIDTH / (float)GLYPH_SCALE * unit, h = GLYPH_BOX_HEIGHT / (float)GLYPH_SCALE * unit;
    float outline = unit / GLYPH_SCALE;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, glyphs);
    glColor4f(ink.r, ink.g, ink.b, 1.0f);
    glBegin(GL_QUADS);
    for (size_t i = 0; i < line.size(); ++i) {
        int c = (unsigned char)line[i];
        if (c >= 'a' && c <= 'z')
            c -= 32;
        int k = c - GLYPH_FIRST;
        if (k <= 0 || k >= GLYPH_COUNT)
            continue;
        float left = (k % GLYPH_COLUMNS) * GLYPH_CELL + 1.0f, top = (k / GLYPH_COLUMNS) * GLYPH_CELL + 1.0f;
        float s0 = left / GLYPH_SHEET_SIZE, s1 = (left + GLYPH_BOX_WIDTH) / GLYPH_SHEET_SIZE;
        float t0 = 1.0f - top / GLYPH_SHEET_SIZE, t1 = 1.0f - (top + GLYPH_BOX_HEIGHT) / GLYPH_SHEET_SIZE;
        float gx = x + i * 6.0f * unit - outline, gy = y - outline;
        glTexCoord2f(s0, t0);
        glVertex2f(gx, gy);
        glTexCoord2f(s1, t0);
        glVertex2f(gx + w, gy);
        glTexCoord2f(s1, t1);
        glVertex2f(gx + w, gy + h);
        glTexCoord2f(s0, t1);
        glVertex2f(gx, gy + h);
    }
    glEnd();
}

static void centred(float y, float size, Ink ink, const std::string& line)
{
    text((SIDE - textWidth(line, size)) / 2.0f, y, size, ink, line);
}

// Lines of at most width units, broken between words (a word longer than a line is cut).
static std::vector<std::string> wrap(const std::string& said, float size, float width)
{
    size_t most = (size_t)((width * 7.0f / size + 1.0f) / 6.0f);
    std::vector<std::string> lines;
    std::string line, word;
    auto put = [&](const std::string& w) {
        if (!line.empty() && line.size() + 1 + w.size() > most) {
            lines.push_back(line);
            line.clear();
        }
        std::string rest = w;
        while (rest.size() > most) {
            lines.push_back(rest.substr(0, most));
            rest = rest.substr(most);
        }
        line += (line.empty() ? "" : " ") + rest;
    };
    for (char c : said) {
        if (c == ' ') {
            if (!word.empty())
                put(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        put(word);
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Centred lines from y; the y below them.
static float paragraph(float y, float size, Ink ink, const std::string& said, float width = 560.0f)
{
    for (const std::string& line : wrap(said, size, width)) {
        centred(y, size, ink, line);
        y += size * 1.6f;
    }
    return y;
}

// The whole window in the screens' dark blue; the game's own clear colour is left as it was.
static void background()
{
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0.05f, 0.06f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPopAttrib();
}

static std::string roundTrip()
{
    char line[64];
    if (netStatus.roundTripMs >= 0)
        snprintf(line, sizeof line, "%d MS", netStatus.roundTripMs);
    else
        snprintf(line, sizeof line, "-- MS");
    return line;
}

// A battle's room: each online seat, yours, taken or still waiting for a player.
static float roomSeats(float y)
{
    for (int seat = 0; seat < netStatus.seats && seat < 4; ++seat) {
        std::string who = seat == netStatus.seat ? "YOU" : netStatus.taken[seat] ? "JOINED" : "WAITING...";
        std::string label = "PLAYER " + std::to_string(seat + 1) + ": ";
        float width = textWidth(label + who, 14.0f), x = (SIDE - width) / 2.0f;
        text(x, y, 14.0f, SEAT_INK[seat], label);
        Ink ink = seat == netStatus.seat ? WHITE : netStatus.taken[seat] ? GREEN : HINT;
        text(x + textWidth(label, 14.0f), y, 14.0f, ink, who);
        y += 22.0f;
    }
    if (netStatus.mayStart)
        y = paragraph(y + 2.0f, 14.0f, GOLD, "ENTER: START WITH THE PLAYERS HERE");
    return y;
}

// Who sits where: this side, and whether the other seat is taken.
static float seats(float y)
{
    if (netStatus.seats > 2)
        return roomSeats(y - 20.0f);
    for (int seat = 0; seat < 2; ++seat) {
        std::string who = seat == netStatus.seat ? "YOU"
                          : netStatus.partner    ? (netStatus.phase == NET_PHASE_MEETING ? "JOINED" : "CONNECTED")
                          : netStatus.seat == 1  ? "THE HOST"
                                                 : "WAITING...";
        std::string label = seat == 0 ? "PLAYER 1: " : "PLAYER 2: ";
        float width = textWidth(label + who, 21.0f), x = (SIDE - width) / 2.0f;
        text(x, y, 21.0f, SEAT_INK[seat], label);
        Ink ink = seat == netStatus.seat ? WHITE : netStatus.partner ? GREEN : HINT;
        text(x + textWidth(label, 21.0f) + 3.0f, y, 21.0f, ink, who);
        y += 36.0f;
    }
    return y;
}

void drawNetWaiting()
{
    background();
    beginFlat();
    centred(36.0f, 35.0f, GOLD, "KABUMI ONLINE");
    const char* waitingFor = netStatus.seats > 2 ? "WAITING FOR THE OTHER PLAYERS" : "WAITING FOR THE OTHER PLAYER";
    std::string doing = netStatus.phase == NET_PHASE_MEETING ? "THE OTHER PLAYER IS HERE: MEETING"
                        : netStatus.phase == NET_PHASE_WAITING ? waitingFor
                        : netStatus.relay                      ? std::string("CALLING THE SERVER AT ") + netStatus.where
                                                               : std::string("CALLING ") + netStatus.where;
    float y = paragraph(100.0f, 14.0f, WHITE, doing);
    box(30.0f, y + 8.0f, 570.0f, 382.0f, 0.1f, 0.12f, 0.22f, 1.0f);
    y += 24.0f;
    if (netStatus.relay && netStatus.room[0]) {
        centred(y, 14.0f, HINT, "ROOM");
        centred(y + 24.0f, 35.0f, GOLD, netStatus.room);
        y = paragraph(y + 76.0f, 14.0f, HINT, "LINK FOR A BROWSER:");
        y = paragraph(y, 14.0f, WHITE, netStatus.link);
        y = paragraph(y + 6.0f, 14.0f, HINT, "OR ON A DESKTOP:");
        paragraph(y, 14.0f, WHITE, std::string("KABUMI --SERVER ") + netStatus.where + " --ROOM " + netStatus.room);
    } else if (!netStatus.relay && netStatus.seat == 0 && netStatus.phase != NET_PHASE_CALLING) {
        y = paragraph(y, 14.0f, HINT, "GIVE THE OTHER PLAYER AN ADDRESS:");
        // The machine's own loopback address helps only a second game on this machine: it comes last.
        std::string list = netStatus.addresses;
        size_t loop = list.find("127.0.0.1");
        if (loop != std::string::npos && list.size() > 9) {
            list.erase(loop, loop + 10 <= list.size() ? 10 : 9);
            list += (list.empty() || list.back() == ' ' ? "" : " ") + std::string("127.0.0.1");
        }
        int shown = 0;
        size_t start = 0;
        while (start < list.size() && shown < 4) {
            size_t end = list.find(' ', start);
            std::string one = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
            start = end == std::string::npos ? list.size() : end + 1;
            centred(y + 4.0f, 21.0f, GOLD, one + ":" + std::to_string(netStatus.port));
            y += 34.0f;
            ++shown;
        }
        paragraph(y + 8.0f, 14.0f, HINT, "THEY JOIN WITH: KABUMI --JOIN ADDRESS:" + std::to_string(netStatus.port));
    } else {
        y = paragraph(y, 14.0f, HINT, netStatus.relay ? "ASKING THE SERVER FOR THE ROOM" : "THE GAME AT");
        centred(y + 8.0f, 21.0f, GOLD, netStatus.where);
    }
    float below = seats(400.0f);
    paragraph(below + 10.0f, 14.0f, HINT, netStatus.said);
    centred(566.0f, 14.0f, HINT, "ESCAPE: STOP WAITING");
    endFlat();
    glutSwapBuffers();
}

void drawNetLag()
{
    beginFlat();
    int own = netStatus.seat >= 0 && netStatus.seat < 4 ? netStatus.seat : 0;
    Ink seat = SEAT_INK[own];
    std::string you = "YOU: P" + std::to_string(own + 1);
    std::string trip = roundTrip();
    // The game waits for the other side once no frame has run for a few frames' time.
    bool waiting = now() - netStatus.lastAdvance > 0.1;
    // At the top right of the maze's view, under the panel's heading.
    float right = 572.0f, top = 60.0f;
    float x = right - 16.0f - textWidth(you + "  " + trip, 14.0f);
    box(x - 8.0f, top, right + 6.0f, top + (waiting ? 48.0f : 26.0f), 0.04f, 0.05f, 0.09f, 0.75f);
    text(x, top + 6.0f, 14.0f, seat, you);
    int ms = netStatus.roundTripMs;
    Ink lag = ms < 0 ? HINT : ms < 100 ? GREEN : ms < 200 ? GOLD : RED;
    text(x + textWidth(you + "  ", 14.0f), top + 6.0f, 14.0f, lag, trip);
    box(right - 8.0f, top + 8.0f, right + 1.0f, top + 17.0f, lag.r, lag.g, lag.b, 1.0f);
    if (waiting)
        text(right - textWidth("WAITING", 14.0f), top + 28.0f, 14.0f, RED, "WAITING");
    if (screenState == SCREEN_START) {
        std::string line = "CONNECTED - ROUND TRIP " + trip + " - YOU ARE PLAYER " + std::to_string(netStatus.seat + 1);
        float w = textWidth(line, 14.0f);
        box((SIDE - w) / 2.0f - 8.0f, 172.0f, (SIDE + w) / 2.0f + 8.0f, 196.0f, 0.04f, 0.05f, 0.09f, 0.8f);
        centred(178.0f, 14.0f, GREEN, line);
    }
    endFlat();
}

static const char* heading(int status, bool otherLeft)
{
    switch (status) {
    case NET_EXIT_DONE: return otherLeft ? "THE OTHER PLAYER LEFT" : "THE GAME IS OVER";
    case NET_EXIT_LOST: return netStatus.phase == NET_PHASE_PLAYING ? "LOST THE OTHER PLAYER" : "THE GAME DID NOT BEGIN";
    case NET_EXIT_DESYNC: return "THE TWO GAMES DIFFER";
    case NET_EXIT_REFUSED: return "REFUSED";
    case NET_EXIT_INCOMPLETE: return "THE RECORDING IS INCOMPLETE";
    default: return "THE GAME COULD NOT START";
    }
}

void drawNetEnded(int status, bool otherLeft)
{
    background();
    beginFlat();
    centred(60.0f, 35.0f, GOLD, "KABUMI ONLINE");
    box(30.0f, 170.0f, 570.0f, 430.0f, 0.1f, 0.12f, 0.22f, 1.0f);
    Ink ink = status == NET_EXIT_DONE ? GOLD : RED;
    float y = paragraph(200.0f, 28.0f, ink, heading(status, otherLeft), 520.0f);
    paragraph(y + 20.0f, 14.0f, WHITE, netStatus.said, 520.0f);
    centred(540.0f, 14.0f, HINT, "PRESS ANY KEY TO CLOSE THE WINDOW");
    endFlat();
    glutSwapBuffers();
}
