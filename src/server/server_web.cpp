// The server's TCP side over libwebsockets: the page's files over HTTP, browsers' members over WebSocket, and
// the one event loop (libev's, on epoll), which watches ENet's UDP socket beside the library's own.
#include <arpa/inet.h>
#include <ev.h>
#include <libwebsockets.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "server/server.h"

static struct ev_loop* loop;
static lws_context* context;
static lws_vhost* vhost;
static ev_io udpReadable;
static ev_timer tick;
static ev_prepare beforeWaiting;
static ev_signal interrupted, terminated;
// A browser that has not taken this many messages is too far behind to play: it is sent away.
static const size_t OUTGOING_LIMIT = 256;
// How often the UDP side is serviced without a packet (its resends and pings) and the rooms looked over.
static const double TICK_SECONDS = 0.01;

struct Session {
    Member* member;
};

// The browser's own address when the connection comes from the trusted reverse proxy: the last entry of
// X-Forwarded-For, the one that proxy added (the earlier ones are whatever the browser claimed). False when
// the proxy sent none that reads as an address.
static bool forwardedAddress(lws* wsi, char* text, size_t size)
{
    char header[512];
    int n = lws_hdr_copy(wsi, header, sizeof header, WSI_TOKEN_X_FORWARDED_FOR);
    if (n <= 0)
        return false;
    const char* last = strrchr(header, ',');
    last = last ? last + 1 : header;
    while (*last == ' ' || *last == '\t')
        ++last;
    char entry[INET6_ADDRSTRLEN];
    size_t length = strcspn(last, " \t");
    if (length == 0 || length >= sizeof entry || last[length] != 0)
        return false;
    memcpy(entry, last, length);
    entry[length] = 0;
    uint8_t bytes[16];
    if (inet_pton(AF_INET, entry, bytes) != 1 && inet_pton(AF_INET6, entry, bytes) != 1)
        return false;
    snprintf(text, size, "%s", entry);
    return true;
}

static int onRelay(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len)
{
    Session* session = (Session*)user;
    Member* member = session ? session->member : nullptr;
    switch (reason) {
    case LWS_CALLBACK_ESTABLISHED: {
        char text[64] = "?";
        lws_get_peer_simple(wsi, text, sizeof text);
        sockaddr_storage peer;
        socklen_t size = sizeof peer;
        int port = 0;
        if (getpeername(lws_get_socket_fd(wsi), (sockaddr*)&peer, &size) == 0)
            port = ntohs(peer.ss_family == AF_INET6 ? ((sockaddr_in6*)&peer)->sin6_port
                                                    : ((sockaddr_in*)&peer)->sin_port);
        // An IPv4 caller on the dual-stack socket counts as his IPv4 address.
        const char* address = strncmp(text, "::ffff:", 7) == 0 ? text + 7 : text;
        char forwarded[INET6_ADDRSTRLEN];
        if (!serverOptions.trustedProxy.empty() && serverOptions.trustedProxy == address) {
            // Behind the proxy every browser would share its address, and with it the limits.
            if (!forwardedAddress(wsi, forwarded, sizeof forwarded)) {
                serverSay("web %s:%d turned away: from the trusted proxy without an X-Forwarded-For address",
                          address, port);
                return -1;
            }
            address = strncmp(forwarded, "::ffff:", 7) == 0 ? forwarded + 7 : forwarded;
        }
        int webMembers = 0;
        for (Member* m : members)
            webMembers += m->transport == TRANSPORT_WEB;
        if (webMembers >= serverOptions.maxWebMembers) {
            serverSay("web %s:%d turned away: the server holds as many browsers as it may", address, port);
            return -1;
        }
        session->member = memberArrived(TRANSPORT_WEB, wsi, address, port);
        return session->member ? 0 : -1;
    }
    case LWS_CALLBACK_RECEIVE: {
        if (!member)
            return 0;
        bool whole = lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0;
        if (lws_is_first_fragment(wsi)) {
            member->incoming.clear();
            member->incomingTooLong = false;
            // A message in one piece, as the game's are, is read where the library holds it.
            if (whole && lws_frame_is_binary(wsi) && len <= RELAY_MESSAGE_LIMIT) {
                memberMessage(member, (const uint8_t*)in, len, true);
                return 0;
            }
        }
        if (member->incoming.size() + len > RELAY_MESSAGE_LIMIT)
            member->incomingTooLong = true;
        else
            member->incoming.insert(member->incoming.end(), (uint8_t*)in, (uint8_t*)in + len);
        if (!whole)
            return 0;
        if (!lws_frame_is_binary(wsi) || member->incomingTooLong) {
            // Counted as the rooms count every other packet they drop; the size tells it apart.
            memberMessage(member, member->incoming.data(), RELAY_MESSAGE_LIMIT + 1, true);
        } else {
            memberMessage(member, member->incoming.data(), member->incoming.size(), true);
        }
        member->incoming.clear();
        return 0;
    }
    case LWS_CALLBACK_SERVER_WRITEABLE: {
        if (!member)
            return 0;
        if (member->outgoingCount == 0) {
            if (member->closing) {
                lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
                return -1;
            }
            return 0;
        }
        // As many as the socket takes now: one a callback would let a busy room fall behind.
        do {
            uint8_t* record = member->outgoing.data() + member->outgoingAt;
            size_t size = (size_t)record[0] << 8 | record[1];
            if (lws_write(wsi, record + 2 + LWS_PRE, size, LWS_WRITE_BINARY) < (int)size)
                return -1;
            member->outgoingAt += 2 + LWS_PRE + size;
            member->outgoingCount--;
        } while (member->outgoingCount > 0 && !lws_send_pipe_choked(wsi));
        if (member->outgoingCount == 0) {
            member->outgoing.clear();
            member->outgoingAt = 0;
        }
        if (member->outgoingCount > 0 || member->closing)
            lws_callback_on_writable(wsi);
        return 0;
    }
    case LWS_CALLBACK_CLOSED:
        if (member) {
            session->member = nullptr;
            memberGone(member);
        }
        return 0;
    default:
        return lws_callback_http_dummy(wsi, reason, user, in, len);
    }
}

