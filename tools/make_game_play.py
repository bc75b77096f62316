#!/usr/bin/env python3
"""Writes the gameplay scene assets/scenes/Game_Play.json, its templates in assets/templates/ and
the looks of the materials they name in assets/materials.json.

The written files are what the game loads; this script only keeps them consistent (one list of
levels, one list of spawn points, one heightfield that spawn heights and sight lines are checked
against). Run it from anywhere after changing the data below, then commit the script and the files:

    python3 tools/make_game_play.py

The valley: a heightfield 480 m wide and 700 m deep, a rock outcrop at its south end that is the
vantage point of every hunting level, and the animals' spawn points spread 70 to 560 m north of it.
Levels 10 to 15 are hunting levels; levels 0 to 9 are the designed missions, whose people, props
and objectives tools/designed_levels.py describes (those not yet built keep a placeholder root).
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import figures  # noqa: E402  (the animals' looks, beside this script)
import rifles  # noqa: E402  (the rifles' looks and values, shared with the gun shop)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENE_FILE = os.path.join(ROOT, "assets", "scenes", "Game_Play.json")
TEMPLATE_DIR = os.path.join(ROOT, "assets", "templates")
MATERIAL_FILE = os.path.join(ROOT, "assets", "materials.json")

LEVEL_COUNT = 16
RIFLE_COUNT = rifles.RIFLE_COUNT
FIRST_HUNTING_LEVEL = 10
EYE_HEIGHT = 1.6  # the view above the rig's feet
ANIMAL_LAYER = 8  # what the infrared overlay camera draws
PLAYER_LAYER = 2  # the rig, its rifle and its cases: ray casts pass through them
SUN_ROTATION = (50, -30, 0)
SUN_LIGHT = dict(type=0, color=[1, 0.96, 0.88, 1], intensity=1.1)
ALL_LAYERS = -1  # a camera's mask with every bit set, as the scene file's 32-bit integer

# ---------------------------------------------------------------------------------------------
# The terrain

TERRAIN_ORIGIN = (-240.0, -60.0)  # x, z of sample (0, 0)
TERRAIN_SIZE = (480.0, 700.0)
TERRAIN_COLUMNS = 49  # 10 m between samples
TERRAIN_ROWS = 71


def smoothstep(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def ground_height(x, z):
    """The valley floor: long, low swells, rising into hills on the flanks, behind the outcrop
    and along the far ridge, so the open ground reads as a valley from the vantage point."""
    swell = 0.5 * math.sin(x / 61.0 + 0.7) * math.cos(z / 83.0) + 0.3 * math.sin(z / 47.0 + x / 131.0)
    flanks = 38.0 * smoothstep(175.0, 235.0, abs(x))
    far_ridge = 45.0 * smoothstep(585.0, 640.0, z)
    behind = 16.0 * smoothstep(-15.0, -55.0, z)
    return round(swell + flanks + far_ridge + behind, 2)


def terrain_heights():
    heights = []
    for j in range(TERRAIN_ROWS):
        for i in range(TERRAIN_COLUMNS):
            x = TERRAIN_ORIGIN[0] + i * TERRAIN_SIZE[0] / (TERRAIN_COLUMNS - 1)
            z = TERRAIN_ORIGIN[1] + j * TERRAIN_SIZE[1] / (TERRAIN_ROWS - 1)
            heights.append(ground_height(x, z))
    return heights


HEIGHTS = terrain_heights()

# How the navigation mesh is built from the valley's colliders. Metre cells: the open valley
# needs no finer outline (the mesh keeps 1 m off the scenery instead of 0.5 m), and the build
# takes a sixteenth of the cells of the engine's 0.25 m default. A cell's neighbours on a slope
# differ by the cell size times the gradient, so the climb grows with the cells (1.6 x 1 m) to
# keep the default's walkable slopes (a gradient of 0.8); no collider in the valley has a step
# that low for an animal to climb onto.
NAV_SETTINGS = dict(cell_size=1.0, cell_height=0.1, agent_max_climb=1.6, tile_size=64)

# The valley's look: a distance haze in the colour of whichever sky the level picks (the sky's
# own horizon), so the far ridge softens into the sky. Squared-exponential fog keeps the near
# valley crisp: about 1 % fog at 100 m, 27 % at the farthest spawn point (560 m), 34 % on the
# ridge's crest (about 640 m). `fog_color` is only for a level that has no sky. The ambient is
# the one the material colours are chosen for.
SCENE_LOOK = dict(fog=True, fog_color_from_sky=True, fog_color=[0.78, 0.79, 0.81], fog_mode=2,
                  fog_density=0.001, ambient_light=[0.2, 0.2, 0.2])


def sampled_height(x, z):
    """The heightfield between its samples (bilinear; the collider's triangles differ by at most a
    few centimetres on these gentle swells)."""
    fx = (x - TERRAIN_ORIGIN[0]) / (TERRAIN_SIZE[0] / (TERRAIN_COLUMNS - 1))
    fz = (z - TERRAIN_ORIGIN[1]) / (TERRAIN_SIZE[1] / (TERRAIN_ROWS - 1))
    i = max(0, min(TERRAIN_COLUMNS - 2, int(math.floor(fx))))
    j = max(0, min(TERRAIN_ROWS - 2, int(math.floor(fz))))
    u, v = fx - i, fz - j

    def h(a, b):
        return HEIGHTS[b * TERRAIN_COLUMNS + a]

    return (h(i, j) * (1 - u) * (1 - v) + h(i + 1, j) * u * (1 - v) +
            h(i, j + 1) * (1 - u) * v + h(i + 1, j + 1) * u * v)


# The outcrop the player stands on: a block of rock whose top is the vantage platform.
ROCK_CENTRE = (0.0, 6.0, -6.0)
ROCK_SIZE = (44.0, 12.0, 22.0)
ROCK_TOP = ROCK_CENTRE[1] + ROCK_SIZE[1] / 2
ROCK_FRONT = ROCK_CENTRE[2] + ROCK_SIZE[2] / 2

# ---------------------------------------------------------------------------------------------
# The levels

# Where the rig stands on each level (feet), and its heading in degrees about +Y.
HUNTING_VANTAGES = {
    10: ((0.0, ROCK_TOP, ROCK_FRONT - 1.5), 0.0),
    11: ((-10.0, ROCK_TOP, ROCK_FRONT - 1.5), 8.0),
    12: ((10.0, ROCK_TOP, ROCK_FRONT - 1.5), -8.0),
    13: ((-16.0, ROCK_TOP, ROCK_FRONT - 2.0), 12.0),
    14: ((16.0, ROCK_TOP, ROCK_FRONT - 2.0), -12.0),
    15: ((0.0, ROCK_TOP, ROCK_FRONT - 4.0), 0.0),
}
PLACEHOLDER_VANTAGE = ((0.0, ROCK_TOP, ROCK_FRONT - 3.0), 0.0)

# Spawn points of the hunting levels (x, z), shared by every hunting level: the level controller
# has one spawn root. Each faces across the line of fire, so animals start broadside.
SPAWN_POINTS = [
    (-32.0, 72.0), (38.0, 96.0), (-86.0, 138.0), (64.0, 176.0), (4.0, 214.0),
    (-124.0, 250.0), (112.0, 276.0), (-42.0, 318.0), (74.0, 356.0), (-146.0, 396.0),
    (22.0, 438.0), (128.0, 468.0), (-72.0, 516.0), (44.0, 556.0),
]
MIN_SHOT, MAX_SHOT = 50.0, 600.0
ROAM_CHECK = 22.0  # metres around a spawn point that must stay in sight: the widest roam

# Scenery with colliders, kept off every sight line and away from where animals roam.
ROCKS = [  # x, z, size x, size y, size z, yaw
    (-196.0, 120.0, 14.0, 7.0, 10.0, 20.0), (188.0, 210.0, 12.0, 6.0, 16.0, -15.0),
    (-190.0, 330.0, 18.0, 9.0, 12.0, 40.0), (186.0, 420.0, 10.0, 5.0, 10.0, 10.0),
    (-160.0, 560.0, 16.0, 8.0, 14.0, -30.0), (170.0, 575.0, 20.0, 10.0, 12.0, 5.0),
    (-40.0, 620.0, 24.0, 8.0, 12.0, 0.0), (90.0, 610.0, 18.0, 7.0, 10.0, 25.0),
]
TREES = [  # x, z, trunk height
    (-178.0, 60.0, 9.0), (-205.0, 180.0, 11.0), (195.0, 80.0, 10.0), (205.0, 150.0, 8.0),
    (-186.0, 260.0, 12.0), (200.0, 330.0, 10.0), (-200.0, 450.0, 9.0), (198.0, 520.0, 11.0),
    (-110.0, 610.0, 10.0), (20.0, 625.0, 12.0), (140.0, 630.0, 9.0), (-228.0, 30.0, 8.0),
]

# The looks of every material the scene and its templates name: natural colours, lit by a sun
# behind the vantage point (about 1.05 times the colour on level ground, less on slopes facing
# away from it) and an ambient of 0.2.
MATERIALS = {
    "Grassland": [0.34, 0.45, 0.2],
    "Flowers": [0.62, 0.58, 0.3],
    "DryGrass": [0.64, 0.56, 0.34],
    "LongGrass": [0.4, 0.5, 0.22],
    "Reeds": [0.44, 0.48, 0.26],
    "Water": [0.2, 0.34, 0.4],
    "Granite": [0.5, 0.48, 0.45],
    "Bark": [0.34, 0.25, 0.16],
    "Leaves": [0.2, 0.36, 0.14],
    "SkyClear": [0.38, 0.58, 0.86],
    "SkyDusk": [0.42, 0.4, 0.58],
    "SkyOvercast": [0.6, 0.62, 0.65],
    "DeerCoat": [0.55, 0.39, 0.23],
    "RedDeerCoat": [0.5, 0.27, 0.15],
    "ElephantHide": [0.46, 0.44, 0.43],
    "HippoHide": [0.46, 0.37, 0.38],
    "LionFur": [0.72, 0.57, 0.33],
    "TigerFur": [0.8, 0.46, 0.16],
    "Blood": [0.45, 0.03, 0.03],
    "Brass": [0.78, 0.62, 0.3],
    "Copper": [0.72, 0.45, 0.22],
    "BulletTrail": [1.0, 1.0, 1.0],
    "GunMetal": [0.18, 0.19, 0.2],
    "Camouflage": [0.33, 0.36, 0.24],
}
# The infrared vision's looks, unlit: a body glows hot and lets its organs show through it.
THERMAL_MATERIALS = {
    "ThermalHot": ("unlit/transparent", [1.0, 0.88, 0.5, 0.7]),
    "ThermalOrgan": ("unlit", [1.0, 0.22, 0.12, 1.0]),
}
MATERIALS.update(figures.MATERIALS)
MATERIALS.update(rifles.MATERIALS)

ANIMALS = {
    # name: body sizes in metres and the game's values for it
    "Deer": dict(length=1.7, height=1.0, width=0.45, leg=0.8, neck=0.6, head=0.35,
                 hp=100, score=10, roam=18.0, roam_speed=1.4, run=9.0, flee=30.0, brain=3.0,
                 heart=3.0, lungs=2.0, coat="DeerCoat"),
    "Elephant": dict(length=5.0, height=2.6, width=2.0, leg=1.6, neck=0.8, head=1.3,
                     hp=300, score=30, roam=16.0, roam_speed=1.0, run=5.0, flee=0.0, brain=3.0,
                     heart=3.0, lungs=2.0, coat="ElephantHide"),
    "Hippo": dict(length=3.8, height=1.4, width=1.6, leg=0.6, neck=0.5, head=0.9,
                  hp=220, score=25, roam=12.0, roam_speed=0.8, run=6.0, flee=0.0, brain=3.0,
                  heart=3.0, lungs=2.0, coat="HippoHide"),
    "Lion": dict(length=2.2, height=0.8, width=0.55, leg=0.7, neck=0.45, head=0.45,
                 hp=150, score=20, roam=20.0, roam_speed=1.2, run=11.0, flee=0.0, brain=3.0,
                 heart=3.0, lungs=2.0, coat="LionFur"),
    "Tiger": dict(length=2.5, height=0.85, width=0.6, leg=0.7, neck=0.45, head=0.45,
                  hp=160, score=20, roam=20.0, roam_speed=1.1, run=11.0, flee=0.0, brain=3.0,
                  heart=3.0, lungs=2.0, coat="TigerFur"),
    "RedDeer": dict(length=2.0, height=1.15, width=0.5, leg=0.9, neck=0.7, head=0.4,
                    hp=120, score=15, roam=22.0, roam_speed=1.6, run=10.0, flee=45.0, brain=3.0,
                    heart=3.0, lungs=2.0, coat="RedDeerCoat"),
}

# Per hunting level: the animal template (child number = level of the template holder), how many
# to spawn, the time limit in seconds and the objective text.
HUNTING_LEVELS = {
    10: ("Deer", 3, 150.0, "Three deer graze in the valley below. Bring one down with a clean shot."),
    11: ("Elephant", 2, 180.0, "A bull elephant roams the plain. Aim for the head: its hide stops "
                               "lesser shots."),
    12: ("Hippo", 3, 180.0, "Hippos have left the river. Hunt one before they return to the "
                            "water."),
    13: ("Lion", 2, 150.0, "A pair of lions stalks the valley floor. Take one down before the "
                           "light fades."),
    14: ("Tiger", 2, 150.0, "A tiger moves through the long grass. It will not stand still for "
                            "long."),
    15: ("RedDeer", 6, 200.0, "A red deer herd crosses the far meadows. They are wary: one shot, "
                              "one stag."),
}

# Designed levels keep their own briefings (typed by the briefing typist); these are the short
# objective texts of the objective panel until those missions are built.
DESIGNED_LEVEL_INFO = [
    "Shoot the drug dealer before the deal is done. He carries a briefcase.",
    "Kill the killer before he opens fire on the civilians.",
    "Shoot the robber holding the girl hostage.",
    "Kill the suicide bomber before he reaches the building.",
    "Shoot the man selling the drugs.",
    "Kill the mafia don before he leaves the city.",
    "Kill the criminal in the yellow car.",
    "Kill the pilot of the helicopter before he reaches the tower.",
    "Kill the serial killer in blue clothes.",
    "Find the sniper on the tower roof and kill him in 30 seconds.",
]
DESIGNED_TIME = [150.0] * 9 + [30.0]

# ---------------------------------------------------------------------------------------------
# Scene file building blocks


class Ids:
    """Hands out the object ids of one file."""

    def __init__(self):
        self.next = 1

    def take(self):
        i = self.next
        self.next += 1
        return i


def ref(obj, component=None):
    r = {"ref": obj["id"]}
    if component:
        r["component"] = component
    return r


def tmpl(name):
    return {"template": name}


def comp(type_name, enabled=True, **fields):
    c = {"type": type_name}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def pose(position=None, rotation=None, scale=None):
    p = {}
    if position is not None:
        p["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        p["rotation"] = [round(v, 3) for v in rotation]
    if scale is not None:
        p["scale"] = [round(v, 3) for v in scale]
    return p


def obj(ids, name, *, position=None, rotation=None, scale=None, tag=None, layer=None,
        active=True, components=None, children=None, template=None, comment=None):
    o = {}
    if ids is not None:
        o["id"] = ids.take()
    if template:
        o["template"] = template
    o["name"] = name
    if comment:
        o["comment"] = comment
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    p = pose(position, rotation, scale)
    if p:
        o["pose"] = p
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(ids, name, primitive, material, *, position=(0, 0, 0), rotation=None, scale=(1, 1, 1),
         active=True, layer=None):
    return obj(ids, name, position=position, rotation=rotation, scale=scale, active=active,
               layer=layer, components=[comp("MeshRenderer", mesh=primitive, materials=[material])])


PATCH_LIFT = 0.2  # above the ground, so depth precision far off never lets the ground through


def ground_patch(ids, name, material, centre, size):
    """A patch of another surface (flowers, dry grass, water) laid over the valley floor, `size`
    (x, z) metres around `centre`: a height field on the terrain's own samples, lifted a little,
    so its triangles lie parallel to the ground's."""
    cell = (TERRAIN_SIZE[0] / (TERRAIN_COLUMNS - 1), TERRAIN_SIZE[1] / (TERRAIN_ROWS - 1))
    x0, z0 = centre[0] - size[0] / 2, centre[1] - size[1] / 2
    i0, j0 = (x0 - TERRAIN_ORIGIN[0]) / cell[0], (z0 - TERRAIN_ORIGIN[1]) / cell[1]
    columns, rows = size[0] / cell[0] + 1, size[1] / cell[1] + 1
    assert all(float(n).is_integer() for n in (i0, j0, columns, rows)), f"{name} is off the terrain's samples"
    i0, j0, columns, rows = int(i0), int(j0), int(columns), int(rows)
    heights = [round(HEIGHTS[(j0 + j) * TERRAIN_COLUMNS + i0 + i] + PATCH_LIFT, 3)
               for j in range(rows) for i in range(columns)]
    return obj(ids, name, position=(x0, 0, z0), components=[
        comp("HeightFieldRenderer", materials=[material], columns=columns, rows=rows, heights=heights,
             size=list(size))])


