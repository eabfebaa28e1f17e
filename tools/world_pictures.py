#!/usr/bin/env python3
"""Takes small pictures of every world at the start of its first level and in flight.

  xvfb-run -a -s "-screen 0 1080x1920x24" tools/world_pictures.py BEELINE [OUT_DIR [start,flight]]

Each world is played on a copy of the assets whose level table starts with the world's first
level; the pictures go to OUT_DIR (default docs/worlds) as WORLD_start.png and WORLD_flight.png.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SIZE = "270x480"
# The world's first level: in the menu with the hive at the start, and in flight.
SCRIPTS = {
    "start": "frames 90\n",
    "flight": "frames 90\ntap 135 200\nautopilot on\nframes 150\n",
}


def main():
    binary = Path(sys.argv[1]).resolve()
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "docs" / "worlds"
    kinds = sys.argv[3].split(",") if len(sys.argv) > 3 else list(SCRIPTS)
    out.mkdir(parents=True, exist_ok=True)
    table = json.loads((ROOT / "assets" / "data" / "levels.json").read_text())
    entries = table["root"]["components"][0]["Levels"]
    first = {}
    for entry in entries:
        first.setdefault(entry["Map"], entry)
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", SDL_AUDIODRIVER="dummy")
    for world, entry in first.items():
        with tempfile.TemporaryDirectory() as tmp:
            assets = Path(tmp) / "assets"
            shutil.copytree(ROOT / "assets", assets)
            own = json.loads(json.dumps(table))
            own["root"]["components"][0]["Levels"] = [entry] + [e for e in entries if e is not entry]
            (assets / "data" / "levels.json").write_text(json.dumps(own))
            for kind in kinds:
                script = Path(tmp) / f"{kind}.txt"
                script.write_text(SCRIPTS[kind])
                picture = out / f"{world}_{kind}.png"
                # One frame after the script, so that the window closes on its own.
                subprocess.run([str(binary), "--data-dir", str(Path(tmp) / f"data_{kind}"),
                                "--seed", "3", "--size", SIZE, "--script", str(script),
                                "--frames", "1", "--screenshot", str(picture)],
                               check=True, env=dict(env, BEELINE_ASSETS=str(assets)),
                               stdout=subprocess.DEVNULL, timeout=300)
                print(picture)


if __name__ == "__main__":
    main()
