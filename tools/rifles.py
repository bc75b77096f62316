"""The ten rifles: how each looks and what it does in play. The gun shop's display
(tools/make_front_end.py) and the gameplay scene's rifle view (tools/make_game_play.py) both build
their models here, so the rifle a player inspects in the shop is the one in the hands in play,
and the shop's data sheets show the very values the gameplay scene gives each rifle.

A model lies in the rifle's own frame, in metres: +Z towards the muzzle, +Y up, the receiver at
the origin. Shapes are the engine's primitives (a cube of 1 m, a sphere 1 m across, a cylinder
and a capsule 1 m across and 2 m long along Y, laid along Z by a pitch of 90 degrees).

What sets each rifle apart at a glance: its length, the shape and colour of its stock, the size
of its scope, its barrel (thin, heavy, fluted, with a brake or a suppressor) and its magazine.
"""

# Looks of the rifles' parts.
MATERIALS = {
    "RifleBlued": [0.12, 0.13, 0.15],
    "RifleSteel": [0.55, 0.57, 0.6],
    "RifleScopeGlass": [0.25, 0.45, 0.6],
    "RifleRubber": [0.06, 0.06, 0.06],
}

# name: what the shop calls it. stock: "sporter" (a plain hunting stock), "monte" (a raised comb),
# "thumbhole", "chassis" (a metal frame with a skeleton butt) or "bullpup" (the action in the
# butt). wood: the stock's colour. length: overall, in metres. barrel: diameter and kind
# ("plain", "heavy", "fluted", "brake", "suppressor"). scope: tube length and objective
# diameter. mag: "internal" (no box below), or a box's depth in metres. bipod: folded legs.
#
# In play (each a field the rifle or its bullet already has): zoom steps as fields of view in
# degrees (Gun.ZoomFOVLists), magazine (ClipSize) and reserve (AmmoPack), the seconds a reload
# and a bolt cycle take (after the shot's cooldown, CooldownTime; the Reload and Bolt clips are
# longer, see `reload_clip`), kick in degrees (KickPower), and the bullet's damage and speed in
# metres per second (Bullet.Damage, .Speed). No zoom step gives a magnification that ends in
# exactly .5, so the panel's rounding never hangs on a float's last bit.
RIFLES = [
    dict(name="SCOUT .243", stock="sporter", wood=[0.4, 0.26, 0.15], length=1.02,
         barrel=(0.020, "plain"), scope=(0.26, 0.040), mag="internal", bipod=False,
         zoom=[20.0, 10.0, 5.0, 2.5], clip=5, reserve=50, reload=1.60, bolt=0.90, cooldown=0.8,
         kick=10.0, damage=100, speed=450),
    dict(name="WOODSMAN .270", stock="monte", wood=[0.55, 0.33, 0.17], length=1.08,
         barrel=(0.021, "plain"), scope=(0.30, 0.044), mag="internal", bipod=False,
         zoom=[20.0, 10.0, 5.0, 2.5], clip=5, reserve=60, reload=1.52, bolt=0.85, cooldown=0.75,
         kick=9.5, damage=115, speed=480),
    dict(name="STALKER .308", stock="thumbhole", wood=[0.3, 0.19, 0.11], length=1.12,
         barrel=(0.023, "fluted"), scope=(0.32, 0.048), mag=0.06, bipod=False,
         zoom=[20.0, 10.0, 5.0, 2.5, 1.8], clip=6, reserve=60, reload=1.44, bolt=0.81, cooldown=0.7,
         kick=9.0, damage=130, speed=510),
    dict(name="MARKSMAN 7MM", stock="sporter", wood=[0.2, 0.24, 0.16], length=1.16,
         barrel=(0.024, "brake"), scope=(0.34, 0.050), mag=0.07, bipod=False,
         zoom=[18.0, 9.0, 4.5, 2.2, 1.7], clip=7, reserve=70, reload=1.36, bolt=0.77, cooldown=0.65,
         kick=8.5, damage=145, speed=540),
    dict(name="LONGBOW .300", stock="monte", wood=[0.7, 0.62, 0.5], length=1.22,
         barrel=(0.026, "heavy"), scope=(0.36, 0.054), mag=0.07, bipod=True,
         zoom=[18.0, 9.0, 4.5, 2.2, 1.5], clip=8, reserve=80, reload=1.28, bolt=0.72, cooldown=0.6,
         kick=8.0, damage=160, speed=570),
    dict(name="TEMPEST .338", stock="chassis", wood=[0.32, 0.35, 0.22], length=1.26,
         barrel=(0.027, "brake"), scope=(0.40, 0.058), mag=0.09, bipod=True,
         zoom=[16.0, 8.0, 4.0, 2.0, 1.4, 1.0], clip=10, reserve=90, reload=1.20, bolt=0.63,
         cooldown=0.55, kick=7.5, damage=185, speed=600),
    dict(name="ARCTIC .338", stock="chassis", wood=[0.86, 0.87, 0.84], length=1.28,
         barrel=(0.027, "fluted"), scope=(0.40, 0.058), mag=0.09, bipod=True,
         zoom=[16.0, 8.0, 4.0, 2.0, 1.4, 1.0], clip=10, reserve=90, reload=1.16, bolt=0.63,
         cooldown=0.55, kick=7.5, damage=190, speed=610),
    dict(name="WHISPER .300", stock="bullpup", wood=[0.23, 0.2, 0.18], length=0.98,
         barrel=(0.024, "suppressor"), scope=(0.30, 0.050), mag=0.08, bipod=False,
         zoom=[16.0, 8.0, 4.0, 2.0, 1.4], clip=10, reserve=100, reload=1.12, bolt=0.54,
         cooldown=0.5, kick=6.0, damage=175, speed=560),
    dict(name="TITAN .50", stock="chassis", wood=[0.45, 0.4, 0.28], length=1.42,
         barrel=(0.034, "brake"), scope=(0.44, 0.064), mag=0.11, bipod=True,
         zoom=[14.0, 7.0, 3.5, 1.8, 1.2, 0.8], clip=5, reserve=50, reload=1.52, bolt=0.81,
         cooldown=0.7, kick=12.0, damage=300, speed=650),
    dict(name="PHANTOM .408", stock="thumbhole", wood=[0.12, 0.12, 0.13], length=1.34,
         barrel=(0.029, "heavy"), scope=(0.46, 0.062), mag=0.1, bipod=True,
         zoom=[14.0, 7.0, 3.5, 1.8, 1.2, 0.8], clip=7, reserve=70, reload=1.04, bolt=0.54,
         cooldown=0.45, kick=7.0, damage=250, speed=680),
]