def set_layer(tree, layer):
    """Puts a whole tree on one layer (an object's layer is its own, not inherited)."""
    tree["layer"] = layer
    for child in tree.get("children", []):
        set_layer(child, layer)
    return tree


def binding(target, component, operation, **arguments):
    b = {"target": ref(target), "component": component, "operation": operation}
    b.update(arguments)
    return b


# User-interface layout in canvas units, y up from the bottom-left. Every canvas scales with the
# screen's height to a 720-unit-high reference, so its width follows the screen's shape: 960 units
# at 4:3, 1280 at 16:9, 1600 at 20:9 (see docs/ui-layout.md).
REFERENCE = [1280, 720]

# Where a widget hangs: the anchor point of its parent (or of the safe area) and the widget's own
# point placed there.
CENTRE = (0.5, 0.5)
TOP_RIGHT = (1, 1)
BOTTOM_RIGHT = (1, 0)
BOTTOM_LEFT = (0, 0)
LEFT = (0, 0.5)
TOP = (0.5, 1)

# Labels over the view: a dark outline reads over the bright sky and the scope's dark ring alike.
OVER_THE_VIEW = {"effect": 1, "color": [0, 0, 0, 0.85], "distance": 1.5}


def canvas(sort_order, enabled=True, **limits):
    return comp("Canvas", enabled=enabled, sort_order=sort_order, reference_resolution=REFERENCE,
                height_weight=1.0, **limits)


def rect(x, y, w, h):
    """A fixed rectangle of the parent's rectangle, by its centre."""
    return comp("UiTransform", anchor_min=[0, 0], anchor_max=[0, 0], offset=[x, y],
                extra_size=[w, h], pivot=[0.5, 0.5])


def anchored(anchor, offset, w, h, *, safe=True):
    """A rectangle of size w x h whose own `anchor` point sits `offset` from the same point of
    the canvas's safe area (or of the parent's rectangle, when not `safe`)."""
    return comp("UiTransform", anchor_min=list(anchor), anchor_max=list(anchor), pivot=list(anchor),
                offset=list(offset), extra_size=[w, h], in_safe_area=safe)


def stretch(*, safe=False, inset=(0, 0)):
    return comp("UiTransform", anchor_min=[0, 0], anchor_max=[1, 1], offset=[0, 0],
                extra_size=[-2 * inset[0], -2 * inset[1]], pivot=[0.5, 0.5], in_safe_area=safe)


def text(caption, *, size, align, color, enabled=True, style=None):
    fields = {"text": caption, "font_size": size, "alignment": align, "color": list(color),
              "catches_taps": False}
    if style:
        fields["style"] = style
    return comp("Text", enabled=enabled, **fields)


def label(ids, name, caption, x, y, w, h, *, size=28, align=4, color=(1, 1, 1, 1), active=True,
          enabled=True, place=None, style=None):
    return obj(ids, name, active=active, components=[
        place or rect(x, y, w, h),
        text(caption, size=size, align=align, color=color, enabled=enabled, style=style)])


def readout(ids, name, caption, place, *, size, align=4, enabled=True, color=(1, 1, 1, 1),
            active=True):
    """A label over the view, outlined so it reads over anything."""
    return label(ids, name, caption, 0, 0, 0, 0, size=size, align=align, color=color,
                 enabled=enabled, place=place, style=OVER_THE_VIEW, active=active)