static const lws_protocols protocols[] = {
    // The first is the one a browser gets that names no protocol.
    {"kabumi-relay", onRelay, sizeof(Session), 4096, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

// Types the library's own table lacks: the page's module, its data package, recordings.
static const lws_protocol_vhost_options dataType = {nullptr, nullptr, ".data", "application/octet-stream"};
static const lws_protocol_vhost_options recType = {&dataType, nullptr, ".rec", "application/octet-stream"};
static const lws_protocol_vhost_options mjsType = {&recType, nullptr, ".mjs", "text/javascript"};
static const lws_protocol_vhost_options txtType = {&mjsType, nullptr, ".txt", "text/plain; charset=utf-8"};
static const lws_protocol_vhost_options wasmType = {&txtType, nullptr, ".wasm", "application/wasm"};

static lws_http_mount pageMount;

static void onUdpReadable(struct ev_loop*, ev_io*, int)
{
    udpService();
}

static double drainingSince;
static bool drained;

static void onTick(struct ev_loop* l, ev_timer*, int)
{
    udpService();
    roomsTick();
    if (!draining() || drained)
        return;
    bool ended = rooms.empty();
    if (!ended && serverNow() - drainingSince <= serverOptions.drainSeconds)
        return;
    // Said once: the loop still turns while the server says its goodbyes.
    drained = true;
    if (ended)
        serverSay("drained: every game has ended");
    else
        serverSay("drained for %g s: closing the %zu rooms still running", serverOptions.drainSeconds, rooms.size());
    ev_break(l, EVBREAK_ALL);
}

// ENet's flush walks every peer: once a pass of the loop, after all that came in, not once a message.
static void onBeforeWaiting(struct ev_loop*, ev_prepare*, int)
{
    udpFlush();
}

static void onInterrupt(struct ev_loop* l, ev_signal*, int)
{
    ev_break(l, EVBREAK_ALL);
}

// The first SIGTERM lets the running games end by themselves (a service stopping, an orchestrator scaling
// down); a second ends the server at once.
static void onTerminate(struct ev_loop* l, ev_signal*, int)
{
    if (draining()) {
        ev_break(l, EVBREAK_ALL);
        return;
    }
    drainingSince = serverNow();
    startDraining();
}

static void logLibrary(int level, const char* line)
{
    (void)level;
    fprintf(stderr, "libwebsockets: %s", line);
}

bool webStart()
{
    lws_set_log_level(LLL_ERR, logLibrary);
    lws_context_creation_info info;
    memset(&info, 0, sizeof info);
    // Port 0: no listening socket, only connections handed over by webAdoptSocket.
    info.port = serverOptions.port ? serverOptions.port : CONTEXT_PORT_NO_LISTEN_SERVER;
    info.iface = serverOptions.bindAddress.empty() ? nullptr : serverOptions.bindAddress.c_str();
    info.protocols = protocols;
    info.vhost_name = "kabumi";
    // The library joins our loop; ENet's socket, the timer and the signals are watchers on it.
    loop = ev_loop_new(EVFLAG_AUTO);
    static void* loops[1];
    loops[0] = loop;
    info.foreign_loops = loops;
    info.options = LWS_SERVER_OPTION_EXPLICIT_VHOSTS | LWS_SERVER_OPTION_LIBEV;
    if (!serverOptions.webFolder.empty()) {
        pageMount.mountpoint = "/";
        pageMount.mountpoint_len = 1;
        pageMount.origin = serverOptions.webFolder.c_str();
        pageMount.def = "index.html";
        pageMount.origin_protocol = LWSMPRO_FILE;
        pageMount.extra_mimetypes = &wasmType;
        info.mounts = &pageMount;
    }
    context = lws_create_context(&info);
    if (!context) {
        serverSay("cannot start the web side");
        return false;
    }
    vhost = lws_create_vhost(context, &info);
    if (!vhost) {
        serverSay("cannot listen on TCP port %d (is another program using it?)", serverOptions.port);
        return false;
    }
    if (udpSocket() >= 0) {
        ev_io_init(&udpReadable, onUdpReadable, udpSocket(), EV_READ);
        ev_io_start(loop, &udpReadable);
    }
    ev_timer_init(&tick, onTick, TICK_SECONDS, TICK_SECONDS);
    ev_timer_start(loop, &tick);
    ev_prepare_init(&beforeWaiting, onBeforeWaiting);
    ev_prepare_start(loop, &beforeWaiting);
    ev_signal_init(&interrupted, onInterrupt, SIGINT);
    ev_signal_start(loop, &interrupted);
    ev_signal_init(&terminated, onTerminate, SIGTERM);
    ev_signal_start(loop, &terminated);
    return true;
}

void webRun()
{
    ev_run(loop, 0);
}

bool webAdoptSocket(int fd)
{
    return lws_adopt_socket_vhost(vhost, fd) != nullptr;
}

void webServiceOnce()
{
    ev_run(loop, EVRUN_NOWAIT);
}

void webSend(Member* member, const uint8_t* data, size_t size)
{
    if (member->outgoingCount >= OUTGOING_LIMIT) {
        if (!member->closing) {
            serverSay("%s: does not take what is sent to him; sent away", member->name.c_str());
            member->closing = true;
            lws_set_timeout((lws*)member->handle, PENDING_TIMEOUT_CLOSE_SEND, LWS_TO_KILL_ASYNC);
        }
        return;
    }
    // What was taken is let go of only now and then, so a member who is never quite empty does not grow.
    std::vector<uint8_t>& out = member->outgoing;
    if (member->outgoingAt > 0 && member->outgoingAt >= out.size() / 2) {
        out.erase(out.begin(), out.begin() + (long)member->outgoingAt);
        member->outgoingAt = 0;
    }
    size_t at = out.size();
    out.resize(at + 2 + LWS_PRE + size);
    out[at] = (uint8_t)(size >> 8);
    out[at + 1] = (uint8_t)size;
    memcpy(out.data() + at + 2 + LWS_PRE, data, size);
    member->outgoingCount++;
    lws_callback_on_writable((lws*)member->handle);
}

size_t webBacklog(Member* member)
{
    return member->outgoingCount;
}

void webDisconnect(Member* member)
{
    lws_callback_on_writable((lws*)member->handle);
    // A browser that takes nothing more is not waited for long.
    lws_set_timeout((lws*)member->handle, PENDING_TIMEOUT_CLOSE_SEND, 5);
}

void webStop()
{
    if (!context)
        return;
    // A moment for the closing messages to go out.
    double until = serverNow() + 0.3;
    while (serverNow() < until) {
        ev_run(loop, EVRUN_NOWAIT);
        usleep(5000);
    }
    ev_timer_stop(loop, &tick);
    ev_io_stop(loop, &udpReadable);
    ev_prepare_stop(loop, &beforeWaiting);
    ev_signal_stop(loop, &interrupted);
    ev_signal_stop(loop, &terminated);
    lws_context_destroy(context);
    context = nullptr;
    ev_loop_destroy(loop);
    loop = nullptr;
}
