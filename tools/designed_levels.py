"""The designed missions of the gameplay scene (levels 0 to 9): their people, props, objective
lists and briefings, and the templates of the people. tools/make_game_play.py builds the scene
and calls in here for the designed levels' content; run that script, not this one.

Each mission is played from the vantage rock over the same valley as the hunts. A level's content
root holds its people and props and a start object that the HUD switches on when the briefing is
confirmed: its activation starts the level's objectives (only the current level's root is on, so
only its start object fires). The first objective of every mission is a kill objective, whose
targets set the level clock.
"""

import importlib
import math
import os

import figures as f
import make_game_play as g

FIRST_DESIGNED, LAST_DESIGNED = 0, 9
PEOPLE_LAYER = g.ANIMAL_LAYER  # warm bodies: the infrared overlay draws them too

# Filled in by tools/make_game_play.py once the scene's objects exist: the objective tracker that
# the missions' scene-bound steps call, and the health bar their soldiers and props share.
TRACKER = {"ref": 0}
ENEMY_BAR = {"ref": 0, "component": "UiImage"}


def on_tracker(operation):
    """A scene-bound call of the objective tracker (`Progressed`, `settextontext`...)."""
    return {"target": TRACKER, "component": "ObjectiveHandler", "operation": operation}

MATERIALS = {
    "Skin": [0.78, 0.6, 0.47],
    "DarkSkin": [0.45, 0.32, 0.24],
    "Hair": [0.16, 0.12, 0.09],
    "DealerSuit": [0.12, 0.12, 0.14],
    "WhiteShirt": [0.86, 0.86, 0.84],
    "CivilianShirt": [0.25, 0.5, 0.78],
    "CivilianDress": [0.78, 0.3, 0.42],
    "Jeans": [0.2, 0.26, 0.4],
    "Shoes": [0.1, 0.08, 0.07],
    "Leather": [0.32, 0.2, 0.1],
    "CarPaint": [0.7, 0.1, 0.08],
    "Tyre": [0.08, 0.08, 0.08],
    "Concrete": [0.58, 0.56, 0.52],
    "SniperRifle": [0.15, 0.15, 0.14],
    "Uniform": [0.3, 0.35, 0.2],
    "UniformTrousers": [0.25, 0.29, 0.17],
    "Helmet": [0.21, 0.25, 0.15],
    "RifleWood": [0.36, 0.23, 0.13],
    "DogCoat": [0.24, 0.17, 0.11],
}

# How each kind of person dresses: top, trousers, skin.
OUTFITS = {
    "Dealer": ("DealerSuit", "DealerSuit", "Skin"),
    "Buyer": ("CivilianShirt", "Jeans", "DarkSkin"),
    "Woman": ("CivilianDress", "CivilianDress", "Skin"),
    "Sniper": ("Camouflage", "Camouflage", "Skin"),
    "Soldier": ("Uniform", "UniformTrousers", "Skin"),
}

# ---------------------------------------------------------------------------------------------
# People: a figure of capsules and spheres on named bones, feet at the root, facing +Z.
# Zones are tiled boxes: head, torso, legs. The root carries what makes the person a target
# (a damage receiver) or a civilian (the run and the civilian receiver).

HEIGHT = 1.8
HIP = 0.9  # metres from the soles to the hips, standing
KNEE = 0.45  # from the hips down to the knees
# Seated, the hips rest this high over the soles: thighs level, shins upright.
SEATED_HIP = HIP - KNEE

# What tells a soldier from a civilian at a glance: the uniform's colours, a helmet and a rifle.
SOLDIER_OUTFIT = ("Uniform", "UniformTrousers", "Skin")

def helmet(ids):
    """A soldier's helmet: a rounded shell over the head with a brim."""
    m = g.mesh
    return [m(ids, "HelmetShell", "Sphere", "Helmet", position=(0, 0.07, -0.01), scale=(0.25, 0.17, 0.27)),
            m(ids, "HelmetBrim", "Cylinder", "Helmet", position=(0, 0.02, 0), scale=(0.27, 0.012, 0.29))]


def carried_rifle(ids):
    """A rifle held across the chest, muzzle up and forward, on the figure's bone."""
    m = g.mesh
    return g.obj(ids, "Rifle", position=(0.05, 1.2, 0.2), rotation=(-40, 0, 25), children=[
        m(ids, "RifleStock", "Cube", "RifleWood", position=(0, 0, -0.3), scale=(0.05, 0.1, 0.3)),
        m(ids, "RifleBody", "Cube", "GunMetal", position=(0, 0.01, 0.05), scale=(0.05, 0.08, 0.45)),
        m(ids, "RifleBarrel", "Cylinder", "GunMetal", position=(0, 0.02, 0.45), rotation=(90, 0, 0),
          scale=(0.025, 0.2, 0.025)),
        m(ids, "RifleMagazine", "Cube", "GunMetal", position=(0, -0.08, 0.08), scale=(0.04, 0.12, 0.06))])