RIFLE_COUNT = len(RIFLES)

# Shares of the Bolt and Reload clips after which the rifle is ready again (Gun::kBoltDone,
# Gun::kReloadDone).
BOLT_DONE = 0.9
RELOAD_DONE = 0.8


def reload_clip(r):
    """The length of rifle `r`'s Reload clip, so the magazine is in after its reload time."""
    return round(RIFLES[r]["reload"] / RELOAD_DONE, 4)


def bolt_clip(r):
    return round(RIFLES[r]["bolt"] / BOLT_DONE, 4)

for _r, _rifle in enumerate(RIFLES):
    MATERIALS[f"RifleStock{_r}"] = _rifle["wood"]

# Where the stock ends behind the receiver and the barrel leaves it, as shares of the length.
BUTT_SHARE = 0.42
RECEIVER_LENGTH = 0.2


def butt_z(r):
    """The back of rifle `r`'s butt."""
    rifle = RIFLES[r]
    if rifle["stock"] == "bullpup":
        return -rifle["length"] * 0.52
    return -rifle["length"] * BUTT_SHARE


def muzzle_z(r):
    return RIFLES[r]["length"] + butt_z(r)


def magazine_z(r):
    """Where the magazine (or the trigger guard of an internal one) hangs."""
    return -0.3 if RIFLES[r]["stock"] == "bullpup" else 0.02


def parts(mesh, ids, r, prefix, layer=None):
    """The parts of rifle `r`'s model, each named `prefix` + its part; `mesh(ids, name,
    primitive, material, position=, rotation=, scale=, layer=)` makes one part."""
    rifle = RIFLES[r]

    def part(name, primitive, material, **pose):
        return mesh(ids, prefix + name, primitive, material, layer=layer, **pose)

    out = stock(part, r, rifle)
    out += receiver(part, rifle)
    out += barrel(part, r, rifle)
    out += scope(part, rifle)
    out += magazine(part, r, rifle)
    if rifle["bipod"]:
        out += bipod(part, r)
    return out


