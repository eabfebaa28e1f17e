#!/usr/bin/env python3
"""Writes the game's world scenes, level templates and level table.

Every world scene shares the objects of tools/content/world_base.json (cameras, managers, the
canvas, the starting objects, the effects) and adds its own ground, sky, sun, bounds and scenery.
The levels come from the table in tools/content/levels.py.

  tools/make_content.py           write the files under assets/
  tools/make_content.py --check   exit 1 (naming the files) when a written file would change
"""

import copy
import json
import math
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(Path(__file__).resolve().parent / "content"))
import levels as level_table  # noqa: E402

# The playfield every world keeps the bee in (world units; the hive stands at z = -12).
BOUNDS_X = 14.0
BOUNDS_Z = (-20.0, 36.0)
CEILING = 10.0
WALL = 6.0  # thickness of the invisible walls: a bee never gets through one in a frame


def obj(name, position=None, scale=None, rotation=None, components=None, children=None, tag=None,
        active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        o["rotation"] = [round(v, 2) for v in rotation]
    if scale is not None:
        o["scale"] = [round(v, 3) for v in scale]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(name, shape, color, position, scale, rotation=None):
    return obj(name, position, scale, rotation,
               [{"type": "MeshRenderer", "Shape": shape, "Color": color}])


def solid_box(name, color, position, scale, rotation=None, shape="Box"):
    """A box (or other shape) the bee bounces off."""
    o = mesh(name, shape, color, position, scale, rotation)
    o["tag"] = "Obstacle"
    o["components"].append({"type": "BoxCollider", "Size": [1, 1, 1]})
    return o


def solid(name, position, radius, height, parts, rotation=None):
    """A group of shapes with one upright capsule the bee bounces off."""
    return obj(name, position, None, rotation,
               [{"type": "CapsuleCollider", "Center": [0, height / 2, 0], "Radius": radius,
                 "Height": max(height, 2 * radius)}], parts, tag="Obstacle")


# ---- scenery pieces -------------------------------------------------------------------------

def tree(name, x, z, s=1.0, leaf="#2E7D32", trunk="#6D4C41", collide=True):
    parts = [mesh("Trunk", "Cylinder", trunk, [0, 1.0 * s, 0], [0.35 * s, 2.0 * s, 0.35 * s]),
             mesh("Crown", "Sphere", leaf, [0, 2.8 * s, 0], [2.2 * s, 2.4 * s, 2.2 * s]),
             mesh("Top", "Sphere", leaf, [0.3 * s, 3.7 * s, 0.2 * s], [1.3 * s, 1.3 * s, 1.3 * s])]
    if collide:
        return solid(name, [x, 0, z], 1.0 * s, 4.2 * s, parts)
    return obj(name, [x, 0, z], children=parts)


def pine(name, x, z, s=1.0, leaf="#1B5E20", snow=None, collide=True):
    parts = [mesh("Trunk", "Cylinder", "#5D4037", [0, 0.6 * s, 0], [0.3 * s, 1.2 * s, 0.3 * s]),
             mesh("Low", "Cone", leaf, [0, 2.0 * s, 0], [2.4 * s, 2.2 * s, 2.4 * s]),
             mesh("High", "Cone", snow or leaf, [0, 3.4 * s, 0], [1.6 * s, 1.8 * s, 1.6 * s])]
    if collide:
        return solid(name, [x, 0, z], 0.9 * s, 4.3 * s, parts)
    return obj(name, [x, 0, z], children=parts)


def house(name, x, z, w, d, h, wall, roof, yaw=0, solid_=True):
    parts = [mesh("Walls", "Box", wall, [0, h / 2, 0], [w, h, d]),
             mesh("Roof", "Box", roof, [0, h + 0.05, 0], [w * 0.74, w * 0.74, d * 1.05],
                  [0, 0, 45]),
             mesh("Door", "Box", "#5D4037", [0, 0.75, -d / 2 - 0.02], [0.8, 1.5, 0.05]),
             mesh("WindowL", "Box", "#BBDEFB", [-w / 4, h * 0.6, -d / 2 - 0.02], [0.7, 0.6, 0.05]),
             mesh("WindowR", "Box", "#BBDEFB", [w / 4, h * 0.6, -d / 2 - 0.02], [0.7, 0.6, 0.05])]
    o = obj(name, [x, 0, z], None, [0, yaw, 0], None, parts)
    if solid_:
        o["tag"] = "Obstacle"
        o["components"] = [{"type": "BoxCollider", "Center": [0, h * 0.65, 0],
                            "Size": [w, h * 1.3, d]}]
    return o


def rock(name, x, z, s, color="#8D8D8D", collide=False):
    o = mesh(name, "Sphere", color, [x, 0.25 * s, z], [1.4 * s, 0.8 * s, 1.1 * s],
             [0, (x * 37 + z * 11) % 360, 0])
    if collide:
        o["tag"] = "Obstacle"
        o["components"].append({"type": "SphereCollider", "Radius": 0.5})
    return o


def lamp(name, x, z, light="#FFF3C4", pole="#37474F"):
    return solid(name, [x, 0, z], 0.2, 4.2,
                 [mesh("Pole", "Cylinder", pole, [0, 2, 0], [0.15, 4, 0.15]),
                  mesh("Bulb", "Sphere", light, [0, 4.1, 0], [0.45, 0.45, 0.45])])


def column(name, x, z, h, color="#D7CCC8", broken=False):
    parts = [mesh("Base", "Box", color, [0, 0.2, 0], [1.3, 0.4, 1.3]),
             mesh("Shaft", "Cylinder", color, [0, 0.4 + h / 2, 0], [0.9, h, 0.9])]
    if not broken:
        parts.append(mesh("Capital", "Box", color, [0, 0.5 + h, 0], [1.3, 0.3, 1.3]))
    return solid(name, [x, 0, z], 0.6, h + 0.7, parts)


def boundary_walls():
    """Invisible walls and a ceiling around the playfield."""
    (z0, z1), x, t = BOUNDS_Z, BOUNDS_X, WALL
    cz, lz = (z0 + z1) / 2, z1 - z0 + 2 * t
    h = CEILING + 4
    walls = [("West", [-x - t / 2, h / 2, cz], [t, h, lz]),
             ("East", [x + t / 2, h / 2, cz], [t, h, lz]),
             ("South", [0, h / 2, z0 - t / 2], [2 * x + 2 * t, h, t]),
             ("North", [0, h / 2, z1 + t / 2], [2 * x + 2 * t, h, t]),
             ("Ceiling", [0, CEILING + t / 2, cz], [2 * x + 2 * t, t, lz])]
    return obj("Bounds", children=[
        obj(n, p, s, components=[{"type": "BoxCollider", "Size": [1, 1, 1]}], tag="Obstacle")
        for n, p, s in walls])


def ring(rng, count, margin, depth):
    """Points in a band just outside the playfield (for the scenery that closes the view)."""
    (z0, z1), x = BOUNDS_Z, BOUNDS_X
    pts = []
    for _ in range(count):
        side = rng.random()
        off = margin + rng.random() * depth
        if side < 0.35:
            pts.append((-x - off, z0 + rng.random() * (z1 - z0 + 10)))
        elif side < 0.7:
            pts.append((x + off, z0 + rng.random() * (z1 - z0 + 10)))
        else:
            pts.append(((rng.random() * 2 - 1) * (x + depth), z1 + off))
    return pts


def side_band(rng, count, lo=10.5, hi=13.0):
    """Points inside the playfield along its long sides, clear of the level's people."""
    (z0, z1) = BOUNDS_Z
    pts = []
    for i in range(count):
        sx = -1 if i % 2 == 0 else 1
        pts.append((sx * (lo + rng.random() * (hi - lo)), z0 + 8 + rng.random() * (z1 - z0 - 10)))
    return pts


# ---- the worlds ----------------------------------------------------------------------------

def forest(rng):
    s = []
    for i, (x, z) in enumerate(ring(rng, 46, 0.5, 9)):
        f = pine if i % 3 == 0 else tree
        s.append(f(f"Tree{i}", x, z, 0.9 + rng.random() * 0.7, collide=False))
    for i, (x, z) in enumerate(side_band(rng, 8)):
        s.append(tree(f"InnerTree{i}", x, z, 0.8 + rng.random() * 0.3))
    for i in range(10):
        s.append(mesh(f"Bush{i}", "Sphere", "#43A047",
                      [(rng.random() * 2 - 1) * 12, 0.3, BOUNDS_Z[0] + 6 + rng.random() * 48],
                      [1.2, 0.7, 1.0]))
    for i in range(6):
        s.append(rock(f"Rock{i}", (rng.random() * 2 - 1) * 12, -4 + rng.random() * 36,
                      0.6 + rng.random() * 0.6))
    s.append(mesh("Path", "Box", "#B99A6B", [0, 0.01, 8], [2.4, 0.02, 56]))
    return s


def snow(rng):
    s = []
    for i, (x, z) in enumerate(ring(rng, 40, 0.5, 10)):
        s.append(pine(f"Pine{i}", x, z, 0.9 + rng.random() * 0.8, "#1B5E20", "#F5F9FC",
                      collide=False))
    for i, (x, z, r) in enumerate([(-34, 60, 16), (10, 72, 22), (40, 50, 14), (-40, 10, 12),
                                   (42, 0, 12)]):
        s.append(mesh(f"Hill{i}", "Sphere", "#F2F6FA", [x, -r * 0.35, z], [2 * r, r, 2 * r]))
    for i, (x, z) in enumerate(side_band(rng, 6)):
        s.append(solid(f"Snowman{i}", [x, 0, z], 0.6, 2.3,
                       [mesh("Bottom", "Sphere", "#FFFFFF", [0, 0.55, 0], [1.1, 1.1, 1.1]),
                        mesh("Middle", "Sphere", "#FFFFFF", [0, 1.35, 0], [0.8, 0.8, 0.8]),
                        mesh("Head", "Sphere", "#FFFFFF", [0, 1.95, 0], [0.55, 0.55, 0.55]),
                        mesh("Nose", "Cone", "#FF7043", [0, 1.95, -0.35], [0.1, 0.3, 0.1],
                             [-90, 0, 0]),
                        mesh("Hat", "Cylinder", "#212121", [0, 2.3, 0], [0.4, 0.35, 0.4])]))
    for i in range(8):
        s.append(mesh(f"Drift{i}", "Sphere", "#E3EDF5",
                      [(rng.random() * 2 - 1) * 12, 0, -6 + rng.random() * 40], [2.5, 0.5, 1.6]))
    s.append(mesh("Pond", "Cylinder", "#B3D4EA", [-6, 0.01, 24], [6, 0.02, 4]))
    return s


def suburb(rng):
    s = [mesh("Road", "Box", "#4A4A4F", [0, 0.01, 8], [6, 0.02, 90]),
         mesh("LineA", "Box", "#F5F5F5", [0, 0.03, 8], [0.15, 0.02, 90])]
    colours = ["#FFCC80", "#90CAF9", "#F48FB1", "#C5E1A5", "#FFF59D", "#B39DDB"]
    roofs = ["#8D3B2B", "#37474F", "#5D4037"]
    for i in range(7):
        z = BOUNDS_Z[0] + 4 + i * 9
        s.append(house(f"HouseW{i}", -BOUNDS_X - 5.5, z, 6, 5, 3.4, colours[i % 6],
                       roofs[i % 3], 90, False))
        s.append(house(f"HouseE{i}", BOUNDS_X + 5.5, z + 4, 6, 5, 3.4, colours[(i + 3) % 6],
                       roofs[(i + 1) % 3], -90, False))
        s.append(mesh(f"HedgeW{i}", "Box", "#388E3C", [-BOUNDS_X + 0.5, 0.5, z], [0.8, 1, 6]))
        s.append(mesh(f"HedgeE{i}", "Box", "#388E3C", [BOUNDS_X - 0.5, 0.5, z + 4], [0.8, 1, 6]))
    for i, (x, z) in enumerate(side_band(rng, 6, 10.5, 12)):
        s.append(tree(f"Tree{i}", x, z, 0.8, "#66BB6A"))
    for i in range(4):
        s.append(solid_box(f"Mailbox{i}", "#1565C0", [(-1) ** i * 4, 0.6, -2 + i * 8],
                           [0.4, 1.2, 0.4]))
    s.append(solid_box("Car", "#E53935", [-9.5, 0.6, 30], [1.8, 1.2, 3.8]))
    return s


def beach(rng):
    # The sea lies a little over the ground it overlaps, so the two do not flicker together.
    s = [mesh("Sea", "Box", "#2E9BD6", [60, -0.03, 20], [80, 0.1, 400]),
         mesh("Surf", "Box", "#BDE6F7", [20.2, 0.0, 20], [1.4, 0.05, 400])]
    for i, (x, z) in enumerate(side_band(rng, 8)):
        s.append(solid(f"Palm{i}", [x, 0, z], 0.3, 5,
                       [mesh("Trunk", "Cylinder", "#A1887F", [0.2, 2.2, 0], [0.3, 4.4, 0.3],
                             [0, 0, -6]),
                        mesh("LeafA", "Box", "#43A047", [1.0, 4.5, 0], [2.2, 0.1, 0.6], [0, 0, -20]),
                        mesh("LeafB", "Box", "#43A047", [-0.6, 4.5, 0], [2.2, 0.1, 0.6], [0, 0, 20]),
                        mesh("LeafC", "Box", "#388E3C", [0.2, 4.5, 0.8], [0.6, 0.1, 2.2], [20, 0, 0]),
                        mesh("LeafD", "Box", "#388E3C", [0.2, 4.5, -0.8], [0.6, 0.1, 2.2],
                             [-20, 0, 0])]))
    cols = ["#E53935", "#FDD835", "#1E88E5", "#8E24AA"]
    for i in range(6):
        x, z = (rng.random() * 2 - 1) * 9, -4 + i * 7
        s.append(obj(f"Umbrella{i}", [x, 0, z], children=[
            mesh("Pole", "Cylinder", "#FAFAFA", [0, 1.1, 0], [0.08, 2.2, 0.08]),
            mesh("Shade", "Cone", cols[i % 4], [0, 2.3, 0], [2.2, 0.6, 2.2]),
            mesh("Towel", "Box", cols[(i + 1) % 4], [0.9, 0.02, 0.3], [0.9, 0.02, 1.8])]))
    for i, (x, z) in enumerate(ring(rng, 20, 0.5, 8)):
        if x < 0:
            s.append(solid(f"Dune{i}", [x, 0, z], 1, 1,
                           [mesh("Sand", "Sphere", "#E6CC8F", [0, 0, 0], [7, 3, 6])]))
    s.append(mesh("Pier", "Box", "#8D6E63", [26, 0.4, 34], [14, 0.2, 2.5]))
    return s


def village(rng):
    s = [mesh("Lane", "Box", "#B8955E", [0, 0.01, 8], [4, 0.02, 90])]
    walls = ["#F5E6C8", "#EED9B5", "#FFF3E0"]
    for i in range(6):
        z = BOUNDS_Z[0] + 6 + i * 10
        s.append(house(f"CottageW{i}", -BOUNDS_X - 4, z, 5, 4.5, 2.8, walls[i % 3], "#8D6E3F",
                       90, False))
        s.append(house(f"CottageE{i}", BOUNDS_X + 4, z + 5, 5, 4.5, 2.8, walls[(i + 1) % 3],
                       "#A1662F", -90, False))
    s.append(solid("Well", [-10.5, 0, 12], 1.1, 2.6,
                   [mesh("Ring", "Cylinder", "#9E9E9E", [0, 0.5, 0], [2, 1, 2]),
                    mesh("Water", "Cylinder", "#4FC3F7", [0, 1.0, 0], [1.6, 0.05, 1.6]),
                    mesh("PostL", "Box", "#6D4C41", [-0.9, 1.6, 0], [0.15, 2.2, 0.15]),
                    mesh("PostR", "Box", "#6D4C41", [0.9, 1.6, 0], [0.15, 2.2, 0.15]),
                    mesh("Roof", "Box", "#8D3B2B", [0, 2.8, 0], [1.6, 1.6, 1.8], [0, 0, 45])]))
    for i, (x, z) in enumerate(side_band(rng, 6)):
        s.append(solid(f"Hay{i}", [x, 0, z], 0.8, 1.4,
                       [mesh("Bale", "Cylinder", "#E6C35C", [0, 0.7, 0], [1.6, 1.4, 1.6])]))
    for i in range(12):
        z = BOUNDS_Z[0] + 2 + i * 5
        s.append(mesh(f"FenceW{i}", "Box", "#8D6E63", [-BOUNDS_X + 0.3, 0.6, z], [0.1, 0.1, 4.6]))
        s.append(mesh(f"FenceE{i}", "Box", "#8D6E63", [BOUNDS_X - 0.3, 0.6, z], [0.1, 0.1, 4.6]))
    for i, (x, z) in enumerate(ring(rng, 18, 9, 8)):
        s.append(tree(f"Tree{i}", x, z, 1.2, "#558B2F", collide=False))
    return s


def interior(rng):
    wood, wall = "#C58B52", "#F3E5D0"
    (z0, z1), x = BOUNDS_Z, BOUNDS_X
    cz = (z0 + z1) / 2
    s = [mesh("WallW", "Box", wall, [-x - 0.3, 5.5, cz], [0.6, 11, z1 - z0 + 1]),
         mesh("WallE", "Box", wall, [x + 0.3, 5.5, cz], [0.6, 11, z1 - z0 + 1]),
         mesh("WallN", "Box", "#E8D5B9", [0, 5.5, z1 + 0.3], [2 * x + 1, 11, 0.6]),
         mesh("WallS", "Box", "#E8D5B9", [0, 5.5, z0 - 0.3], [2 * x + 1, 11, 0.6]),
         mesh("CeilingBoard", "Box", "#FFFDF7", [0, CEILING + 1.2, cz], [2 * x + 1, 0.4, z1 - z0 + 1]),
         mesh("Rug", "Box", "#B23A48", [0, 0.01, 8], [7, 0.02, 16]),
         point_light("Lamp", [0, 8, 10], "#FFE0B2", 1.2, 26),
         point_light("LampFar", [0, 8, 28], "#FFE0B2", 1.0, 22)]
    for i in range(4):
        z = z0 + 10 + i * 12
        s.append(solid_box(f"ShelfW{i}", "#6D4C41", [-x + 0.6, 2, z], [1.2, 4, 4]))
        s.append(solid_box(f"ShelfE{i}", "#6D4C41", [x - 0.6, 2, z + 5], [1.2, 4, 4]))
        for b in range(3):
            s.append(mesh(f"BooksW{i}_{b}", "Box", ["#E53935", "#1E88E5", "#43A047"][b],
                          [-x + 1.25, 0.9 + b * 1.2, z], [0.1, 0.8, 3.4]))
        s.append(mesh(f"Window{i}", "Box", "#BBDEFB", [x - 0.02, 5.5, z - 3], [0.05, 2.6, 2.6]))
    s.append(solid("Table", [-9, 0, 22], 1.4, 1.2,
                   [mesh("Top", "Box", wood, [0, 1.1, 0], [2.8, 0.12, 1.6]),
                    mesh("Leg", "Cylinder", "#5D4037", [0, 0.55, 0], [0.25, 1.1, 0.25])]))
    s.append(solid_box("Sofa", "#5C6BC0", [9.5, 0.5, 14], [1.6, 1, 4]))
    s.append(solid_box("SofaBack", "#3F51B5", [10.5, 1.2, 14], [0.5, 1.4, 4]))
    s.append(mesh("Clock", "Cylinder", "#FAFAFA", [0, 6, z1 - 0.05], [1.4, 0.05, 1.4], [90, 0, 0]))
    return s


def point_light(name, position, color, intensity, rng_):
    return obj(name, position, components=[{"type": "Light", "Type": "Point", "Color": color,
                                            "Intensity": intensity, "Range": rng_}])


def volcano(rng):
    s = [obj("Volcano", [4, 0, 90], children=[
        mesh("Cone", "Cone", "#4E342E", [0, 18, 0], [70, 36, 70]),
        mesh("Lava", "Sphere", "#FF6D00", [0, 35, 0], [9, 4, 9]),
        mesh("Flow", "Box", "#FF3D00", [0, 18, -22], [3, 0.5, 40], [-60, 0, 0])]),
         point_light("Glow", [0, 6, 30], "#FF8A3D", 1.5, 30)]
    for i, (x, z) in enumerate(side_band(rng, 6)):
        s.append(rock(f"Boulder{i}", x, z, 2.2, "#3E2C28", collide=True))
    for i in range(5):
        s.append(mesh(f"LavaPool{i}", "Cylinder", "#FF7A00",
                      [(-1) ** i * (5 + rng.random() * 5), 0.02, -4 + i * 9], [3, 0.04, 2.2]))
    for i, (x, z) in enumerate(ring(rng, 26, 0.5, 10)):
        s.append(mesh(f"Crag{i}", "Cone", "#3B2A25", [x, 2, z],
                      [3 + rng.random() * 3, 4 + rng.random() * 6, 3 + rng.random() * 3]))
    for i in range(8):
        s.append(mesh(f"DeadTree{i}", "Cylinder", "#212121",
                      [(-1) ** i * (8 + rng.random() * 4), 1.5, -8 + i * 5.5], [0.2, 3, 0.2]))
    return s


def city(rng):
    s = [mesh("Street", "Box", "#3C3F44", [0, 0.01, 8], [10, 0.02, 120]),
         mesh("Crossing", "Box", "#ECEFF1", [0, 0.03, 14], [10, 0.02, 2.5]),
         mesh("SidewalkW", "Box", "#9E9E9E", [-9, 0.08, 8], [8, 0.16, 120]),
         mesh("SidewalkE", "Box", "#9E9E9E", [9, 0.08, 8], [8, 0.16, 120])]
    towers = ["#607D8B", "#90A4AE", "#455A64", "#78909C", "#B0BEC5", "#546E7A"]
    for i in range(8):
        z = BOUNDS_Z[0] - 2 + i * 9
        for side in (-1, 1):
            h = 12 + rng.random() * 22
            col = towers[(i * 2 + (side > 0)) % 6]
            s.append(obj(f"Tower{'W' if side < 0 else 'E'}{i}", [side * (BOUNDS_X + 4.5), 0, z],
                         children=[mesh("Block", "Box", col, [0, h / 2, 0], [8, h, 8]),
                                   mesh("Windows", "Box", "#FFE082", [-side * 4.01, h / 2, 0],
                                        [0.05, h * 0.8, 6])]))
    for i in range(5):
        s.append(lamp(f"Lamp{i}", (-1) ** i * 11, -6 + i * 9))
    cars = ["#E53935", "#FDD835", "#1E88E5", "#FAFAFA"]
    for i in range(4):
        s.append(solid_box(f"Car{i}", cars[i], [(-1) ** i * 12.5, 0.7, 2 + i * 8], [1.8, 1.2, 3.8]))
    for i in range(20):
        s.append(mesh(f"Far{i}", "Box", "#546E7A",
                      [(rng.random() * 2 - 1) * 60, 15, 70 + rng.random() * 30],
                      [8, 20 + rng.random() * 30, 8]))
    return s


def subway(rng):
    (z0, z1), x = BOUNDS_Z, BOUNDS_X
    cz = (z0 + z1) / 2
    s = [mesh("Platform", "Box", "#B0BEC5", [0, 0.1, cz], [14, 0.2, z1 - z0 + 30]),
         mesh("EdgeW", "Box", "#FDD835", [-6.8, 0.21, cz], [0.4, 0.02, z1 - z0 + 30]),
         mesh("EdgeE", "Box", "#FDD835", [6.8, 0.21, cz], [0.4, 0.02, z1 - z0 + 30]),
         mesh("TrackW", "Box", "#5D4037", [-10.5, 0.02, cz], [3, 0.04, 400]),
         mesh("TrackE", "Box", "#5D4037", [10.5, 0.02, cz], [3, 0.04, 400]),
         mesh("TunnelW", "Box", "#78909C", [-x - 0.5, 5, cz], [1, 10, 400]),
         mesh("TunnelE", "Box", "#78909C", [x + 0.5, 5, cz], [1, 10, 400]),
         mesh("Roof", "Box", "#546E7A", [0, CEILING + 0.8, cz], [2 * x + 2, 0.6, 400]),
         mesh("EndWall", "Box", "#455A64", [0, 5, z1 + 0.5], [14, 10, 1]),
         {"prefab": "prefabs/train.json", "name": "TrainW", "position": [-10.5, 0, 150]},
         {"prefab": "prefabs/train.json", "name": "TrainE", "position": [10.5, 0, 150]}]
    for i in range(5):
        z = z0 + 6 + i * 11
        s.append(point_light(f"Light{i}", [0, 8.5, z], "#E3F2FD", 0.9, 16))
        s.append(mesh(f"Tube{i}", "Box", "#FFFFFF", [0, CEILING + 0.45, z], [0.3, 0.1, 4]))
        s.append(column(f"Pillar{i}", (-1) ** i * 6.2, z + 4, 9.3, "#90A4AE"))
        s.append(mesh(f"Sign{i}", "Box", "#1565C0", [-x + 0.02, 4, z], [0.05, 1.2, 3]))
    s.append(solid_box("Bench", "#6D4C41", [3.5, 0.6, -4], [3, 0.5, 0.8]))
    return s


def boat(rng):
    # The hull's top stays under the deck's, or the two surfaces flicker through each other.
    s = [mesh("Hull", "Box", "#B71C1C", [0, -1.35, 8], [24, 2.6, 70]),
         mesh("Deck", "Box", "#A1774A", [0, 0.05, 8], [23, 0.1, 69]),
         mesh("Bow", "Cone", "#B71C1C", [0, -1.0, 48], [24, 10, 3], [90, 0, 0]),
         solid_box("Cabin", "#ECEFF1", [0, 2, 33], [10, 4, 5]),
         mesh("CabinRoof", "Box", "#1565C0", [0, 4.1, 33], [10.6, 0.25, 5.6]),
         solid("Mast", [0, 0, 29], 0.3, 14,
               [mesh("Pole", "Cylinder", "#6D4C41", [0, 7, 0], [0.4, 14, 0.4]),
                mesh("Flag", "Box", "#FFEB3B", [0.8, 13.2, 0], [1.4, 0.8, 0.05])])]
    for side in (-1, 1):
        s.append(mesh(f"Rail{'W' if side < 0 else 'E'}", "Box", "#FAFAFA",
                      [side * 11.4, 1.0, 8], [0.12, 0.12, 68]))
        for i in range(12):
            s.append(mesh(f"Post{'W' if side < 0 else 'E'}{i}", "Box", "#FAFAFA",
                          [side * 11.4, 0.5, -24 + i * 6], [0.1, 1, 0.1]))
    for i in range(3):
        s.append(solid(f"Lifeboat{i}", [(-1) ** i * 10, 0, -2 + i * 12], 1, 1.6,
                       [mesh("Boat", "Capsule", "#FF9800", [0, 0.8, 0], [1.6, 1.4, 3.6],
                             [90, 0, 0])]))
    for i in range(4):
        s.append(solid_box(f"Crate{i}", "#8D6E63", [(-1) ** (i + 1) * 8.5, 0.6, 4 + i * 7],
                           [1.2, 1.2, 1.2]))
    s.append(solid("Funnel", [-7, 0, 30], 1.3, 8,
                   [mesh("Stack", "Cylinder", "#212121", [0, 4, 0], [2.6, 8, 2.6]),
                    mesh("Band", "Cylinder", "#D32F2F", [0, 6.5, 0], [2.7, 1, 2.7])]))
    return s


def space(rng):
    s = [mesh("Planet", "Sphere", "#5C6BC0", [-40, 30, 120], [50, 50, 50]),
         mesh("Moonlet", "Sphere", "#FFB74D", [45, 40, 110], [14, 14, 14]),
         mesh("Ring", "Cylinder", "#9FA8DA", [-40, 30, 120], [78, 0.3, 78], [20, 0, 12])]
    for i in range(70):
        a, e = rng.random() * math.pi - math.pi / 2, 0.15 + rng.random() * 0.9
        s.append(mesh(f"Star{i}", "Sphere", "#FFFFFF",
                      [math.sin(a) * 150, math.sin(e) * 120, math.cos(a) * 150 + 20],
                      [0.7, 0.7, 0.7]))
    for i in range(9):
        x, z = (rng.random() * 2 - 1) * 12, -8 + rng.random() * 42
        r = 1 + rng.random() * 2
        s.append(mesh(f"Crater{i}", "Cylinder", "#6E6E78", [x, 0.05, z], [2 * r, 0.04, 2 * r]))
        s.append(mesh(f"Rim{i}", "Cylinder", "#A8A8B2", [x, 0.01, z], [2 * r + 0.6, 0.1, 2 * r + 0.6]))
    s.append(solid("Rocket", [11, 0, 30], 1.2, 9,
                   [mesh("Body", "Cylinder", "#ECEFF1", [0, 3.5, 0], [2, 7, 2]),
                    mesh("Nose", "Cone", "#E53935", [0, 8, 0], [2, 2, 2]),
                    mesh("Fin", "Box", "#E53935", [0, 0.8, 0], [3.4, 1.6, 0.2])]))
    s.append(solid("Antenna", [-11, 0, 8], 0.4, 6,
                   [mesh("Mast", "Cylinder", "#B0BEC5", [0, 2.5, 0], [0.2, 5, 0.2]),
                    mesh("Dish", "Cone", "#CFD8DC", [0, 5.3, 0], [2.4, 0.8, 2.4], [200, 0, 0])]))
    s.append(solid_box("Module", "#CFD8DC", [-11, 1.2, 24], [3, 2.4, 5]))
    for i, (x, z) in enumerate(ring(rng, 16, 1, 10)):
        s.append(rock(f"MoonRock{i}", x, z, 2 + rng.random() * 3, "#7A7A84"))
    return s


def desert(rng):
    s = []
    for i, (x, z, r) in enumerate([(-30, 60, 14), (20, 80, 20), (38, 30, 12), (-36, 10, 10)]):
        s.append(mesh(f"Dune{i}", "Sphere", "#E0B46A", [x, -r * 0.4, z], [2.4 * r, r, 2 * r]))
    pyramid = []
    for k in range(6):
        w = 30 - k * 5
        pyramid.append(mesh(f"Step{k}", "Box", "#D7A85B", [0, 2 + k * 4, 0], [w, 4, w]))
    s.append(obj("Pyramid", [-10, 0, 85], children=pyramid))
    for i, (x, z) in enumerate(side_band(rng, 8)):
        h = 2 + rng.random() * 1.5
        s.append(solid(f"Cactus{i}", [x, 0, z], 0.4, h,
                       [mesh("Stem", "Capsule", "#558B2F", [0, h / 2, 0], [0.6, h, 0.6]),
                        mesh("Arm", "Capsule", "#558B2F", [0.45, h * 0.6, 0], [0.35, 0.9, 0.35]),
                        mesh("ArmB", "Capsule", "#558B2F", [-0.4, h * 0.45, 0],
                             [0.3, 0.7, 0.3])]))
    for i, (x, z) in enumerate(ring(rng, 16, 1, 9)):
        s.append(rock(f"Mesa{i}", x, z, 3 + rng.random() * 3, "#B5653A"))
    for i in range(5):
        s.append(mesh(f"Skull{i}", "Sphere", "#F5F0E1",
                      [(rng.random() * 2 - 1) * 10, 0.15, -4 + i * 8], [0.35, 0.3, 0.4]))
    return s


def ruins(rng):
    s = []
    for i in range(6):
        z = BOUNDS_Z[0] + 10 + i * 8
        for side in (-1, 1):
            h = 3 + rng.random() * 4 if (i + side) % 3 else 6.5
            s.append(column(f"Column{'W' if side < 0 else 'E'}{i}", side * 11, z, h,
                            "#D7CCC8", broken=h < 6))
    s.append(obj("Arch", [0, 0, 34], children=[
        mesh("Left", "Box", "#BCAAA4", [-5, 3.5, 0], [1.6, 7, 1.6]),
        mesh("Right", "Box", "#BCAAA4", [5, 3.5, 0], [1.6, 7, 1.6]),
        mesh("Lintel", "Box", "#BCAAA4", [0, 7.5, 0], [11.6, 1.2, 1.8])]))
    for i in range(8):
        s.append(mesh(f"Block{i}", "Box", "#A1887F",
                      [(rng.random() * 2 - 1) * 12, 0.3, -6 + rng.random() * 38],
                      [1.4, 0.6, 0.9], [0, rng.random() * 90, 0]))
    for i in range(10):
        s.append(mesh(f"Slab{i}", "Box", "#9E9E8E", [(rng.random() * 2 - 1) * 5, 0.02,
                                                      -4 + i * 4], [1.8, 0.04, 1.8]))
    for i, (x, z) in enumerate(ring(rng, 24, 0.5, 9)):
        s.append(tree(f"Tree{i}", x, z, 1.1, "#6B8E23", collide=False) if i % 2 else
                 rock(f"Rubble{i}", x, z, 2 + rng.random() * 2, "#A1887F"))
    return s


def yard(rng):
    s = [mesh("Patio", "Box", "#BDBDBD", [0, 0.02, -8], [10, 0.04, 8])]
    for i in range(14):
        z = BOUNDS_Z[0] + 1 + i * 4.2
        s.append(mesh(f"FenceW{i}", "Box", "#EFEBE9", [-BOUNDS_X - 0.2, 1, z], [0.2, 2, 4]))
        s.append(mesh(f"FenceE{i}", "Box", "#EFEBE9", [BOUNDS_X + 0.2, 1, z], [0.2, 2, 4]))
    for i in range(8):
        s.append(mesh(f"FenceN{i}", "Box", "#EFEBE9", [-14 + i * 4 + 2, 1, BOUNDS_Z[1] + 0.2],
                      [4, 2, 0.2]))
    s.append(house("House", 0, BOUNDS_Z[0] - 6, 14, 8, 5, "#FFE0B2", "#8D3B2B", 180, False))
    s.append(solid("Grill", [9, 0, 2], 0.6, 1.4,
                   [mesh("Bowl", "Sphere", "#212121", [0, 1.1, 0], [1.2, 0.7, 1.2]),
                    mesh("Leg", "Cylinder", "#424242", [0, 0.5, 0], [0.15, 1, 0.15])]))
    s.append(mesh("Pool", "Box", "#4FC3F7", [-8, 0.03, 20], [5, 0.05, 8]))
    s.append(mesh("PoolRim", "Box", "#ECEFF1", [-8, 0.02, 20], [6, 0.04, 9]))
    for i, (x, z) in enumerate(side_band(rng, 4)):
        s.append(tree(f"Tree{i}", x, z, 0.9))
    for i, (x, z) in enumerate(ring(rng, 20, 3, 8)):
        s.append(house(f"Neighbour{i}", x, z, 6, 5, 3.5, "#F5F5F5", "#5D4037", 0, False) if i % 4 == 0
                 else tree(f"FarTree{i}", x, z, 1.2, collide=False))
    return s


# name: (caption, ground colour, sky colour, sun colour, sun intensity, sun angle, far plane, build)
WORLDS = {
    "Forest": ("FOREST", "#6FBF4A", "#A9D6EE", "#FFF4D6", 1.0, [50, -30, 0], 160, forest),
    "Snow": ("SNOW", "#EAF1F6", "#C9DCEA", "#FFFFFF", 0.9, [35, 20, 0], 110, snow),
    "Suburb": ("SUBURB", "#7DBE5A", "#9FD0F0", "#FFF3D9", 1.0, [55, -40, 0], 160, suburb),
    "Beach": ("BEACH", "#EED9A0", "#8FD3F5", "#FFF8E1", 1.1, [60, 40, 0], 180, beach),
    "Village": ("VILLAGE", "#93A86A", "#F4D8A8", "#FFD9A0", 1.0, [25, -60, 0], 140, village),
    "Interior": ("INTERIOR", "#B07B4A", "#3E2F25", "#FFE9C7", 0.6, [70, 30, 0], 120, interior),
    "Volcano": ("VOLCANO", "#4A3B36", "#B8623F", "#FFB38A", 0.9, [30, 10, 0], 130, volcano),
    "City": ("CITY", "#6E7378", "#B7C9D6", "#FFF1DC", 1.0, [50, 35, 0], 150, city),
    "Subway": ("SUBWAY", "#5F6B70", "#1E2327", "#DDE8F0", 0.5, [70, 0, 0], 90, subway),
    "Boat": ("BOAT", "#2B86C5", "#A6D8F2", "#FFF7E3", 1.1, [55, -30, 0], 180, boat),
    "Space": ("SPACE", "#8C8C96", "#05060F", "#E8EEFF", 1.0, [40, 60, 0], 200, space),
    "Desert": ("DESERT", "#E6C07A", "#F3D9A4", "#FFF0D0", 1.2, [65, -20, 0], 150, desert),
    "Ruins": ("RUINS", "#8FA06A", "#C8D9C0", "#FFF2D8", 0.9, [40, -50, 0], 140, ruins),
    "Yard": ("YARD", "#79C05A", "#A4D4F2", "#FFF6DE", 1.0, [50, 20, 0], 160, yard),
}


def world_scene(base, name):
    caption, ground, sky, sun, sun_power, sun_angle, far, build = WORLDS[name]
    scene = copy.deepcopy(base)
    for o in scene["objects"]:
        if o["name"] == "CameraArm":
            cam = o["children"][0]
            for c in cam["components"]:
                if c["type"] == "Camera":
                    c["ClearFlags"] = "SolidColor"
                    c["BackgroundColor"] = sky
                    c["FarClipPlane"] = far
        if o["name"] == "UIController":
            for ov in o["children"][0].get("overrides", []):
                if ov.get("path") == "UIPanelWin/ResultsPanel/WorldText":
                    ov["Text"] = caption
    rng = random.Random(name)
    world = [obj("Ground", [0, -0.5, 20], [160, 1, 220],
                 components=[{"type": "BoxCollider", "Size": [1, 1, 1]},
                             {"type": "MeshRenderer", "Shape": "Box", "Color": ground}],
                 tag="Obstacle"),
             obj("Sun", rotation=sun_angle,
                 components=[{"type": "Light", "Type": "Directional", "Color": sun,
                              "Intensity": sun_power}]),
             boundary_walls(),
             obj("Scenery", children=build(rng))]
    # The world's own objects go where the plain ground used to be, before the camera stop.
    at = next(i for i, o in enumerate(scene["objects"]) if o["name"] == "CameraStop")
    scene["objects"][at:at] = world
    return scene


def dump(data):
    return json.dumps(data, indent=1, ensure_ascii=False) + "\n"


def outputs():
    base = json.loads((ROOT / "tools" / "content" / "world_base.json").read_text())
    files = {}
    for name in WORLDS:
        files[f"assets/scenes/{name}.json"] = dump(world_scene(base, name))
    table, templates = level_table.build()
    files["assets/data/levels.json"] = dump(table)
    for path, data in templates.items():
        files[path] = dump(data)
    return files


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for rel, text in outputs().items():
        path = ROOT / rel
        if path.exists() and path.read_text() == text:
            continue
        stale.append(rel)
        if not check:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
    if check and stale:
        print("out of date (run tools/make_content.py):", *stale, sep="\n  ")
        return 1
    if not check:
        print(f"wrote {len(stale)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
