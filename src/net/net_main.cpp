// kabumi-net: a game over the network: two players (the host player 1, the joiner player 2), or a battle whose
// online seats the room's members take in turn.
#include <GL/freeglut.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "demo/replay.h"
#include "input/keys.h"
#include "net/net.h"
#include "net/net_console.h"
#include "net/net_frames.h"
#include "net/net_keys.h"
#include "net/net_relay.h"
#include "net/net_recording.h"
#include "net/net_status.h"
#include "net/net_window.h"
#include "net/pad_input.h"
#ifndef __EMSCRIPTEN__
#include "net/seat_file.h"
#endif
#include "net/session.h"
#include "pad/pad.h"
#include "relay/relay.h"
#include "render/render.h"
#include "render/window.h"
#include "shell/game_window.h"
#include "sound/sound.h"
#include "world/battle.h"
#include "world/world.h"
#include "world/camera.h"

static const char* const usage =
    "usage: kabumi-net --host [PORT] [--record FILE]        wait for the other player (UDP port, default 7355)\n"
    "       kabumi-net --join HOST[:PORT] [--record FILE]   play in the game hosted at HOST\n"
    "       kabumi-net --server HOST[:PORT] [--room CODE] [--record FILE]\n"
    "                  through the relay server at HOST: create a room (its code is printed) or join one\n"
    "       kabumi-net --server HOST[:PORT] --room CODE --watch [--record FILE]\n"
    "                  watch the room's game from its first frame (its recording is the players' own)\n"
    "       kabumi-net --server HOST[:PORT] --battle SEATS [--wins N] [--hurry SECONDS] [--arena N] [--record FILE]\n"
    "                  a room for a battle: you play seat 1; SEATS gives seats 2 to 4, each online (a player\n"
    "                  who joins the room), easy, normal, hard (the computer) or off, as online,online,hard\n"
    "       kabumi-net --help                               show this help\n"
    "Also: --corner-help (the host or the room's creator plays corner help in a game of two: every side does).\n"
    "Test options: --headless (no window, no sound), --script SEED (random keys), --quit-after FRAMES,\n"
    "              --speed FACTOR (frames that many times faster), --stats (figures on standard error).\n"
    "Exit status: 0 a player left, 2 bad command line, a recording that cannot be written or a busy UDP port,\n"
    "             3 the other side was lost, 4 the games differed, 5 the handshake refused the game,\n"
    "             6 a player left but the recording is incomplete.\n";

struct Options {
    SessionOptions session;
    std::string recordPath;
    bool headless = false;
    bool scripted = false;
    unsigned seed = 0;
    int quitAfter = -1;
    bool stats = false;
    bool watch = false;
};

static Options options;

static bool parsePort(const char* text, int& port)
{
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    if (!*text || *end || value < 1 || value > 65535)
        return false;
    port = (int)value;
    return true;
}

// HOST or HOST:PORT; an IPv6 address goes in brackets ([::1]:7355).
static bool parseAddress(const char* text, std::string& host, int& port)
{
    std::string s = text;
    if (s.empty())
        return false;
    if (s[0] == '[') {
        size_t close = s.find(']');
        if (close == std::string::npos)
            return false;
        host = s.substr(1, close - 1);
        if (close + 1 < s.size())
            return s[close + 1] == ':' && parsePort(s.c_str() + close + 2, port);
        return true;
    }
    size_t colon = s.find(':');
    if (colon != std::string::npos && s.find(':', colon + 1) != std::string::npos) {
        host = s;  // a bare IPv6 address
        return true;
    }
    host = s.substr(0, colon);
    if (colon != std::string::npos && !parsePort(s.c_str() + colon + 1, port))
        return false;
    return !host.empty();
}

