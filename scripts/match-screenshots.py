#!/usr/bin/env python3
"""Plays a training match through the automation interface and writes screenshots of it.

    scripts/match-screenshots.py OUT_DIR [--quorlin BUILD/client/app/quorlin] [--training 1]
                                 [--window] [--prefix after]

Headless by default (pictures drawn offscreen); --window drives the real window (needs a
display, e.g. under xvfb-run) at each size in turn. For each size (540x960, 1000x600) it
writes PREFIX_match_WxH.png (three placements in), PREFIX_settings_WxH.png (the settings
panel open over it), PREFIX_card_WxH.png (a board card opened for reading) and
PREFIX_result_WxH.png (the result screen).
"""
import argparse
import os
import tempfile

import automation_client


class Client(automation_client.Client):
    def hand(self):
        return len(self.ask(cmd="query", path="Hand_Player").get("children", []))

    def play_one(self):
        """Places a hand card on the first slot that takes it; True when one was placed."""
        before = self.hand()
        for card in range(before):
            for slot in range(1, 10):
                self.ask(cmd="drag", **{"from": f"Hand_Player/#{card}", "to": f"GamingBoard/{slot}"})
                if self.hand() < before:
                    return True
        return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--quorlin", default="build/client/app/quorlin")
    parser.add_argument("--training", default="1")
    parser.add_argument("--seed", default="4")
    parser.add_argument("--window", action="store_true")
    parser.add_argument("--prefix", default="shot")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for size in [(540, 960), (1000, 600)]:
        data = tempfile.mkdtemp(prefix="quorlin-shots-")
        command = [args.quorlin, "--automation", "--seed", args.seed, "--data-dir", data,
                   "--log-level", "error", "--training", args.training]
        command += ["--window-size", f"{size[0]}x{size[1]}"] if args.window else ["--headless"]
        client = Client(command)
        placed = 0
        while placed < 3:
            client.ask(cmd="run", seconds=1)
            placed += client.play_one()
        client.ask(cmd="run", seconds=3)
        automation_client.shoot(client, args.out, args.prefix + "_match", size, args.window)
        client.ask(cmd="click", path="EnemyBar/ButtonSettings")
        client.ask(cmd="run", seconds=0.5)
        automation_client.shoot(client, args.out, args.prefix + "_settings", size, args.window)
        client.ask(cmd="click", path="PanelSettings/ButtonClose")
        for slot in range(1, 10):
            if client.ask(cmd="query", path=f"GamingBoard/{slot}").get("children"):
                client.ask(cmd="click", path=f"GamingBoard/{slot}/#0")
                break
        client.ask(cmd="run", seconds=0.6)
        automation_client.shoot(client, args.out, args.prefix + "_card", size, args.window)
        # A tap on the reading copy (a card straight under the canvas) closes it.
        client.ask(cmd="click", path="Canvas/CardPrefab")
        client.ask(cmd="run", seconds=1.5)
        for _ in range(300):
            if client.active("GameOverPanelSP"):
                break
            client.ask(cmd="run", seconds=1)
            client.play_one()
        client.ask(cmd="run", seconds=3)
        automation_client.shoot(client, args.out, args.prefix + "_result", size, args.window)
        client.ask(cmd="quit")
        client.proc.wait()


if __name__ == "__main__":
    main()