def image(ids, name, x, y, w, h, *, color=(1, 1, 1, 1), active=True, taps=False, extra=None,
          children=None, fill_method=None, fill_amount=None, place=None):
    fields = {"color": list(color), "catches_taps": taps}
    if fill_method is not None:
        fields["fill_method"] = fill_method
    if fill_amount is not None:
        fields["fill_amount"] = fill_amount
    return obj(ids, name, active=active, children=children,
               components=[place or rect(x, y, w, h), comp("UiImage", **fields)] + (extra or []))


def health_bar(ids, ui, name, place, color):
    """A health bar: the frame (hidden until the first hit) and its fill, "<name>Fill", which a
    `DamageCharacter` names as its `HealthBar`."""
    fill = image(ids, name + "Fill", 0, 0, 0, 0, color=color, fill_method=1, fill_amount=1.0, place=stretch())
    ui[fill["name"]] = fill
    frame = image(ids, name, 0, 0, 0, 0, color=(0, 0, 0, 0.6), active=False, place=place, children=[fill])
    ui[name] = frame
    return frame


# The controls of play are dark, to keep the view clear; a panel's buttons are the front end's
# green, so they stand out from the dark panel behind them.
CONTROL_COLOR = [0.1, 0.1, 0.1, 0.75]
PANEL_BUTTON_COLOR = [0.22, 0.34, 0.18, 0.95]


def button(ids, name, caption, x, y, w, h, bindings, *, active=True, place=None, color=CONTROL_COLOR):
    return obj(ids, name, active=active, components=[
        place or rect(x, y, w, h),
        comp("UiImage", color=list(color)),
        comp("Button", clicked=bindings)], children=[
        label(ids, name + "Label", caption, w / 2, h / 2, w, h, size=26)])


def mini_ad_icon(ids, name, x, y, size=100):
    """The cross-promotion icon, by its centre: tapped, it opens the promoted game's store page.
    Its first child holds the next game's icon while it switches (see-through: the icon itself
    takes the picture over after its slide); the button on its top right corner (a tab on the
    top edge, flush with the right one, so no tap meant for the icon lands on it) hides it for
    a while, and shows only while an icon does."""
    icon = obj(ids, name, components=[rect(x, y, size, size), comp("UiImage", color=[1, 1, 1, 1])])
    close = obj(ids, name + "Close", components=[
        comp("UiTransform", anchor_min=[1, 1], anchor_max=[1, 1], offset=[0, 0], extra_size=[40, 40],
             pivot=[1, 0]),
        comp("UiImage", color=[0.1, 0.1, 0.1, 0.85]),
        comp("Button", clicked=[binding(icon, "MiniADdIcon_script", "OnCrossbtn")])], children=[
        label(ids, name + "CloseLabel", "X", 20, 20, 40, 40, size=22)])
    icon["children"] = [image(ids, name + "Next", 0, 0, 0, 0, color=(1, 1, 1, 0), place=stretch()), close]
    icon["components"] += [comp("Button", clicked=[binding(icon, "MiniADdIcon_script", "OnMiniaddicon")]),
                           comp("MiniADdIcon_script", switchadicon=True, quadmesh="Quad", speed=200,
                                CloseButton=ref(close))]
    return icon


# ---------------------------------------------------------------------------------------------
# Templates

def bullet_name(r):
    """Rifle `r`'s bullet template: the first rifle's is the plain "Bullet"."""
    return "Bullet" if r == 0 else f"Bullet{r}"


def bullet_template(r=0):
    """Rifle `r`'s bullet, with that rifle's damage and speed."""
    ids = Ids()
    case_part = mesh(ids, "BulletCase", "Cylinder", "Brass", position=(0, 0, -0.03),
                     rotation=(90, 0, 0), scale=(0.012, 0.03, 0.012))
    case_part["components"].append(comp("Animator", enabled=False, parameters=[
        {"name": "Eject", "kind": 1}]))
    tip_part = mesh(ids, "BulletTip", "Sphere", "Copper", position=(0, 0, 0.02),
                    scale=(0.008, 0.008, 0.016))
    tip_part["components"].append(comp("Animator", enabled=False, parameters=[
        {"name": "Spin", "kind": 0, "value": 1}]))
    rifle = rifles.RIFLES[r]
    return obj(ids, bullet_name(r), layer=PLAYER_LAYER, components=[
        comp("Bullet", enabled=False, Damage=rifle["damage"], HitForce=100, Speed=rifle["speed"], LifeTime=3,
             FirstDetectDistance=2000, TargetDetectDistance=30, MaxReceivers=10),
        comp("bulletRayHit"),
        comp("bulletRayHit1"),
        comp("bulletRayHit2"),
        comp("AudioSource", enabled=False, clip="shot", volume=0.4, loop=False),
        comp("TrailRenderer", enabled=False, materials=["BulletTrail"], lifetime=0.4,
             head_width=0.01, tail_width=0.0, point_spacing=0.5,
             head_color=[1, 0.95, 0.8, 0.8], tail_color=[1, 1, 1, 0]),
    ], children=[
        case_part,  # child 0
        tip_part,   # child 1
        obj(ids, "point2", position=(0.3, 0.1, -1.0)),
        obj(ids, "Behind", position=(0, 0, -0.5)),
        obj(ids, "TOPMesh", position=(0, 0.05, 0), components=[
            comp("MeshRenderer", mesh="Capsule", materials=["Copper"]),
            comp("bulletRotate")], scale=(0.008, 0.012, 0.008)),
    ])


def rifle_case_template():
    ids = Ids()
    return obj(ids, "RifleCase", layer=PLAYER_LAYER, components=[
        comp("Rigidbody", mass=0.02, use_gravity=True, drag=0.1, angular_drag=0.05),
        comp("CapsuleCollider", radius=0.006, height=0.05, direction=2),
        comp("AudioSource", clip="bolt_end", volume=0.2, play_on_enable=False),
    ], children=[
        mesh(ids, "CaseMesh", "Cylinder", "Brass", rotation=(90, 0, 0),
             scale=(0.012, 0.025, 0.012)),
    ])


def blood_hit_template():
    return obj(Ids(), "BloodHit", components=[
        comp("ParticleSystem", duration=0.4, loop=False, particle_lifetime=0.8,
             play_on_enable=True)])


def dust_hit_template():
    """The puff of dust and grit a bullet raises where it strikes ground or rock."""
    return obj(Ids(), "DustHit", components=[
        comp("ParticleSystem", duration=0.3, loop=False, particle_lifetime=1.5,
             play_on_enable=True)])


def splinter_hit_template():
    """The splinters a bullet knocks out of a tree trunk."""
    return obj(Ids(), "SplinterHit", components=[
        comp("ParticleSystem", duration=0.2, loop=False, particle_lifetime=0.8,
             play_on_enable=True)])


def surface_hit(effect):
    """What a strike on scenery shows and sounds: its impact effect for a few seconds and the
    ground hit sound; the bullet's flight ends there."""
    return comp("Hit_Normal", DecayFX=tmpl(effect), DecayDuration=5.0, Sounds=["hit_ground"])


def zone(ids, name, tag, receiver, size, position, **receiver_fields):
    """A hit zone: a box collider tagged with its zone, with its receiver. It draws nothing: the
    animal's smooth parts (tools/figures.py) show the body the zones tile."""
    fields = {"ParticleHit": tmpl("BloodHit"), "Sounds": ["hit_body"]}
    fields.update(receiver_fields)
    return obj(ids, name, tag=tag, position=position, components=[
        comp("BoxCollider", size=list(size)),
        comp(receiver, **fields),
    ])


def organ(ids, name, size, position):
    return mesh(ids, name + "Organ", "Sphere", "ThermalOrgan", position=position, scale=size,
                active=False)


