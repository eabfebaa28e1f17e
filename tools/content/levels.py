"""The level table: 30 levels over the worlds, in play order, and their content templates.

Positions are world positions (x across, z ahead); the hive stands at (0, 1.5, -12) facing +z and
the playfield is bounded (see make_content.py). People face the hive.
"""

START = [0, 1.5, -12]

# One entry a level: world, people (type, animation, x, z), and optional barrels (x, z), keys
# (x, y, z), enemies (x, z), walkers (person index, route of (x, z) points, speed), pillars (x, z),
# "vip": the last person is the level's VIP, "loop": objects that join the level from the second
# pass through the table on (pillars (x, z) and barrels (x, z)).
LEVELS = [
    # Forest: the first three levels teach one thing each: fly straight, steer, take them in order.
    {"map": "Forest", "people": [("Biker", "Idle", 0, -2), ("Grandma", "HappyIdle", -2.5, 3),
                                 ("Jock", "Flex", 2.5, 8)]},
    {"map": "Forest", "people": [("FastFood", "Dancing", -5, 2), ("HotDog", "Cheering", 5, 7),
                                 ("Tourist", "Nervous", -4, 14), ("Grandpa", "Idle", 6, 19)]},
    {"map": "Forest", "people": [("HipsterGirl", "ArmWave", 0, 3), ("Paramedic", "Idle", -3, 9),
                                 ("Jock", "Stretching", 3, 15)],
     "keys": [(-1.5, 1.5, 6)]},
    {"map": "Forest", "people": [("Hobo", "Pooping", -1, 4), ("GamerGirl", "Naruto", 3, 9),
                                 ("Grandpa", "SittingKick", -3, 15), ("PunkGirl", "PunkDance", 1, 20)],
     "barrels": [(-2, 14)]},
    # Snow: a barrel, then a walker.
    {"map": "Snow", "people": [("Tourist", "Nervous", -1, 6), ("Jock", "Stretching", 1, 7),
                               ("SummerGirl", "ArmWave", 0, 8.5), ("Biker", "Idle", 5, 16)],
     "barrels": [(0, 5)]},
    {"map": "Snow", "people": [("Grandma", "Yelling", -4, 3), ("Paramedic", "Idle", 4, 8),
                               ("Hobo", "Sitting", -2, 14), ("RoadWorker", "Walking", 2, 20),
                               ("HipsterGuy", "Shuffle", 6, 24)],
     "walkers": [(3, [(2, 20), (-4, 20), (-4, 26), (2, 26)], 1.2)]},
    # Suburb: enemies begin; the first VIP.
    {"map": "Suburb", "people": [("ShopKeeper", "Working", -2, 4), ("Grandpa", "Idle", 3, 10),
                                 ("GamerGirl", "Cheering", -4, 17), ("Jock", "Flex", 2, 22),
                                 ("Dracula", "Bite", 0, 28)],
     "enemies": [(4, 4)], "vip": True},
    {"map": "Suburb", "people": [("Biker", "Idle", 0, 2), ("FastFood", "Dancing", -5, 8),
                                 ("Tourist", "Nervous", 5, 12), ("HipsterGirl", "HappyIdle", -2, 18),
                                 ("PunkGuy", "PunkDance", 3, 24), ("Grandma", "Yelling", -6, 27)],
     "enemies": [(0, 14)], "keys": [(-5, 1.8, 3)], "barrels": [(4, 20)]},
    # Beach.
    {"map": "Beach", "people": [("SummerGirl", "Dancing", -3, 2), ("SummerGirl", "ArmWave", 3, 4),
                                ("Tourist", "HappyIdle", 0, 10), ("Jock", "Stretching", -6, 14),
                                ("HotDog", "Cheering", 5, 18), ("Hobo", "Sitting", -2, 24)],
     "walkers": [(2, [(0, 10), (6, 10), (6, 16), (0, 16)], 1.3)], "enemies": [(-3, 9)]},
    {"map": "Beach", "people": [("SummerGirl", "Shuffle", -5, 3), ("Tourist", "Nervous", -4, 4.5),
                                ("Biker", "Idle", 4, 8), ("FastFood", "Working", 1, 14),
                                ("PunkGirl", "Flair", -3, 19), ("Grandpa", "SittingKick", 6, 22),
                                ("GamerGirl", "Naruto", 0, 28)],
     "barrels": [(-4.5, 2)], "enemies": [(3, 16), (-4, 24)], "loop": {"pillars": [(2, 11)]}},
    # Village.
    {"map": "Village", "people": [("Grandma", "HappyIdle", -2, 3), ("Grandpa", "Idle", 2, 3.5),
                                  ("ShopKeeper", "Working", -5, 9), ("RoadWorker", "Working", 5, 12),
                                  ("Hobo", "Pooping", 0, 17), ("Paramedic", "Nervous", -6, 22),
                                  ("Goblin", "Yelling", 4, 27)],
     "enemies": [(0, 8)], "keys": [(3, 2, 20)], "vip": True},
    {"map": "Village", "people": [("FireFighter", "Idle", 0, 3), ("HipsterGuy", "Shuffle", -4, 7),
                                  ("HipsterGirl", "Dancing", -3, 8), ("Tourist", "Walking", 4, 11),
                                  ("Jock", "Flex", 2, 17), ("GamerGirl", "ArmWave", -6, 20),
                                  ("PunkGuy", "PunkDance", 6, 25), ("Biker", "Idle", 0, 29)],
     "walkers": [(3, [(4, 11), (7, 11), (7, 17), (4, 17)], 1.2)], "enemies": [(-2, 13), (3, 22)],
     "barrels": [(-3.5, 6)]},
    # Interior.
    {"map": "Interior", "people": [("GamerGirl", "Sitting", -3, 2), ("HipsterGuy", "Idle", 3, 5),
                                   ("Grandma", "Nervous", -5, 10), ("Hobo", "Sitting", 0, 14),
                                   ("FastFood", "Dancing", 5, 18), ("PunkGirl", "Flair", -2, 23),
                                   ("Grandpa", "Yelling", 3, 27), ("Dracula", "Bite", 0, 31)],
     "enemies": [(0, 8), (-4, 19)], "vip": True},
    {"map": "Interior", "people": [("ShopKeeper", "Idle", 0, 2), ("Paramedic", "Working", -5, 5),
                                   ("Jock", "Stretching", 5, 7), ("SummerGirl", "Dancing", -2, 12),
                                   ("Tourist", "Walking", 3, 15), ("HipsterGirl", "HappyIdle", -6, 18),
                                   ("Biker", "Idle", 6, 22), ("Gangster", "Yelling", 0, 26)],
     "walkers": [(4, [(3, 15), (-3, 15), (-3, 20), (3, 20)], 1.4)], "enemies": [(2, 10), (-3, 24)],
     "keys": [(-4, 1.8, 9)]},
    # Volcano.
    {"map": "Volcano", "people": [("Goblin", "Yelling", -2, 3), ("Goblin", "Bite", 2, 4),
                                  ("Skeleton", "Idle", -6, 9), ("Skeleton", "Dancing", 6, 11),
                                  ("FireFighter", "Working", 0, 15), ("Jason", "Idle", -4, 20),
                                  ("Hobo", "Nervous", 4, 24), ("Dracula", "Bite", 0, 29)],
     "barrels": [(0, 3.5), (-5, 21)], "enemies": [(3, 8), (-2, 12), (2, 19)]},
    {"map": "Volcano", "people": [("FireFighter", "Idle", 0, 2), ("Paramedic", "Nervous", -4, 6),
                                  ("RoadWorker", "Working", 4, 8), ("Goblin", "Running", -2, 13),
                                  ("Skeleton", "PunkDance", 6, 16), ("Jason", "Walking", -6, 19),
                                  ("Tourist", "Yelling", 2, 23), ("Grandpa", "Idle", -3, 27),
                                  ("Jock", "Flex", 4, 30)],
     "walkers": [(3, [(-2, 13), (2, 13), (2, 17), (-2, 17)], 1.5)],
     "enemies": [(0, 10), (-4, 22)], "keys": [(5, 1.8, 12)],
     "loop": {"barrels": [(3, 7)]}},
    # City.
    {"map": "City", "people": [("Cop", "Idle", 0, 2), ("Gangster", "Yelling", -3, 5),
                               ("Biker", "Idle", 4, 7), ("HipsterGirl", "Walking", -5, 12),
                               ("ShopKeeper", "Working", 3, 14), ("HotDog", "Cheering", -1, 18),
                               ("PunkGuy", "PunkDance", 6, 21), ("GamerGirl", "Naruto", -4, 25),
                               ("Tourist", "HappyIdle", 2, 29)],
     "walkers": [(3, [(-5, 12), (-5, 18), (-7, 18), (-7, 12)], 1.2)],
     "enemies": [(1, 10), (-2, 22), (5, 26)], "barrels": [(5.5, 19)]},
    {"map": "City", "people": [("Cop", "Yelling", -2, 2), ("Cop", "Idle", 2, 2.5),
                               ("Gangster", "Flex", -6, 7), ("FastFood", "Working", 5, 9),
                               ("RoadWorker", "Working", 0, 13), ("HipsterGuy", "Shuffle", -4, 16),
                               ("SummerGirl", "Dancing", 4, 19), ("Jock", "Running", -2, 23),
                               ("Paramedic", "Nervous", 6, 26), ("Dracula", "Bite", 0, 31)],
     "walkers": [(7, [(-2, 23), (3, 23), (3, 27), (-2, 27)], 1.5)],
     "enemies": [(3, 6), (-3, 11), (2, 17)], "keys": [(-6, 2, 12)], "vip": True},
    # Subway: trains cross the tracks beside the platform.
    {"map": "Subway", "people": [("Hobo", "Sitting", -3, 2), ("Tourist", "Nervous", 3, 4),
                                 ("Gangster", "Idle", 0, 9), ("PunkGirl", "PunkDance", -4, 13),
                                 ("Cop", "Idle", 4, 16), ("HipsterGuy", "Shuffle", -2, 20),
                                 ("GamerGirl", "Naruto", 3, 24), ("Biker", "Idle", -1, 28),
                                 ("ShopKeeper", "Working", 2, 31)],
     "enemies": [(0, 6), (-3, 17), (2, 26)], "barrels": [(-3.5, 12)]},
    {"map": "Subway", "people": [("Cop", "Yelling", 0, 2), ("Hobo", "Pooping", -4, 5),
                                 ("FastFood", "Dancing", 4, 7), ("Grandma", "Nervous", -2, 11),
                                 ("Jock", "Walking", 3, 14), ("SummerGirl", "ArmWave", -4, 18),
                                 ("PunkGuy", "PunkDance", 4, 21), ("Paramedic", "Idle", -1, 25),
                                 ("Gangster", "Flex", 3, 28), ("Jason", "Idle", 0, 32)],
     "walkers": [(4, [(3, 14), (-3, 14), (-3, 17), (3, 17)], 1.3)],
     "enemies": [(2, 9), (-2, 15), (1, 23)], "keys": [(0, 1.8, 19)],
     "loop": {"pillars": [(-4, 9)]}},
    # Boat.
    {"map": "Boat", "people": [("Tourist", "HappyIdle", -3, 2), ("SummerGirl", "Dancing", 3, 3),
                               ("Grandpa", "Sitting", -6, 8), ("Grandma", "Sitting", -5, 9.5),
                               ("Jock", "Stretching", 4, 12), ("FastFood", "Working", 0, 16),
                               ("HipsterGirl", "ArmWave", -3, 20), ("PunkGirl", "Flair", 5, 23),
                               ("Biker", "Idle", -2, 26), ("Cop", "Idle", 2, 29)],
     "enemies": [(0, 7), (-1, 13), (3, 19)], "barrels": [(-5.5, 7)]},
    {"map": "Boat", "people": [("Gangster", "Yelling", 0, 2), ("Hobo", "Nervous", -4, 5),
                               ("Tourist", "Walking", 4, 6), ("HotDog", "Cheering", -2, 10),
                               ("Skeleton", "Dancing", 5, 13), ("SummerGirl", "Shuffle", -5, 16),
                               ("GamerGirl", "Naruto", 2, 19), ("Paramedic", "Idle", -3, 23),
                               ("Jock", "Flex", 4, 25), ("Goblin", "Bite", 0, 30)],
     "walkers": [(2, [(4, 6), (7, 6), (7, 11), (4, 11)], 1.3)],
     "enemies": [(1, 8), (-4, 12), (2, 22)], "keys": [(6, 1.8, 17)], "vip": True},
    # Space.
    {"map": "Space", "people": [("Skeleton", "Idle", -2, 2), ("Goblin", "Yelling", 2, 4),
                                ("Tourist", "Nervous", -5, 8), ("Jason", "Idle", 5, 10),
                                ("GamerGirl", "Naruto", 0, 14), ("Dracula", "Bite", -4, 18),
                                ("PunkGuy", "PunkDance", 4, 21), ("Skeleton", "Dancing", -1, 25),
                                ("HipsterGuy", "Flair", 3, 28), ("Jock", "Flex", -3, 31)],
     "enemies": [(0, 6), (2, 12), (-3, 15), (1, 23)], "barrels": [(4.5, 9)]},
    {"map": "Space", "people": [("Goblin", "Running", 0, 2), ("Skeleton", "Idle", -4, 5),
                                ("Jason", "Walking", 4, 7), ("Dracula", "Bite", -2, 11),
                                ("Biker", "Idle", 5, 13), ("FireFighter", "Working", -5, 16),
                                ("Cop", "Yelling", 1, 19), ("Gangster", "Flex", -3, 23),
                                ("Paramedic", "Nervous", 4, 26), ("SummerGirl", "Dancing", 0, 30),
                                ("Hobo", "Sitting", -5, 31)],
     "walkers": [(2, [(4, 7), (7, 7), (7, 11), (4, 11)], 1.4)],
     "enemies": [(2, 4), (-1, 9), (3, 17), (-2, 27)], "keys": [(-4, 1.8, 13)],
     "loop": {"barrels": [(-1, 21)]}},
    # Desert.
    {"map": "Desert", "people": [("Tourist", "Nervous", -3, 2), ("Skeleton", "Idle", 3, 3),
                                 ("Hobo", "Pooping", 0, 8), ("Goblin", "Yelling", -6, 11),
                                 ("RoadWorker", "Working", 5, 13), ("Jason", "Idle", -2, 17),
                                 ("SummerGirl", "ArmWave", 3, 20), ("Biker", "Idle", -5, 24),
                                 ("Grandpa", "SittingKick", 2, 27), ("Dracula", "Bite", -1, 31)],
     "enemies": [(0, 5), (-3, 14), (4, 17), (-2, 21)], "barrels": [(-5, 12.5)], "vip": True},
    {"map": "Desert", "people": [("Skeleton", "Dancing", 0, 2), ("Skeleton", "Idle", -3, 3),
                                 ("Tourist", "Walking", 4, 6), ("Goblin", "Bite", -5, 9),
                                 ("HotDog", "Cheering", 2, 12), ("Jock", "Stretching", -2, 15),
                                 ("Gangster", "Yelling", 5, 18), ("HipsterGirl", "Shuffle", -4, 21),
                                 ("FastFood", "Working", 1, 24), ("Jason", "Idle", 5, 27),
                                 ("Cop", "Idle", -2, 30)],
     "walkers": [(2, [(4, 6), (7, 6), (7, 10), (4, 10)], 1.4)],
     "enemies": [(2, 9), (-1, 17), (3, 22), (-3, 27)], "keys": [(0, 2, 19)]},
    # Ruins.
    {"map": "Ruins", "people": [("Skeleton", "Idle", -2, 2), ("Jason", "Walking", 2, 4),
                                ("Goblin", "Yelling", -5, 8), ("Tourist", "Nervous", 4, 10),
                                ("Dracula", "Bite", 0, 13), ("Grandma", "HappyIdle", -3, 17),
                                ("PunkGirl", "PunkDance", 5, 19), ("Hobo", "Sitting", -6, 22),
                                ("Skeleton", "Dancing", 2, 25), ("GamerGirl", "Naruto", -2, 28),
                                ("Biker", "Idle", 4, 31)],
     "walkers": [(1, [(2, 4), (6, 4), (6, 8), (2, 8)], 1.2)],
     "enemies": [(0, 7), (3, 15), (-2, 20), (1, 29)], "barrels": [(-4, 16.5)]},
    {"map": "Ruins", "people": [("Goblin", "Running", 0, 2), ("Skeleton", "Idle", -4, 4),
                                ("Jason", "Idle", 4, 6), ("Dracula", "Bite", -2, 10),
                                ("Skeleton", "PunkDance", 5, 12), ("Goblin", "Yelling", -6, 15),
                                ("Cop", "Idle", 1, 17), ("Tourist", "Walking", -3, 21),
                                ("Paramedic", "Nervous", 5, 23), ("Grandpa", "Idle", -1, 26),
                                ("FireFighter", "Working", 3, 29), ("Jock", "Flex", -4, 31)],
     "walkers": [(7, [(-3, 21), (2, 21), (2, 24), (-3, 24)], 1.4)],
     "enemies": [(2, 3), (-1, 13), (3, 19), (-4, 27)], "keys": [(-5, 1.8, 8)], "vip": True},
    # Yard, then the last level back where it started.
    {"map": "Yard", "people": [("Grandpa", "Sitting", -3, 2), ("Grandma", "HappyIdle", 3, 3),
                               ("HotDog", "Cheering", 0, 8), ("FastFood", "Working", -5, 11),
                               ("GamerGirl", "Naruto", 5, 13), ("Jock", "Stretching", -2, 17),
                               ("SummerGirl", "Dancing", 3, 20), ("HipsterGuy", "Shuffle", -4, 24),
                               ("Biker", "Idle", 1, 27), ("PunkGirl", "Flair", 5, 30),
                               ("Hobo", "Pooping", -2, 31)],
     "walkers": [(5, [(-2, 17), (-7, 17), (-7, 21), (-2, 21)], 1.3)],
     "enemies": [(2, 6), (-3, 14), (0, 22), (3, 25)], "barrels": [(4, 12)],
     "loop": {"pillars": [(0, 12)]}},
    {"map": "Forest", "people": [("Biker", "Idle", 0, 2), ("Grandma", "Yelling", -4, 4),
                                 ("Jock", "Flex", 4, 6), ("Hobo", "Pooping", -2, 10),
                                 ("GamerGirl", "Naruto", 5, 12), ("Tourist", "Walking", -6, 15),
                                 ("PunkGuy", "PunkDance", 2, 17), ("Paramedic", "Nervous", -3, 21),
                                 ("SummerGirl", "Dancing", 5, 23), ("Skeleton", "Idle", -1, 26),
                                 ("Gangster", "Yelling", 3, 29), ("Dracula", "Bite", -3, 31)],
     "walkers": [(5, [(-6, 15), (-6, 19), (-8, 19), (-8, 15)], 1.4)],
     "enemies": [(2, 8), (-2, 13), (3, 20), (0, 24), (-5, 28)], "keys": [(6, 1.8, 18)],
     "vip": True},
]


