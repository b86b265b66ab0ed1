"""The relay server started by a test on 127.0.0.1, and members speaking to it over ENet and WebSocket."""
import base64
import os
import queue
import re
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net"))
from net_ports import free_port  # noqa: E402

# Only a hung program meets these limits: every wait ends on what the programs print.
WAIT = 30.0


def free_udp_tcp_port():
    """A port free for both UDP (the desktop game) and TCP (the page and WebSocket) on 127.0.0.1."""
    for _ in range(100):
        port = free_port()
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
        return port
    raise RuntimeError("no free port")


class Lines:
    """The lines a program prints, read by a thread, waited on by pattern."""

    def __init__(self, stream, name):
        self.name = name
        self.queue = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for line in stream:
            self.queue.put(line.rstrip("\n"))
        self.queue.put(None)

    def wait(self, pattern, timeout=WAIT):
        """The first line from now on that matches, as a match; an AssertionError naming what came instead."""
        deadline = time.monotonic() + timeout
        regex = re.compile(pattern)
        while True:
            left = deadline - time.monotonic()
            try:
                line = self.queue.get(timeout=max(left, 0.01))
            except queue.Empty:
                line = "<nothing>"
                left = 0
            if line is None:
                raise AssertionError(f"{self.name} ended waiting for {pattern!r}; it said: {self.seen[-10:]}")
            if line != "<nothing>":
                self.seen.append(line)
                m = regex.search(line)
                if m:
                    return m
            if left <= 0:
                raise AssertionError(f"{self.name}: no {pattern!r}; it said: {self.seen[-10:]}")

    def wait_all(self, patterns, timeout=WAIT):
        """Lines matching each of the patterns, in whatever order they come."""
        left = list(patterns)
        while left:
            m = self.wait("|".join("(?:%s)" % p for p in left), timeout)
            left = [p for p in left if not re.search(p, m.string)]

    def pending(self):
        """The lines that came and were not waited for yet."""
        lines = []
        while True:
            try:
                line = self.queue.get_nowait()
            except queue.Empty:
                return lines
            if line is None:
                return lines
            self.seen.append(line)
            lines.append(line)


class Server:
    def __init__(self, program, *options, web=None):
        self.port = free_udp_tcp_port()
        command = [program, "--address", "127.0.0.1", "--port", str(self.port)] + list(options)
        if web:
            command += ["--web", web]
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.lines = Lines(self.process.stdout, "the server")
        self.lines.wait(r"^listening on ")

    def stop(self):
        """Ends the server at once (SIGINT: SIGTERM would let the running games end first)."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
            try:
                self.process.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        return self.process.returncode


class UdpMember:
    """A desktop-like member: the ENet helper program, driven line by line."""

    def __init__(self, helper, server):
        self.process = subprocess.Popen([helper, "127.0.0.1", str(server.port)], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)
        self.lines = Lines(self.process.stdout, "an ENet member")
        self.lines.wait("^connected$")

    def say(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def create(self, seats=2):
        self.say(f"create {seats}")
        m = self.lines.wait(r"^(room \d \d \S+|refused \d+)$")
        return m.group(1)

    def join(self, code):
        self.say(f"join {code}")
        return self.lines.wait(r"^(room \d \d \S+|refused \d+)$").group(1)

    def send(self, seat, payload, reliable=True):
        self.say(f"data {seat} {payload.hex() or '-'}" + (" reliable" if reliable else ""))

    def receive(self, pattern=r"^(data \d \S+|left \d|joined \d|closed \d+)"):
        return self.lines.wait(pattern).group(0)

    def raw(self, message, reliable=True):
        self.say(f"raw {message.hex()}" + (" reliable" if reliable else ""))

    def close(self):
        if self.process.poll() is None:
            try:
                self.say("quit")
                self.process.wait(timeout=WAIT)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()


class WebMember:
    """A browser-like member: a WebSocket client of our own, so tests can also send what browsers never do."""

    def __init__(self, server, path="/", headers=""):
        self.socket = socket.create_connection(("127.0.0.1", server.port), timeout=WAIT)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{server.port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n{headers}\r\n")
        self.socket.sendall(request.encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            chunk = self.socket.recv(4096)
            assert chunk, "the server closed the connection during the WebSocket hand-shake"
            answer += chunk
        head, self.buffer = answer.split(b"\r\n\r\n", 1)
        assert head.startswith(b"HTTP/1.1 101"), head

    def frame(self, payload, opcode=2, final=True, length=None):
        """One masked frame, as a browser sends it; length overrides the length the header claims."""
        header = bytes([(0x80 if final else 0) | opcode])
        n = len(payload) if length is None else length
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        return header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))

    def send_raw(self, message, opcode=2):
        self.socket.sendall(self.frame(message, opcode))

    def _read_exact(self, n):
        while len(self.buffer) < n:
            chunk = self.socket.recv(65536)
            if not chunk:
                raise EOFError("the server closed the connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def read_message(self, timeout=WAIT):
        """The next binary message (bytes); None when the server closed the connection."""
        self.socket.settimeout(timeout)
        try:
            while True:
                first, second = self._read_exact(2)
                n = second & 0x7F
                if n == 126:
                    n = struct.unpack(">H", self._read_exact(2))[0]
                elif n == 127:
                    n = struct.unpack(">Q", self._read_exact(8))[0]
                payload = self._read_exact(n)
                opcode = first & 0x0F
                if opcode == 8:
                    return None
                if opcode == 2:
                    return payload
        except EOFError:
            return None

    def create(self, seats=2):
        self.send_raw(bytes([ord("c"), seats]))
        return self.receive()

    def join(self, code):
        self.send_raw(b"j" + code.replace("-", "").encode())
        return self.receive()

    def send(self, seat, payload, reliable=True):
        self.send_raw(bytes([ord("d"), seat]) + payload)

    def receive(self, timeout=WAIT, skip=()):
        """The next message in words, but for the token, which is kept, and messages beginning as in skip."""
        while True:
            said = describe(self.read_message(timeout))
            if said.startswith("token "):
                self.token = said.split()[1]
            elif not said.startswith(tuple(skip)) or said == "disconnected":
                return said

    def raw(self, message, reliable=True):
        self.send_raw(message)

    def close(self):
        self.socket.close()


def describe(message):
    """A server message in the words the ENet helper prints."""
    if message is None:
        return "disconnected"
    kind = chr(message[0])
    if kind == "r":
        code = message[3:].decode()
        return f"room {message[1]} {message[2]} {code[0:4]}-{code[4:8]}-{code[8:12]}"
    if kind == "x":
        return f"refused {message[1]}"
    if kind == "a":
        return f"joined {message[1]}"
    if kind == "l":
        return f"left {message[1]}"
    if kind == "z":
        return f"closed {message[1]}"
    if kind == "d":
        return f"data {message[1]} {message[2:].hex() or '-'}"
    if kind == "g":
        return f"start {message[1]} {message[2:].hex()}"
    if kind == "t":
        return f"token {message[1:].hex()}"
    if kind == "w":
        return f"away {message[1]}"
    if kind == "o":
        code = message[2:].decode()
        return f"watching {message[1]} {code[0:4]}-{code[4:8]}-{code[8:12]}"
    if kind == "i":
        return f"inputs {message[1]} {struct.unpack('<I', message[2:6])[0]} {message[6:].hex()}"
    if kind == "p":
        n = message[6]
        return (f"inputdata {message[1]} {struct.unpack('<I', message[2:6])[0]} {message[7:7 + 2 * n].hex()} "
                f"{message[7 + 2 * n:].hex()}")
    return "other " + message.hex()