// Seats 2 to 4 of a battle's room; seat 1 is the creator's own.
static bool parseSeats(const char* text)
{
    static const struct {
        const char* name;
        int kind;
    } kinds[] = {{"online", SEAT_ONLINE},
                 {"easy", SEAT_COMPUTER + STRENGTH_EASY},
                 {"normal", SEAT_COMPUTER + STRENGTH_NORMAL},
                 {"hard", SEAT_COMPUTER + STRENGTH_HARD},
                 {"off", SEAT_OFF}};
    NetGame& game = options.session.game;
    game.battle = true;
    game.seats[0] = SEAT_ONLINE;
    std::string rest = text;
    int seat = 1, online = 0;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t comma = rest.find(',', start);
        std::string name = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (seat >= SEAT_COUNT)
            return false;
        int kind = -1;
        for (const auto& k : kinds)
            if (name == k.name)
                kind = k.kind;
        if (kind < 0)
            return false;
        game.seats[seat++] = kind;
        online += kind == SEAT_ONLINE;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    for (; seat < SEAT_COUNT; ++seat)
        game.seats[seat] = SEAT_OFF;
    game.players = online + 1;
    return online > 0;
}

static std::string joinHost;
static std::string roomCode;

static std::string wrong;  // what was wrong with the command line, in one line

static bool refuse(const std::string& why)
{
    wrong = why;
    return false;
}

// False with what was wrong (nothing, for --help).
static bool parseArguments(int argc, char** argv, bool& help)
{
    bool chosen = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool needsValue = a == "--join" || a == "--server" || a == "--room" || a == "--record" || a == "--script" ||
                          a == "--quit-after" || a == "--speed" || a == "--battle" || a == "--wins" ||
                          a == "--hurry" || a == "--arena" || a == "--start-with";
        if (needsValue && !value)
            return refuse(a + " needs a value");
        if (a == "--help" || a == "-h") {
            help = true;
            return false;
        } else if (a == "--host" || a == "--join" || a == "--server") {
            if (chosen)
                return refuse("give one of --host, --join and --server, not two");
            chosen = true;
        }
        if (a == "--host") {
            options.session.host = true;
            if (value && value[0] != '-') {
                if (!parsePort(value, options.session.port))
                    return refuse(std::string("--host takes a UDP port from 1 to 65535, not \"") + value + "\"");
                ++i;
            }
        } else if (a == "--join") {
            if (!parseAddress(value, joinHost, options.session.port))
                return refuse(std::string("--join ") + value + ": give HOST or HOST:PORT with a port from 1 to 65535");
            ++i;
        } else if (a == "--server") {
            if (!parseAddress(value, joinHost, options.session.port))
                return refuse(std::string("--server ") + value + ": give HOST or HOST:PORT with a port from 1 to 65535");
            options.session.relay = true;
            ++i;
        } else if (a == "--room") {
            char shown[RELAY_CODE_TEXT];
            if (!normaliseRoomCode(value, shown))
                return refuse(std::string("--room ") + value + ": not a room's code");
            roomCode = shown;
            ++i;
        } else if (a == "--record") {
            options.recordPath = value;
            ++i;
        } else if (a == "--headless") {
            options.headless = true;
        } else if (a == "--script") {
            options.scripted = true;
            options.seed = (unsigned)strtoul(value, nullptr, 10);
            ++i;
        } else if (a == "--quit-after") {
            options.quitAfter = atoi(value);
            ++i;
        } else if (a == "--speed") {
            options.session.speed = atof(value);
            if (!(options.session.speed >= 0.1 && options.session.speed <= 100.0))
                return refuse(std::string("--speed takes a factor from 0.1 to 100, not \"") + value + "\"");
            ++i;
        } else if (a == "--stats") {
            options.stats = true;
        } else if (a == "--watch") {
            options.watch = true;
        } else if (a == "--battle") {
            if (!parseSeats(value))
                return refuse(std::string("--battle ") + value +
                              ": give seats 2 to 4 as online, easy, normal, hard or off, one online at least");
            ++i;
        } else if (a == "--wins" || a == "--hurry" || a == "--arena" || a == "--start-with") {
            static const struct {
                const char* name;
                int least, most;
                int* value;
            } numbers[] = {{"--wins", WINS_LEAST, WINS_MOST, &options.session.game.winsToTake},
                           {"--hurry", HURRY_LEAST, HURRY_MOST, &options.session.game.hurrySeconds},
                           {"--arena", 0, 99, &options.session.game.arena},
                           {"--start-with", 2, NET_MAX_PLAYERS, &options.session.startWith}};
            for (const auto& n : numbers) {
                if (a != n.name)
                    continue;
                char* end = nullptr;
                long v = strtol(value, &end, 10);
                if (!*value || *end || v < n.least || v > n.most)
                    return refuse(a + " takes a number from " + std::to_string(n.least) + " to " +
                                  std::to_string(n.most) + ", not \"" + value + "\"");
                *n.value = (int)v;
            }
            ++i;
        } else if (a == "--corner-help") {
            options.session.cornerHelp = true;
        } else {
            return refuse("unknown option " + a);
        }
    }
    if (!roomCode.empty() && !options.session.relay)
        return refuse("--room goes with --server");
    if (options.watch && roomCode.empty())
        return refuse("--watch goes with --server and --room");
    bool battle = options.session.game.battle;
    if (battle && (!options.session.relay || !roomCode.empty()))
        return refuse("--battle goes with --server, for the room's creator");
    if (options.session.relay) {
        // The room's creator plays player 1, as the host of a direct game does.
        options.session.host = roomCode.empty();
        options.session.room = roomCode.c_str();
    }
    if (options.session.cornerHelp && !options.session.host)
        return refuse("--corner-help is the host's or the room's creator's choice");
    if (!options.session.host || options.session.relay)
        options.session.address = joinHost.c_str();
    return chosen || refuse("give --host, --join or --server");
}

