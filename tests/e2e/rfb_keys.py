"""Types keys into a VNC server as a viewer would, waiting after each step
until the screen has changed and settled, so that no step runs ahead of the
program.

    rfb_keys.py PORT STEP...

A step is a list of keys joined by '+' to be pressed together (Alt_L+F4),
or text:... to type text. Exit status 0 when every step was sent and the
screen answered each one; the last step's answer is not awaited.
"""
import hashlib
import socket
import struct
import sys
import time

KEYSYMS = {"Return": 0xFF0D, "Escape": 0xFF1B, "Alt_L": 0xFFE9, "F4": 0xFFC1}
WAIT = 30


def connect(port):
    deadline = time.time() + WAIT
    while True:
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=WAIT)
        except OSError:
            if time.time() > deadline:
                raise
            time.sleep(0.1)


class Viewer:
    def __init__(self, port):
        self.sock = connect(port)
        version = self.recv(12)
        if version == b"RFB 003.003\n":
            # The oldest protocol: the server names the one security type.
            self.sock.sendall(version)
            kind = struct.unpack(">I", self.recv(4))[0]
            if kind != 1:
                raise SystemExit(f"the server wants security type {kind}")
        else:
            self.sock.sendall(b"RFB 003.008\n")
            types = self.recv(self.recv(1)[0])
            if 1 not in types:
                raise SystemExit(f"the server wants authentication: types {list(types)}")
            self.sock.sendall(b"\x01")
            if struct.unpack(">I", self.recv(4))[0] != 0:
                raise SystemExit("the server refused the connection")
        self.sock.sendall(b"\x01")  # shared
        self.width, self.height = struct.unpack(">HH", self.recv(4))
        self.recv(16)  # the server's pixel format: replaced by ours
        self.recv(struct.unpack(">I", self.recv(4))[0])  # desktop name
        self.bytes_per_pixel = 4
        pixel_format = struct.pack(">BBBBHHHBBBxxx", 32, 24, 0, 1, 255, 255, 255, 16, 8, 0)
        self.sock.sendall(struct.pack(">Bxxx", 0) + pixel_format)
        self.sock.sendall(struct.pack(">BxHi", 2, 1, 0))  # raw pixels only
        self.copy = bytearray(self.width * self.height * self.bytes_per_pixel)

    def recv(self, count):
        data = b""
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                raise SystemExit("the server closed the connection")
            data += chunk
        return data

    def screen(self):
        """A digest of the whole screen as it is now. The server sends what
        has changed; the viewer's copy of the screen holds the rest."""
        self.sock.sendall(struct.pack(">BBHHHH", 3, 0, 0, 0, self.width, self.height))
        while True:
            kind = self.recv(1)[0]
            if kind == 0:
                self.recv(1)
                for _ in range(struct.unpack(">H", self.recv(2))[0]):
                    x, y, w, h, encoding = struct.unpack(">HHHHi", self.recv(12))
                    if encoding != 0:
                        raise SystemExit(f"unexpected encoding {encoding}")
                    pixels = self.recv(w * h * self.bytes_per_pixel)
                    row = w * self.bytes_per_pixel
                    for line in range(h):
                        start = ((y + line) * self.width + x) * self.bytes_per_pixel
                        self.copy[start:start + row] = pixels[line * row:(line + 1) * row]
                return hashlib.sha1(self.copy).digest()
            if kind == 2:
                continue  # bell
            if kind == 3:
                self.recv(3)
                self.recv(struct.unpack(">I", self.recv(4))[0])
                continue
            raise SystemExit(f"unexpected message {kind}")

    def settled(self, unlike=None):
        """Waits until the screen differs from `unlike` and stays still."""
        deadline = time.time() + WAIT
        last = self.screen()
        while time.time() < deadline:
            time.sleep(0.15)
            now = self.screen()
            if now == last and now != unlike:
                return now
            last = now
        raise SystemExit("the screen did not answer in time")

    def key(self, keysym, down):
        self.sock.sendall(struct.pack(">BBxxI", 4, 1 if down else 0, keysym))

    def press(self, step):
        if step.startswith("text:"):
            for char in step[5:]:
                self.key(ord(char), True)
                self.key(ord(char), False)
            return
        keys = [KEYSYMS.get(k, ord(k) if len(k) == 1 else None) for k in step.split("+")]
        for k in keys:
            self.key(k, True)
        for k in reversed(keys):
            self.key(k, False)


def main():
    viewer = Viewer(int(sys.argv[1]))
    steps = sys.argv[2:]
    screen = viewer.settled()
    for number, step in enumerate(steps):
        viewer.press(step)
        if number + 1 < len(steps):
            screen = viewer.settled(unlike=screen)
        print(f"sent {step}", flush=True)


if __name__ == "__main__":
    main()