def figure_parts(ids, top, trousers, skin, *, headwear=None, carried=None, front=None):
    """The visible body and the bones its clips move: "Figure" at the feet (the whole body turns
    on it when it falls) holding the torso, "Head", "LegL"/"LegR" at the hips (each bending at
    its "KneeL"/"KneeR") and "ArmL"/"ArmR" at the shoulders. `headwear(ids)` gives parts for the
    head instead of hair; `carried(ids)` an object the figure holds; `front(ids)` parts on the
    front of the torso (a shirt and tie)."""
    m = g.mesh
    legs = [g.obj(ids, f"Leg{side}", position=(x * 0.1, HIP, 0), children=[
        m(ids, f"Thigh{side}Mesh", "Capsule", trousers, position=(0, -0.23, 0), scale=(0.16, 0.24, 0.16)),
        g.obj(ids, f"Knee{side}", position=(0, -KNEE, 0), children=[
            m(ids, f"Shin{side}Mesh", "Capsule", trousers, position=(0, -0.2, 0), scale=(0.13, 0.23, 0.13)),
            m(ids, f"Foot{side}Mesh", "Cube", "Shoes", position=(0, -0.41, 0.05), scale=(0.11, 0.07, 0.26))])])
        for side, x in (("L", -1), ("R", 1))]
    arms = [g.obj(ids, f"Arm{side}", position=(x * 0.25, 1.42, 0), children=[
        m(ids, f"Arm{side}Mesh", "Capsule", top, position=(0, -0.3, 0), scale=(0.11, 0.3, 0.11)),
        m(ids, f"Hand{side}Mesh", "Sphere", skin, position=(0, -0.63, 0), scale=(0.09, 0.1, 0.09))])
        for side, x in (("L", -1), ("R", 1))]
    torso = m(ids, "TorsoMesh", "Capsule", top, position=(0, 1.2, 0), scale=(0.42, 0.32, 0.24))
    cover = headwear(ids) if headwear else [
        m(ids, "HairMesh", "Sphere", "Hair", position=(0, 0.06, -0.02), scale=(0.21, 0.14, 0.22))]
    head = g.obj(ids, "Head", position=(0, 1.62, 0), children=[
        m(ids, "HeadMesh", "Sphere", skin, scale=(0.2, 0.24, 0.22))] + cover)
    held = [carried(ids)] if carried else []
    dress = front(ids) if front else []
    figure = g.obj(ids, "Figure", children=[torso, head] + dress + legs + arms + held)
    figure["children"] += limb_skins(ids, figure, legs + arms)
    return [figure]


# The limbs' shapes that become skins (by the start of their names), and how far from their
# joint (hip, knee, shoulder) their vertices blend with the bone above it, in metres.
SKINNED_LIMBS = ("Thigh", "Shin", "ArmL", "ArmR")
JOINT_REACH = 0.14


def limb_skins(ids, figure, limbs):
    """The legs' and arms' shapes taken off their bones into skins on the figure's bones: a thigh
    bends with the hips, a shin with the thigh, an arm with the shoulder, joined smoothly where
    they meet. Hands, feet and what is worn stay on their bones."""
    return f.skins(g.obj, ids, figure, limbs, SKINNED_LIMBS, JOINT_REACH, "LimbSkin")


def limb_swings(length, legs, arms, arm_rest=0.0):
    """Legs and arms swinging in opposite phase: each arm against the leg of its side."""
    return [f.swing(f"Figure/Leg{s}", length, (0, 0, 0), (legs, 0, 0), phase) for s, phase in (("L", 0.0), ("R", 0.5))] + \
           [f.swing(f"Figure/Arm{s}", length, (arm_rest, 0, 0), (arms, 0, 0), phase)
            for s, phase in (("L", 0.5), ("R", 0.0))]


def person_clip_list():
    """Idle (breathing, the head turning a little), a walk and a run (legs and arms swinging in
    opposite phase, the body rising on each step) and a fall onto the back, held on the ground."""
    idle = f.clip("Idle", 4.0, [
        f.bob("Figure", 4.0, (0, 0, 0), 0.006, harmonic=1),
        f.swing("Figure/ArmL", 4.0, (0, 0, -3), (0, 0, -2)),
        f.swing("Figure/ArmR", 4.0, (0, 0, 3), (0, 0, 2)),
        f.swing("Figure/Head", 4.0, (0, 0, 0), (2, 8, 0), 0.25)])
    walk = f.clip("Walk", 1.1, limb_swings(1.1, 26, 20) + [f.bob("Figure", 1.1, (0, 0, 0), 0.03)])
    run = f.clip("Run", 0.7, limb_swings(0.7, 44, 40, arm_rest=-20) + [
        f.track("Figure", rotations=[(0.0, (10, 0, 0))]), f.bob("Figure", 0.7, (0, 0, 0), 0.06)])
    return [idle, walk, run, lying_fall_clip(0)]


def person_clips(clips=None):
    """The clips the people play (`clips`, else standing, walking, running and falling), the
    first played from the start."""
    clips = clips or person_clip_list()
    return g.comp("AnimationPlayer", clip=clips[0]["name"], play_automatically=True, clips=clips)


def _matrix(euler):
    """The rotation of Euler degrees (pitch, yaw, roll) as rows of a 3 x 3 matrix, as the engine
    composes it: roll about +Z first, then pitch about +X, then yaw about +Y."""
    x, y, z = (math.radians(a) for a in euler)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]
    return _mul(ry, _mul(rx, rz))


def _mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def _transposed(a):
    return [list(r) for r in zip(*a)]


def _euler(m):
    """Euler degrees (pitch, yaw, roll) of a rotation matrix; the inverse of `_matrix`."""
    x = math.asin(max(-1.0, min(1.0, -m[1][2])))
    return tuple(math.degrees(a) for a in (x, math.atan2(m[0][2], m[2][2]), math.atan2(m[1][0], m[1][1])))


# Seated: the thighs level and splayed a little, the shins upright, the hands forward on a
# wheel or the controls.
SEATED_LEGS = {"L": (-90.0, -6.0, 0.0), "R": (-90.0, 6.0, 0.0)}
SEATED_KNEE = (90.0, 0.0, 0.0)
SEATED_ARMS = (-58.0, 0.0, 0.0)