// ---- This side's input ----

static NetInput held;      // the controls held now
static NetInput presses;   // commands pressed since the last frame
static PadMemory padMemory;
static bool leaveNow;
static bool ownLeave;  // this player chose to leave: the window closes without a word
static bool waiting = true;  // for the other player, before the game

// A scripted player: wanders, drops bombs, and now and then pauses, continues or changes the map.
static unsigned scriptState;

static unsigned scriptRandom()
{
    scriptState = scriptState * 1103515245u + 12345u;
    return (scriptState >> 16) & 0x7fff;
}

static NetInput scriptedInput(int frame)
{
    static const NetInput ways[5] = {0, INPUT_RIGHT, INPUT_LEFT, INPUT_DOWN, INPUT_UP};
    static NetInput way;
    static int bombFrames;
    if (scriptRandom() % 24 == 0)
        way = ways[scriptRandom() % 5];
    if (bombFrames > 0)
        --bombFrames;
    else if (scriptRandom() % 45 == 0)
        bombFrames = 3;
    NetInput input = way;
    if (bombFrames > 0)
        input |= INPUT_BOMB;
    if (scriptRandom() % 150 == 0)
        input |= INPUT_DETONATE;
    bool host = localPlayer() == 0;
    // The host continues a paused game (the start screen, a death) after a second and a half.
    if (host && clockPaused && frame % 90 == 10)
        input |= INPUT_PAUSE;
    // In a battle the host goes on from a round's end after a second and a half; nobody pauses.
    if (agreedGame().battle) {
        if (host && (screenState == SCREEN_ROUND_END || screenState == SCREEN_MATCH_END) && frame % 90 == 10)
            input |= INPUT_PAUSE;
        return input & ~INPUT_DETONATE;
    }
    // The joiner pauses once in a while (the host's next press continues) and moves to the next map once.
    if (!host && frame % 700 == 400)
        input |= INPUT_PAUSE;
    if (!host && frame == 1000)
        input |= INPUT_NEXT_MAP;
    return input;
}

static bool sample(int frame, NetInput& input)
{
    if (leaveNow || (options.quitAfter >= 0 && frame >= options.quitAfter)) {
        ownLeave = true;
        return false;
    }
    if (options.scripted) {
        input = scriptedInput(frame);
        return true;
    }
    PadState pads[PAD_SLOTS];
    padRead(pads);
    input = (NetInput)(held | presses | padInput(pads[0], padMemory));
    presses = 0;
    return true;
}

// ---- The window ----

// The camera as this player turns it: the shared game keeps its own, which only follows the players.
static Camera view;

