"""The relay server on 127.0.0.1: rooms created and joined over ENet and WebSocket, packets relayed both ways
with the sender's seat, and every case of a stranger or a careless member refused or dropped.
Usage: server_test.py KABUMI_SERVER RELAY_MEMBER"""
import http.client
import os
import signal
import struct
import sys
import tempfile
import time
import traceback

from relay_members import Server, UdpMember, WebMember

server_program, member_program = sys.argv[1], sys.argv[2]


def udp(server):
    return UdpMember(member_program, server)


def web(server):
    return WebMember(server)


def both_ways(server, make_a, make_b):
    a, b = make_a(server), make_b(server)
    try:
        room = a.create()
        assert room.startswith("room 0 2 "), room
        code = room.split()[3]
        assert b.join(code) == f"room 1 2 {code}"
        assert a.receive() == "joined 1"
        assert b.receive() == "joined 0"
        a.send(0, b"hello", reliable=True)
        assert b.receive().startswith("data 0 68656c6c6f"), "seat 0's packet reaches seat 1 stamped 0"
        b.send(1, b"\x01\x02", reliable=False)
        assert a.receive().startswith("data 1 0102"), "seat 1's packet reaches seat 0 stamped 1"
        server.lines.wait(rf"took seat 1 of room {code}")
    finally:
        a.close()
        b.close()


def test_relay_every_pair_of_transports(server):
    for make_a, make_b in [(udp, udp), (udp, web), (web, udp), (web, web)]:
        both_ways(server, make_a, make_b)


def pair(server, make_a=udp, make_b=udp):
    a, b = make_a(server), make_b(server)
    code = a.create().split()[3]
    b.join(code)
    a.receive()
    b.receive()
    return a, b, code


def test_strangers_and_liars(server):
    a, b, code = pair(server, udp, web)
    outsider, web_outsider = udp(server), web(server)
    try:
        # A wrong code is refused; something that is no code at all is dropped and answered with nothing.
        assert outsider.join("ACDE-FHJK-MNPR") == "refused 1"
        assert web_outsider.join("ACDE-FHJK-MNPW") == "refused 1"
        # Seat 0 speaking as seat 1, and outsiders speaking as either, reach no one.
        a.send(1, b"forged")
        outsider.send(0, b"outsider")
        outsider.send(1, b"outsider")
        web_outsider.send(0, b"outsider")
        server.lines.wait_all(["data in another seat's name", "data from outside a room"])
        a.send(0, b"true")
        assert b.receive() == "data 0 " + b"true".hex(), "only the member's own seat goes through"
        b.send(1, b"back")
        assert a.receive().startswith("data 1 " + b"back".hex())
        # A full room refuses a third.
        assert outsider.join(code) == "refused 2"
        assert web_outsider.join(code) == "refused 2"
    finally:
        for m in (a, b, outsider, web_outsider):
            m.close()


def test_creator_lets_a_member_go(server):
    a, b, code = pair(server, udp, web)
    c = udp(server)
    d = web(server)
    try:
        # Only the creator may: seat 1 asking to let seat 0 go is ignored.
        b.send_raw(b"k\x00")
        server.lines.wait("only a room's creator lets another seat go")
        a.say("drop 1")
        assert b.receive() == "closed 10"
        assert b.receive() == "disconnected"
        assert a.receive() == "left 1"
        # The seat is free at once for the one the creator waits for.
        assert c.join(code) == f"room 1 2 {code}"
        assert a.receive() == "joined 1"
        assert c.receive() == "joined 0"
        a.send(0, b"welcome")
        assert c.receive().startswith("data 0 " + b"welcome".hex())
        assert d.join(code) == "refused 2"
    finally:
        for m in (a, b, c, d):
            m.close()


def test_oversized_packets_dropped(server):
    a, b, code = pair(server, udp, web)
    try:
        # One byte over the game's largest packet; and one ENet would reassemble from fragments, which the
        # server never acknowledges: only the sender's own connection suffers, and the game never sends such.
        a.say("raw 6400" + "55" * 513)
        stranger = udp(server)
        stranger.say("raw 6400" + "55" * 4000)
        b.send_raw(b"d\x01" + b"\x55" * 513)
        b.socket.sendall(b.frame(b"d\x01" + b"\x55" * 300, final=False) + b.frame(b"\x55" * 300, opcode=0))
        b.send_raw(b"d\x01text", opcode=1)  # a text frame is not the relay's
        a.send(0, b"small")
        line = b.receive()
        assert line == "data 0 " + b"small".hex(), f"only the small packet reaches seat 1, not {line[:40]}"
        b.send(1, b"fine")
        assert a.receive().startswith("data 1 " + b"fine".hex()), "only the small packet reaches seat 0"
    finally:
        stranger.close()
        a.close()
        b.close()