def animal_template(name, a):
    """A body of boxes and capsules sized like the animal, on bones (Spine, Chest, Neck, Head),
    with its zones tiled over its surface rather than nested, so a shot meets the zone it is aimed
    at first: head and cranium, neck, chest (lungs above, heart below) and hindquarters."""
    ids = Ids()
    L, H, W = a["length"], a["height"], a["width"]
    leg, neck, head = a["leg"], a["neck"], a["head"]
    coat = a["coat"]
    chest_len = L * 0.38
    rear_len = L - chest_len
    spine_y = leg + H / 2
    lungs_h = H * 0.55
    heart_h = H - lungs_h
    look = figures.parts(mesh, obj, ids, name, a)
    pitch = figures.neck_pitch(name)
    # The head keeps the same bearing whatever the neck's lean, so its zones face alike.
    head_turn = figures.DEFAULT_NECK_PITCH - pitch
    head_zone = zone(ids, "HeadZone", "Head", "Hit_Head", (head * 0.8, head * 0.7, head),
                     (0, 0, head * 0.45))
    brain_zone = zone(ids, "BrainZone", "Brain", "Hit_Brain", (head * 0.8, head * 0.6, head * 0.4),
                      (0, head * 0.1, -head * 0.25), DamageMult=a["brain"])
    # The vital organs the infrared vision shows through the body: hidden, with no collider,
    # so they never change where a shot lands.
    brain = organ(ids, "Brain", (head * 0.5, head * 0.4, head * 0.3), (0, head * 0.1, -head * 0.2))
    heart = organ(ids, "Heart", (W * 0.4, heart_h * 0.7, W * 0.4), (0, -H / 2 + heart_h / 2, chest_len * 0.1))
    lungs = [organ(ids, "Lung" + side, (W * 0.32, lungs_h * 0.75, chest_len * 0.7),
                   (x * W * 0.2, H / 2 - lungs_h / 2, 0)) for side, x in (("L", -1), ("R", 1))]
    # The head sits on the neck's end, clear of the neck's zone, so a shot at the head or the
    # cranium meets it before the neck.
    head_bone = obj(ids, "Head", position=(0, neck - 0.05 + head * 0.35 + 0.01, 0),
                    rotation=(head_turn, 0, 0) if head_turn else None,
                    children=[head_zone, brain_zone, brain,
                              # The neck holds the head tilted up; its looks tip forward a little.
                              obj(ids, "HeadLook", rotation=(20, 0, 0), children=look["head"])])
    # The neck stands in front of the chest, so its zone and the lungs' do not overlap.
    neck_y, neck_z = figures.neck_base(name, a)
    neck_bone = obj(ids, "Neck", position=(0, neck_y, neck_z), rotation=(pitch, 0, 0), children=[
        zone(ids, "NeckZone", "Body", "Hit_Body", (W * 0.6, neck, W * 0.6), (0, neck / 2 - 0.05, 0)),
        head_bone] + look["neck"])
    chest = obj(ids, "Chest", position=(0, 0, L / 2 - chest_len / 2), children=[
        zone(ids, "LungsZone", "Lungs", "Hit_Heart", (W, lungs_h, chest_len), (0, H / 2 - lungs_h / 2, 0),
             DamageMult=a["lungs"]),
        zone(ids, "HeartZone", "Heart", "Hit_Heart", (W, heart_h, chest_len),
             (0, -H / 2 + heart_h / 2, 0), DamageMult=a["heart"]),
        heart] + lungs)
    rear = zone(ids, "Hindquarters", "Body", "Hit_Body", (W, H, rear_len),
                (0, 0, -L / 2 + rear_len / 2))
    spine = obj(ids, "Spine", position=(0, spine_y, 0),
                children=[chest, rear, neck_bone] + look["spine"] + look["legs"])
    # The legs and the neck are skins: they bend smoothly out of the body at the hips and the
    # base of the neck.
    spine["children"] += figures.skins(obj, ids, spine, look["legs"] + [neck_bone], figures.SKINNED_PARTS,
                                       figures.joint_reaches(a), "BodySkin")
    return set_layer(obj(ids, name, components=[
        comp("DamageManager", deadbody=[tmpl(f"{name}Dead{i}") for i in range(3)],
             hp=a["hp"], Score=a["score"]),
        comp("AnimalBehaviour", StartingHealth=float(a["hp"]), RoamRadius=a["roam"],
             RoamSpeed=a["roam_speed"], RoamPause=4.0, RunSpeed=a["run"],
             FleeDistance=a["flee"], FleeLength=40.0, ChaseDistance=0.0, AttackRange=0.0,
             PlayerTag="Player"),
        comp("NavAgent", speed=a["roam_speed"], angular_speed=120.0, acceleration=6.0,
             stopping_distance=0.5, auto_braking=True, update_rotation=True),
        comp("Animator", parameters=[
            {"name": "Speed", "kind": 2, "value": 0},
            {"name": "Attack", "kind": 1},
            {"name": "Dead", "kind": 0}], rules=figures.animal_rules(a)),
        comp("AnimationPlayer", clip="Idle", play_automatically=True, clips=figures.animal_clips(name, a)),
        comp("AudioSource", clip="hit_body", volume=0.8),
        comp("InfraredController", InfraredMaterials="ThermalHot", StandredMaterial=coat,
             InfraradParts=[ref(o) for o in [heart] + lungs + [brain]]),
    ], children=[spine]), ANIMAL_LAYER)


def dead_body_template(name, a, variant, kind=None):
    """The body of animal `kind` (by default `name`) fallen where it stood: its bones are named as
    the live ones, so the live pose is copied onto them, and the fall fades in from it
    (`figures.lying_fall`): onto its left side (variant 0), its right (1), or collapsing where it
    stood (2, the vital-organ kill)."""
    ids = Ids()
    kind = kind or name
    L, W = a["length"], a["width"]
    look = figures.parts(mesh, obj, ids, kind, a)
    pitch = figures.neck_pitch(kind)
    head_turn = figures.DEFAULT_NECK_PITCH - pitch
    head = obj(ids, "Head", position=(0, a["neck"] - 0.05 + a["head"] * 0.35 + 0.01, 0),
               rotation=(head_turn, 0, 0) if head_turn else None,
               children=[obj(ids, "HeadLook", rotation=(20, 0, 0), children=look["head"])])
    neck_y, neck_z = figures.neck_base(kind, a)
    neck = obj(ids, "Neck", position=(0, neck_y, neck_z), rotation=(pitch, 0, 0), children=[head] + look["neck"])
    spine = obj(ids, "Spine", position=(0, a["leg"] + a["height"] / 2, 0), children=[neck] + look["spine"] + look["legs"])
    spine["children"] += figures.skins(obj, ids, spine, look["legs"] + [neck], figures.SKINNED_PARTS,
                                       figures.joint_reaches(a), "BodySkin")
    children = [spine]
    if variant == 2:
        children.append(mesh(ids, "BloodPool", "Cylinder", "Blood", position=(0, 0.01, L * 0.3),
                             scale=(W * 1.5, 0.005, W * 1.5)))
    return set_layer(obj(ids, f"{name}Dead{variant}", children=children, components=[
        comp("Animator", rules=[{"clip": "Fall", "fade": 0.25}]),
        comp("AnimationPlayer", clip="Fall", play_automatically=False, clips=[figures.lying_fall(kind, a, variant)])]),
        ANIMAL_LAYER)


# ---------------------------------------------------------------------------------------------
# The scene

def vantage(level):
    if level in HUNTING_VANTAGES:
        return HUNTING_VANTAGES[level]
    import designed_levels
    return designed_levels.vantage(level)


def eye(level):
    (x, y, z), _ = vantage(level)
    return (x, y + EYE_HEIGHT, z)


def yaw_towards(frm, to):
    return math.degrees(math.atan2(to[0] - frm[0], to[2] - frm[2]))


def build_scene():
    ids = Ids()
    objects = []

    # -- Lighting and the kill camera -----------------------------------------------------
    objects.append(obj(ids, "Sun", rotation=SUN_ROTATION, components=[
        comp("Light", **SUN_LIGHT, shadows=True)]))
    cam_anim = obj(ids, "Cam_Anim", position=(6, ROCK_TOP + 6, ROCK_FRONT - 6),
                   rotation=(12, -8, 0), components=[
                       comp("Camera", enabled=False, field_of_view=35, depth=10, far_clip=2000)])
    objects.append(cam_anim)

    # -- Time: the level clock and the slow-motion controller -------------------------------
    time_manager = obj(ids, "TimeManager", components=[
        # Its per-frame recovery would hold every scale at 0.5 or below; the rifle restores
        # normal speed itself, so the scene keeps the requested scales exactly.
        comp("TimeManager", enabled=False, slowDownFactor=1.0, slowDownLength=400.0)])
    objects.append(time_manager)

    # -- The valley ---------------------------------------------------------------------------
    # The same grid makes the collider and the surface that is seen.
    grid = dict(columns=TERRAIN_COLUMNS, rows=TERRAIN_ROWS, heights=HEIGHTS, size=list(TERRAIN_SIZE))
    terrain = obj(ids, "Terrain", position=(TERRAIN_ORIGIN[0], 0, TERRAIN_ORIGIN[1]), components=[
        comp("HeightFieldCollider", **grid),
        comp("HeightFieldRenderer", materials=["Grassland"], **grid),
        surface_hit("DustHit")])
    rock = obj(ids, "VantageRock", position=ROCK_CENTRE, components=[
        comp("BoxCollider", size=list(ROCK_SIZE)), surface_hit("DustHit")], children=[
        mesh(ids, "VantageRockMesh", "Cube", "Granite", scale=ROCK_SIZE)])
    scenery = []
    for n, (x, z, sx, sy, sz, yaw) in enumerate(ROCKS):
        base = sampled_height(x, z)
        scenery.append(obj(ids, f"Boulder{n}", position=(x, base + sy / 2 - 0.5, z),
                           rotation=(0, yaw, 0),
                           components=[comp("BoxCollider", size=[sx, sy, sz]), surface_hit("DustHit")],
                           children=[mesh(ids, f"Boulder{n}Mesh", "Cube", "Granite",
                                          scale=(sx, sy, sz))]))
    for n, (x, z, h) in enumerate(TREES):
        base = sampled_height(x, z)
        scenery.append(obj(ids, f"Tree{n}", position=(x, base, z), children=[
            obj(ids, f"Tree{n}Trunk", position=(0, h / 2, 0), components=[
                comp("CapsuleCollider", radius=0.5, height=h, direction=1),
                comp("MeshRenderer", mesh="Cylinder", materials=["Bark"]),
                surface_hit("SplinterHit")],
                scale=(1, 1, 1)),
            mesh(ids, f"Tree{n}Crown", "Sphere", "Leaves", position=(0, h + 2.0, 0),
                 scale=(7, 5, 7)),
        ]))
    objects.append(obj(ids, "Environment", components=[comp("NavigationSettings", **NAV_SETTINGS),
                                                       comp("SceneLook", **SCENE_LOOK)],
                       children=[terrain, rock] + scenery))

    # -- Markers: vantage points, opening camera poses, spawn points --------------------------
    vantage_markers = []
    camera_markers = []
    for level in range(LEVEL_COUNT):
        (x, y, z), yaw = vantage(level)
        vantage_markers.append(obj(ids, f"Vantage{level}", position=(x, y, z), rotation=(0, yaw, 0)))
        camera_markers.append(obj(ids, f"OpeningView{level}", position=(x, y + 14.0, z - 24.0),
                                  rotation=(16, yaw, 0)))
    objects.append(obj(ids, "PlayerPositions", children=vantage_markers))
    objects.append(obj(ids, "CameraPositions", children=camera_markers))

    spawn_markers = []
    centre = eye(FIRST_HUNTING_LEVEL)
    for n, (x, z) in enumerate(SPAWN_POINTS):
        y = sampled_height(x, z)
        # Broadside to the vantage point, alternating sides.
        yaw = yaw_towards(centre, (x, y, z)) + (90.0 if n % 2 == 0 else -90.0)
        spawn_markers.append(obj(ids, f"AnimalSpawn{n}", position=(x, round(y, 2), z),
                                 rotation=(0, round(yaw, 1), 0)))
    spawn_root = obj(ids, "AnimalSpawnPoints", children=spawn_markers)
    objects.append(spawn_root)
    player_spawn = obj(ids, "PlayerSpawn0", position=vantage(FIRST_HUNTING_LEVEL)[0])
    player_root = obj(ids, "PlayerSpawnPoints", children=[player_spawn])
    objects.append(player_root)

    # -- Animal templates the level controller copies (child number = level) -----------------
    holders = []
    for level in range(LEVEL_COUNT):
        if level in HUNTING_LEVELS:
            animal = HUNTING_LEVELS[level][0]
            holders.append({"id": ids.take(), "template": animal})
        else:
            holders.append(obj(ids, f"DesignedLevelTarget{level}",
                               comment="placeholder: designed levels place their own targets"))
    animal_templates = obj(ids, "AnimalTemplates", active=False, children=holders)
    objects.append(animal_templates)

    # -- Level content roots ------------------------------------------------------------------
    import designed_levels
    missions = designed_levels.missions(ids)
    markers = {}
    starts = {}
    level_roots = []
    for level in range(LEVEL_COUNT):
        level_roots.append(level_root(ids, level, missions, markers, starts))
    levels = obj(ids, "Levels", children=level_roots)
    objects.append(levels)

    # -- The HUD ------------------------------------------------------------------------------
    hud = build_hud(ids)
    objects.append(hud["root"])

    # -- The player rig -----------------------------------------------------------------------
    rig = build_rig(ids, hud, time_manager)
    objects.append(rig["root"])

    # -- The opening camera -------------------------------------------------------------------
    start_camera = obj(ids, "StartCamera", position=camera_markers[FIRST_HUNTING_LEVEL]["pose"]["position"],
                       components=[comp("Camera", field_of_view=50, depth=5, far_clip=2000)])
    objects.append(start_camera)

    # -- The bullet camera's kit camera, its preset and the slow-motion relay -----------------
    preset = obj(ids, "BulletCameraPreset", components=[comp("BulletFollower", ZoomMulti=1.0)])
    kit_camera = obj(ids, "ActionCamera", components=[
        comp("Camera", enabled=False, field_of_view=45, depth=20, near_clip=0.05, far_clip=2000),
        comp("ActionCamera", Preset=ref(preset, "BulletFollower"), ActionDuration=2.0, Length=3.0,
             LengthMultiplier=1.0, GlideTime=0.25, NormalPhysicsStep=0.02)])
    relay = obj(ids, "bulletDetector", components=[
        comp("bulletDetector", ActionPresets=ref(preset, "BulletFollower"),
             time=ref(time_manager, "TimeManager"), folowChkSecond=False)])
    objects += [preset, kit_camera, relay]

    # -- Score tally --------------------------------------------------------------------------
    objects.append(obj(ids, "ScoreManager", components=[comp("ScoreManager")]))

    # -- Controllers --------------------------------------------------------------------------
    ui = hud["ui"]
    controllers = obj(ids, "GameManagers", children=[
        obj(ids, "LevelClock", components=[
            comp("Timer", timerText=ref(ui["TimerText"], "Text"), Timeup=ref(ui["TimeUpText"]))]),
        obj(ids, "LevelsContoller", components=[
            comp("LevelsContoller", AllLevels=ref(levels), TimeCount=time_counts(),
                 TargetCount=target_counts(), Targets_Root=ref(spawn_root),
                 Player_Root=ref(player_root), PlayerPosNo=0, TargetsObject=ref(animal_templates),
                 infraimg=ref(ui["InfraredButton"], "UiImage"), infraTime=5.0)]),
        obj(ids, "ObjectiveHandler", components=[
            comp("ObjectiveHandler", AllObjectives=objectives(missions, markers),
                 killedEnemies=ref(ui["KillCounter"], "Text"), toFade=ref(ui["Fader"], "UiImage"),
                 lastcheckpointtext=ref(ui["MessageText"], "Text"), players=ref(rig["root"]),
                 players1=ref(rig["root"]), Player=ref(rig["root"]))]),
        obj(ids, "Game_Controller", components=[
            comp("Game_Controller", _player=ref(rig["root"]), Started_Camera=ref(start_camera),
                 PlayerPositions=[ref(m) for m in vantage_markers],
                 Camera_Positions=[ref(m) for m in camera_markers],
                 all_Levels=[ref(r) for r in level_roots],
                 Skyboxes=["SkyClear", "SkyDusk", "SkyOvercast"])]),
        obj(ids, "Typist", components=[
            comp("TypingText", TimePause=0.03, DlgBar_Text=ref(ui["DialogueText"], "Text"))]),
        # Quiet under the shots; the settings' music switch starts and stops it.
        obj(ids, "Music", components=[
            comp("AudioSource", clip="gameplay_music", volume=0.25, loop=True), comp("SceneMusic")]),
    ])
    objects.append(controllers)

    designed_levels.TRACKER["ref"] = controllers["children"][2]["id"]
    designed_levels.ENEMY_BAR["ref"] = ui["EnemyHealthFill"]["id"]
    wire_hud(hud, rig, start_camera, missions, list(starts.values()))
    for level, start in starts.items():
        designed_levels.bind_start(start, controllers["children"][2], missions[level])
    wire_infrared(ui["InfraredButton"], controllers["children"][1])
    # A light shines only for the cameras that draw its layer, and the rifle view draws the
    # player's layer alone: without the sun's twin there, the rifle was lit by the ambient only.
    objects.append(obj(ids, "RifleViewSun", rotation=SUN_ROTATION, layer=PLAYER_LAYER, components=[
        comp("Light", **SUN_LIGHT, shadows=False)]))
    return {"comment": "The gameplay scene: the valley of the hunting levels 10 to 15, the player "
                       "rig, the HUD and the level controllers. Written by tools/make_game_play.py.",
            "objects": objects}


