// The network layer in the browser: a room of the relay server over a WebSocket to the server the page came
// from, speaking the relay's messages as the desktop's layer does over ENet. Browsers speak no UDP, so only rooms.
#include <emscripten.h>
#include <emscripten/websocket.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "net/net.h"
#include "net/net_console.h"
#include "net/net_relay.h"
#include "net/net_status.h"
#include "relay/relay.h"

// A message as it came, with whether the stream carried it (always in order, never lost: all are reliable).
struct Arrival {
    enum Kind { OPENED, MESSAGE, CLOSED } kind;
    std::vector<uint8_t> bytes;
};

static EMSCRIPTEN_WEBSOCKET_T socket;
static std::deque<Arrival> arrivals;  // filled by the browser's callbacks between two polls
static std::vector<uint8_t> lastMessage;  // the packet handed out by netPoll, valid until the next call
static std::string serverName;
static int serverPort;
static char joinCode[RELAY_CODE_TEXT];  // empty: this side creates the room
static int seat = -1;
static int roomSeats = 2;              // the seats of the room this side creates
static bool present[RELAY_MAX_SEATS];  // the other seats taken
static bool partner;                   // some other seat is taken
static bool listening;
static bool everOpen;
static uint64_t bytesSent, bytesReceived;
// The server's messages waiting for the game: a room that floods is read a bounded amount a poll.
static const size_t ARRIVALS_LIMIT = 4096;
// The round trip to the server: from our create or join to its answer (the stream has no pings of its own).
static double calledAt;
static int serverRoundTrip;

static EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void*)
{
    arrivals.push_back(Arrival{Arrival::OPENED, {}});
    return EM_TRUE;
}

static EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* event, void*)
{
    bytesReceived += event->numBytes;
    // Text is nothing the server sends; anything longer than a relay message is nobody's packet.
    if (event->isText || event->numBytes > RELAY_MESSAGE_LIMIT || arrivals.size() >= ARRIVALS_LIMIT)
        return EM_TRUE;
    arrivals.push_back(Arrival{Arrival::MESSAGE, std::vector<uint8_t>(event->data, event->data + event->numBytes)});
    return EM_TRUE;
}

static EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent*, void*)
{
    arrivals.push_back(Arrival{Arrival::CLOSED, {}});
    return EM_TRUE;
}

// The page's own scheme decides: a page over https may only open wss.
static bool pageIsSecure()
{
    return EM_ASM_INT({ return typeof location !== 'undefined' && location.protocol === 'https:' ? 1 : 0; }) != 0;
}

static bool callServer(const char* name, int port, const char* code)
{
    if (!emscripten_websocket_is_supported()) {
        netSay("this browser cannot open a WebSocket");
        return false;
    }
    char url[300];
    snprintf(url, sizeof url, "%s://%s:%d/", pageIsSecure() ? "wss" : "ws", name, port);
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url;
    attributes.protocols = "kabumi-relay";
    attributes.createOnMainThread = EM_TRUE;
    socket = emscripten_websocket_new(&attributes);
    if (socket <= 0) {
        netSay("cannot open a WebSocket to %s", url);
        socket = 0;
        return false;
    }
    emscripten_websocket_set_onopen_callback(socket, nullptr, onOpen);
    emscripten_websocket_set_onmessage_callback(socket, nullptr, onMessage);
    emscripten_websocket_set_onclose_callback(socket, nullptr, onClose);
    serverName = name;
    serverPort = port;
    snprintf(joinCode, sizeof joinCode, "%s", code ? code : "");
    listening = true;
    return true;
}

bool netHost(int)
{
    netSay("a page cannot host a game: it plays in rooms of the server it came from");
    return false;
}

bool netJoin(const char*, int)
{
    netSay("a page cannot call another machine: it plays in rooms of the server it came from");
    return false;
}

bool netCreateRoom(const char* name, int port, int seats)
{
    roomSeats = seats;
    return callServer(name, port, nullptr);
}

bool netJoinRoom(const char* name, int port, const char* code)
{
    char shown[RELAY_CODE_TEXT];
    if (!normaliseRoomCode(code, shown)) {
        netSay("%s is not a room code (twelve letters, as the other player's line shows them)", code);
        return false;
    }
    return callServer(name, port, shown);
}

bool netListening()
{
    return listening;
}

static void sendToServer(const uint8_t* data, size_t size)
{
    if (!socket || !size)
        return;
    unsigned short state = 0;
    emscripten_websocket_get_ready_state(socket, &state);
    if (state != 1)  // open
        return;
    if (emscripten_websocket_send_binary(socket, (void*)data, (uint32_t)size) == EMSCRIPTEN_RESULT_SUCCESS)
        bytesSent += size;
}

static void noteMembers()
{
    partner = false;
    for (bool taken : present)
        partner = partner || taken;
}

static NetEvent roomGone()
{
    listening = false;
    for (bool& taken : present)
        taken = false;
    partner = false;
    NetEvent event;
    event.kind = NET_DISCONNECTED;
    return event;
}

// The link to give: this page's own address with the room's code, so the other player opens the same server.
static void noteLink(const char* code)
{
    char page[160];
    EM_ASM({
        var page = typeof location !== 'undefined' ? location.origin + location.pathname : '';
        stringToUTF8(page.replace(/[^\/]*$/, ''), $0, $1);
    }, page, (int)sizeof page);
    snprintf(netStatus.link, sizeof netStatus.link, "%s?room=%s", page, code);
}

