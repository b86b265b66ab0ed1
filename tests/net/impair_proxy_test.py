"""The two impairment proxies on 127.0.0.1, each run twice with one seed: the same seed drops, doubles and holds
back the same packets; the UDP side passes on exactly what it did not drop, once more for each double; the TCP
side delivers every byte in order and holds up the pieces its seed's draws say. No timing is judged.
Usage: impair_proxy_test.py KABUMI_UDP_PROXY KABUMI_TCP_PROXY"""
import re
import socket
import subprocess
import sys
import threading
import time

udp_program, tcp_program = sys.argv[1], sys.argv[2]
failures = []


def check(condition, message):
    print(("ok: " if condition else "FAILED: ") + message, flush=True)
    if not condition:
        failures.append(message)


# Fewer datagrams than a socket's buffer holds (about 256 small ones): none is lost on the way to or from the proxy
# however long either side waits for a processor.
def through_udp(seed, count=200):
    target = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    target.bind(("127.0.0.1", 0))
    target.settimeout(5)
    proxy = subprocess.Popen([udp_program, "--listen", "0", "--to", str(target.getsockname()[1]), "--delay", "2",
                              "--jitter", "3", "--loss", "20", "--duplicate", "10", "--reorder", "10",
                              "--seed", str(seed), "--idle", "1"], stdout=subprocess.PIPE, text=True)
    try:
        port = int(proxy.stdout.readline().split(":")[-1])
        received = []

        # Read as they come: a socket's buffer holds only a few hundred small datagrams.
        def read():
            try:
                while True:
                    received.append(int.from_bytes(target.recv(16), "big"))
            except socket.timeout:
                pass

        reader = threading.Thread(target=read)
        reader.start()
        client = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        for i in range(count):
            client.sendto(i.to_bytes(2, "big"), ("127.0.0.1", port))
            time.sleep(0.001)
        reader.join()
        report = proxy.stdout.read()
    finally:
        proxy.wait(timeout=60)
    counts = re.search(r"to target: (\d+) packets, \d+ bytes, (\d+) dropped, (\d+) duplicated, (\d+) held back",
                       report)
    return [int(n) for n in counts.groups()], received


def through_tcp(seed, pieces=200):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    proxy = subprocess.Popen([tcp_program, "--listen", "0", "--to", str(listener.getsockname()[1]), "--delay", "2",
                              "--loss", "20", "--seed", str(seed), "--idle", "1"], stdout=subprocess.PIPE, text=True)
    try:
        port = int(proxy.stdout.readline())
        client = socket.create_connection(("127.0.0.1", port))
        server, _ = listener.accept()
        sent = b"".join(i.to_bytes(2, "big") * 5 for i in range(pieces))
        for i in range(pieces):
            client.sendall(sent[i * 10:(i + 1) * 10])
            time.sleep(0.003)
        client.close()
        got = b""
        while True:
            data = server.recv(65536)
            if not data:
                break
            got += data
        report = proxy.stdout.read()
    finally:
        proxy.wait(timeout=60)
    counts = re.search(r"pieces (\d+) bytes \d+ lost (\d+)", report)
    return sent, got, int(counts.group(1)), int(counts.group(2))


def draws(seed, count):
    # The proxies' seeded draws (splitmix64), as each piece read takes one.
    state, mask = seed, (1 << 64) - 1
    for _ in range(count):
        state = (state + 0x9e3779b97f4a7c15) & mask
        z = state
        z = ((z ^ (z >> 30)) * 0xbf58476d1ce4e5b9) & mask
        z = ((z ^ (z >> 27)) * 0x94d049bb133111eb) & mask
        z ^= z >> 31
        yield (z >> 11) / 9007199254740992.0


first, first_received = through_udp(7)
second, second_received = through_udp(7)
packets, dropped, doubled, held = first
check(packets == 200, f"udp: every packet reached the proxy ({packets})")
check(first == second, f"udp: one seed, one network ({first} and {second})")
check(20 <= dropped <= 60 and 5 <= doubled <= 30 and 5 <= held <= 30,
      f"udp: drops, doubles and holds near 20, 10 and 10 % ({dropped}, {doubled}, {held})")
check(len(first_received) == packets - dropped + doubled,
      f"udp: what was not dropped arrives, doubles twice ({len(first_received)})")
check(sorted(first_received) == sorted(second_received), "udp: the same packets arrive on both runs")
other, _ = through_udp(8)
check(other != first, "udp: another seed, another network")

sent, got, pieces, lost = through_tcp(7)
check(got == sent, "tcp: every byte arrives, in order")
# A busy machine may read two writes as one piece: the pieces held up are those whose draw fell under the loss.
expected = sum(draw < 0.2 for draw in draws(7, pieces))
check(lost == expected, f"tcp: the seed's draws hold up the pieces ({lost} of {pieces}, {expected} drawn)")

print("failed: " + "; ".join(failures) if failures else "all passed")
sys.exit(1 if failures else 0)