def seated_pose(lean=(0.0, 0.0, 0.0)):
    """Tracks' keys of a seated body whose upper body leans by Euler degrees `lean` about the
    hips: the figure turns by `lean` and shifts so the hips stay on the seat, and the thighs turn
    back so they stay on it. Returns {bone path: (position or None, rotation)}."""
    turn = _matrix(lean)
    hip_x, hip_y, hip_z = (sum(turn[i][k] * v for k, v in enumerate((0.0, HIP, 0.0))) for i in range(3))
    pose = {"Figure": ((-hip_x, SEATED_HIP - hip_y, -hip_z), lean)}
    for side, leg in SEATED_LEGS.items():
        pose[f"Figure/Leg{side}"] = (None, _euler(_mul(_transposed(turn), _matrix(leg))))
        pose[f"Figure/Leg{side}/Knee{side}"] = (None, SEATED_KNEE)
    return pose


def seated_clip_list():
    """Sitting: the seated pose, breathing, the head turning a little."""
    pose = seated_pose()
    tracks = [f.bob("Figure", 4.0, pose["Figure"][0], 0.006, harmonic=1)]
    tracks += [f.track(path, rotations=[(0.0, rotation)]) for path, (_, rotation) in pose.items() if path != "Figure"]
    tracks += [f.track(f"Figure/Arm{side}", rotations=[(0.0, SEATED_ARMS)]) for side in "LR"]
    tracks.append(f.swing("Figure/Head", 4.0, (0, 0, 0), (2, 8, 0), 0.25))
    return [f.clip("Sit", 4.0, tracks)]


# How a seated body slumps where it sits: forward onto the wheel, over to its side, or back
# with its head thrown back (the upper body's lean, the head's and the arms' end rotations).
SLUMPS = {
    0: ((38.0, 0.0, 0.0), (30.0, 0.0, 0.0), (-25.0, 0.0, 0.0)),
    1: ((12.0, 0.0, 28.0), (10.0, 0.0, 25.0), (5.0, 0.0, 0.0)),
    2: ((-18.0, 0.0, 0.0), (-40.0, 0.0, 0.0), (0.0, 0.0, 0.0)),
}


def slump_clip(variant):
    """From the seated pose to the slump of `variant` in 0.6 s, held."""
    lean, head, arms = SLUMPS[variant]
    start, end = seated_pose(), seated_pose(lean)
    tracks = []
    for path, (position, rotation) in start.items():
        end_position, end_rotation = end[path]
        keys = [(0.0, rotation), (0.6, end_rotation)]
        tracks.append(f.track(path, rotations=keys,
                              positions=[(0.0, position), (0.6, end_position)] if position else ()))
    tracks += [f.track(f"Figure/Arm{side}", rotations=[(0.0, SEATED_ARMS), (0.6, arms)]) for side in "LR"]
    tracks.append(f.track("Figure/Head", rotations=[(0.0, (0, 0, 0)), (0.6, head)]))
    return f.clip("Slump", 0.6, tracks, wrap=2)


# The animator's choice for a person, from the parameters the behaviours set: fallen once
# "Died", running while "Run", walking while "Walk", else standing.
PERSON_RULES = [{"clip": "Fall", "parameter": "Died"}, {"clip": "Run", "parameter": "Run"},
                {"clip": "Walk", "parameter": "Walk"}, {"clip": "Idle"}]
PERSON_PARAMETERS = [{"name": "Run", "kind": 0}, {"name": "Walk", "kind": 0}, {"name": "Died", "kind": 0}]


def person_animator(rules=PERSON_RULES):
    return g.comp("Animator", parameters=PERSON_PARAMETERS, rules=rules)



def person_zones(ids, receiver, seated=False, **fields):
    """Head, torso and legs, each a box with its receiver; a head zone is tagged "Head". Seated,
    the head and torso sit lower by the seat's drop and the legs are a thighs zone level with the
    seat and a shins zone below the knees."""
    extra = {"ParticleHit": g.tmpl("BloodHit"), "Sounds": ["hit_body"]}
    extra.update(fields)

    def zone(name, tag, kind, size, position):
        return g.obj(ids, name, tag=tag, position=position, components=[
            g.comp("BoxCollider", size=list(size)), g.comp(kind, **extra)])

    head_kind = "Hit_Head" if receiver == "Hit_Body" else receiver
    drop = KNEE if seated else 0.0
    upper = [zone("HeadZone", "Head", head_kind, (0.22, 0.26, 0.24), (0, 1.63 - drop, 0)),
             zone("TorsoZone", "Body", receiver, (0.44, 0.56, 0.28), (0, 1.22 - drop, 0))]
    if not seated:
        return upper + [zone("LegsZone", "Body", receiver, (0.36, 0.92, 0.26), (0, 0.47, 0))]
    return upper + [zone("LegsZone", "Body", receiver, (0.38, 0.2, 0.5), (0, SEATED_HIP, 0.24)),
                    zone("ShinsZone", "Body", receiver, (0.34, SEATED_HIP, 0.2), (0, SEATED_HIP / 2, KNEE))]


def person_root(ids, name):
    """The root first, so its zones can name it as the body they belong to (a zone's default is
    the top of its hierarchy, which for a placed person is the level's root)."""
    return g.obj(ids, name)


