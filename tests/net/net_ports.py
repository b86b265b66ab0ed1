"""A free UDP port on 127.0.0.1 for the network tests' hosts and proxies."""
import random
import socket


def free_port():
    # Random ports rather than the kernel's next one, so two tests running at once rarely reach for the same.
    for _ in range(100):
        port = random.randint(20000, 60000)
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
        return port
    raise RuntimeError("no free UDP port")