def time_counts():
    return [DESIGNED_TIME[lv] if lv < FIRST_HUNTING_LEVEL else HUNTING_LEVELS[lv][2]
            for lv in range(LEVEL_COUNT)]


def target_counts():
    return [0 if lv < FIRST_HUNTING_LEVEL else HUNTING_LEVELS[lv][1] for lv in range(LEVEL_COUNT)]


def level_info(missions):
    return [missions[lv].briefing if lv in missions else
            DESIGNED_LEVEL_INFO[lv] if lv < FIRST_HUNTING_LEVEL else HUNTING_LEVELS[lv][3]
            for lv in range(LEVEL_COUNT)]


# Hunting levels whose objectives carry a fixed step: when objective 2 begins, objects of
# objective 0 are switched off (levels 11 and 12 then move on by themselves). Objective 0 lists
# the lookout markers those steps switch off, so the steps find what they address.
HUNT_OBJECTIVE_MARKERS = {11: 2, 12: 2, 13: 4, 14: 2}


def hunt_markers(ids, level):
    return [obj(ids, f"Hunt{level}Lookout{k}", position=(0, 0, 100.0 + 60.0 * k))
            for k in range(HUNT_OBJECTIVE_MARKERS.get(level, 0))]


def objectives(missions, markers):
    out = []
    for lv in range(LEVEL_COUNT):
        if lv in missions:
            out.append({"Name": f"Mission {lv + 1}", "All": missions[lv].objectives})
        elif lv < FIRST_HUNTING_LEVEL:
            out.append({"Name": f"Mission {lv + 1}", "All": [{"type": 1}]})
        else:
            animal = HUNTING_LEVELS[lv][0]
            first = {"type": 1, "AsociatedObjects": [{"DisableOnNext": True, "AObject": ref(m)}
                                                     for m in markers.get(lv, [])]}
            rest = [{"type": 0}, {"type": 0}] if lv in markers else []
            out.append({"Name": f"Hunt {lv - FIRST_HUNTING_LEVEL + 1}: {animal}", "All": [first] + rest})
    return out


def level_root(ids, level, missions, markers, starts):
    """Each level's content, switched on when the level is chosen. Hunting levels add dressing
    without colliders, so no sight line changes from one hunt to the next."""
    import designed_levels
    name = f"Level{level}"
    if level in missions:
        starts[level] = designed_levels.start_object(ids, level)
        return obj(ids, name, active=False, children=missions[level].children + [starts[level]])
    if level < FIRST_HUNTING_LEVEL:
        return obj(ids, name, active=False,
                   comment="placeholder: the designed mission's content is built with its level",
                   children=[obj(ids, f"Level{level}Area")])
    dressing = {
        10: [ground_patch(ids, "MeadowFlowers", "Flowers", (-60, 150), (60, 40))],
        11: [ground_patch(ids, "DryGrass", "DryGrass", (0, 300), (200, 120))],
        12: [ground_patch(ids, "RiverPool", "Water", (90, 230), (60, 40)),
             ground_patch(ids, "Reeds", "Reeds", (-110, 200), (40, 40))],
        13: [ground_patch(ids, "SavannaGrass", "DryGrass", (0, 350), (240, 160))],
        14: [ground_patch(ids, "LongGrass", "LongGrass", (60, 260), (140, 100))],
        15: [ground_patch(ids, "FarMeadow", "Flowers", (0, 480), (200, 100))],
    }[level]
    markers[level] = hunt_markers(ids, level)
    return obj(ids, name, active=False, children=dressing + markers[level])