def target_template(name, kind, hp=100, score=20, props=(), headwear=None, seated=False, clips=None, **look):
    """A person the mission is about: killing them ends the level (a damage receiver).
    `headwear(ids)` gives parts for the head instead of hair, and `look` the rest of what
    `figure_parts` takes. Seated, the root is the floor under the seat (the soles rest there),
    the person sits and the dead bodies slump where they sat; `clips` replaces the standing
    person's clips (an "Idle" among them)."""
    ids = g.Ids()
    root = person_root(ids, name)
    top, trousers, skin = OUTFITS[kind]
    root["children"] = figure_parts(ids, top, trousers, skin, headwear=headwear, **look) + \
        person_zones(ids, "Hit_Body", seated, RootObject=g.ref(root)) + [p(ids) for p in props]
    root["components"] = [
        g.comp("DamageManager", deadbody=[g.tmpl(f"{kind}Dead{i}") for i in range(3)], hp=hp, Score=score),
        person_animator([{"clip": "Sit"}] if seated else PERSON_RULES),
        person_clips(seated_clip_list() if seated else clips),
    ]
    return g.set_layer(root, PEOPLE_LAYER)


def civilian_template(name, kind):
    """A bystander: runs for its goal once the target is dead; a hit on it fails the level. The
    goal, agent and run are set where the civilian is placed."""
    ids = g.Ids()
    root = person_root(ids, name)
    top, trousers, skin = OUTFITS[kind]
    root["children"] = figure_parts(ids, top, trousers, skin) + \
        person_zones(ids, "Hit_Civilian", RootObject=g.ref(root))
    return g.set_layer(root, PEOPLE_LAYER)


# How a standing body lies once it has fallen: on its back, on its face, or curled on its left
# side, as each bone's end pose {path: (position or None, Euler degrees)}. "Figure" turns on the
# soles and lifts by about the body's half depth (half its width on the side), so it lies on the
# ground and nothing sinks into it. Face down, the knees bend a little so the toes clear it.
LYING = {
    0: {"Figure": ((0, 0.11, -0.2), (-88, 0, 6)),
        "Figure/LegL": (None, (-18, 0, -6)), "Figure/LegR": (None, (-6, 0, 8)),
        "Figure/LegL/KneeL": (None, (12, 0, 0)), "Figure/LegR/KneeR": (None, (4, 0, 0)),
        "Figure/ArmL": (None, (0, 0, -70)), "Figure/ArmR": (None, (-5, 0, 110)),
        "Figure/Head": (None, (-5, 25, 0))},
    1: {"Figure": ((0, 0.13, 0.25), (86, 0, -4)),
        "Figure/LegL": (None, (2, 0, -8)), "Figure/LegR": (None, (0, 0, 6)),
        "Figure/LegL/KneeL": (None, (12, 0, 0)), "Figure/LegR/KneeR": (None, (10, 0, 0)),
        "Figure/ArmL": (None, (-180, 0, -25)), "Figure/ArmR": (None, (5, 0, 20)),
        "Figure/Head": (None, (-20, -60, 0))},
    2: {"Figure": ((0.8, 0.21, 0), (0, 0, 85)),
        "Figure/LegL": (None, (-70, 0, 0)), "Figure/LegR": (None, (-55, 0, 4)),
        "Figure/LegL/KneeL": (None, (100, 0, 0)), "Figure/LegR/KneeR": (None, (90, 0, 0)),
        "Figure/ArmL": (None, (-75, 0, 0)), "Figure/ArmR": (None, (-50, 0, -25)),
        "Figure/Head": (None, (25, 0, 0))},
}
FALL_LENGTH = 0.9


def lying_fall_clip(variant):
    """From standing onto the ground as `LYING[variant]` lies, held there: the knees give first,
    then the body goes over."""
    tracks = []
    for path, (position, rotation) in LYING[variant].items():
        buckle = tuple(v * (0.5 if "Knee" in path else 0.2) for v in rotation)
        tilted = tuple(v * 0.8 for v in rotation)
        keys = [(0.0, (0, 0, 0)), (0.3, buckle), (0.7, tilted), (FALL_LENGTH, rotation)]
        positions = [(0.0, (0, 0, 0)), (0.5, tuple(v * 0.3 for v in position)), (FALL_LENGTH, position)] \
            if position else ()
        tracks.append(f.track(path, rotations=keys, positions=positions))
    return f.clip("Fall", FALL_LENGTH, tracks, wrap=2)


def dead_person_template(kind, variant, **look):
    """A body falling where the person stood, in the live figure's looks (`look` as
    `figure_parts` takes it): the live pose is copied onto its bones, and the fall fades in from
    it onto the back, the face or the side (`LYING`)."""
    ids = g.Ids()
    top, trousers, skin = OUTFITS[kind]
    carried = look.pop("carried", None)
    children = figure_parts(ids, top, trousers, skin, **look)
    if carried:
        # What he held lies dropped beside him, on its side.
        dropped = carried(ids)
        dropped["name"] = "Dropped" + dropped["name"]
        dropped["pose"].update(position=[0.55, 0.05, 0.3], rotation=[0, 60, 90])
        children.append(dropped)
    if variant == 2:
        children.append(g.mesh(ids, "BloodPool", "Cylinder", "Blood", position=(-0.3, 0.01, 0.1),
                               scale=(0.7, 0.005, 0.7)))
    # The animator's fade starts from the copied pose, so a body shot mid-stride does not
    # snap upright before it falls.
    return g.set_layer(g.obj(ids, f"{kind}Dead{variant}", children=children, components=[
        g.comp("Animator", rules=[{"clip": "Fall", "fade": 0.25}]),
        g.comp("AnimationPlayer", clip="Fall", play_automatically=False, clips=[lying_fall_clip(variant)])]), PEOPLE_LAYER)