static void drawWithView()
{
    Camera shared = camera;
    Camera shown = view;
    shown.targetX = shared.targetX;
    shown.targetZ = shared.targetZ;
    camera = shown;
    // The game's display, with the connection's lag over it before it is shown.
    drawFrame();
    drawNetLag();
    glutSwapBuffers();
    stepFrameClock();
    camera = shared;
}

static void turnView(void (*action)())
{
    Camera shared = camera;
    camera = view;
    action();
    view = camera;
    camera = shared;
}

static int mouseArgs[4];

static void viewMouse(int button, int state, int x, int y)
{
    mouseArgs[0] = button, mouseArgs[1] = state, mouseArgs[2] = x, mouseArgs[3] = y;
    turnView([] { mouseButton(mouseArgs[0], mouseArgs[1], mouseArgs[2], mouseArgs[3]); });
}

static void viewMotion(int x, int y)
{
    mouseArgs[2] = x, mouseArgs[3] = y;
    turnView([] { mouseMotion(mouseArgs[2], mouseArgs[3]); });
}

// The game's own volume and field-of-view keys; their lines go past the held-back console, never into the
// recording, as the volume and view are this player's alone.
static void changeVolume(int step)
{
    stepVolume(step);
    netSay("volume %d/255", soundGetMasterVolume());
}

static void changeFov(double step)
{
    stepFov(view, step);
    netSay("field of view %.0f", view.fov);
}

static void netKeyDown(unsigned char key, int, int)
{
    switch (key) {
    case 8: held |= INPUT_DETONATE; break;
    case 'R': presses |= INPUT_RESTART; break;
    case '2': presses |= INPUT_NEW_GAME; break;
    case '-': changeVolume(-10); break;
    case '+': changeVolume(10); break;
    case '.': changeFov(5.0); break;
    case ',': changeFov(-5.0); break;
    case 13:
    case ' ':
        // The room's creator starts a battle with the players already there.
        if (waiting && options.session.host)
            startWithPlayersThere();
        if (key == 13)
            held |= INPUT_BOMB;
        else
            presses |= INPUT_PAUSE;
        break;
    case 27:
        ownLeave = true;
        if (waiting)
            leaveNow = true;
        else
            leaveSession();
        break;
    default: break;
    }
}

static void netKeyUp(unsigned char key, int, int)
{
    if (key == 13)
        held &= ~INPUT_BOMB;
    if (key == 8)
        held &= ~INPUT_DETONATE;
}

static NetInput specialInput(int key)
{
    switch (key) {
    case KEY_RIGHT: return INPUT_RIGHT;
    case KEY_LEFT: return INPUT_LEFT;
    case KEY_DOWN: return INPUT_DOWN;
    case KEY_UP: return INPUT_UP;
    default: return 0;
    }
}

static void netSpecialDown(int key, int, int)
{
    held |= specialInput(key);
    if (key == KEY_PAGE_UP)
        presses |= INPUT_NEXT_MAP;
    if (key == KEY_PAGE_DOWN)
        presses |= INPUT_PREVIOUS_MAP;
    if (key == KEY_HOME)
        presses |= INPUT_FIRST_MAP;
    if (key == KEY_F1)
        presses |= INPUT_INFO;
}

static void netSpecialUp(int key, int, int)
{
    held &= ~specialInput(key);
}

// ---- The end ----

static int endedStatus;
static bool inMainLoop;
static double endShownAt;

static bool closeAsked;

static void closeEnded()
{
    _exit(endedStatus);
}

// The page's program may end only in its frame loop, which hands the end to the page; ended from a key's event,
// the end escapes as a fault. The desktop closes at once.
static void askClose()
{
#ifdef __EMSCRIPTEN__
    closeAsked = true;
#else
    closeEnded();
#endif
}

static void endedKey(unsigned char, int, int)
{
    askClose();
}

static void endedSpecial(int, int, int)
{
    askClose();
}

// The end screen stays, redrawn now and then for a window uncovered or resized, until a key closes it.
static void endedIdle()
{
    if (closeAsked)
        closeEnded();
    if (now() - endShownAt > 0.25) {
        drawNetEnded(endedStatus, sessionPeerLeft());
        endShownAt = now();
    }
#ifndef __EMSCRIPTEN__
    usleep(20000);
#endif
}