def build_hud(ids):
    ui = {}

    def keep(o):
        ui[o["name"]] = o
        return o

    # The panels and pop-ups; their buttons are bound once the HUD's object exists.
    objective_panel = keep(image(ids, "ObjectivePanel", 0, 0, 0, 0, color=(0, 0, 0, 0.7),
                                 active=False, taps=True, place=anchored(CENTRE, (0, 20), 760, 420, safe=False)))
    objective_panel["children"] = [
        label(ids, "ObjectiveTitle", "OBJECTIVE", 380, 370, 700, 60, size=40),
        keep(label(ids, "ObjectiveInfo", "", 380, 230, 700, 200, size=28)),
        keep(button(ids, "ObjectiveOkButton", "OK", 380, 60, 220, 70, [], color=PANEL_BUTTON_COLOR)),
    ]
    # The result panels are opaque: the story runs on under them and must not read through.
    success_panel = keep(image(ids, "SuccessPanel", 0, 0, 0, 0, color=(0, 0.12, 0, 1),
                               active=False, taps=True, place=anchored(CENTRE, (0, 0), 700, 420, safe=False)))
    success_panel["children"] = [
        label(ids, "SuccessTitle", "LEVEL COMPLETE", 350, 350, 680, 80, size=44),
        keep(button(ids, "SuccessNextButton", "NEXT", 350, 200, 240, 70, [], color=PANEL_BUTTON_COLOR)),
        keep(button(ids, "SuccessRestartButton", "RESTART", 350, 115, 240, 70, [], color=PANEL_BUTTON_COLOR)),
        keep(button(ids, "SuccessHomeButton", "HOME", 350, 30, 240, 50, [], color=PANEL_BUTTON_COLOR)),
    ]
    failed_text = keep(label(ids, "FailedText", "", 350, 260, 680, 60, size=30, active=False))
    failed_panel = keep(image(ids, "FailedPanel", 0, 0, 0, 0, color=(0.2, 0, 0, 1),
                              active=False, taps=True, place=anchored(CENTRE, (0, 0), 700, 420, safe=False)))
    failed_panel["children"] = [
        label(ids, "FailedTitle", "LEVEL FAILED", 350, 350, 680, 80, size=44),
        failed_text,
        keep(button(ids, "FailedRestartButton", "RESTART", 350, 150, 240, 70, [], color=PANEL_BUTTON_COLOR)),
        keep(button(ids, "FailedHomeButton", "HOME", 350, 60, 240, 60, [], color=PANEL_BUTTON_COLOR)),
    ]
    # The pause covers the whole screen and catches every tap, so no control of play below it
    # (the fire button above all) can be used until the game resumes.
    # Nearly opaque, so the story running under it does not read through between its buttons.
    paused_box = image(ids, "PausedBox", 0, 0, 0, 0, color=(0, 0, 0, 0.92), taps=True,
                       place=anchored(CENTRE, (0, 0), 600, 400, safe=False))
    paused_box["children"] = [
        label(ids, "PausedTitle", "PAUSED", 300, 340, 580, 80, size=44),
        keep(button(ids, "PausedResumeButton", "RESUME", 300, 220, 240, 70, [], color=PANEL_BUTTON_COLOR)),
        keep(button(ids, "PausedRestartButton", "RESTART", 300, 135, 240, 70, [], color=PANEL_BUTTON_COLOR)),
        keep(button(ids, "PausedHomeButton", "HOME", 300, 50, 240, 60, [], color=PANEL_BUTTON_COLOR)),
        mini_ad_icon(ids, "PausedMiniAdIcon", 490, 110),
    ]
    paused_panel = keep(image(ids, "PausedPanel", 0, 0, 0, 0, color=(0, 0, 0, 0.35), active=False, taps=True,
                              place=stretch(), children=[paused_box]))
    loading_bar = keep(image(ids, "LoadingBar", 360, 20, 700, 30, color=(1, 0.8, 0.2, 1),
                             fill_method=1, fill_amount=0.0))
    loading_panel = keep(obj(ids, "LoadingPanel", active=False, components=[
        stretch(), comp("UiImage", color=[0, 0, 0, 1], catches_taps=True)], children=[
        label(ids, "LoadingTitle", "LOADING", 0, 0, 0, 0, size=40,
              place=anchored((0.5, 0), (0, 160), 600, 80, safe=False)),
        image(ids, "LoadingFrame", 0, 0, 0, 0, color=(0.2, 0.2, 0.2, 1), children=[loading_bar],
              place=anchored((0.5, 0), (0, 80), 720, 40, safe=False)),
    ]))
    # Every rifle's model in the scope view, its bolt, and the close-up's dummy model live on
    # the rig; the HUD shows the chosen rifle's. Pop-ups and panels hang on the middle of the
    # screen, the flash and the fader cover all of it whatever its shape.
    hud_canvas = obj(ids, "HUDCanvas", components=[canvas(10), stretch()], children=[
        keep(readout(ids, "HitText", "PERFECT HIT!", anchored(CENTRE, (0, 160), 600, 70, safe=False),
                     size=48, color=(1, 0.85, 0.2, 1), active=False)),
        keep(readout(ids, "ScoreText", "+COINS", anchored(CENTRE, (0, 100), 400, 50, safe=False),
                     size=34, color=(1, 1, 0.4, 1), active=False)),
        keep(readout(ids, "TimeUpText", "TIME UP!", anchored(CENTRE, (0, 200), 600, 80, safe=False),
                     size=54, color=(1, 0.2, 0.2, 1), active=False)),
        keep(image(ids, "BloodImage", 0, 0, 0, 0, color=(0.6, 0, 0, 0.35), active=False, place=stretch())),
        # The story runs above the bottom row of controls (their tops reach 190), never over them.
        keep(readout(ids, "DialogueText", "", comp("UiTransform", anchor_min=[0, 0], anchor_max=[1, 0],
                                                   pivot=[0.5, 0], offset=[0, 200], extra_size=[-180, 120],
                                                   in_safe_area=True),
                     size=26, enabled=False)),
        keep(obj(ids, "MessageBox", active=False, components=[anchored(TOP, (0, -60), 800, 80),
                                                               comp("UiImage", color=[0, 0, 0, 0.6])],
                 children=[keep(label(ids, "MessageText", "", 400, 40, 780, 70, size=28))])),
        # The health of the soldier or other body last hit, shown from its first hit until it
        # dies (every such body of a level shares it), at the top left under the score lines.
        health_bar(ids, ui, "EnemyHealth", anchored((0, 1), (20, -120), 150, 14), (0.85, 0.15, 0.1, 1)),
        keep(image(ids, "Fader", 0, 0, 0, 0, color=(0, 0, 0, 0), active=False, place=stretch())),
        objective_panel, success_panel, failed_panel, paused_panel, loading_panel,
    ])

    # Play controls: the canvas draws once play begins (entry 0 of the play objects); the
    # buttons and read-outs are entries 1 and up. Each hangs on a corner or an edge of the safe
    # area, so a notch or rounded corners never cover it, and the layout holds from the 960
    # units of a 4:3 screen to the 1600 of a 20:9 one. Scaled at most twice and at least half,
    # the controls keep a size a thumb can use on very large and very small screens.
    aim_mark = keep(image(ids, "AimMark", 0, 0, 0, 0, color=(1, 0, 0, 1),
                          place=anchored(CENTRE, (0, 0), 24, 24, safe=False), extra=[
        comp("Animator", enabled=False, parameters=[{"name": "Pulse", "kind": 0, "value": 1}])]))
    # The scope's reticle covers the whole view while the sight is raised: it has a canvas of its
    # own, drawn under every other, so each read-out and control shows over its dark ring. Its
    # canvas is never held at a limit, so the reticle is always the screen's full height and its
    # opening round and centred.
    reticle = keep(image(ids, "ScopeReticle", 0, 0, 0, 0, color=(0, 0, 0, 1), active=False,
                         place=anchored(CENTRE, (0, 0), 720, 720, safe=False)))
    scope_overlay = keep(obj(ids, "ScopeOverlay", components=[canvas(-10), stretch()], children=[reticle]))
    slider = keep(obj(ids, "ZoomSlider", active=False, components=[
        anchored(BOTTOM_RIGHT, (-30, 180), 50, 340), comp("UiImage", color=[1, 1, 1, 0.4]),
        comp("Slider", min_value=0, max_value=3, whole_numbers=True, value=0)]))
    gauge_bar = keep(image(ids, "ScopeGaugeBar", 60, 60, 120, 120, color=(1, 1, 1, 0.6),
                           fill_method=3, fill_amount=0.0))
    gauge_knob = keep(image(ids, "ScopeGaugeKnob", 60, 60, 16, 60, color=(1, 0.8, 0.2, 1)))
    controls = keep(obj(ids, "Controls", components=[
        canvas(0, enabled=False, min_scale=0.5, max_scale=2.0), stretch()], children=[
        aim_mark,
        keep(readout(ids, "DistanceText", "", anchored(CENTRE, (120, -30), 200, 40, safe=False),
                     size=22, align=3, enabled=False)),
        keep(readout(ids, "BodyDetectionText", "TARGET", anchored(CENTRE, (120, -60), 200, 40, safe=False),
                     size=22, align=3, enabled=False)),
        slider,
        # The read-outs sit in the top-right corner, over the dark part of the scope's ring
        # even on a 4:3 screen (the opening reaches 360 units from the middle) and clear of the
        # score lines drawn at the top left.
        keep(readout(ids, "TimerText", "", anchored(TOP_RIGHT, (-100, -20), 150, 44), size=36, align=5)),
        keep(readout(ids, "HuntedAnimal", "", anchored(TOP_RIGHT, (-100, -70), 110, 36), size=30, align=5)),
        keep(readout(ids, "KillCounter", "", anchored(TOP_RIGHT, (-20, -100), 78, 36), size=24, align=5)),
        keep(readout(ids, "ZoomText", "0X", anchored(TOP_RIGHT, (-20, -144), 78, 36), size=26, align=5)),
        keep(button(ids, "FireButton", "FIRE", 0, 0, 150, 150, [], place=anchored(BOTTOM_RIGHT, (-20, 20), 150, 150))),
        keep(button(ids, "ZoomButton", "SCOPE", 0, 0, 130, 90, [], place=anchored(BOTTOM_RIGHT, (-185, 20), 130, 90))),
        keep(button(ids, "ReloadButton", "RELOAD", 0, 0, 130, 70, [],
                    place=anchored(BOTTOM_RIGHT, (-185, 120), 130, 70))),
        keep(button(ids, "SwitchGunButton", "RIFLE", 0, 0, 110, 60, [],
                    place=anchored(BOTTOM_RIGHT, (-325, 20), 110, 60))),
        keep(button(ids, "PauseButton", "II", 0, 0, 70, 70, [], place=anchored(TOP_RIGHT, (-20, -20), 70, 70))),
        # Held down, it holds the breath (a touch player has no Left Shift).
        keep(button(ids, "HoldBreathButton", "HOLD BREATH", 0, 0, 170, 100, [],
                    place=anchored(BOTTOM_LEFT, (20, 20), 170, 100))),
        # The player's health, over the hold-breath control, from the first wound on; clear of
        # the scope's opening on a 4:3 screen.
        health_bar(ids, ui, "PlayerHealth", anchored(BOTTOM_LEFT, (20, 126), 150, 18), (0.2, 0.8, 0.25, 1)),
        keep(image(ids, "InfraredButton", 0, 0, 0, 0, color=(0.9, 0.3, 0.1, 1), place=anchored(LEFT, (15, 115), 90, 90),
                   fill_method=3, fill_amount=1.0, extra=[
                       comp("Button"),
                       # Enabled until the button is first used: it pulses to be tried.
                       comp("Animator", enabled=False, parameters=[
                           {"name": "Attention", "kind": 0, "value": 1},
                           {"name": "Pulse", "kind": 2, "value": 1.2}])],
                   children=[label(ids, "InfraredButtonLabel", "IR", 45, 45, 90, 90, size=30)])),
        obj(ids, "ScopeGauge", components=[anchored(LEFT, (40, 0), 120, 120),
                                           comp("CurveSlider", _Bar=ref(gauge_bar, "UiImage"),
                                                button=ref(gauge_knob, "UiTransform"),
                                                _ScopeValue=0.0)],
            children=[gauge_bar, gauge_knob]),
    ]))
    root = obj(ids, "GameController", tag="GameController", children=[scope_overlay, hud_canvas, controls])
    return {"root": root, "ui": ui}