def briefcase(ids):
    return g.mesh(ids, "Briefcase", "Cube", "Leather", position=(0.3, 0.3, 0.05), scale=(0.1, 0.32, 0.42))


def boonie_hat(ids):
    """A sniper's soft hat in his camouflage: a low crown and a wide, soft brim."""
    m = g.mesh
    return [m(ids, "HatCrown", "Sphere", "Camouflage", position=(0, 0.07, -0.01), scale=(0.23, 0.15, 0.24)),
            m(ids, "HatBrim", "Cylinder", "Camouflage", position=(0, 0.03, 0), scale=(0.38, 0.01, 0.38))]


def aimed_rifle(ids):
    """A long scoped rifle shouldered on the right, level, its muzzle ahead, on the figure's bone."""
    m = g.mesh
    return g.obj(ids, "SniperRifle", position=(0.16, 1.4, 0.3), children=[
        m(ids, "SniperStock", "Cube", "SniperRifle", position=(0, -0.03, -0.2), scale=(0.05, 0.12, 0.32)),
        m(ids, "SniperBody", "Cube", "SniperRifle", position=(0, 0, 0.16), scale=(0.05, 0.07, 0.42)),
        m(ids, "SniperBarrel", "Cylinder", "GunMetal", position=(0, 0.01, 0.72), rotation=(90, 0, 0),
          scale=(0.025, 0.36, 0.025)),
        m(ids, "SniperScope", "Cylinder", "GunMetal", position=(0, 0.075, 0.14), rotation=(90, 0, 0),
          scale=(0.05, 0.16, 0.05)),
        m(ids, "SniperBipod", "Cube", "GunMetal", position=(0, -0.09, 0.6), rotation=(15, 0, 0),
          scale=(0.02, 0.16, 0.02))])


def aiming_clip_list():
    """The standing person's clips with an idle that keeps the rifle shouldered: both arms up to
    it, the head bent to the scope, breathing."""
    idle = f.clip("Idle", 4.0, [
        f.bob("Figure", 4.0, (0, 0, 0), 0.006, harmonic=1),
        f.swing("Figure/ArmR", 4.0, (-78, 0, 22), (1, 0, 0)),
        f.swing("Figure/ArmL", 4.0, (-86, 0, -30), (1, 0, 0)),
        f.track("Figure/Head", rotations=[(0.0, (12, 8, 0))])])
    return [idle] + person_clip_list()[1:]


def templates():
    out = [target_template("Dealer", "Dealer", props=(briefcase,)),
           target_template("Sniper", "Sniper", headwear=boonie_hat, carried=aimed_rifle, clips=aiming_clip_list()),
           civilian_template("Buyer", "Buyer"),
           civilian_template("Woman", "Woman")]
    out += [dead_person_template("Dealer", v) for v in range(3)]
    out += [dead_person_template("Sniper", v, headwear=boonie_hat, carried=aimed_rifle) for v in range(3)]
    # The figures the missions build on: a soldier and the guard dog (their levels add their
    # health and what they do) and their dead bodies.
    out += [soldier_template("Soldier"), dog_template(), dead_dog_template()] + \
        [dead_person_template("Soldier", v, headwear=helmet, carried=carried_rifle) for v in range(3)]
    for module in LEVEL_MODULES.values():
        if hasattr(module, "templates"):
            out += module.templates()
    return out


def soldier_template(name, *, receiver="Hit_Body", components=(), **zone_fields):
    """An enemy soldier's figure: the uniform, a helmet and a rifle held across the chest, with
    head, torso and legs zones (`receiver` and `zone_fields` on each, as `person_zones` takes
    them). The level adds what the soldier does (`components`: his health, his wandering). His
    animator only lays him down once "Died": the wandering plays the run and idle clips itself."""
    ids = g.Ids()
    root = person_root(ids, name)
    top, trousers, skin = SOLDIER_OUTFIT
    fields = {"RootObject": g.ref(root)}
    fields.update(zone_fields)
    root["children"] = figure_parts(ids, top, trousers, skin, headwear=helmet, carried=carried_rifle) + \
        person_zones(ids, receiver, **fields)
    root["components"] = list(components) + [person_animator(PERSON_RULES[:1]), person_clips()]
    return g.set_layer(root, PEOPLE_LAYER)


# A guard dog's measures in metres, as the animals' (tools/make_game_play.py ANIMALS).
DOG = dict(length=0.95, height=0.42, width=0.3, leg=0.42, neck=0.3, head=0.26, roam_speed=1.2, run=6.0,
           coat="DogCoat")


def dog_clips():
    """The animals' idle, walk and run on the dog's bones, and a bite: the neck lunges forward
    and the head snaps."""
    pitch = f.neck_pitch("Dog")
    bite = f.clip("Attack", 0.8, [
        f.track("Spine/Neck", rotations=[(0.0, (pitch, 0, 0)), (0.25, (pitch + 45, 0, 0)), (0.45, (pitch + 50, 0, 0)),
                                         (0.8, (pitch, 0, 0))]),
        f.track("Spine/Neck/Head", rotations=[(0.0, (0, 0, 0)), (0.3, (-20, 0, 0)), (0.4, (10, 0, 0)), (0.8, (0, 0, 0))])],
        wrap=0)
    return f.animal_clips("Dog", DOG) + [bite]


