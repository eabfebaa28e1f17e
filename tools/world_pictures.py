#!/usr/bin/env python3
"""Takes a small picture of every world at the start of its first level.

  xvfb-run -a -s "-screen 0 1080x1920x24" tools/world_pictures.py BEELINE_BINARY [OUT_DIR]

Each world is played on a copy of the assets whose level table starts with the world's first
level; the pictures go to OUT_DIR (default docs/worlds) as WORLD.png.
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
FRAMES = "90"  # the world's first level, in the menu with the hive at the start


def main():
    binary = Path(sys.argv[1]).resolve()
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "docs" / "worlds"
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
            picture = out / f"{world}.png"
            subprocess.run([str(binary), "--data-dir", str(Path(tmp) / "data"), "--seed", "3",
                             "--size", SIZE, "--frames", FRAMES, "--screenshot", str(picture)],
                            check=True, env=dict(env, BEELINE_ASSETS=str(assets)),
                            stdout=subprocess.DEVNULL, timeout=120)
            print(picture)


if __name__ == "__main__":
    main()
