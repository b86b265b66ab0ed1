"""The load generator at a small size against a server on 127.0.0.1: rooms of ENet members, of WebSocket members
and mixed ones, every packet from the other seat of the member's own room and never twice; correctness only.
Usage: load_test.py KABUMI_SERVER KABUMI_RELAY_LOAD"""
import subprocess
import sys

from relay_members import Server

server_program, load_program = sys.argv[1], sys.argv[2]
server = Server(server_program, "--joins-per-second", "1000", "--join-burst", "1000", "--rooms-per-address", "1000",
                "--members-per-address", "1000")
failed = False
try:
    # The percentage of WebSocket members, and the rooms: the last has more ENet members connecting at once than
    # the server shows ENet free peers, so some take the slots above those it showed at first.
    for web, rooms in (("0", "8"), ("50", "8"), ("100", "8"), ("0", "200")):
        run = subprocess.run([load_program, "--port", str(server.port), "--rooms", rooms, "--web", web,
                              "--seconds", "2"], capture_output=True, text=True, timeout=240)
        print(run.stdout + run.stderr, end="")
        if run.returncode != 0 or "wrong 0, members who heard nothing 0" not in run.stdout:
            print(f"FAILED with {rooms} rooms, {web}% of the members over WebSocket (status {run.returncode})")
            failed = True
finally:
    status = server.stop()
if status != 0:
    print(f"the server ended with status {status}")
    failed = True
sys.exit(1 if failed else 0)