def _person(name, kind, anim, x, z):
    return {"prefab": "prefabs/person.json", "name": name, "position": [x, 0, z],
            "rotation": [0, 180, 0],
            "overrides": [{"path": "", "component": "Target", "Type": kind, "Anim": anim}]}


def _template(index, level):
    root = f"Level_{index:02d}"
    people, extra = [], []
    walkers = {w[0]: w for w in level.get("walkers", [])}
    for i, (kind, anim, x, z) in enumerate(level["people"]):
        last = i == len(level["people"]) - 1
        name = "VIP" if last and level.get("vip") else f"Person_{i + 1}"
        person = _person(name, kind, anim, x, z)
        if i in walkers:
            _, route, speed = walkers[i]
            route_name = f"Route_{i + 1}"
            extra.append({"name": route_name, "children": [
                {"name": f"P{k}", "position": [px, 0, pz]} for k, (px, pz) in enumerate(route)]})
            person["components"] = [{"type": "Patrol", "MoveSpeed": speed, "PatrolPoints": [
                f"@{root}/{route_name}/P{k}" for k in range(len(route))]}]
            person["overrides"][0]["Anim"] = "Walking" if speed < 1.4 else "Running"
        people.append(person)
    children = [{"name": "StartMarker", "position": START, "rotation": [0, 0, 0]}]
    children += extra
    children.append({"name": "Targets", "children": people})
    for i, (x, z) in enumerate(level.get("barrels", [])):
        children.append({"prefab": "prefabs/barrel.json", "name": f"Barrel_{i + 1}",
                         "position": [x, 0, z]})
    for i, (x, y, z) in enumerate(level.get("keys", [])):
        children.append({"prefab": "prefabs/key.json", "name": f"Key_{i + 1}",
                         "position": [x, y, z]})
    for i, (x, z) in enumerate(level.get("enemies", [])):
        children.append({"prefab": "prefabs/enemy.json", "name": f"Enemy_{i + 1}",
                         "position": [x, 0, z], "rotation": [0, 180, 0]})
    for i, (x, z) in enumerate(level.get("pillars", [])):
        children.append({"prefab": "prefabs/obstacle_pillar.json", "name": f"Pillar_{i + 1}",
                         "position": [x, 0, z]})
    # Objects that join the level from the second pass through the table on: on the first pass
    # (Loops below 1) they switch themselves off.
    loop = level.get("loop", {})
    hidden = {"type": "LoopActivator", "Loop": 1, "Enable": False, "IfGreater": False}
    for i, (x, z) in enumerate(loop.get("pillars", [])):
        children.append({"prefab": "prefabs/obstacle_pillar.json", "name": f"LoopPillar_{i + 1}",
                         "position": [x, 0, z], "components": [dict(hidden)]})
    for i, (x, z) in enumerate(loop.get("barrels", [])):
        children.append({"prefab": "prefabs/barrel.json", "name": f"LoopBarrel_{i + 1}",
                         "position": [x, 0, z], "components": [dict(hidden)]})
    return {"root": {"name": root, "children": children}}


def build():
    entries, templates = [], {}
    for i, level in enumerate(LEVELS, start=1):
        path = f"prefabs/levels/level_{i:02d}.json"
        templates[f"assets/{path}"] = _template(i, level)
        entries.append({"TargetPrefab": path, "Map": level["map"]})
    table = {"root": {"name": "LevelController",
                      "components": [{"type": "LevelController", "Levels": entries}]}}
    return table, templates