def dog_template():
    """A guard dog that looks like a dog: a lean, low body on long legs, a short neck, upright
    ears, a long muzzle and a long tail. Its head, neck and body zones tile that body and pass a
    hit to the dog's root (the level gives it health), a bite volume at its muzzle on the
    ray-cast-free layer hurts the player (on only during a bite), and it barks while it chases.
    The animator plays the bite on "Attack" and walks or runs by "speed" (the agent's speed over
    its top speed)."""
    ids = g.Ids()
    a = DOG
    L, H, W, head, neck = a["length"], a["height"], a["width"], a["head"], a["neck"]
    root = g.obj(ids, "GuardDog")
    look = f.parts(g.mesh, g.obj, ids, "Dog", a)
    hit = {"RootObject": g.ref(root)}
    bite = g.obj(ids, "BiteVolume", position=(0, 0, head), components=[
        g.comp("CapsuleCollider", enabled=False, is_trigger=True, radius=0.2, height=0.5, direction=2),
        g.comp("damageGiver", DamageHealth=10)])
    head_bone = g.obj(ids, "Head", position=(0, neck - 0.05 + head * 0.35 + 0.01, 0), children=[
        g.zone(ids, "HeadZone", "Head", "Hit_Head", (head * 0.8, head * 0.7, head), (0, 0, head * 0.45), **hit),
        bite, g.obj(ids, "HeadLook", rotation=(20, 0, 0), children=look["head"])])
    neck_bone = g.obj(ids, "Neck", position=(0, H * 0.35, L / 2 + W * 0.35), rotation=(f.neck_pitch("Dog"), 0, 0),
                      children=[g.zone(ids, "NeckZone", "Body", "Hit_Body", (W * 0.6, neck, W * 0.6),
                                       (0, neck / 2 - 0.05, 0), **hit), head_bone] + look["neck"])
    body_zone = g.zone(ids, "BodyZone", "Body", "Hit_Body", (W, H, L), (0, 0, 0), **hit)
    spine = g.obj(ids, "Spine", position=(0, a["leg"] + H / 2, 0),
                  children=[body_zone, neck_bone] + look["spine"] + look["legs"])
    spine["children"] += f.skins(g.obj, ids, spine, look["legs"] + [neck_bone], f.SKINNED_PARTS,
                                 f.joint_reaches(a), "BodySkin")
    root["components"] = [
        g.comp("NavAgent", enabled=False, speed=a["run"], angular_speed=360.0, acceleration=10.0,
               stopping_distance=1.5, auto_braking=True, update_rotation=True),
        g.comp("Animator", parameters=[{"name": "speed", "kind": 2, "value": 0}, {"name": "Attack", "kind": 1}],
               rules=[{"clip": "Attack", "parameter": "Attack", "fade": 0.1},
                      {"clip": "Run", "parameter": "speed", "above": 0.55},
                      {"clip": "Walk", "parameter": "speed", "above": 0.05},
                      {"clip": "Idle"}]),
        g.comp("AnimationPlayer", clip="Idle", play_automatically=True, clips=dog_clips()),
        g.comp("AudioSource", clip="bark", loop=True, volume=0.8),
        g.comp("PrisonDogcontroller", punchRate=1.5, max_followdistance=25.0, navstopdistance=1.5,
               enemycol=g.ref(bite, "CapsuleCollider"), barksound="bark", attacksound="bark"),
    ]
    root["children"] = [spine]
    g.set_layer(root, PEOPLE_LAYER)
    # Off the bullets' layers: a shot at the head meets the head, not the bite.
    bite["layer"] = g.PLAYER_LAYER
    return root


def dead_dog_template():
    """The dog fallen onto its side where it stood."""
    return g.dead_body_template("GuardDog", DOG, 0, kind="Dog")


def target_templates(name, kind, **fields):
    """A target's live template and its three dead bodies (slumped where they sat, for a seated
    target)."""
    look = {k: fields[k] for k in ("headwear", "carried", "front") if k in fields}
    if fields.get("seated"):
        dead = [seated_dead_template(kind, v, **look) for v in range(3)]
    else:
        dead = [dead_person_template(kind, v, **look) for v in range(3)]
    return [target_template(name, kind, **fields)] + dead


def seated_dead_template(kind, variant, **look):
    """A body slumped where it sat, in the live figure's looks: the live pose is copied onto its
    bones, then it slumps (`SLUMPS`)."""
    ids = g.Ids()
    top, trousers, skin = OUTFITS[kind]
    return g.set_layer(g.obj(ids, f"{kind}Dead{variant}", children=figure_parts(ids, top, trousers, skin, **look),
                             components=[g.comp("AnimationPlayer", clip="Slump", play_automatically=True,
                                                clips=[slump_clip(variant)])]), PEOPLE_LAYER)


# ---------------------------------------------------------------------------------------------
# Placing things in a level

def ground(x, z):
    return round(g.sampled_height(x, z), 2)


def facing(frm, to):
    return round(math.degrees(math.atan2(to[0] - frm[0], to[1] - frm[1])), 1)


def civilian(ids, name, kind, at, face, goal):
    """A placed bystander: its trigger (the player never comes this close on foot), the run to
    `goal` placed disabled, and its zones' receivers pointing at it."""
    x, z = at
    gx, gz = goal
    goal_marker = g.obj(ids, name + "Goal", position=(gx, ground(gx, gz), gz))
    person = g.obj(ids, name, template=kind, position=(x, ground(x, z), z), rotation=(0, facing(at, face), 0))
    person["components"] = [
        g.comp("CapsuleCollider", is_trigger=True, radius=0.8, height=2.0, direction=1, centre=[0, 1, 0]),
        person_animator(),
        person_clips(),
        g.comp("NavAgent", enabled=False, speed=4.5, angular_speed=360.0, acceleration=8.0,
               stopping_distance=0.5, auto_braking=True, update_rotation=True),
        g.comp("Nav_Move", enabled=False, goal=g.ref(goal_marker)),
        g.comp("Civilian_run_AI"),
    ]
    return person, goal_marker