#ifndef __EMSCRIPTEN__
static void forgetKeptSeat();
#endif

static void endProgram(int status)
{
    // The recording is closed (and a file that never got frame 0 left as it was) however the game ended.
    endNetFrames();
#ifndef __EMSCRIPTEN__
    forgetKeptSeat();
#endif
    if (status == NET_EXIT_DONE && !netRecordingWhole())
        status = NET_EXIT_INCOMPLETE;
    if (options.stats)
        printSessionStats();
    fflush(stdout);
#ifdef __EMSCRIPTEN__
    // The page offers the recording as soon as it is whole, before the end screen's key.
    EM_ASM({ if (Module.gameEnded) Module.gameEnded($0); }, status);
#endif
    if (options.headless || ownLeave)
        _exit(status);
    // The window says why the game ended and waits for a key, with the same exit status after it.
    endedStatus = status;
    drawNetEnded(endedStatus, sessionPeerLeft());
    endShownAt = now();
    glutKeyboardFunc(endedKey);
    glutSpecialFunc(endedSpecial);
    glutIdleFunc(endedIdle);
#ifndef __EMSCRIPTEN__
    // Closed by the window manager instead: the same status (a page's window never closes under the program).
    glutCloseFunc(closeEnded);
#endif
    if (!inMainLoop) {
        inMainLoop = true;
        glutMainLoop();
    }
}

#ifdef __EMSCRIPTEN__
// Frames one call may catch up: as many as the session lets this side fall behind (a quarter of a second).
static const int CATCH_UP_FRAMES = 16;
// The page's own frames come at the screen's rate; this long without one, the line is kept alive apart from them.
static const double FRAMES_LATE_SECONDS = 0.05;
static const unsigned KEEP_ALIVE_MS = 8;
static double frameLoopAt;  // when the page's frame loop last ran the game
static bool sessionOver;

// Runs the frames due. Drawing is the page's dearest work, so only its frame loop draws, and only the last frame
// due: any before it would be drawn over before the browser shows it. Drawn or not, a frame runs the same.
static void runDueFrames(bool drawn)
{
    int status = 0;
    for (int due = 0; due < CATCH_UP_FRAMES && !sessionOver; ++due) {
        // The line alone leaves the newest frame to the frame loop, should it come, so that it is drawn.
        if (!drawn && !sessionBehind())
            break;
        netDrawFrame = drawn && !sessionBehind() ? drawWithView : nullptr;
        bool going = sessionTick(status);
        netDrawFrame = drawWithView;
        if (!going) {
            sessionOver = true;
            endProgram(status);
            return;
        }
        if (sessionWait() > 0.0)
            break;
    }
}

// The page calls this once an animation frame: the frames due since the last one run now, the last drawn.
static void netIdle()
{
    frameLoopAt = now();
    runDueFrames(true);
}

// A busy page's frames come late and a hidden page's not at all, but the others drop a side that goes quiet:
// on a timer the browser does not slow down for a hidden page, overdue frames run undrawn, sending this side's
// inputs and reading the others'.
static void keepLineAlive(int)
{
    if (sessionOver)
        return;
    if (now() - frameLoopAt > FRAMES_LATE_SECONDS)
        runDueFrames(false);
    glutTimerFunc(KEEP_ALIVE_MS, keepLineAlive, 0);
}
#else
static void netIdle()
{
    int status = 0;
    if (!sessionTick(status))
        endProgram(status);
    double wait = sessionWait();
    if (wait > 0.0)
        usleep((useconds_t)((wait < 0.002 ? wait : 0.002) * 1e6));
}
#endif

// While waiting for the other player the window answers its events; Escape calls the waiting off.
static bool pumpWindow()
{
#ifndef __EMSCRIPTEN__
    // The page's events come while the network layer's waits give the browser its turn.
    glutMainLoopEvent();
#endif
    // Redrawn as the wait changes and now and then; never while the two meet, whose probes time the round trip.
    static double drawnAt;
    static int drawnPhase = -1;
    bool meeting = netStatus.phase == NET_PHASE_MEETING;
    if (netStatus.phase != drawnPhase || (!meeting && now() - drawnAt > 0.2)) {
        drawNetWaiting();
        drawnAt = now();
        drawnPhase = netStatus.phase;
    }
    return !leaveNow;
}