def test_rooms_per_address():
    server = Server(server_program, "--rooms-per-address", "2")
    members = [udp(server), web(server), udp(server)]
    try:
        assert members[0].create().startswith("room 0 2")
        assert members[1].create(3).startswith("room 0 3")
        assert members[2].create() == "refused 3"
        members[0].close()
        server.lines.wait("closed: its last member left")
        assert members[2].create().startswith("room 0 2"), "a room closed frees its place"
    finally:
        for m in members:
            m.close()
        server.stop()


def test_joins_per_second():
    server = Server(server_program, "--joins-per-second", "0.01", "--join-burst", "3")
    member = web(server)
    try:
        answers = [member.join("ACDE-FHJK-MNP" + letter) for letter in "RTWX"]
        assert answers == ["refused 1"] * 3 + ["refused 4"], answers
        assert member.create() == "refused 4", "creating counts as joining"
    finally:
        member.close()
        server.stop()


def test_idle_rooms_closed():
    server = Server(server_program, "--idle-seconds", "1")
    a, b, code = pair(server, udp, web)
    try:
        server.lines.wait(rf"room {code} is idle")
        assert a.receive() == "closed 7"
        assert b.receive() == "closed 7"
        assert b.receive() == "disconnected"
        a.lines.wait("^disconnected$")
        server.lines.wait(rf"room {code} closed: its last member left")
    finally:
        a.close()
        b.close()
        server.stop()


def test_members_per_address():
    server = Server(server_program, "--members-per-address", "2")
    members = [udp(server), web(server)]
    try:
        third = udp(server)
        third.lines.wait("^disconnected$")
        server.lines.wait(r"^udp 127\.0\.0\.1:\d+ turned away: 2 connections from that address already$")
        try:
            fourth = web(server)
            closed = fourth.read_message() is None
            fourth.close()
        except (AssertionError, OSError):  # closed during the hand-shake
            closed = True
        assert closed, "a browser over the limit is closed"
        server.lines.wait(r"^web 127\.0\.0\.1:\d+ turned away")
        members[0].close()
        server.lines.wait(r"^udp 127\.0\.0\.1:\d+ left$")
        members.append(udp(server))
        assert members[-1].create().startswith("room 0 2"), "a place freed is taken again"
        third.close()
    finally:
        for m in members:
            m.close()
        server.stop()


def test_connections_in_no_room_closed():
    server = Server(server_program, "--outside-seconds", "1")
    a, b, code = pair(server, udp, web)
    idle_udp, idle_web = udp(server), web(server)
    try:
        server.lines.wait(r"in no room for \d+ s; sent away")
        server.lines.wait(r"in no room for \d+ s; sent away")
        idle_udp.lines.wait("^disconnected$")
        assert idle_web.receive() == "disconnected"
        a.send(0, b"still")
        assert b.receive() == "data 0 " + b"still".hex(), "members of a room stay"
    finally:
        for m in (a, b, idle_udp, idle_web):
            m.close()
        server.stop()


def test_flood_slows_only_its_own_room(server):
    a, b, code = pair(server, udp, udp)
    c, d, other = pair(server, web, udp)
    try:
        a.say("flood 4000 200")
        for i in range(40):
            c.send(0, bytes([i]))
            line = d.receive()
            assert line == f"data 0 {i:02x}", f"the quiet room's packets all arrive, in order: {line}"
        server.lines.wait(r"more packets a second than a game sends")
    finally:
        for m in (a, b, c, d):
            m.close()


def test_datagram_floods(server):
    import socket
    import threading
    # Datagrams that are no packet of ENet: of no bytes (ENet's own read takes one for "nothing more"), and longer
    # than ENet reads (cut short by the socket). Neither may hold back the members' packets behind them.
    for name, datagram in (("empty datagrams", b""), ("datagrams longer than ENet reads", b"\x55" * 5000)):
        a, b, code = pair(server, udp, web)
        done = threading.Event()

        def flood():
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
                for _ in range(200000):
                    if done.is_set():
                        break
                    s.sendto(datagram, ("127.0.0.1", server.port))

        flooder = threading.Thread(target=flood, daemon=True)
        flooder.start()
        try:
            for i in range(30):
                a.send(0, bytes([i]), reliable=True)
                b.send(1, bytes([i]))
                assert b.receive() == f"data 0 {i:02x}", f"the room goes on under a flood of {name}"
                assert a.receive().startswith(f"data 1 {i:02x}"), f"the room goes on under a flood of {name}"
        finally:
            done.set()
            flooder.join()
            a.close()
            b.close()