def runner(ids, name, goal, speed=4.5):
    """What makes a placed person able to run to `goal` (x, z): the animator, clips, agent and
    run step, all placed idle; the goal's marker comes back with them."""
    gx, gz = goal
    goal_marker = g.obj(ids, name + "Goal", position=(gx, ground(gx, gz), gz))
    return [
        person_animator(),
        person_clips(),
        g.comp("NavAgent", enabled=False, speed=speed, angular_speed=360.0, acceleration=8.0,
               stopping_distance=0.5, auto_braking=True, update_rotation=True),
        g.comp("Nav_Move", enabled=False, goal=g.ref(goal_marker)),
    ], goal_marker


def placed(ids, name, template, at, face, lift=0.0, active=True):
    x, z = at
    return g.obj(ids, name, template=template, position=(x, round(ground(x, z) + lift, 2), z),
                 rotation=(0, facing(at, face), 0), active=active)


def companion(ids, name, kind, at, face, goal, leader, speed=4.5):
    """A bystander who keeps with `leader`: runs 0.2 s after `leader` starts to (Women_run). It has
    no trigger of its own; the target's death alone does not move it."""
    person = placed(ids, name, kind, at, face)
    parts, goal_marker = runner(ids, name, goal, speed)
    person["components"] = parts + [g.comp("Women_run", Enemy=g.ref(leader))]
    return person, goal_marker


def fleeing_target(ids, name, kind, at, face, goal, speed, active=True):
    """A target who runs for `goal` when his run starts (Charactor_Run_AI): his body trigger and
    kinematic body let him meet the "Fail" volume he stands in; leaving it ends the level."""
    person = placed(ids, name, kind, at, face, active=active)
    parts, goal_marker = runner(ids, name, goal, speed)
    person["components"] = [
        g.comp("CapsuleCollider", is_trigger=True, radius=0.4, height=1.8, direction=1, centre=[0, 0.9, 0]),
        g.comp("Rigidbody", is_kinematic=True, use_gravity=False),
    ] + parts + [g.comp("Charactor_Run_AI")]
    return person, goal_marker


def fail_volume(ids, name, centre, size, height=8.0):
    """The "Fail" volume a fleeing target must not leave: `size` (x, z) metres around `centre`."""
    x, z = centre
    return g.obj(ids, name, tag="Fail", position=(x, round(ground(x, z) + height / 2 - 1.0, 2), z),
                 components=[g.comp("BoxCollider", is_trigger=True, size=[size[0], height, size[1]])])


def building(ids, name, at, size, material, yaw=0.0):
    """A block of a town: a box on the ground whose walls stop bullets."""
    x, z = at
    sx, sy, sz = size
    return g.obj(ids, name, position=(x, round(ground(x, z) + sy / 2 - 0.5, 2), z), rotation=(0, yaw, 0),
                 components=[g.comp("BoxCollider", size=[sx, sy, sz]), g.surface_hit("DustHit")],
                 children=[g.mesh(ids, name + "Mesh", "Cube", material, scale=(sx, sy, sz))])


def car(ids, name, at, yaw, paint, open_top=False):
    """A car on the ground at `at` (x, z): body, cabin (none for an open top) and four wheels. Its
    collider covers the body only, so a head above an open top's doors stays in sight."""
    x, z = at
    parts = [g.mesh(ids, name + "Body", "Cube", paint, position=(0, 0.75, 0), scale=(1.8, 0.8, 4.2))]
    if not open_top:
        parts.append(g.mesh(ids, name + "Cabin", "Cube", paint, position=(0, 1.4, -0.3), scale=(1.6, 0.6, 2.2)))
    parts += [g.mesh(ids, f"{name}Wheel{n}", "Cylinder", "Tyre", position=(sx * 0.9, 0.35, sz * 1.3),
                     rotation=(0, 0, 90), scale=(0.7, 0.12, 0.7))
              for n, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)))]
    body_top = 1.15 if open_top else 1.7
    return g.obj(ids, name, position=(x, ground(x, z), z), rotation=(0, yaw, 0), children=parts, components=[
        g.comp("BoxCollider", size=[1.8, body_top - 0.35, 4.2], centre=[0, (body_top + 0.35) / 2, 0]),
        g.surface_hit("DustHit")])


def require_in_sight(level, what, point):
    """Stops the build when the valley floor hides `point` from the level's vantage."""
    if not g.segment_clear(g.eye(level), point, margin=0.2):
        raise SystemExit(f"error: level {level}: the ground hides {what} at {point}")


class Mission:
    """One designed level as it is built: its content, objectives, vantage and briefing."""

    def __init__(self, level, briefing, vantage):
        self.level = level
        self.briefing = briefing
        self.vantage = vantage  # (feet position, heading)
        self.children = []
        self.objectives = []
        # What the confirmed briefing calls on the objective tracker, and on the level's own
        # objects after it: (object, component, operation).
        self.start_operation = "InitObjeiveMech"
        self.start_calls = []
        # What the interface shows when play begins on level 5.
        self.helicopter = None

    def add(self, *objects):
        self.children.extend(objects)
        return objects[0] if len(objects) == 1 else objects


