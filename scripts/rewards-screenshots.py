#!/usr/bin/env python3
"""Writes screenshots of the lobby's rewards (daily prize, wheel, mine, achievements).

    scripts/rewards-screenshots.py OUT_DIR [--build build] [--port 19400] [--window]

Starts a quorlin-server on 127.0.0.1:PORT with a fresh data folder, registers a player
through the login screen, prepares the account with `quorlin-server set-player` (3 wheel
wins, mine at 45, some counters) and, for each size (540x960, 1000x600), writes
lobby_WxH.png, daily_WxH.png, wheel_WxH.png (mid-spin), mine_WxH.png and achiev_WxH.png.
Headless by default (pictures drawn offscreen); --window drives the real window (needs a
display, e.g. under xvfb-run).
"""
import argparse
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import automation_client
from automation_client import shoot


class Client(automation_client.Client):
    def settle(self, path=None, seconds=20):
        """Runs until the loading overlay is gone (and `path` shows), in real time too."""
        end = time.time() + seconds
        while time.time() < end:
            self.ask(cmd="run", seconds=0.1)
            if not self.active("PanelLoading") and (path is None or self.active(path)):
                return True
            time.sleep(0.05)
        return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--build", default="build")
    parser.add_argument("--port", type=int, default=19400)
    parser.add_argument("--window", action="store_true")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    data = tempfile.mkdtemp(prefix="quorlin-rewards-shots-")
    server_args = [os.path.join(args.build, "services", "quorlin-server"),
                   "--config", os.path.join(source, "config", "quorlin-server.toml"),
                   "--data-dir", os.path.join(data, "server"), "--port", str(args.port),
                   "--public-base", f"http://127.0.0.1:{args.port}", "--room-port", "0", "--admin-port", "0",
                   "--content", os.path.join(source, "config", "content"),
                   "--card-list", os.path.join(source, "assets", "CardList.xml"),
                   "--stage-list", os.path.join(source, "assets", "StageList.txt"),
                   "--log-level", "error"]
    server = subprocess.Popen(server_args)
    try:
        for _ in range(100):
            try:
                urllib.request.urlopen(f"http://127.0.0.1:{args.port}/quorlin_php/version_int.txt")
                break
            except OSError:
                time.sleep(0.1)
        quorlin = os.path.join(args.build, "client", "app", "quorlin")
        player = os.path.join(data, "player")
        base = f"http://127.0.0.1:{args.port}/quorlin_php/"
        common = [quorlin, "--automation", "--data-dir", player, "--server", base,
                  "--log-level", "error", "--seed", "5"]
        # Registration; the first lobby visit opens the tutorial, which is left at once.
        first = Client(common + ["--headless"])
        first.ask(cmd="wait-until", path="ChoosePanel")
        first.ask(cmd="type", path="RegisterInput", text="Shots")
        first.ask(cmd="click", path="RegisterButton")
        for _ in range(200):
            first.ask(cmd="run", seconds=0.1)
            if first.active("GamingBoard"):
                break
            time.sleep(0.05)
        player_id = first.ask(cmd="prefs", keys=["Id"])["values"]["Id"]
        first.ask(cmd="quit")
        first.proc.wait()
        for size in [(540, 960), (1000, 600)]:
            # The same prepared account for each size: both rewards due again.
            subprocess.run(server_args[:-2] + [
                "set-player", str(player_id), "--wheel-wins", "3", "--wheel-due", "--daily-due",
                "--daily-index", "0", "--mining", "45", "--gold", "4200", "--gems", "75",
                "--wins", "12", "--packs", "3", "--picks", "9"],
                check=True, stdout=subprocess.DEVNULL)
            extra = ["--window-size", f"{size[0]}x{size[1]}"] if args.window else ["--headless"]
            c = Client(common + extra)
            c.settle("Menu/LobbyScene")
            c.ask(cmd="run", seconds=1)
            if c.active("PanelAlert"):
                c.ask(cmd="click", path="PanelAlert/Panel/ButtonOk")
                c.ask(cmd="run", seconds=0.5)
            shoot(c, args.out, "lobby", size, args.window)
            c.ask(cmd="click", path="ButtonDaily")
            c.ask(cmd="run", seconds=0.5)
            shoot(c, args.out, "daily", size, args.window)
            c.ask(cmd="click", path="PanelDaily/Panel/PanelPrizes/Price0")
            c.settle()
            c.ask(cmd="run", seconds=0.4)
            shoot(c, args.out, "daily_claimed", size, args.window)
            for panel in ("PanelNewCard", "PanelDaily"):
                for _ in range(3):
                    if not c.active(panel):
                        break
                    c.ask(cmd="click", path=f"{panel}/#0/ButtonClose")
                    c.ask(cmd="click", path=f"{panel}/Panel/ButtonClose")
                    c.ask(cmd="tick")
            c.ask(cmd="click", path="ButtonWheel")
            c.ask(cmd="run", seconds=1)
            c.settle()
            c.ask(cmd="run", seconds=4.5)
            shoot(c, args.out, "wheel", size, args.window)
            c.ask(cmd="run", seconds=7)
            shoot(c, args.out, "wheel_won", size, args.window)
            c.ask(cmd="click", path="panelWheel/ButtonBack")
            c.settle()
            c.ask(cmd="click", path="ButtonMine")
            c.settle("PanelMine")
            c.ask(cmd="click", path="TutorialMine/Panel/ButtonOk")
            c.ask(cmd="click", path="ButtonDig")
            c.settle()
            c.ask(cmd="run", seconds=0.3)
            shoot(c, args.out, "mine", size, args.window)
            c.ask(cmd="click", path="PanelMine/ButtonClose")
            c.ask(cmd="run", seconds=5.5)  # the pick banner goes
            c.ask(cmd="click", path="ButtonAchiev")
            c.settle("PanelAchiev")
            c.ask(cmd="run", seconds=0.5)
            shoot(c, args.out, "achiev", size, args.window)
            c.ask(cmd="quit")
            c.proc.wait()
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