def test_message_in_fragments_relayed(server):
    a, b, code = pair(server, udp, web)
    try:
        # A browser may send one message in pieces: the server relays it whole, once.
        b.socket.sendall(b.frame(b"d\x01ab", final=False) + b.frame(b"cd", opcode=0, final=False) +
                         b.frame(b"ef", opcode=0))
        assert a.receive().startswith("data 1 " + b"abcdef".hex()), "the pieces arrive as one message"
        b.send(1, b"next")
        assert a.receive().startswith("data 1 " + b"next".hex()), "and nothing of them is left over"
    finally:
        a.close()
        b.close()


def test_page_served():
    folder = tempfile.mkdtemp(prefix="kabumi-server-page-")
    files = {"index.html": ("<p>page</p>", "text/html"), "kabumi.js": ("var x;", "text/javascript"),
             "kabumi.wasm": ("\0asm", "application/wasm"), "game.data": ("data", "application/octet-stream"),
             "page.css": ("p{}", "text/css")}
    for name, (text, _) in files.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
    server = Server(server_program, web=folder)
    try:
        for path, name in [("/", "index.html"), ("/?room=ACDE-FHJK-MNPR", "index.html")] + \
                          [("/" + n, n) for n in files]:
            connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
            connection.request("GET", path)
            answer = connection.getresponse()
            body = answer.read().decode()
            assert answer.status == 200, (path, answer.status)
            assert answer.getheader("content-type").split(";")[0] == files[name][1], (path, answer.getheaders())
            assert body == files[name][0], (path, body)
            connection.close()
        for path in ["/missing.html", "/../../../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd"]:
            connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
            connection.request("GET", path)
            answer = connection.getresponse()
            body = answer.read()
            assert answer.status in (403, 404), (path, answer.status)
            assert b"root:" not in body, path
            connection.close()
        # The WebSocket shares the port with the page.
        both_ways(server, web, udp)
    finally:
        server.stop()


def test_signal_ends_cleanly():
    server = Server(server_program)
    a, b, code = pair(server, web, udp)
    try:
        assert server.stop() == 0
        assert a.receive() == "closed 8"
        assert b.receive() == "closed 8"
        server.lines.wait("^ended$")
    finally:
        a.close()
        b.close()


def test_code_prefix_names_the_server():
    # Any case on the command line; the codes show it in capitals, the rest of each code stays random.
    server = Server(server_program, "--code-prefix", "kx", "--joins-per-second", "1000", "--join-burst", "1000",
                    "--rooms-per-address", "100", "--members-per-address", "1000")
    members = [udp(server) for _ in range(3)] + [web(server) for _ in range(3)]
    try:
        codes = [m.create().split()[3] for m in members]
        assert all(code.startswith("KX") for code in codes), codes
        assert len({code[2:] for code in codes}) == len(codes), codes
        joiner = web(server)
        members.append(joiner)
        assert joiner.join(codes[0]) == f"room 1 2 {codes[0]}"
    finally:
        for m in members:
            m.close()
        server.stop()


def test_draining():
    """SIGTERM: no new rooms, running games go on until they end by themselves, then the server ends."""
    server = Server(server_program, "--members-per-address", "1000")
    a, b, code = pair(server, udp, web)
    c, d, _ = pair(server, web, udp)
    latecomer, partner = udp(server), web(server)
    try:
        server.process.send_signal(signal.SIGTERM)
        server.lines.wait(r"^draining: no new rooms; 2 running may go on for up to 600 s$")
        assert latecomer.create() == "refused 8"
        a.send(0, b"\x05", reliable=True)
        assert b.receive().startswith("data 0 05"), "a running game is still relayed"
        b.send(1, b"\x06", reliable=False)
        assert a.receive().startswith("data 1 06")
        a.close()
        b.close()
        server.lines.wait(rf"^room {code} closed: its last member left")
        assert server.process.poll() is None, "one game still runs"
        c.close()
        d.close()
        server.lines.wait("^drained: every game has ended$")
        server.lines.wait("^ended$")
        assert server.process.wait(timeout=30) == 0
    finally:
        for m in (a, b, c, d, latecomer, partner):
            m.close()
        server.stop()