// Drawing moves the game's timers on, so only a new frame draws; an exposed window waits for the next one.
static void noDisplay() {}

// Ctrl+C, kill or a closed terminal: nothing of a recording that never got its first frame is left behind.
static void endBySignal(int number)
{
    dropNetRecordingPart();
    signal(number, SIG_DFL);
    raise(number);
}

// ---- Watching ----

// Every seat's inputs from frame 0, as the server sends them.
static std::vector<NetInput> seatInputs[RELAY_MAX_SEATS];

static void watchedInputs(int seat, uint32_t first, const uint8_t* inputs, int count)
{
    std::vector<NetInput>& held = seatInputs[seat];
    for (int i = 0; i < count; ++i)
        if (first + i == held.size())
            held.push_back((NetInput)(inputs[2 * i] | inputs[2 * i + 1] << 8));
}

// Frames run between two looks at the window and the network, while catching up.
static const int FRAMES_PER_PASS = 240;

// Seats whose player left a battle that three or more still played: no keys from this frame on (-1: he plays).
static int stillFrom[RELAY_MAX_SEATS] = {-1, -1, -1, -1};

// A player left, and every input of his came before the word: with three or more still in the game his seat
// stands still from there, as in every player's game; otherwise the game ends there.
static void seatLeft(int seat, int players)
{
    int playing = 0;
    for (int p = 0; p < players; ++p)
        playing += stillFrom[p] < 0;
    if (seat >= 0 && seat < players && stillFrom[seat] < 0 && playing >= 3)
        stillFrom[seat] = (int)seatInputs[seat].size();
}

// The frames every player's input is held for (a still seat never lacks one).
static int framesHeld(int players)
{
    int known = -1;
    for (int p = 0; p < players; ++p)
        if (stillFrom[p] < 0 && (known < 0 || (int)seatInputs[p].size() < known))
            known = (int)seatInputs[p].size();
    return known < 0 ? 0 : known;
}

// Runs the frames whose inputs are all held, a pass's worth at most; returns the next frame to run.
static int runHeldFrames(int frame, int players)
{
    int known = framesHeld(players);
    for (int n = 0; n < FRAMES_PER_PASS && frame < known; ++n, ++frame) {
        NetInput inputs[NET_MAX_PLAYERS] = {};
        for (int p = 0; p < players; ++p)
            inputs[p] = stillFrom[p] >= 0 && frame >= stillFrom[p] ? 0 : seatInputs[p][frame];
        runNetFrame(frame, inputs, frame + 2 < known);
        confirmNetFrame(frame, inputs);
    }
    return frame;
}

// Watches a room: each frame runs once both players' inputs for it are there, at full speed while behind
// (not drawn, no sound), then as they come. Ends when the server says the game is over.
static int watchRoom()
{
    if (!netWatchRoom(options.session.address, options.session.port, roomCode.c_str(), watchedInputs))
        return NET_EXIT_USAGE;
    netStatus.phase = NET_PHASE_WAITING;
    snprintf(netStatus.room, sizeof netStatus.room, "%s", roomCode.c_str());
    int players = 2;
    for (;;) {
        if (options.session.pump && !options.session.pump())
            return NET_EXIT_DONE;
        NetEvent event = netPoll(20);
        Packet start;
        // The room's creator's start comes first: how many play, the game they play, and his versions.
        if (event.kind == NET_PACKET) {
            bool read = readPacket(event.data, event.size, start) && start.kind == PACKET_START;
            players = watchGame(read ? &start.start : nullptr);
            if (players == 0) {
                netClose(200);
                return NET_EXIT_REFUSED;
            }
            break;
        }
        if (event.kind == NET_DISCONNECTED || !netListening())
            return NET_EXIT_LOST;
    }
    view = camera;
    beginNetFrames(KABUMI_VERSION, agreedCornerHelp());
    // (waiting stays set: a watcher's Escape ends his watching, with no game of his own to leave)
    netStatus.phase = NET_PHASE_PLAYING;
    int frame = 0;
    bool over = false;
    for (;;) {
        if (!options.headless) {
#ifndef __EMSCRIPTEN__
            // The page's events come while the network layer's waits give the browser its turn.
            glutMainLoopEvent();
#endif
            if (leaveNow)
                return NET_EXIT_DONE;
        }
        NetEvent event = netPoll(frame < framesHeld(players) ? 0 : 5);
        if (event.kind == NET_DISCONNECTED && event.seat >= 0)
            seatLeft(event.seat, players);
        else
            over = over || event.kind == NET_DISCONNECTED;
        frame = runHeldFrames(frame, players);
        // Every input came before the word that the game is over; any other end loses the rest of the game.
        if (over && frame >= framesHeld(players))
            return relayGameOver() ? NET_EXIT_DONE : NET_EXIT_LOST;
    }
}