def along(part, name, material, z0, z1, diameter, y=0.0):
    """A cylinder along Z from `z0` to `z1`."""
    return part(name, "Cylinder", material, position=(0, y, (z0 + z1) / 2), rotation=(90, 0, 0),
                scale=(diameter, (z1 - z0) / 2, diameter))


def stock(part, r, rifle):
    wood = f"RifleStock{r}"
    back = butt_z(r)
    kind = rifle["stock"]
    if kind == "chassis":
        # A metal frame: a skeleton butt of two bars, a cheek rest and a butt pad.
        return [part("ButtUpper", "Cube", wood, position=(0, 0.0, back * 0.55), scale=(0.03, 0.025, -back * 0.9)),
                part("ButtLower", "Cube", wood, position=(0, -0.075, back * 0.6), rotation=(-8, 0, 0),
                     scale=(0.025, 0.02, -back * 0.8)),
                part("CheekRest", "Cube", "RifleRubber", position=(0, 0.04, back * 0.62), scale=(0.04, 0.03, 0.16)),
                part("ButtPad", "Cube", "RifleRubber", position=(0, -0.04, back + 0.01), scale=(0.045, 0.14, 0.02)),
                part("Grip", "Cube", "RifleRubber", position=(0, -0.08, -0.08), rotation=(20, 0, 0),
                     scale=(0.035, 0.11, 0.04)),
                part("Forend", "Cube", wood, position=(0, -0.005, 0.2), scale=(0.05, 0.045, 0.3))]
    if kind == "bullpup":
        # The action sits in the butt: a deep, boxy stock with the grip ahead of the magazine.
        return [part("Body", "Cube", wood, position=(0, -0.02, back * 0.5), scale=(0.06, 0.12, -back)),
                part("ButtPad", "Cube", "RifleRubber", position=(0, -0.02, back + 0.01), scale=(0.062, 0.13, 0.02)),
                part("Grip", "Cube", wood, position=(0, -0.11, 0.02), rotation=(18, 0, 0), scale=(0.04, 0.11, 0.045)),
                part("Forend", "Cube", wood, position=(0, -0.01, 0.15), scale=(0.055, 0.06, 0.2))]
    comb = 0.035 if kind == "monte" else 0.0
    out = [part("Butt", "Cube", wood, position=(0, -0.035 + comb / 2, back * 0.55),
                rotation=(-4, 0, 0), scale=(0.045, 0.1 + comb, -back * 0.9)),
           part("Wrist", "Cube", wood, position=(0, -0.04, -0.06), rotation=(12, 0, 0), scale=(0.04, 0.07, 0.12)),
           part("Forend", "Cube", wood, position=(0, -0.02, 0.2), scale=(0.048, 0.05, 0.36)),
           part("ButtPad", "Cube", "RifleRubber", position=(0, -0.03, back + 0.005), scale=(0.047, 0.12, 0.012))]
    if kind == "thumbhole":
        # The hole through the wrist shows as a dark band across it.
        out.append(part("Thumbhole", "Cube", "RifleRubber", position=(0, -0.03, -0.11), scale=(0.05, 0.03, 0.06)))
    return out


def receiver(part, rifle):
    return [part("Receiver", "Cube", "RifleBlued", position=(0, 0.015, 0.0), scale=(0.04, 0.04, RECEIVER_LENGTH)),
            part("BoltHandle", "Sphere", "RifleSteel", position=(0.045, 0.02, -0.05), scale=(0.022, 0.022, 0.022)),
            part("TriggerGuard", "Cube", "RifleBlued", position=(0, -0.05, -0.02), scale=(0.01, 0.01, 0.07))]


def barrel(part, r, rifle):
    diameter, kind = rifle["barrel"]
    start, end = RECEIVER_LENGTH / 2, muzzle_z(r)
    if kind == "suppressor":
        can = 0.18
        return [along(part, "Barrel", "RifleBlued", start, end - can, diameter, y=0.015),
                along(part, "Suppressor", "RifleRubber", end - can, end, diameter * 2.1, y=0.015)]
    out = [along(part, "Barrel", "RifleSteel" if kind == "fluted" else "RifleBlued", start, end,
                 diameter * (1.3 if kind == "heavy" else 1.0), y=0.015)]
    if kind == "fluted":
        # Dark grooves along the steel.
        for side in (-1, 1):
            out.append(part(f"Flute{'L' if side < 0 else 'R'}", "Cube", "RifleBlued",
                            position=(side * diameter * 0.45, 0.015, (start + end) / 2),
                            scale=(diameter * 0.15, diameter * 0.3, (end - start) * 0.8)))
    if kind == "brake":
        out.append(along(part, "MuzzleBrake", "RifleSteel", end - 0.07, end + 0.01, diameter * 1.6, y=0.015))
    return out