def test_draining_ends_within_its_bound():
    # (how the drain is cut short, the line the server says) -- the members of a game still running are told.
    cases = [
        ("the bound passes", ["--drain-seconds", "0.5"], [signal.SIGTERM], "^drained for 0.5 s: closing the 1 rooms still running$"),
        ("a second SIGTERM", [], [signal.SIGTERM, signal.SIGTERM], "^ending: 1 rooms"),
        ("SIGINT", [], [signal.SIGINT], "^ending: 1 rooms"),
    ]
    for what, options, signals, line in cases:
        server = Server(server_program, *options)
        a, b, code = pair(server, web, udp)
        try:
            for n, sig in enumerate(signals):
                server.process.send_signal(sig)
                if n + 1 < len(signals):
                    server.lines.wait("^draining: ")
            server.lines.wait(line)
            assert a.receive() == "closed 8", what
            assert b.receive() == "closed 8", what
            server.lines.wait("^ended$")
            assert server.process.wait(timeout=30) == 0, what
        finally:
            a.close()
            b.close()
            server.stop()


def test_forwarded_addresses_only_from_the_trusted_proxy():
    """Behind the named proxy each browser counts as the address it forwards; from anyone else the header is
    ignored, so a stranger cannot dodge the per-address limits by claiming other addresses."""
    def forwarded(server, address):
        return WebMember(server, headers=f"X-Forwarded-For: {address}\r\n")

    trusting = Server(server_program, "--trusted-proxy", "127.0.0.1", "--rooms-per-address", "1")
    members = []
    try:
        for address, answer in [("198.51.100.1", "room 0 2"), ("198.51.100.2", "room 0 2"),
                                ("198.51.100.1", "refused 3"),
                                # Only the proxy's own entry, the last, counts: the browser wrote the first.
                                ("203.0.113.9, 198.51.100.2", "refused 3"),
                                ("198.51.100.2 , 203.0.113.9", "room 0 2")]:
            member = forwarded(trusting, address)
            members.append(member)
            assert member.create().startswith(answer), (address, answer)
        trusting.lines.wait(r"^web 198\.51\.100\.1:\d+ connected$")
        # From the proxy, a connection without an address it forwarded shares nobody's limits: it is sent away.
        for header in ["", "X-Forwarded-For: unknown\r\n", "X-Forwarded-For: 198.51.100.7:80\r\n"]:
            bare = WebMember(trusting, headers=header)
            members.append(bare)
            assert bare.create() == "disconnected", header
            trusting.lines.wait("turned away: from the trusted proxy without an X-Forwarded-For address")
    finally:
        for m in members:
            m.close()
        trusting.stop()
    other = Server(server_program, "--trusted-proxy", "127.0.0.2", "--rooms-per-address", "1")
    members = []
    try:
        for address, answer in [("198.51.100.1", "room 0 2"), ("198.51.100.2", "refused 3")]:
            member = forwarded(other, address)
            members.append(member)
            assert member.create().startswith(answer), (address, answer)
        other.lines.wait(r"^web 127\.0\.0\.1:\d+ connected$")
    finally:
        for m in members:
            m.close()
        other.stop()


def input_data(seat, first, inputs, payload=b"I"):
    """A game packet carrying the sender's inputs from a frame on, as the desktop game sends it."""
    return (b"p" + bytes([seat]) + struct.pack("<IB", first, len(inputs)) +
            b"".join(struct.pack("<H", i) for i in inputs) + payload)


def hex_inputs(inputs):
    return b"".join(struct.pack("<H", i) for i in inputs).hex()


INPUTS = r"^(inputs \d \d+ \S+|closed \d+)"
# The tests' members do not send 60 packets a second: on a busy machine the server may report one away.
SEATS = ("away ", "joined ")