#ifndef __EMSCRIPTEN__
// ---- Coming back after the program ended mid-game ----

static std::string keptSeatCode;  // the room whose seat file this game keeps; empty: none

// Once the game runs, what takes this side's seat back goes to the room's seat file, for the same command.
static void keepSeat()
{
    SavedSeat kept;
    if (!options.session.relay || !relayToken(kept.token) || !netStatus.room[0])
        return;
    kept.server = joinHost;
    kept.port = options.session.port;
    kept.seat = netSeat();
    uint8_t out[NET_PACKET_LIMIT];
    kept.start.assign(out, out + writeStartWith(out, agreedStart()));
    if (saveSeat(netStatus.room, kept))
        keptSeatCode = netStatus.room;
}

// The game ended (not the program killed): its seat is nobody's to take back.
static void forgetKeptSeat()
{
    if (!keptSeatCode.empty())
        forgetSeat(keptSeatCode.c_str());
    keptSeatCode.clear();
}

// The seat kept for this command's room and server, with the start the game began with.
static bool keptSeatFor(SavedSeat& kept, StartPacket& start)
{
    Packet packet;
    if (!options.session.relay || roomCode.empty() || options.watch || !loadSeat(roomCode.c_str(), kept))
        return false;
    if (kept.server != joinHost || kept.port != options.session.port)
        return false;
    return readPacket(kept.start.data(), kept.start.size(), packet) && packet.kind == PACKET_START &&
           (start = packet.start, true);
}

static int caughtUpFrame;