def kill_objective(targets, **extra):
    o = {"type": 1, "AsociatedObjects": [{"AObject": g.ref(t)} for t in targets]}
    o.update(extra)
    return o


def level0(ids):
    """The deal: a dealer in a dark suit with a briefcase meets a buyer by a red car on the
    meadow. The dealer dies; the buyer and a passer-by run for the trees."""
    (vx, vy, vz), _ = g.PLACEHOLDER_VANTAGE
    deal = (-24.0, 150.0)
    m = Mission(0, "Shoot the drug dealer before the deal is done. He carries a briefcase.", None)
    dealer_at = (deal[0] + 0.9, deal[1])
    buyer_at = (deal[0] - 0.9, deal[1] + 0.2)
    # Placed active: his damage receiver starts with the level and clears the last level's kill,
    # which the bystanders would otherwise take for his and flee before the briefing ends.
    dealer = g.obj(ids, "DrugDealer", template="Dealer",
                   position=(dealer_at[0], ground(*dealer_at), dealer_at[1]),
                   rotation=(0, facing(dealer_at, buyer_at), 0))
    buyer, buyer_goal = civilian(ids, "Buyer", "Buyer", buyer_at, dealer_at, (-150.0, 250.0))
    walker, walker_goal = civilian(ids, "PasserBy", "Woman", (deal[0] + 14.0, deal[1] - 6.0),
                                   (vx, vz), (120.0, 260.0))
    car = g.obj(ids, "DealerCar", position=(deal[0] - 1.0, ground(*deal), deal[1] + 4.0), rotation=(0, 80, 0),
                children=[g.mesh(ids, "CarBody", "Cube", "CarPaint", position=(0, 0.75, 0), scale=(1.8, 0.8, 4.2)),
                          g.mesh(ids, "CarCabin", "Cube", "CarPaint", position=(0, 1.4, -0.3), scale=(1.6, 0.6, 2.2))] +
                [g.mesh(ids, f"CarWheel{n}", "Cylinder", "Tyre", position=(sx * 0.9, 0.35, sz * 1.3),
                        rotation=(0, 0, 90), scale=(0.7, 0.12, 0.7))
                 for n, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)))])
    car["components"] = [g.comp("BoxCollider", size=[1.8, 1.6, 4.2], centre=[0, 0.8, 0]),
                         g.surface_hit("DustHit")]
    m.add(dealer, buyer, buyer_goal, walker, walker_goal, car)
    m.objectives = [kill_objective([dealer])]
    return m


def level9(ids):
    """The tower: an enemy sniper on the roof of a concrete tower out on the valley floor. The
    level keeps its 30-second clock: its start only prepares the first objective (the kill
    objective would set the clock from its one target, 60 s)."""
    (vx, vy, vz), _ = g.PLACEHOLDER_VANTAGE
    at = (66.0, 362.0)  # some 370 m off: the last level's target is the farthest
    tower_h = 9.0
    base = ground(*at)
    m = Mission(9, "Find the sniper on the tower roof and kill him in 30 seconds.", None)
    tower = g.obj(ids, "Tower", position=(at[0], base + tower_h / 2 - 0.5, at[1]), components=[
        g.comp("BoxCollider", size=[5.0, tower_h, 5.0]), g.surface_hit("DustHit")], children=[
        g.mesh(ids, "TowerMesh", "Cube", "Concrete", scale=(5.0, tower_h, 5.0))])
    roof = base + tower_h - 0.5
    sniper = g.obj(ids, "TowerSniper", template="Sniper", position=(at[0], round(roof, 2), at[1] - 1.0),
                   rotation=(0, facing(at, (vx, vz)), 0))
    m.add(tower, sniper)
    m.objectives = [kill_objective([sniper])]
    m.start_operation = "PreObjective"
    require_in_sight(9, "the sniper", (at[0], roof + 1.2, at[1] - 1.0))
    return m


BUILDERS = {0: level0, 9: level9}


def vantage(level):
    """Where the rig stands when the level begins (feet, heading): the `VANTAGE` of the level's
    own module, else the rock's."""
    return getattr(LEVEL_MODULES.get(level), "VANTAGE", g.PLACEHOLDER_VANTAGE)


def missions(ids):
    """The built missions by level index; the levels without one keep a placeholder."""
    return {level: BUILDERS[level](ids) for level in sorted(BUILDERS)}


def level_modules():
    """The levels built in modules of their own, tools/levels/level<N>.py, by level index. Each has
    `build(ids)` returning its Mission, and may have `MATERIALS`, `OUTFITS` and `templates()`."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "levels")
    return {level: importlib.import_module(f"levels.level{level}")
            for level in range(FIRST_DESIGNED, LAST_DESIGNED + 1)
            if os.path.isfile(os.path.join(folder, f"level{level}.py"))}


LEVEL_MODULES = level_modules()
for _level, _module in LEVEL_MODULES.items():
    MATERIALS.update(getattr(_module, "MATERIALS", {}))
    OUTFITS.update(getattr(_module, "OUTFITS", {}))
    BUILDERS[_level] = _module.build


def start_object(ids, level):
    """Switched on by the HUD when the briefing is confirmed; starts the objectives. Its call is
    bound once the objective tracker exists (`bind_start`)."""
    return g.obj(ids, f"Level{level}Start", active=False,
                 components=[g.comp("ActivationEvent", activated=[])])


def bind_start(start, tracker, mission):
    start["components"][0]["fields"]["activated"] = [g.binding(tracker, "ObjectiveHandler", mission.start_operation)] + \
        [g.binding(target, component, operation) for target, component, operation in mission.start_calls]