def test_watchers_get_every_input_from_frame_0(server):
    a, b, code = pair(server, udp, web)
    watchers = []
    try:
        # The creator's start, relayed as it came and kept; only one, and only from him.
        a.raw(b"g\x00S\x00")
        assert b.receive(skip=SEATS) == "data 0 5300", "the others get the game's packet as any other"
        b.raw(b"g\x01S\x00")
        a.raw(b"g\x00S\x01")
        server.lines.wait(r"dropped a packet \(a second start, or one not from the room's creator\)")
        a.raw(input_data(0, 0, [1, 1, 2]))
        assert b.receive(skip=SEATS) == "data 0 49"
        b.raw(input_data(1, 0, [5] * 10, b"xy"))
        assert a.receive(r"^data .*") == "data 1 7879 1"
        # A packet after a gap (one before it was lost) is not relayed: nobody holds an input the room lacks.
        a.raw(input_data(0, 5, [9]))
        a.raw(input_data(0, 2, [2, 3, 3], b"I2"))
        said = b.receive(skip=SEATS)
        assert said == "data 0 4932", ("the packet after the gap was dropped", said)
        late_udp, late_web = udp(server), web(server)
        watchers = [late_udp, late_web]
        late_udp.say(f"watch {code}")
        assert late_udp.lines.wait(r"^watching .*").group(0) == f"watching 2 {code}"
        assert late_udp.lines.wait(r"^start .*").group(0) == "start 0 5300", "first how the game started"
        late_web.send_raw(b"v" + code.replace("-", "").encode())
        assert late_web.receive(skip=SEATS) == f"watching 2 {code}"
        assert late_web.receive(skip=SEATS) == "start 0 5300"
        # Each seat from frame 0, in the order they came; then what comes later, as it comes.
        expected = [f"inputs 0 0 {hex_inputs([1, 1, 2, 3, 3])}", f"inputs 1 0 {hex_inputs([5] * 10)}"]
        assert sorted([late_udp.receive(INPUTS), late_udp.receive(INPUTS)]) == expected
        assert sorted([late_web.receive(skip=SEATS), late_web.receive(skip=SEATS)]) == expected
        a.raw(input_data(0, 3, [3, 3, 4, 4]))
        assert late_udp.receive(INPUTS) == f"inputs 0 5 {hex_inputs([4, 4])}"
        assert late_web.receive(skip=SEATS) == f"inputs 0 5 {hex_inputs([4, 4])}"
        # The players leave: the watchers have had everything, and the game is over for them too.
        a.say("leave")
        a.lines.wait("^disconnected$")
        b.raw(b"q\x00")
        b.close()
        assert late_udp.receive(INPUTS) == "closed 11"
        assert late_web.receive(skip=SEATS) == "closed 11"
        server.lines.wait(rf"^room {code} closed")
        stranger = udp(server)
        watchers.append(stranger)
        stranger.say(f"watch {code}")
        assert stranger.lines.wait(r"^refused \d+").group(0) == "refused 1", "a closed room cannot be watched"
    finally:
        for m in [a, b] + watchers:
            m.close()


def test_a_dropped_player_comes_back_to_his_seat():
    server = Server(server_program, "--return-seconds", "2", "--joins-per-second", "1000", "--join-burst", "1000")
    a, b, code = pair(server, web, udp)
    others = []
    try:
        token = a.token
        assert len(token) == 32
        a.raw(input_data(0, 0, [1, 2]))
        b.raw(input_data(1, 0, [7]))
        assert a.receive(skip=SEATS) == "data 1 49"
        # His connection drops without a goodbye: his seat is held for him, and the other hears so.
        a.close()
        assert b.receive(r"^(away \d|left \d|closed \d+)") == "away 0"
        server.lines.wait(rf"^room {code}: seat 0 held for 2 s")
        stranger, liar = web(server), web(server)
        others += [stranger, liar]
        assert stranger.join(code) == "refused 2", "a held seat is not given to someone else"
        liar.send_raw(b"u" + code.replace("-", "").encode() + bytes(16) + b"\x00")
        assert liar.receive() == "refused 13", "only his token takes the seat back"
        back = web(server)
        others.append(back)
        b.raw(input_data(1, 1, [7]))
        back.send_raw(b"u" + code.replace("-", "").encode() + bytes.fromhex(token) + b"\x00")
        assert back.receive() == f"room 0 2 {code}"
        assert back.receive() == "joined 1"
        assert b.receive(r"^(joined \d|left \d)") == "joined 0", "the other hears he is back"
        back.raw(input_data(0, 2, [3], b"I3"))
        assert b.receive(r"^data .*") == "data 0 4933 1"
        # Silence alone (a cut line the server has not seen close) is reported, and so is the end of it.
        for frame in range(3, 13):
            back.raw(input_data(0, frame, [3]))
            time.sleep(0.25)
        # (b's last packet may reach the server before or after he came back)
        assert back.receive(skip=("data 1 49",)) == "away 1"
        b.raw(input_data(1, 2, [7], b"I7"))
        assert back.receive() == "joined 1"
        assert back.receive() == "data 1 4937"
        # Started again, he asks for the inputs from frame 0: his old connection is let go.
        again = udp(server)
        others.append(again)
        again.say(f"return {code} {token} catchup")
        assert again.lines.wait(r"^room .*").group(0) == f"room 0 2 {code}"
        assert back.receive() == "disconnected", "the connection he left behind is closed"
        caught = sorted([again.receive(INPUTS), again.receive(INPUTS)])
        assert caught == [f"inputs 0 0 {hex_inputs([1, 2] + [3] * 11)}", f"inputs 1 0 {hex_inputs([7, 7, 7])}"], caught
        # Past the time to come back, the seat is given up: the other hears he left.
        again.close()
        assert b.receive(r"^(away \d|left \d|closed \d+)") == "away 0"
        said = b.receive(r"^(away \d|left \d|closed \d+)")
        assert said == "left 0", said
        server.lines.wait(rf"^room {code}: the player of seat 0 did not come back within 2 s")
        # A goodbye on purpose holds nothing.
        c, d, code2 = pair(server, web, web)
        others += [c, d]
        c.raw(input_data(0, 0, [1]))
        c.raw(b"q\x00")
        c.close()
        assert d.receive(skip=SEATS) == "data 0 49"
        assert d.receive(skip=("away ",)) == "left 0"
    finally:
        for m in [a, b] + others:
            m.close()
        server.stop()