// Takes the kept seat back and runs every frame the room holds, as a watcher does, until the server says this
// side has every input; false with the exit status when the seat is not held any more.
static bool rejoinRoom(const SavedSeat& kept, const StartPacket& start, int& status)
{
    keptSeatCode = roomCode;
    int players = rejoinGame(options.session, start, kept.seat);
    if (players == 0 || !netReturnToRoom(options.session.address, options.session.port, roomCode.c_str(), kept.seat,
                                         kept.token, watchedInputs)) {
        netSay("the seat kept for room %s cannot be taken back", roomCode.c_str());
        status = NET_EXIT_REFUSED;
        return false;
    }
    netStatus.phase = NET_PHASE_MEETING;
    snprintf(netStatus.room, sizeof netStatus.room, "%s", roomCode.c_str());
    view = camera;
    beginNetFrames(KABUMI_VERSION, agreedCornerHelp());
    int frame = 0;
    for (;;) {
        // An Escape meanwhile is kept: the game is left as soon as it plays on.
        if (options.session.pump)
            options.session.pump();
        NetEvent event = netPoll(frame < framesHeld(players) ? 0 : 5);
        if (event.kind == NET_DISCONNECTED && !netListening()) {
            status = NET_EXIT_LOST;
            return false;
        }
        if (event.kind == NET_DISCONNECTED)
            seatLeft(event.seat, players);
        frame = runHeldFrames(frame, players);
        if (relayCaughtUp() && frame >= framesHeld(players))
            break;
    }
    caughtUpFrame = frame;
    int seat = netSeatOf(agreedGame(), kept.seat);
    netStatus.seat = seat >= 0 ? seat : kept.seat;
    netStatus.phase = NET_PHASE_PLAYING;
    netSay("caught up at frame %d; playing on", frame);
    return true;
}
#endif

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    bool help = false;
    if (!parseArguments(argc, argv, help)) {
        if (help) {
            fputs(usage, stdout);
            return NET_EXIT_DONE;
        }
        fprintf(stderr, "kabumi-net: %s\n%s", wrong.c_str(), usage);
        return NET_EXIT_USAGE;
    }
    if ((!options.session.host || options.session.relay) && strchr(options.session.address, ':')) {
        printf("net: IPv6 addresses are not supported by this build's network library; use an IPv4 address or a name\n");
        return NET_EXIT_USAGE;
    }
    // Started by the installed launcher it runs in the game's data folder: a relative name is the player's.
    const char* callerDir = getenv("KABUMI_CALLER_DIR");
    if (!options.recordPath.empty() && callerDir && *callerDir && options.recordPath[0] != '/')
        options.recordPath = std::string(callerDir) + "/" + options.recordPath;
    std::string error;
    if (!options.recordPath.empty() && !openNetRecording(options.recordPath.c_str(), error)) {
        printf("net: cannot write %s: %s\n", options.recordPath.c_str(), error.c_str());
        return NET_EXIT_USAGE;
    }
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        signal(number, endBySignal);
    scriptState = options.seed * 2654435761u + (options.session.host ? 1u : 2u);

    // The game starts up first, so that once both sides are there the frames begin at once on both.
    startNetFrames();
    if (options.headless) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        startHeadless();
    } else {
        // This side's first pad is read into its input; the shared key tables hear only the frames' key events.
        padInit();
        const GameCallbacks callbacks = {netKeyDown, netKeyUp, netSpecialDown, netSpecialUp, viewMouse,
                                         viewMotion, netIdle,  reshape,        noDisplay};
        openGameWindow(&argc, argv, callbacks, false);
        glutIgnoreKeyRepeat(1);
        loadNetWindow();
        netDrawFrame = drawWithView;
        options.session.pump = pumpWindow;
    }
    int status = 0;
    if (options.watch) {
        endProgram(watchRoom());
        return 0;
    }
    bool rejoined = false;
#ifndef __EMSCRIPTEN__
    // Started again within the time the server holds this side's seat: it takes the seat back.
    SavedSeat kept;
    StartPacket keptStart;
    if (keptSeatFor(kept, keptStart)) {
        if (!rejoinRoom(kept, keptStart, status))
            endProgram(status);
        rejoined = true;
    }
#endif
    if (!rejoined) {
        if (!connectSession(options.session, status))
            endProgram(status);
        view = camera;
        beginNetFrames(KABUMI_VERSION, agreedCornerHelp());
    }
    // Should the two games differ, the world at that frame goes beside the recording.
    std::string report = options.recordPath.empty() ? std::string() : options.recordPath + ".world";
    setWorldReport(report.empty() ? nullptr : report.c_str());
    waiting = false;
#ifndef __EMSCRIPTEN__
    keepSeat();
    if (rejoined) {
        resumeSession(sample, caughtUpFrame, seatInputs);
        for (int p = 0; p < RELAY_MAX_SEATS; ++p)
            if (stillFrom[p] >= 0)
                holdSeatStill(p, stillFrom[p]);
    } else
#endif
        startSession(sample);
    if (!options.headless) {
        // Closing the window ends the process: the other side still hears that this player left.
        atexit(abandonSession);
#ifndef __EMSCRIPTEN__
        atexit(forgetKeptSeat);
#else
        frameLoopAt = now();
        glutTimerFunc(KEEP_ALIVE_MS, keepLineAlive, 0);
#endif
        inMainLoop = true;
        glutMainLoop();
        return 0;
    }
    while (sessionTick(status)) {
        double wait = sessionWait();
        if (wait > 0.0)
            usleep((useconds_t)((wait < 0.001 ? wait : 0.001) * 1e6));
    }
    endProgram(status);
    return status;
}
