"""The two impairment proxies on 127.0.0.1, each run twice with one seed: the same seed drops, doubles and holds
back the same packets; the UDP side passes on exactly what it did not drop, once more for each double; the TCP
side delivers every byte in order whatever it holds up. No timing is judged.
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


def through_udp(seed, count=300):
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
            time.sleep(0.001)  # spacing only: the proxy's socket never overflows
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
    lost = int(re.search(r"lost (\d+)", report).group(1))
    return sent, got, lost


first, first_received = through_udp(7)
second, second_received = through_udp(7)
packets, dropped, doubled, held = first
check(packets == 300, f"udp: every packet reached the proxy ({packets})")
check(first == second, f"udp: one seed, one network ({first} and {second})")
check(30 <= dropped <= 90 and 10 <= doubled <= 50 and 10 <= held <= 50,
      f"udp: drops, doubles and holds near 20, 10 and 10 % ({dropped}, {doubled}, {held})")
check(len(first_received) == packets - dropped + doubled,
      f"udp: what was not dropped arrives, doubles twice ({len(first_received)})")
check(sorted(first_received) == sorted(second_received), "udp: the same packets arrive on both runs")
other, _ = through_udp(8)
check(other != first, "udp: another seed, another network")

sent, got, lost = through_tcp(7)
_, again, lost_again = through_tcp(7)
check(got == sent and again == sent, "tcp: every byte arrives, in order")
check(lost == lost_again and 10 <= lost <= 70, f"tcp: one seed, the same pieces held up ({lost}, {lost_again})")

print("failed: " + "; ".join(failures) if failures else "all passed")
sys.exit(1 if failures else 0)