def test_command_line():
    import subprocess
    cases = [
        (["--port", "70000"], 2, "--port 70000: not a number in range"),
        (["--port"], 2, "--port needs a number"),
        (["--idle-seconds", "soon"], 2, "--idle-seconds soon: not a number in range"),
        (["--max-udp", "5000"], 2, "--max-udp 5000: not a number in range"),
        (["--web", "/nonexistent-kabumi-page"], 2, "--web /nonexistent-kabumi-page: not a folder"),
        (["--lobby"], 2, "unknown option --lobby"),
        (["--code-prefix", "KXA"], 2, "--code-prefix KXA: 1 or 2 letters of ACDEFHJKMNPRTWXY"),
        (["--code-prefix", "B"], 2, "--code-prefix B: 1 or 2 letters of ACDEFHJKMNPRTWXY"),
        (["--code-prefix", ""], 2, "--code-prefix needs letters"),
        (["--trusted-proxy", "proxy.example"], 2, "--trusted-proxy proxy.example: not an IP address"),
        (["--drain-seconds", "-1"], 2, "--drain-seconds -1: not a number in range"),
    ]
    for args, status, message in cases:
        run = subprocess.run([server_program] + args, capture_output=True, text=True, timeout=30)
        assert run.returncode == status, (args, run.returncode)
        assert run.stderr.startswith("kabumi-server: " + message), (args, run.stderr)
        assert run.stdout == "", (args, run.stdout)
    run = subprocess.run([server_program, "--help"], capture_output=True, text=True, timeout=30)
    assert run.returncode == 0 and run.stdout.startswith("usage: kabumi-server"), run
    # A port another program holds (here a first server) is named, with status 1.
    first = Server(server_program)
    try:
        run = subprocess.run([server_program, "--address", "127.0.0.1", "--port", str(first.port)],
                             capture_output=True, text=True, timeout=30)
        assert run.returncode == 1, run
        assert f"port {first.port}" in run.stdout and "another program" in run.stdout, run.stdout
    finally:
        first.stop()


def main():
    # Every member of the tests comes from 127.0.0.1: the shared server lets one address do much.
    shared = Server(server_program, "--joins-per-second", "1000", "--join-burst", "1000", "--rooms-per-address", "100",
                    "--members-per-address", "1000")
    cases = [(name, fn) for name, fn in globals().items() if name.startswith("test_")]
    failed = []
    try:
        for name, fn in cases:
            try:
                if fn.__code__.co_argcount:
                    fn(shared)
                else:
                    fn()
                print(f"ok {name}", flush=True)
            except Exception:
                failed.append(name)
                print(f"FAILED {name}", flush=True)
                traceback.print_exc()
    finally:
        status = shared.stop()
    if status != 0:
        failed.append(f"the shared server ended with status {status}")
    print("\n".join(shared.lines.seen[-15:]))
    if failed:
        print("failed: " + ", ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