def scope(part, rifle):
    tube, objective = rifle["scope"]
    y = 0.075 + objective / 4
    out = [along(part, "ScopeTube", "RifleBlued", -tube / 2, tube / 2, 0.03, y=y),
           along(part, "ScopeBell", "RifleBlued", tube / 2 - 0.07, tube / 2, objective, y=y),
           along(part, "ScopeEye", "RifleBlued", -tube / 2, -tube / 2 + 0.06, 0.04, y=y),
           along(part, "ScopeLens", "RifleScopeGlass", tube / 2, tube / 2 + 0.004, objective * 0.85, y=y),
           part("ScopeTurret", "Cylinder", "RifleBlued", position=(0, y + 0.025, 0), scale=(0.022, 0.012, 0.022))]
    for n, z in enumerate((-0.06, 0.06)):
        out.append(part(f"ScopeRing{n}", "Cube", "RifleBlued", position=(0, (0.035 + y) / 2, z),
                        scale=(0.03, y - 0.035, 0.02)))
    return out


def magazine(part, r, rifle):
    depth = rifle["mag"]
    if depth == "internal":
        return [part("FloorPlate", "Cube", "RifleBlued", position=(0, -0.048, magazine_z(r) + 0.05),
                     scale=(0.036, 0.008, 0.08))]
    return [part("Magazine", "Cube", "RifleBlued", position=(0, -0.045 - depth / 2, magazine_z(r) + 0.05),
                 rotation=(-6, 0, 0), scale=(0.035, depth, 0.075))]


def bipod(part, r):
    z = muzzle_z(r) * 0.55
    return [part(f"BipodLeg{'L' if side < 0 else 'R'}", "Cylinder", "RifleBlued",
                 position=(side * 0.02, -0.03, z - 0.08), rotation=(80, 0, 0), scale=(0.012, 0.09, 0.012))
            for side in (-1, 1)]


# The close views of the gun shop's camera, in the rifle's frame: where the camera stands and
# what it looks at for the butt, the body, the magazine, the scope and the muzzle. One set
# serves every rifle, so each is taken about the middle of the ten rifles' parts and far enough
# off to frame the part of the shortest and the longest.
def close_views():
    mean = lambda values: sum(values) / len(values)  # noqa: E731
    butt = mean([butt_z(r) for r in range(RIFLE_COUNT)])
    muzzle = mean([muzzle_z(r) for r in range(RIFLE_COUNT)])
    mag = mean([magazine_z(r) for r in range(RIFLE_COUNT)])
    # On the rifle's right (+X), the side that faces the overview camera before the table turns,
    # and about level with the part, so the look turns mostly sideways.
    return {
        "butt": ((0.45, 0.0, butt + 0.12), (0.0, -0.03, butt + 0.12)),
        "body": ((0.5, 0.03, 0.0), (0.0, 0.0, 0.0)),
        "mag": ((0.4, -0.06, mag + 0.05), (0.0, -0.08, mag + 0.05)),
        "scope": ((0.38, 0.12, 0.0), (0.0, 0.09, 0.0)),
        "muzzle": ((0.4, 0.03, muzzle - 0.1), (0.0, 0.015, muzzle - 0.08)),
    }


def data_sheet(r):
    """The data sheet's lines for rifle `r`: what the shop shows is what play uses."""
    rifle = RIFLES[r]
    zoom = rifle["zoom"]
    # A zoom step's magnification against the unzoomed 60-degree view.
    power = 60.0 / zoom[-1]
    return [
        ("CALIBRE", rifle["name"].split(" ")[-1]),
        ("DAMAGE", str(rifle["damage"])),
        ("BULLET SPEED", f"{rifle['speed']} m/s"),
        ("MAGAZINE", f"{rifle['clip']} + {rifle['reserve']}"),
        ("RELOAD", f"{rifle['reload']:.2f} s"),
        ("BOLT", f"{rifle['cooldown'] + rifle['bolt']:.2f} s"),
        ("ZOOM", f"{len(zoom)} steps, {power:.0f}x"),
        ("RECOIL", f"{rifle['kick']:.1f}"),
    ]