def rifle_view_model(ids, r):
    """Rifle `r`'s model in the scope view, built by tools/rifles.py as the gun shop's is, with its
    bolt (the HUD's `GunsBolt` entry) beside the receiver."""
    bolt = mesh(ids, f"RifleBolt{r}", "Cylinder", "GunMetal", position=(0.03, 0.02, -0.05),
                rotation=(90, 0, 0), scale=(0.015, 0.04, 0.015), active=False, layer=PLAYER_LAYER)
    model = obj(ids, f"RifleModel{r}", layer=PLAYER_LAYER,
                children=rifles.parts(mesh, ids, r, f"RifleModel{r}", layer=PLAYER_LAYER) + [bolt])
    return model, bolt


def rifle_values(r):
    """What sets rifle `r` apart in play, as the fields of its `Gun`."""
    rifle = rifles.RIFLES[r]
    return dict(ZoomFOVLists=rifle["zoom"], KickPower=rifle["kick"], CooldownTime=rifle["cooldown"],
                Clip=rifle["clip"], ClipSize=rifle["clip"], AmmoPack=rifle["reserve"],
                Bullets=tmpl(bullet_name(r)))


# Where the rifle view's mount stands on a 16:9 screen (metres right of the view's axis) and
# how far it moves per unit of the screen's aspect.
RIFLE_MOUNT_X = -0.165
RIFLE_MOUNT_SHIFT = 0.12


def build_rig(ids, hud, time_manager):
    ui = hud["ui"]
    # Each rifle is its own object with its own `Gun`; the HUD leaves only the chosen one on, and
    # the gun holder (whose list is left empty) takes the rifle it finds on when it starts.
    rifle_objects = []
    models = []
    bolts = []
    for r in range(RIFLE_COUNT):
        model, bolt = rifle_view_model(ids, r)
        models.append(model)
        bolts.append(bolt)
        shell_spawn = obj(ids, f"ShellSpawn{r}", position=(0.03, 0.03, 0.0), rotation=(0, 90, 0))
        rifle_objects.append(obj(ids, f"Rifle{r}", position=(0.16, -0.17, 0.45), layer=PLAYER_LAYER,
                                 children=[model, shell_spawn]))
    # The rifles stand on a mount that keeps them beside the controls on the right, whatever the
    # screen's shape: left of the rifle and scope buttons from 4:3 to 21:9.
    mount = obj(ids, "RifleMount", layer=PLAYER_LAYER, position=(RIFLE_MOUNT_X, 0, 0), children=rifle_objects,
                components=[comp("RifleViewPlacement", referenceAspect=16 / 9, shiftPerAspect=RIFLE_MOUNT_SHIFT)])
    gun_view = obj(ids, "GunView", layer=PLAYER_LAYER, children=[mount])
    follow_cam = obj(ids, "BulletCamera", position=(-0.545, 0.06999969, -0.982),
                     rotation=(0, 27.055, 0))
    animal_cam = obj(ids, "AnimalCamera")
    muzzle_flash = obj(ids, "MuzzleFlash", position=(0.6, -0.05, 1.4), components=[
        comp("ParticleSystem", duration=0.08, loop=False, particle_lifetime=0.1,
             play_on_enable=False)])
    follow_end = obj(ids, "FollowEnd", position=(0.8, 0.15, 1.2))
    follow_start = obj(ids, "FollowStart", rotation=(0, -120, 0), position=(0.9, 0.1, 1.6))
    # The close-up of a followed shot shows the same rifle as the scope view.
    dummies = [obj(ids, f"DummyGun{r}", position=(0, 0, 0.1), active=False,
                   children=rifles.parts(mesh, ids, r, f"DummyGun{r}")) for r in range(RIFLE_COUNT)]
    first_gun = obj(ids, "FirstGun", active=False, position=(0.25, -0.1, 0.9), children=dummies)
    view = obj(ids, "FPSCamera", children=[gun_view, follow_cam, animal_cam, muzzle_flash,
                                           follow_end, follow_start, first_gun])
    look = obj(ids, "Look", position=(0, EYE_HEIGHT, 0), children=[view])
    body = obj(ids, "PlayerBody", position=(0, 0.9, 0), layer=PLAYER_LAYER, components=[
        comp("SkinnedMeshRenderer", mesh="Capsule", materials=["Camouflage"])],
        children=[obj(ids, "PlayerBodyShadow")])
    shadow = obj(ids, "ThirdPersonView", layer=PLAYER_LAYER, components=[
        comp("MeshRenderer", mesh="Capsule", materials=["Camouflage"])], position=(0, 0.9, 0))
    (vx, vy, vz), vyaw = vantage(FIRST_HUNTING_LEVEL)
    root = obj(ids, "Player", tag="Player", layer=PLAYER_LAYER, position=(vx, vy, vz), rotation=(0, vyaw, 0),
               children=[body, look, shadow])

    # Components, now that every object has its id.
    root["components"] = [
        comp("CharacterMover", radius=0.4, height=1.8, centre=[0, 0.9, 0], step_offset=0.3,
             slope_limit=45, skin_width=0.02),
        comp("CharacterMotor", max_speed=3.0, jump_speed=4.0, gravity=20.0),
        comp("FPSController", FPSCamera=ref(view, "Camera"), FPSmain=ref(look),
             GunView=ref(gun_view, "Camera"), sensitivityX=15, sensitivityY=15,
             minimumY=-60, maximumY=60, delayMouse=3, noiseX=0.1, noiseY=0.1),
        comp("GunHanddle", FPScamera=ref(view, "Camera"), Guns=[],
             mainSlider=ref(ui["ZoomSlider"], "Slider")),
        comp("FPSInputController"),
        # What soldiers and the guard dog wound: the player's death fails the level.
        comp("DamageCharacter", TotalHealth=100.0, HealthBar=ref(ui["PlayerHealthFill"], "UiImage"),
             hitsound="hit_body", deadSound="hit_body", audioSource=ref(view, "AudioSource")),
    ]
    view["components"] = [
        # The rig (the rifle model above all) is the rifle view's to draw: drawn here as well, it
        # would show through the scope once the rifle view is off.
        comp("Camera", field_of_view=60, depth=0, near_clip=0.1, far_clip=2000,
             layer_mask=ALL_LAYERS & ~(1 << PLAYER_LAYER)),
        # The thermal palette: the cold landscape dark and blue; the animals glow over it.
        comp("ColorFilter", enabled=False, FilterColor=[0.35, 0.55, 1.0, 1], Intensity=0.85,
             Brightness=0.55, Contrast=1.3, Saturation=0.15),
        comp("camRAy", simpleAim=ref(ui["AimMark"], "UiImage"),
             showDistance=ref(ui["DistanceText"], "Text"),
             BodyDetectiontext=ref(ui["BodyDetectionText"], "Text")),
        comp("AudioSource", clip="click", volume=0.5),
    ]
    animal_cam["components"] = [
        comp("Camera", enabled=False, field_of_view=60, depth=2, clear_mode=2,
             layer_mask=1 << ANIMAL_LAYER),
        comp("ThermalCamView", NormalCam=ref(view, "Camera")),
    ]
    gun_view["components"] = [
        comp("Camera", field_of_view=50, depth=1, clear_mode=2, near_clip=0.01, far_clip=10,
             layer_mask=1 << PLAYER_LAYER),
        comp("Animator", parameters=[{"name": "zoom", "kind": 0, "value": 0}]),
    ]
    follow_cam["components"] = [
        comp("Camera", enabled=False, field_of_view=55, depth=3, near_clip=0.02, far_clip=2000),
        comp("SmoothFollow", enabled=False, distance=1.6, height=0.35, heightDamping=4.0,
             rotationDamping=5.0),
        comp("BlurFocus", enabled=False, FocusDistance=1.6, FocusRange=1.0, Falloff=2.0,
             MaxBlur=0.8),
    ]
    for r, rifle in enumerate(rifle_objects):
        rifle["components"] = [
            comp("AnimationPlayer", clip="Idle", play_automatically=True, clips=[
                {"name": "Idle", "length": 1.0, "wrap": 1},
                {"name": "Shoot", "length": 0.3, "wrap": 0},
                {"name": "Bolt", "length": rifles.bolt_clip(r), "wrap": 0},
                {"name": "Reload", "length": rifles.reload_clip(r), "wrap": 0}]),
            comp("AudioSource", volume=1.0),
            comp("Gun", time=ref(time_manager, "TimeManager"), NormalCamera=ref(view, "Camera"),
                 gunCam=ref(gun_view, "Camera"),
                 HideGunWhileZooming=True, MouseSensitive=1.0, MouseSensitiveZoom=0.5,
                 mainSlider=ref(ui["ZoomSlider"], "Slider"),
                 crossHairOwnUse=ref(ui["ScopeReticle"], "UiImage"),
                 simpleAim=ref(ui["AimMark"], "UiImage"), FireRate=0.2,
                 BoltTime=0.35, SemiAuto=False, BulletNum=1, Spread=0, AmmoIn=1, InfinityAmmo=True,
                 SoundGunFire="shot", SoundBoltStart="bolt_start", SoundBoltEnd="bolt_end",
                 SoundReloadStart="reload_start", SoundReloadEnd="reload_end",
                 Shell=tmpl("RifleCase"), ShellSpawn=ref(rifle["children"][1]),
                 followCam=ref(follow_cam, "Camera"), followInitialPosition=ref(follow_start),
                 followCamEndPosition=ref(follow_end), firstGun=ref(first_gun),
                 gunHideParts=[ref(models[r])],
                 fireGlow=ref(muzzle_flash, "ParticleSystem"), **rifle_values(r)),
        ]
    return {"root": root, "rifles": rifle_objects, "models": rifle_objects, "bolts": bolts,
            "dummies": dummies}


