#!/usr/bin/env python3
"""Takes a small picture of every world at the start of its first level and one in flight.

  xvfb-run -a -s "-screen 0 1080x1920x24" tools/world_pictures.py BEELINE_BINARY [OUT_DIR]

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
SCRIPTS = {
    "start": "frames 90\n",
    "flight": "frames 90\ntap 135 200\nautopilot on\nframes 300\n",
}


def main():
    binary = Path(sys.argv[1]).resolve()
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "docs" / "worlds"
    out.mkdir(parents=True, exist_ok=True)
    table = json.loads((ROOT / "assets" / "data" / "levels.json").read_text())
    entries = table["root"]["components"][0]["Levels"]
    first = {}
    for entry in entries:
        first.setdefault(entry["Map"], entry)
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    for world, entry in first.items():
        with tempfile.TemporaryDirectory() as tmp:
            assets = Path(tmp) / "assets"
            shutil.copytree(ROOT / "assets", assets)
            own = json.loads(json.dumps(table))
            own["root"]["components"][0]["Levels"] = [entry] + [e for e in entries if e is not entry]
            (assets / "data" / "levels.json").write_text(json.dumps(own))
            for kind, script in SCRIPTS.items():
                script_file = Path(tmp) / f"{kind}.txt"
                script_file.write_text(script)
                data = Path(tmp) / f"data_{kind}"
                picture = out / f"{world}_{kind}.png"
                subprocess.run([str(binary), "--data-dir", str(data), "--seed", "3", "--size",
                                SIZE, "--script", str(script_file), "--screenshot", str(picture)],
                               check=True, env=dict(env, BEELINE_ASSETS=str(assets)),
                               stdout=subprocess.DEVNULL)
                print(picture)


if __name__ == "__main__":
    main()