static NetEvent heard(const std::vector<uint8_t>& bytes)
{
    NetEvent event;
    RelayMessage m;
    if (!readRelayMessage(bytes.data(), bytes.size(), m))
        return event;
    switch (m.kind) {
    case RELAY_ROOM:
        seat = m.seat;
        netStatus.seat = m.seat;
        netStatus.seats = m.seats;
        serverRoundTrip = (int)(emscripten_get_now() - calledAt + 0.5);
        snprintf(netStatus.room, sizeof netStatus.room, "%s", m.code);
        noteLink(m.code);
        if (!joinCode[0])
            netSay("room %s %s", m.code, netStatus.link);
        else
            netSay("in room %s on %s port %d", m.code, serverName.c_str(), serverPort);
        return event;
    case RELAY_JOINED:
        if (m.seat != seat && !present[m.seat]) {
            present[m.seat] = true;
            netStatus.taken[m.seat] = true;
            noteMembers();
            event.kind = NET_CONNECTED;
            event.seat = m.seat;
        }
        return event;
    case RELAY_LEFT:
        if (m.seat != seat && present[m.seat]) {
            present[m.seat] = false;
            netStatus.taken[m.seat] = false;
            noteMembers();
            event.kind = NET_DISCONNECTED;
            event.seat = m.seat;
        }
        return event;
    case RELAY_REFUSED:
        netSay("the server refused: %s", relayReasonText(m.reason));
        return roomGone();
    case RELAY_CLOSED:
        netSay("the server closed the room: %s", relayReasonText(m.reason));
        return roomGone();
    case RELAY_DATA:
        if (m.seat == seat || !present[m.seat])
            return event;
        lastMessage.assign(m.payload, m.payload + m.payloadSize);
        event.kind = NET_PACKET;
        event.data = lastMessage.data();
        event.size = lastMessage.size();
        // The stream loses nothing and keeps the order: every packet came as a reliable one does.
        event.reliable = true;
        event.seat = m.seat;
        return event;
    default:
        return event;
    }
}

NetEvent netPoll(int waitMs)
{
    NetEvent result;
    // A wait gives the browser its turn (its callbacks fill the arrivals); the game's frames never wait here.
    if (arrivals.empty() && waitMs > 0 && listening)
        emscripten_sleep((unsigned)waitMs);
    while (listening && !arrivals.empty()) {
        Arrival arrival = std::move(arrivals.front());
        arrivals.pop_front();
        if (arrival.kind == Arrival::OPENED) {
            everOpen = true;
            uint8_t out[RELAY_MESSAGE_LIMIT];
            calledAt = emscripten_get_now();
            sendToServer(out, joinCode[0] ? writeRelayJoin(out, joinCode) : writeRelayCreate(out, roomSeats));
        } else if (arrival.kind == Arrival::CLOSED) {
            if (everOpen)
                netSay("lost the connection to the server at %s port %d", serverName.c_str(), serverPort);
            else
                netSay("no server answered at %s port %d", serverName.c_str(), serverPort);
            return roomGone();
        } else {
            result = heard(arrival.bytes);
            if (result.kind != NET_NOTHING)
                return result;
        }
    }
    return result;
}

void netDropSeat(int dropped)
{
    for (int s = 0; s < RELAY_MAX_SEATS && dropped < 0; ++s)
        if (present[s])
            dropped = s;
    if (dropped < 0 || dropped >= RELAY_MAX_SEATS || !present[dropped])
        return;
    uint8_t out[RELAY_MESSAGE_LIMIT];
    sendToServer(out, writeRelaySeat(out, RELAY_DROP, dropped));
    present[dropped] = false;
    noteMembers();
}

void netDrop()
{
    netDropSeat(-1);
}

int netSeat()
{
    return seat;
}

void netSend(const uint8_t* data, size_t size, bool)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    size_t length = partner ? writeRelayData(out, seat, data, size) : 0;
    if (length)
        sendToServer(out, length);
}

bool netWatchRoom(const char*, int, const char*, RelayInputsHandler)
{
    netSay("a page cannot watch a room yet: watch it with the desktop game (kabumi --watch)");
    return false;
}

bool relayGameOver()
{
    return false;
}

// The page's inputs go to the server as plain data, so it holds no seat for a page that drops: no return.
bool netAwaitingReturn()
{
    return false;
}

void netSetRefusal(const uint8_t*, size_t)
{
    // The server turns away a third member of a full room itself.
}

int netRoundTrip()
{
    return serverRoundTrip;
}

uint64_t netBytesSent()
{
    return bytesSent;
}

uint64_t netBytesReceived()
{
    return bytesReceived;
}

void netClose(int)
{
    // The browser sends the close frame after what was sent before it: no wait is needed for the goodbye.
    if (socket) {
        emscripten_websocket_close(socket, 1000, "game over");
        emscripten_websocket_delete(socket);
    }
    socket = 0;
    arrivals.clear();
    for (bool& taken : present)
        taken = false;
    partner = false;
    listening = false;
}

void netLocalAddresses(char* text, size_t size)
{
    if (size)
        text[0] = 0;
}
