#!/usr/bin/env python3
"""Takes small pictures of every world at the start of its first level and in flight.

  xvfb-run -a -s "-screen 0 1080x1920x24" tools/world_pictures.py BEELINE [OUT_DIR [start,flight
      [WORLD,...]]]

Each world's first level is reached from a fresh install with the debug console's level skip, so
that it shows as it does to a player who got there (its own level number, no first-level hints);
the pictures go to OUT_DIR (default docs/worlds) as WORLD_start.png and WORLD_flight.png.
"""

import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SIZE = "270x480"
# What is pictured, after the world's first level has loaded and settled in its menu: the menu
# with the hive at the start, and the bee on its way to the first person (a moment before the
# first sting of the closest-packed levels).
SCRIPTS = {
    "start": "frames 90\n",
    "flight": "frames 90\ntap 135 200\nautopilot on\nframes 75\n",
}


def reach(index, world):
    """Script lines that bring a fresh install to the level of this index (from 0), as a player
    who got there would see it: through the debug console's level skip."""
    if index == 0:
        return "until scene %s 20\nuntil state MenuState 20\n" % world
    # The skip reloads the level scene; the boot scene's level is Forest.
    lines = "until scene Forest 20\nuntil state MenuState 20\n"
    lines += "debug-set Levels %d\ndebug SwitchLevel\n" % index
    return lines + "until scene %s 20\nuntil state MenuState 20\n" % world


def main():
    binary = Path(sys.argv[1]).resolve()
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "docs" / "worlds"
    kinds = sys.argv[3].split(",") if len(sys.argv) > 3 else list(SCRIPTS)
    only = set(sys.argv[4].split(",")) if len(sys.argv) > 4 else None
    out.mkdir(parents=True, exist_ok=True)
    table = json.loads((ROOT / "assets" / "data" / "levels.json").read_text())
    entries = table["root"]["components"][0]["Levels"]
    first = {}
    for index, entry in enumerate(entries):
        first.setdefault(entry["Map"], index)
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", SDL_AUDIODRIVER="dummy")
    for world, index in first.items():
        if only is not None and world not in only:
            continue
        with tempfile.TemporaryDirectory() as tmp:
            for kind in kinds:
                script = Path(tmp) / f"{kind}.txt"
                script.write_text(reach(index, world) + SCRIPTS[kind])
                picture = out / f"{world}_{kind}.png"
                # One frame after the script, so that the window closes on its own.
                subprocess.run([str(binary), "--data-dir", str(Path(tmp) / f"data_{kind}"),
                                "--seed", "3", "--size", SIZE, "--script", str(script),
                                "--frames", "1", "--screenshot", str(picture)],
                               check=True, env=env, stdout=subprocess.DEVNULL, timeout=300)
                print(picture)


if __name__ == "__main__":
    main()
