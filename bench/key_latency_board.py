#!/usr/bin/env python3
"""A loopback board for bench/key_latency.sh: floods lines of 78 characters (or LINE) and
CR LF to the one connection it accepts, and notes when each byte typed on the terminal
arrives, for LINGER seconds (default 3) after the flood.

usage: key_latency_board.py DIR BYTES [LINE]   (writes DIR/port, DIR/start, DIR/floodend, DIR/arrivals)
"""
import os
import select
import socket
import sys
import time

folder, total = sys.argv[1], int(sys.argv[2])
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(1)
with open(os.path.join(folder, "port"), "w") as f:
    f.write(str(listener.getsockname()[1]))
conn, _ = listener.accept()
conn.setblocking(False)
line = sys.argv[3].encode() if len(sys.argv) > 3 and sys.argv[3] else (b"0123456789" * 8)[:78]
chunk = (line + b"\r\n") * max(1, 65520 // (len(line) + 2))
linger = float(os.environ.get("LINGER", "3"))
start = time.time()
with open(os.path.join(folder, "start"), "w") as f:
    f.write(repr(start))
sent = 0
flood_end = None
# Typed bytes are read for a while after the flood, so that a key typed after it is seen too.
while flood_end is None or time.time() - flood_end < linger:
    readable, writable, _ = select.select([conn], [conn] if sent < total else [], [], 0.05)
    if readable:
        data = conn.recv(100)
        if not data:
            break
        with open(os.path.join(folder, "arrivals"), "a") as f:
            f.write("%r\n" % time.time())
    if writable:
        try:
            sent += conn.send(chunk)
        except BlockingIOError:
            continue
        if sent >= total:
            flood_end = time.time()
            with open(os.path.join(folder, "floodend"), "w") as f:
                f.write(repr(time.time()))
