#!/usr/bin/env python3
"""Prints the rows of one room_bench.sh run side by side: the relay steps of the room service
and of the anchor, each side's highest rate delivered whole with p99 under 10 ms and their
ratio, then the idle rooms' memory.

    room_bench_summary.py ROWS.jsonl
"""
import json
import sys

P99_BOUND_MS = 10.0


def delivered_in_time(row):
    return row["achievedRate"] >= 0.99 * row["rate"] and row["lost"] == 0 and row["p99"] < P99_BOUND_MS


def mode(row):
    return row.get("mode") or ("relay" if "rate" in row else "idle")


def main(path):
    rows = [json.loads(line) for line in open(path) if line.startswith("{")]
    sides = ["quorlin", "anchor"]
    relay = {side: {r["rate"]: r for r in rows if r.get("impl") == side and mode(r) == "relay"}
             for side in sides}
    rates = sorted(set(relay["quorlin"]) | set(relay["anchor"]))
    if rates:
        print(f"{'rate':>8} | {'quorlin delivered, p50/p99 ms, cpu':>40} | {'anchor delivered, p50/p99 ms, cpu':>40}")
        for rate in rates:
            cells = []
            for side in sides:
                r = relay[side].get(rate)
                cells.append(f"{r['achievedRate']:>7.0f}  {r['p50']:.2f} / {r['p99']:.2f}  {r['serverCpuPct']:.0f} %"
                             if r else "")
            print(f"{rate:>8} | {cells[0]:>40} | {cells[1]:>40}")
        best = {side: max([rate for rate, r in relay[side].items() if delivered_in_time(r)], default=0)
                for side in sides}
        print(f"highest rate delivered with p99 < {P99_BOUND_MS:g} ms: quorlin {best['quorlin']}, "
              f"anchor {best['anchor']}" +
              (f", ratio {best['quorlin'] / best['anchor']:.1f}" if best["anchor"] else ""))
    idle = {side: [r for r in rows if r.get("impl") == side and mode(r) == "idle"] for side in sides}
    if idle["quorlin"] or idle["anchor"]:
        print("idle rooms: RSS MB (quorlin | anchor)")
        for side in sides:
            for r in idle[side]:
                rss = r.get("rssAfterGcMB", r["rssMB"])
                extra = f", {1024 * (rss - idle[side][0]['rssMB']) / r['rooms']:.1f} KB a room" if r["rooms"] else ""
                print(f"  {side:8} {r['rooms']:>6} rooms  {rss:.1f} MB{extra}")


if __name__ == "__main__":
    main(sys.argv[1])
