// The network layer in the browser: moves the relay client's messages over a WebSocket to the server the page
// came from, and opens a new one when it drops mid-game. Browsers speak no UDP, so only rooms.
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
#include "relay/relay.h"

// A message as it came, with whether the stream carried it (always in order, never lost: all are reliable).
struct Arrival {
    enum Kind { OPENED, MESSAGE, CLOSED } kind;
    std::vector<uint8_t> bytes;
};

static EMSCRIPTEN_WEBSOCKET_T socket;
static std::deque<Arrival> arrivals;  // filled by the browser's callbacks between two polls
static std::vector<uint8_t> lastMessage;  // the packet handed out by netPoll, valid until the next call
static std::string socketUrl;
static bool everOpen;
static uint64_t bytesSent, bytesReceived;
// The server's messages waiting for the game: a room that floods is read a bounded amount a poll.
static const size_t ARRIVALS_LIMIT = 4096;
// The round trip to the server: from our create or join to its answer (the stream has no pings of its own).
static double calledAt;
static int serverRoundTrip;
// While this side comes back to its seat: when it calls the server next (a refused call ends at once).
static double callAgainAt;
static const double CALL_AGAIN_MS = 500.0;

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

static bool openSocket()
{
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = socketUrl.c_str();
    attributes.protocols = "kabumi-relay";
    attributes.createOnMainThread = EM_TRUE;
    socket = emscripten_websocket_new(&attributes);
    if (socket <= 0) {
        netSay("cannot open a WebSocket to %s", socketUrl.c_str());
        socket = 0;
        return false;
    }
    emscripten_websocket_set_onopen_callback(socket, nullptr, onOpen);
    emscripten_websocket_set_onmessage_callback(socket, nullptr, onMessage);
    emscripten_websocket_set_onclose_callback(socket, nullptr, onClose);
    return true;
}

static void closeSocket()
{
    if (socket) {
        emscripten_websocket_close(socket, 1000, "game over");
        emscripten_websocket_delete(socket);
    }
    socket = 0;
}

// The page this one came from, without its query: the link to a room is it with ?room=CODE, so the other
// player opens the same server.
static std::string pageAddress()
{
    char page[160];
    EM_ASM({
        var page = typeof location !== 'undefined' ? location.origin + location.pathname : '';
        stringToUTF8(page.replace(/[^\/]*$/, ''), $0, $1);
    }, page, (int)sizeof page);
    return page;
}

static bool callServer(RelayCall& call)
{
    if (!emscripten_websocket_is_supported()) {
        netSay("this browser cannot open a WebSocket");
        return false;
    }
    std::string page = pageAddress();
    call.pageAddress = page.c_str();
    // The desktop's command line is no help to one who plays in a page: the link is.
    call.sayCommand = false;
    if (!beginRelayClient(call))
        return false;
    char url[300];
    snprintf(url, sizeof url, "%s://%s:%d/", pageIsSecure() ? "wss" : "ws", call.serverName, call.port);
    socketUrl = url;
    return openSocket();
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
    RelayCall call;
    call.serverName = name;
    call.port = port;
    call.seats = seats;
    return callServer(call);
}

bool netJoinRoom(const char* name, int port, const char* code)
{
    RelayCall call;
    call.serverName = name;
    call.port = port;
    call.code = code;
    return callServer(call);
}

bool netWatchRoom(const char* name, int port, const char* code, RelayInputsHandler handler)
{
    RelayCall call;
    call.serverName = name;
    call.port = port;
    call.code = code;
    call.watch = true;
    call.inputsHandler = handler;
    return callServer(call);
}

bool netListening()
{
    return relayListening();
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

NetEvent netPoll(int waitMs)
{
    NetEvent result;
    // A wait gives the browser its turn (its callbacks fill the arrivals); the game's frames never wait here.
    if (arrivals.empty() && waitMs > 0 && relayListening())
        emscripten_sleep((unsigned)waitMs);
    if (!socket && callAgainAt > 0.0 && emscripten_get_now() >= callAgainAt) {
        callAgainAt = 0.0;
        if (!relayCallAgain() || !openSocket())
            return relayLineLost(everOpen);
    }
    while (relayListening() && !arrivals.empty()) {
        Arrival arrival = std::move(arrivals.front());
        arrivals.pop_front();
        if (arrival.kind == Arrival::OPENED) {
            everOpen = true;
            uint8_t out[RELAY_MESSAGE_LIMIT];
            calledAt = emscripten_get_now();
            sendToServer(out, relayOpening(out));
        } else if (arrival.kind == Arrival::CLOSED) {
            closeSocket();
            // Mid-game this side takes its seat back from a new connection, a moment later.
            if (relayCallAgain()) {
                callAgainAt = emscripten_get_now() + CALL_AGAIN_MS;
                arrivals.clear();
                return result;
            }
            return relayLineLost(everOpen);
        } else {
            bool seated = relaySeat() >= 0;
            // The stream loses nothing and keeps the order: every packet came as a reliable one does.
            result = relayHeard(arrival.bytes.data(), arrival.bytes.size(), true);
            if (!seated && relaySeat() >= 0)
                serverRoundTrip = (int)(emscripten_get_now() - calledAt + 0.5);
            if (result.kind == NET_PACKET) {
                lastMessage.assign(result.data, result.data + result.size);
                result.data = lastMessage.data();
            }
            if (result.kind != NET_NOTHING)
                return result;
        }
    }
    return result;
}

void netDropSeat(int dropped)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    sendToServer(out, relayDropMessage(out, dropped));
}

void netDrop()
{
    netDropSeat(-1);
}

int netSeat()
{
    return relaySeat();
}

void netSend(const uint8_t* data, size_t size, bool)
{
    uint8_t out[RELAY_MESSAGE_LIMIT];
    sendToServer(out, relayWrap(out, data, size));
}

// The other player's line, or this side's, dropped mid-game: the server holds the seat, the game waits.
bool netAwaitingReturn()
{
    return relayMemberAway();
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

void netClose(int waitMs)
{
    // Leaving on purpose: the server holds no seat for this side. The browser sends the close frame after what
    // was sent before it, so no wait is needed for the goodbye.
    if (waitMs > 0) {
        uint8_t out[RELAY_MESSAGE_LIMIT];
        sendToServer(out, relayLeaveMessage(out));
    }
    closeSocket();
    callAgainAt = 0.0;
    arrivals.clear();
    endRelayClient();
}

void netLocalAddresses(char* text, size_t size)
{
    if (size)
        text[0] = 0;
}
