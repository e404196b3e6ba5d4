"""A `quorlin --automation` process driven by JSON commands, and its screenshots; shared by
the screenshot scripts in this folder."""
import json
import os
import subprocess
import sys


class Client:
    def __init__(self, args):
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True)

    def ask(self, **command):
        self.proc.stdin.write(json.dumps(command) + "\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())

    def active(self, path):
        return self.ask(cmd="query", path=path).get("activeInHierarchy", False)


def shoot(client, out, name, size, window):
    """Writes OUT/NAME_WxH.png: the window's own picture, or drawn offscreen at that size."""
    w, h = size
    command = {"cmd": "screenshot", "file": os.path.join(out, f"{name}_{w}x{h}.png")}
    if not window:
        command.update(width=w, height=h)
    answer = client.ask(**command)
    if not answer.get("ok"):
        sys.exit(f"screenshot failed: {answer}")
    print(command["file"])