def wire_infrared(button_object, levels_controller):
    """The infrared button passes itself to the level controller, which locks it while the vision
    is on and through the cool-down."""
    for c in button_object["components"]:
        if c["type"] == "Button":
            c.setdefault("fields", {})["clicked"] = [binding(levels_controller, "LevelsContoller", "Infra_Active",
                                                                  object_argument=ref(button_object))]


def wire_hud(hud, rig, start_camera, missions, starts):
    ui = hud["ui"]
    root = hud["root"]
    player = rig["root"]

    def bind(button_name, *bindings):
        for c in ui[button_name]["components"]:
            if c["type"] == "Button":
                c["fields"]["clicked"] = list(bindings)

    def on_hud(op):
        return binding(root, "GamePlay_UI_Handler", op)

    bind("ObjectiveOkButton", on_hud("OnObjectiveOk"))
    bind("SuccessNextButton", on_hud("OnTapNext"))
    bind("SuccessRestartButton", on_hud("OnTapRestart_Success"))
    bind("SuccessHomeButton", on_hud("OnTapHome"))
    bind("FailedRestartButton", on_hud("OnTapRestart"))
    bind("FailedHomeButton", on_hud("OnTapHome"))
    bind("PausedResumeButton", on_hud("OnTapResume"))
    bind("PausedRestartButton", on_hud("OnTapRestart"))
    bind("PausedHomeButton", on_hud("OnTapHome"))
    bind("PauseButton", on_hud("OnTapPause"))
    bind("FireButton", binding(player, "GunHanddle", "Shoot"))
    bind("ZoomButton", binding(player, "GunHanddle", "Zoom"))
    bind("ReloadButton", binding(player, "GunHanddle", "Reload"))
    bind("SwitchGunButton", binding(player, "GunHanddle", "SwitchGun", int_argument=0))
    for c in ui["HoldBreathButton"]["components"]:
        if c["type"] == "Button":
            c["fields"]["pressed"] = [binding(player, "GunHanddle", "HoldBreath", int_argument=0)]
            c["fields"]["released"] = [binding(player, "GunHanddle", "HoldBreath", int_argument=1)]
    for c in ui["ZoomSlider"]["components"]:
        if c["type"] == "Slider":
            c["fields"]["value_changed"] = [binding(rifle, "Gun", "sliderValue") for rifle in rig["rifles"]]

    helicopter = {"HeliCopter": ref(missions[5].helicopter)} if 5 in missions and missions[5].helicopter else {}
    root["components"] = [comp(
        "GamePlay_UI_Handler",
        ObjectivePanel=ref(ui["ObjectivePanel"]),
        ObjectiveInfo=ref(ui["ObjectiveInfo"], "Text"),
        LevelInfo=level_info(missions),
        IntialObjects=[ref(start_camera)],
        controllerObjects=[ref(ui["Controls"])] + [ref(ui[n]) for n in (
            "FireButton", "ZoomButton", "ReloadButton", "SwitchGunButton", "PauseButton",
            "HoldBreathButton", "TimerText", "HuntedAnimal", "InfraredButton")] +
        # The designed levels' start objects: only the current level's is in an active root.
        [ref(s) for s in starts],
        successPanel=ref(ui["SuccessPanel"]),
        failedPanel=ref(ui["FailedPanel"]),
        pausedPanel=ref(ui["PausedPanel"]),
        loadingPanel=ref(ui["LoadingPanel"]),
        failedText=ref(ui["FailedText"], "Text"),
        CrossHair_Image=ref(ui["AimMark"]),
        loadingimage=ref(ui["LoadingBar"], "UiImage"),
        HuntedAnimal=ref(ui["HuntedAnimal"], "Text"),
        kills=[1] * LEVEL_COUNT,
        GunsModel=[ref(m) for m in rig["models"]],
        GunsBolt=[ref(b) for b in rig["bolts"]],
        DummyGuns=[ref(d) for d in rig["dummies"]],
        hitText=ref(ui["HitText"]),
        ScoreText=ref(ui["ScoreText"]),
        ZoomText=ref(ui["ZoomText"], "Text"),
        BloodImage=ref(ui["BloodImage"]), **helicopter)]


# ---------------------------------------------------------------------------------------------
# Checks the data must pass before it is written

def segment_clear(a, b, step=2.0, margin=0.4):
    """True when the straight line from a to b stays above the heightfield by `margin`."""
    d = math.dist(a, b)
    n = max(2, int(d / step))
    for k in range(1, n):
        t = k / n
        x, y, z = (a[i] + (b[i] - a[i]) * t for i in range(3))
        if y < sampled_height(x, z) + margin:
            return False
    return True


def point_segment_distance_2d(p, a, b):
    ax, az = a[0], a[2]
    bx, bz = b[0], b[2]
    px, pz = p
    dx, dz = bx - ax, bz - az
    t = max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / (dx * dx + dz * dz)))
    return math.hypot(px - (ax + t * dx), pz - (az + t * dz))


def check_layout():
    problems = []
    obstacles = [(x, z, max(sx, sz) / 2 + 2) for x, z, sx, _, sz, _ in ROCKS] + \
                [(x, z, 4.5) for x, z, _ in TREES]
    for level in HUNTING_LEVELS:
        e = eye(level)
        for n, (x, z) in enumerate(SPAWN_POINTS):
            target = (x, sampled_height(x, z) + 1.0, z)
            d = math.dist(e, target)
            if not MIN_SHOT <= d <= MAX_SHOT:
                problems.append(f"level {level}: spawn point {n} is {d:.0f} m away")
            if not segment_clear(e, target):
                problems.append(f"level {level}: the ground hides spawn point {n}")
            # Where the animals roam from there stays in sight too (their backs at least).
            for k in range(12):
                a = 2 * math.pi * k / 12
                rx, rz = x + ROAM_CHECK * math.cos(a), z + ROAM_CHECK * math.sin(a)
                if not segment_clear(e, (rx, sampled_height(rx, rz) + 0.8, rz), margin=0.1):
                    problems.append(f"level {level}: the ground hides ({rx:.0f}, {rz:.0f}) near "
                                    f"spawn point {n}")
            for ox, oz, radius in obstacles:
                if point_segment_distance_2d((ox, oz), e, target) < radius + 3:
                    problems.append(f"level {level}: scenery at ({ox}, {oz}) is near the line to "
                                    f"spawn point {n}")
    for ox, oz, radius in obstacles:
        for n, (x, z) in enumerate(SPAWN_POINTS):
            if math.hypot(ox - x, oz - z) < radius + 25:
                problems.append(f"scenery at ({ox}, {oz}) is where animals of spawn point {n} roam")
    for level, (_, count, _, _) in HUNTING_LEVELS.items():
        if count > len(SPAWN_POINTS):
            problems.append(f"level {level} spawns {count} animals at {len(SPAWN_POINTS)} points")
    return problems


# ---------------------------------------------------------------------------------------------
# Output: readable JSON with short lists of numbers kept on one line

def dump(value, indent=0):
    pad = "  " * indent
    inner = "  " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        flat = json.dumps(value, ensure_ascii=False)
        if len(flat) + len(pad) <= 100:
            return flat
        items = [f"{inner}{json.dumps(k)}: {dump(v, indent + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(isinstance(v, (int, float, str, bool)) or v is None for v in value):
            flat = json.dumps(value, ensure_ascii=False)
            if len(flat) + len(pad) <= 100:
                return flat
            # Long lists of numbers: wrapped rows.
            parts = [json.dumps(v, ensure_ascii=False) for v in value]
            rows, row = [], ""
            for p in parts:
                if row and len(row) + len(p) + 2 + len(inner) > 100:
                    rows.append(row)
                    row = ""
                row = f"{row}, {p}" if row else p
            rows.append(row)
            return "[\n" + ",\n".join(inner + r for r in rows) + "\n" + pad + "]"
        flat = json.dumps(value, ensure_ascii=False)
        if len(flat) + len(pad) <= 100:
            return flat
        return "[\n" + ",\n".join(inner + dump(v, indent + 1) for v in value) + "\n" + pad + "]"
    return json.dumps(value, ensure_ascii=False)


def materials_named(trees):
    """Every material name that a renderer or the sky list in `trees` names."""
    names = set()

    def walk(value):
        if isinstance(value, dict):
            for key, v in value.items():
                if key in ("materials", "Skyboxes") and isinstance(v, list):
                    names.update(n for n in v if isinstance(n, str))
                else:
                    walk(v)
        elif isinstance(value, list):
            for v in value:
                walk(v)

    walk(trees)
    return names


def material_file():
    return {"comment": "The looks of the materials that the gameplay scene and its templates name. "
                       "Written by tools/make_game_play.py.",
            "materials": [{"name": n, "color": c} for n, c in MATERIALS.items()] +
                         [{"name": n, "shader": shader, "color": c}
                          for n, (shader, c) in THERMAL_MATERIALS.items()]}


def write(path, value):
    with open(path, "w", encoding="utf-8") as f:
        f.write(dump(value) + "\n")


def main():
    # The designed levels' module builds with this one's blocks: it must see this module, not a
    # second copy of it.
    sys.modules.setdefault("make_game_play", sys.modules[__name__])
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    global designed_levels
    import designed_levels
    MATERIALS.update(designed_levels.MATERIALS)
    problems = check_layout()
    if problems:
        for p in problems:
            print("error:", p, file=sys.stderr)
        return 1
    os.makedirs(TEMPLATE_DIR, exist_ok=True)
    templates = [bullet_template(r) for r in range(RIFLE_COUNT)]
    templates += [rifle_case_template(), blood_hit_template(),
                 dust_hit_template(), splinter_hit_template()]
    for name, a in ANIMALS.items():
        templates.append(animal_template(name, a))
        templates += [dead_body_template(name, a, v) for v in range(3)]
    templates += designed_levels.templates()
    for t in templates:
        write(os.path.join(TEMPLATE_DIR, t["name"] + ".json"), t)
    scene = build_scene()
    named = materials_named([scene] + templates)
    missing = sorted(named - MATERIALS.keys() - THERMAL_MATERIALS.keys())
    if missing:
        print("error: materials without a look:", ", ".join(missing), file=sys.stderr)
        return 1
    write(SCENE_FILE, scene)
    write(MATERIAL_FILE, material_file())
    print(f"wrote {os.path.relpath(SCENE_FILE, ROOT)}, {len(templates)} templates and "
          f"{len(MATERIALS)} materials")
    return 0


if __name__ == "__main__":
    sys.exit(main())
