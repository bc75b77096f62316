"""The animals' looks and motion: smooth bodies of scaled spheres and capsules on the animal's
bones, sized from the same body measures that size its hit zones, so the zones tile what a player
sees, and the clips that move those bones (a walk and a run gait, an idle look about, a fall).

Each builder returns the visual parts to hang on each bone: "spine" (the torso and tail), "legs"
(four leg bones of the spine, each holding its thigh and shank), "neck" and "head". Parts carry no
collider: where a shot lands is the zones' business."""

import math

# Looks of the parts that are not the coat.
MATERIALS = {
    "Antler": [0.46, 0.37, 0.27],
    "Ivory": [0.88, 0.85, 0.76],
    "LionMane": [0.42, 0.25, 0.11],
    "TigerStripe": [0.09, 0.07, 0.05],
    "Muzzle": [0.16, 0.13, 0.12],
    "PaleFur": [0.86, 0.82, 0.74],
}

# What sets each animal apart, beyond its measures.
FEATURES = {
    "Deer": {"antlers": 0.9, "ears": "upright", "tail": "short"},
    "RedDeer": {"antlers": 1.35, "ears": "upright", "tail": "short"},
    "Elephant": {"trunk": True, "ears": "fans", "tusks": True, "tail": "thin"},
    "Hippo": {"ears": "small", "muzzle": 1.6, "tail": "stub"},
    "Lion": {"mane": True, "ears": "round", "tail": "tufted"},
    "Tiger": {"stripes": 7, "ears": "round", "tail": "long"},
    "Dog": {"ears": "upright", "tail": "long", "muzzle": 0.8},
}

# The elephant carries its head in front of its shoulders on a short, thick neck that leans
# forward from low on its chest, and the big cats theirs forward at the height of their
# shoulders; the others hold the neck raised over the chest. The neck bone's
# pitch in degrees (positive leans forward) and its base as shares of the body's height (above
# the spine) and width (in front of the chest): the neck's zone stays in front of the chest and
# the head on the neck's end either way.
NECK_PITCH = {"Elephant": 40.0, "Lion": 45.0, "Tiger": 45.0}
DEFAULT_NECK_PITCH = -35.0
NECK_BASE = {"Elephant": (0.2, 0.2)}
DEFAULT_NECK_BASE = (0.35, 0.35)
# How much of the neck bone's length the visible neck covers.
NECK_LOOK_LENGTH = {"Elephant": 1.0}


def neck_pitch(name):
    return NECK_PITCH.get(name, DEFAULT_NECK_PITCH)


def neck_base(name, a):
    """Where the neck bone sits in the spine's space: (height above the spine, distance ahead)."""
    up, ahead = NECK_BASE.get(name, DEFAULT_NECK_BASE)
    return a["height"] * up, a["length"] / 2 + a["width"] * ahead


def parts(mesh, bone, ids, name, a):
    """The parts of animal `name` with measures `a`; `mesh(ids, name, primitive, material, **pose)`
    makes one part and `bone(ids, name, position=..., children=...)` one bone."""
    f = FEATURES.get(name, {})
    coat = a["coat"]
    out = {"spine": torso(mesh, bone, ids, a, coat, f), "legs": legs(mesh, bone, ids, a, coat),
           "neck": neck(mesh, ids, a, coat, f, NECK_LOOK_LENGTH.get(name, 0.72)),
           "head": head(mesh, bone, ids, a, coat, f)}
    return out


def torso(mesh, bone, ids, a, coat, f):
    L, H, W, leg = a["length"], a["height"], a["width"], a["leg"]
    body = [mesh(ids, "Torso", "Sphere", coat, scale=(W * 1.02, H * 1.02, L * 1.04)),
            # Shoulders and haunches a little fuller than the middle.
            mesh(ids, "Shoulders", "Sphere", coat, position=(0, H * 0.04, L * 0.24),
                 scale=(W * 0.98, H * 0.96, L * 0.5)),
            mesh(ids, "Haunches", "Sphere", coat, position=(0, H * 0.02, -L * 0.26),
                 scale=(W * 0.96, H * 0.92, L * 0.48))]
    body += stripes(mesh, ids, L, H, W, f.get("stripes", 0))
    body += tail(mesh, bone, ids, L, H, W, coat, f.get("tail"))
    return body


LEG_SIDES = (("FL", -1, 1), ("FR", 1, 1), ("BL", -1, -1), ("BR", 1, -1))


def hip(a, lx, lz):
    """Where a leg bone turns, in the spine's space: inside the body, above the thigh."""
    return (lx * a["width"] * 0.3, -a["height"] * 0.25, lz * a["length"] * 0.34)


def legs(mesh, bone, ids, a, coat):
    """Four leg bones, each turning at its hip and holding its thigh, and below the thigh a
    joint ("KneeFL"/"KneeFR" in front, "HockBL"/"HockBR" behind) holding the shank, so a stride
    bends the leg."""
    H, W, leg = a["height"], a["width"], a["leg"]
    upper = leg * 0.5 + H * 0.3
    out = []
    for side, lx, lz in LEG_SIDES:
        _, y, _ = hip(a, lx, lz)
        thigh_y = -H / 2 - leg * 0.25 + H * 0.15 - y
        knee_y = knee_height(a)
        shank_y = -H / 2 - leg * 0.7 - y - knee_y
        joint = bone(ids, leg_joint(side), position=(0, knee_y, 0), children=[
            mesh(ids, "Shank" + side, "Capsule", coat, position=(0, shank_y, 0), scale=(W * 0.17, leg * 0.3, W * 0.17))])
        out.append(bone(ids, "Leg" + side, position=hip(a, lx, lz), children=[
            mesh(ids, "Thigh" + side, "Capsule", coat, position=(0, thigh_y, 0), scale=(W * 0.34, upper / 2, W * 0.36)),
            joint]))
    return out


def leg_joint(side):
    return ("Knee" if side.startswith("F") else "Hock") + side


def knee_height(a):
    """The knee or hock below its hip bone, in metres: where the thigh meets the shank."""
    return -(a["height"] * 0.25 + a["leg"] * 0.45)


# The animals' shapes that become skins, and how far from its joint (a hip, the neck's base) a
# shape's vertices blend with the body, as a share of the body's width; a shank blends with its
# thigh within a share of the leg's length of the knee.
SKINNED_PARTS = ("Thigh", "Shank", "NeckSkin")
JOINT_SHARE = 0.45
KNEE_SHARE = 0.12


def joint_reaches(a):
    """The reach of each skinned shape's joint, by the start of its name, in metres."""
    body = a["width"] * JOINT_SHARE
    return {"Thigh": body, "NeckSkin": body, "Shank": a["leg"] * KNEE_SHARE}


def skins(obj, ids, root_bone, limbs, names, reach, prefix):
    """Takes the shapes whose names start with one of `names` off the bones of `limbs` (bone
    trees below `root_bone`) into skins, one per material: `obj(ids, name, components=...)`
    objects named `prefix` and a number, each a SkinnedMeshRenderer on `root_bone` and the limbs'
    bones, its parts blending with the bone above theirs within `reach` metres of their joint
    (or, for a dict, the reach of the first start of a name that the part's name has).
    Objects with components (zones) are no bones and stay; so do the shapes not named."""
    bones, above = [root_bone], {}

    def walk(bone, parent):
        bones.append(bone)
        above[bone["id"]] = parent
        for child in bone.get("children", []):
            if not child.get("components"):
                walk(child, bone)

    for limb in limbs:
        walk(limb, root_bone)
    index = {b["id"]: i for i, b in enumerate(bones)}
    by_material = {}
    for bone in bones[1:]:
        kept = []
        for child in bone.get("children", []):
            renderer = (child.get("components") or [{}])[0]
            if renderer.get("type") != "MeshRenderer" or not child["name"].startswith(tuple(names)):
                kept.append(child)
                continue
            pose = child.get("pose", {})
            material = renderer["fields"]["materials"][0]
            by_material.setdefault(material, []).append({
                "mesh": renderer["fields"]["mesh"], "bone": index[bone["id"]],
                "position": pose.get("position", [0, 0, 0]), "rotation": pose.get("rotation", [0, 0, 0]),
                "scale": pose.get("scale", [1, 1, 1]), "joint_bone": index[above[bone["id"]]["id"]],
                "joint_reach": _r(reach_of(reach, child["name"]))})
        bone["children"] = kept
    # Only the bones the parts ride on or blend with: a skin follows a few (`kMaxSkinBones`), and
    # a head's trunk and ears below the limbs are bones of their own skins or none.
    used = sorted({0} | {p[k] for parts in by_material.values() for p in parts for k in ("bone", "joint_bone")})
    renumbered = {old: new for new, old in enumerate(used)}
    for parts in by_material.values():
        for p in parts:
            p["bone"], p["joint_bone"] = renumbered[p["bone"]], renumbered[p["joint_bone"]]
    return [obj(ids, f"{prefix}{n}", components=[
        {"type": "SkinnedMeshRenderer", "fields": {"materials": [material], "bones": [{"ref": bones[i]["id"]} for i in used],
                                                   "parts": parts}}])
        for n, (material, parts) in enumerate(by_material.items())]


def reach_of(reach, name):
    if not isinstance(reach, dict):
        return reach
    return next(r for start, r in reach.items() if name.startswith(start))


def stripes(mesh, ids, L, H, W, count):
    """Dark rings round the torso, each just outside its surface where it stands."""
    rings = []
    for i in range(count):
        z = L * (-0.36 + 0.66 * i / max(count - 1, 1))
        k = math.sqrt(max(0.0, 1.0 - (2.0 * z / (L * 1.04)) ** 2)) * 1.04
        rings.append(mesh(ids, f"Stripe{i}", "Sphere", "TigerStripe", position=(0, 0, z),
                          scale=(W * 1.02 * k, H * 1.02 * k, L * 0.035)))
    return rings


def tail(mesh, bone, ids, L, H, W, coat, kind):
    """The tail on a "Tail" bone at its root on the rump, so an idle can sweep it."""
    if kind is None:
        return []
    length = {"short": 0.12, "stub": 0.08, "thin": 0.3, "tufted": 0.4, "long": 0.42}[kind] * L
    thick = {"short": 0.22, "stub": 0.25, "thin": 0.06, "tufted": 0.07, "long": 0.09}[kind] * W
    material = "PaleFur" if kind == "short" else coat
    out = [mesh(ids, "TailMesh", "Capsule", material, position=(0, -length * 0.4, -length * 0.15),
                rotation=(25, 0, 0), scale=(thick, length / 2, thick))]
    if kind == "tufted":
        out.append(mesh(ids, "TailTuft", "Sphere", "LionMane",
                        position=(0, -length * 0.85, -length * 0.35), scale=(thick * 2.2,) * 3))
    return [bone(ids, "Tail", position=(0, H * 0.2, -L / 2), children=out)]


def neck(mesh, ids, a, coat, f, length=0.72):
    W, n = a["width"], a["neck"]
    # From inside the shoulders up to the head, so the neck grows out of the body.
    out = [mesh(ids, "NeckSkin", "Capsule", coat, position=(0, n * length * 0.42, -0.02),
                scale=(W * 0.46, n * length, W * 0.52))]
    if f.get("mane"):
        out.append(mesh(ids, "Mane", "Sphere", "LionMane", position=(0, n * 0.75, -0.02),
                        scale=(W * 1.25, n * 1.55, W * 1.05)))
    return out


def head(mesh, bone, ids, a, coat, f):
    """The head's parts, about the head bone (which the neck holds tilted up; see `level`)."""
    h = a["head"]
    out = [mesh(ids, "Cranium", "Sphere", coat, position=(0, 0, h * 0.3), scale=(h * 0.74, h * 0.68, h * 0.72))]
    wide = f.get("muzzle", 1.0)
    out.append(mesh(ids, "Snout", "Sphere", coat, position=(0, -h * 0.12, h * 0.72),
                    scale=(h * 0.42 * wide, h * 0.42, h * 0.6)))
    out.append(mesh(ids, "Nose", "Sphere", "Muzzle", position=(0, -h * 0.1, h * 1.0),
                    scale=(h * 0.22 * wide, h * 0.18, h * 0.1)))
    out += ears(mesh, bone, ids, h, coat, f.get("ears"))
    if f.get("antlers"):
        out += antlers(mesh, ids, h, f["antlers"])
    if f.get("trunk"):
        out += trunk(mesh, bone, ids, h, coat)
    if f.get("tusks"):
        for side in (-1, 1):
            out.append(mesh(ids, "Tusk" + ("L" if side < 0 else "R"), "Capsule", "Ivory",
                            position=(side * h * 0.2, -h * 0.42, h * 0.95), rotation=(-50, 0, 0),
                            scale=(h * 0.07, h * 0.3, h * 0.07)))
    return out


def ears(mesh, bone, ids, h, coat, kind):
    if kind is None:
        return []
    out = []
    for side in (-1, 1):
        name = "Ear" + ("L" if side < 0 else "R")
        if kind == "fans":
            # An elephant's: wide flaps at the sides of the head, each on a bone at its front
            # edge (where it meets the head), so the idle can fan it.
            out.append(bone(ids, name, position=(side * h * 0.36, -h * 0.05, h * 0.45), children=[
                mesh(ids, name + "Flap", "Sphere", coat, position=(side * h * 0.14, 0, -h * 0.4),
                     rotation=(0, side * 20, 0), scale=(h * 0.1, h * 0.95, h * 0.85))]))
        elif kind == "upright":
            out.append(mesh(ids, name, "Sphere", coat, position=(side * h * 0.32, h * 0.36, h * 0.12),
                            rotation=(0, 0, -side * 35), scale=(h * 0.14, h * 0.42, h * 0.22)))
        else:  # round or small
            size = 0.2 if kind == "round" else 0.14
            out.append(mesh(ids, name, "Sphere", coat, position=(side * h * 0.3, h * 0.3, h * 0.15),
                            scale=(h * size, h * size, h * size * 0.6)))
    return out


def antlers(mesh, ids, h, spread):
    """A beam rising from each side of the crown with three tines forward."""
    out = []
    for side in (-1, 1):
        s = "L" if side < 0 else "R"
        beam = h * 1.1 * spread
        out.append(mesh(ids, "Antler" + s, "Cylinder", "Antler",
                        position=(side * h * 0.3, h * 0.35 + beam * 0.45, h * 0.05),
                        rotation=(-15, 0, -side * 25), scale=(h * 0.06, beam * 0.5, h * 0.06)))
        for t in range(3):
            up = h * 0.35 + beam * (0.3 + 0.25 * t)
            out.append(mesh(ids, f"Tine{s}{t}", "Cylinder", "Antler",
                            position=(side * (h * 0.3 + beam * 0.15 * (t + 1) * 0.6), up, h * 0.12),
                            rotation=(-55, 0, -side * 10), scale=(h * 0.04, beam * 0.16, h * 0.04)))
    return out


# The trunk's segments from the snout down: thickness and length as shares of the head's size.
TRUNK = ((0.3, 0.5), (0.25, 0.5), (0.2, 0.45), (0.15, 0.4))
# The trunk hanging at rest: its root turned back to hang straight down from the raised head,
# each joint below bending it forward a little, in degrees.
TRUNK_ROOT_HANG = 12.0
TRUNK_HANG = -6.0


def trunk(mesh, bone, ids, h, coat):
    """A chain of bones "Trunk0" (at the snout) to "Trunk3", each holding a segment that thins
    toward the tip. The first segment rides its bone; the others are a skin on the chain that
    bends smoothly through each joint as the trunk curls."""
    def segment(i, position, rotation):
        thick, length = TRUNK[i]
        children = [mesh(ids, f"TrunkSeg{i}", "Capsule", coat, position=(0, -h * length * 0.5, 0),
                         scale=(h * thick, h * length * 0.56, h * thick))]
        if i + 1 < len(TRUNK):
            children.append(segment(i + 1, (0, -h * length * 0.92, 0), (TRUNK_HANG, 0, 0)))
        return bone(ids, f"Trunk{i}", position=position, rotation=rotation, children=children)

    root = segment(0, (0, -h * 0.3, h * 0.95), (TRUNK_ROOT_HANG, 0, 0))
    chain = [c for c in root["children"] if c["name"] == "Trunk1"]
    root["children"] += skins(bone, ids, root, chain, ("TrunkSeg",), h * 0.12, "TrunkSkin")
    return [root]


# ---------------------------------------------------------------------------------------------
# Motion: clips of keyed bone tracks, written for the engine's clip players

def _r(v):
    return round(v, 4)


def track(path, rotations=(), positions=()):
    """A bone track: `rotations` as (seconds, Euler degrees), `positions` as (seconds, metres)."""
    t = {"path": path}
    if rotations:
        t["rotations"] = [{"time": _r(at), "rotation": [_r(v) for v in rot]} for at, rot in rotations]
    if positions:
        t["positions"] = [{"time": _r(at), "position": [_r(v) for v in pos]} for at, pos in positions]
    return t


def swing(path, length, rest, amplitude, phase=0.0, keys=8, harmonic=1):
    """A looping swing about the bone's rest rotation: each Euler angle `rest[i]` plus
    `amplitude[i]` x sin(2 pi (harmonic t / length + phase)), keyed `keys` times a lap and back
    to the first key at the lap's end."""
    rotations = []
    for k in range(keys + 1):
        s = math.sin(2 * math.pi * (harmonic * k / keys + phase))
        rotations.append((length * k / keys, tuple(r + amp * s for r, amp in zip(rest, amplitude))))
    return track(path, rotations=rotations)


def bob(path, length, rest, rise, keys=8, harmonic=2, phase=0.0):
    """A looping rise and fall of a bone's position by `rise` metres over its rest position."""
    positions = []
    for k in range(keys + 1):
        s = 0.5 - 0.5 * math.cos(2 * math.pi * (harmonic * k / keys + phase))
        positions.append((length * k / keys, (rest[0], rest[1] + rise * s, rest[2])))
    return track(path, positions=positions)


def clip(name, length, tracks, wrap=1):
    """wrap: 0 once, 1 loop, 2 held on its last pose."""
    return {"name": name, "length": _r(length), "wrap": wrap, "tracks": tracks}


def gait_periods(a):
    """Seconds of a walk and a run stride: longer legs swing slower."""
    k = math.sqrt(a["leg"] / 0.8)
    return 1.1 * k, 0.5 * k


# The grazers' neck and head lowered to the grass, and the big cats' lowered to sniff it: the
# neck's pitch and the head's, in degrees, and how far the neck's base sinks, as a share of the
# body's height.
GRAZE = {"Deer": (115.0, 45.0, 0.25), "RedDeer": (115.0, 45.0, 0.25), "Hippo": (75.0, 30.0, 0.3),
         "Lion": (80.0, 30.0, 0.1), "Tiger": (80.0, 30.0, 0.1)}
# Seconds of a grazing idle: up and looking about, the neck going down, grazing, coming up.
GRAZE_UP, GRAZE_LOWER, GRAZE_DOWN = 3.5, 1.0, 5.0


def look_about(start, length):
    """Keys of the head's looks turning about, from `start` over `length` seconds."""
    keys = ((0.0, (20, 0, 0)), (0.15, (20, 14, 0)), (0.4, (22, 14, 0)), (0.57, (28, -10, 0)),
            (0.82, (27, -12, 0)), (1.0, (20, 0, 0)))
    return [(start + at * length, rot) for at, rot in keys]


def graze_clip(name, a):
    """An idle of grazing bouts: the head looks about, the neck lowers the head to the grass,
    it crops there, and it comes back up. The zones move only while the neck goes down or up, and
    hold still for seconds at a time up and down, so a rifle can settle on them."""
    neck_down, head_down, sink = GRAZE[name]
    pitch = neck_pitch(name)
    base_y, base_z = neck_base(name, a)
    low_y = a["height"] * (DEFAULT_NECK_BASE[0] - sink)
    down_at = GRAZE_UP + GRAZE_LOWER
    up_at = down_at + GRAZE_DOWN
    length = up_at + GRAZE_LOWER + GRAZE_UP / 2
    up, low = (pitch, 0, 0), (neck_down, 0, 0)
    times = (0.0, GRAZE_UP, down_at, up_at, up_at + GRAZE_LOWER, length)
    neck = track("Spine/Neck", rotations=list(zip(times, (up, up, low, low, up, up))),
                 positions=list(zip(times, [(0, y, base_z) for y in (base_y, base_y, low_y, low_y, base_y, base_y)])))
    head = track("Spine/Neck/Head", rotations=list(zip(times, [(h, 0, 0) for h in (0, 0, head_down, head_down, 0, 0)])))
    # Cropping: the muzzle nods while down (its looks only: the zones stay put).
    crop = [(down_at + k * 0.5, (20 + 8 * (k % 2), 0, 0)) for k in range(int(GRAZE_DOWN / 0.5) + 1)]
    looks = look_about(0.0, GRAZE_UP) + crop + [(up_at + GRAZE_LOWER, (20, 0, 0)), (length, (20, 0, 0))]
    return clip("Idle", length, [neck, head, track("Spine/Neck/Head/HeadLook", rotations=looks)])


HEAD_LOOK = "Spine/Neck/Head/HeadLook"


def tail_sweep(length, sweeps):
    """The tail swung from side to side `sweeps` times a lap, lifting a little at each end."""
    return swing("Spine/Tail", length, (0, 0, 0), (0, 0, 24), harmonic=sweeps, keys=8 * sweeps)


def ear_fans(length, flaps, spread=12.0):
    """An elephant's ears fanned out and back `flaps` times a lap, the right a little behind."""
    return [swing(f"{HEAD_LOOK}/Ear{s}", length, (0, side * spread, 0), (0, side * spread, 0), phase,
                  harmonic=flaps, keys=8 * flaps)
            for s, side, phase in (("L", 1, 0.0), ("R", -1, 0.1))]


def trunk_paths():
    paths, path = [], HEAD_LOOK
    for i in range(len(TRUNK)):
        path += f"/Trunk{i}"
        paths.append(path)
    return paths


# An elephant feeding: the trunk hangs groping the grass, curls up to the mouth, holds there
# while it eats, and uncurls. Times in seconds and each joint's pitch (the root's, the rest's).
FEED_LENGTH = 11.0
HANGING = (TRUNK_ROOT_HANG, TRUNK_HANG)
FEED_KEYS = ((0.0, HANGING), (3.5, HANGING), (5.0, (-80.0, 65.0)), (7.0, (-80.0, 65.0)), (8.5, HANGING),
             (FEED_LENGTH, HANGING))


def feeding_clip():
    """The elephant's idle: feeding (`FEED_KEYS`) with its ears fanning slowly. Only the head's
    looks move: its zones hold still."""
    tracks = []
    for i, path in enumerate(trunk_paths()):
        keys = [(t, (root if i == 0 else rest, 0, 0)) for t, (root, rest) in FEED_KEYS]
        if i == 0:
            # Groping: the hanging trunk swings a little from side to side.
            keys[1:1] = [(1.2, (TRUNK_ROOT_HANG, 9, 0)), (2.4, (TRUNK_ROOT_HANG, -9, 0))]
        tracks.append(track(path, rotations=keys))
    return clip("Idle", FEED_LENGTH, tracks + ear_fans(FEED_LENGTH, 3))


def knee_bend(side, length, most, phase, keys=16):
    """A leg's knee or hock bending by up to `most` degrees as its foot swings forward (its
    hip's `swing` of the same phase passing from behind to ahead) and straight while the foot
    bears on the ground: a front knee folds the foot back, a hock folds it forward."""
    sign = 1.0 if side.startswith("F") else -1.0
    rotations = []
    for k in range(keys + 1):
        lifted = (0.5 - 0.5 * math.cos(2 * math.pi * (k / keys + phase))) ** 2
        rotations.append((length * k / keys, (sign * most * lifted, 0, 0)))
    return track(f"Spine/Leg{side}/{leg_joint(side)}", rotations=rotations)


def animal_clips(name, a):
    """Idle (a grazer's bouts of grazing, a big cat's of sniffing the ground with its tail
    sweeping, an elephant's feeding, the others' head looking about), a walk (diagonal legs
    together) and a run (front and back pairs bounding), keyed on the bones `parts` builds."""
    walk, run = gait_periods(a)
    pitch = neck_pitch(name)
    neck = "Spine/Neck"
    f = FEATURES.get(name, {})
    sweeps = {"tufted": 3, "long": 3}.get(f.get("tail"), 0)
    if name in GRAZE:
        idle = graze_clip(name, a)
        if sweeps:
            idle["tracks"].append(tail_sweep(idle["length"], 5))
    elif f.get("trunk"):
        idle = feeding_clip()
    else:
        idle = clip("Idle", 6.0, [track(HEAD_LOOK, rotations=look_about(0.0, 6.0))] +
                    ([tail_sweep(6.0, sweeps)] if sweeps else []))
    # Standing, the legs stand straight under the body, however the stride left them.
    idle["tracks"] += [track(f"Spine/Leg{side}{joint}", rotations=[(0.0, (0, 0, 0))])
                       for side, _, _ in LEG_SIDES for joint in ("", "/" + leg_joint(side))]
    walk_legs = {"FL": 0.0, "BR": 0.0, "FR": 0.5, "BL": 0.5}
    run_legs = {"FL": 0.0, "FR": 0.08, "BL": 0.5, "BR": 0.58}
    # On the move the neck stands on its base and the head faces ahead, however the idle left them.
    base_y, base_z = neck_base(name, a)
    carried = [track(neck, positions=[(0.0, (0, base_y, base_z))]), track(neck + "/Head", rotations=[(0.0, (0, 0, 0))])] \
        if name in GRAZE else []
    # On the move an elephant's trunk hangs and sways with the stride, its ears lie back.
    trunk_sway = (lambda length: [swing(path, length, (HANGING[min(i, 1)], 0, 0), (4 + 2 * i, 0, 0), 0.1 * i)
                                  for i, path in enumerate(trunk_paths())] +
                  [track(f"{HEAD_LOOK}/Ear{s}", rotations=[(0.0, (0, 0, 0))]) for s in "LR"]) \
        if f.get("trunk") else (lambda length: [])
    walking = [swing("Spine/Leg" + side, walk, (0, 0, 0), (22, 0, 0), phase) for side, phase in walk_legs.items()]
    walking += [knee_bend(side, walk, 40, phase) for side, phase in walk_legs.items()]
    walking.append(swing(neck, walk, (pitch, 0, 0), (3, 0, 0), harmonic=2))
    running = [swing("Spine/Leg" + side, run, (0, 0, 0), (38, 0, 0), phase) for side, phase in run_legs.items()]
    running += [knee_bend(side, run, 70, phase) for side, phase in run_legs.items()]
    running.append(swing(neck, run, (pitch, 0, 0), (6, 0, 0)))
    if sweeps:
        # A running cat's tail streams out behind for balance.
        running.append(track("Spine/Tail", rotations=[(0.0, (50, 0, 0))]))
        walking.append(tail_sweep(walk, 1))
    return [idle, clip("Walk", walk, walking + carried + trunk_sway(walk)),
            clip("Run", run, running + carried + trunk_sway(run))]


def animal_rules(a):
    """The animator's choice by the animal's speed (metres per second): a run above half way from
    its roaming pace to its running pace, a walk above a crawl, else standing."""
    return [{"clip": "Run", "parameter": "Speed", "above": _r((a["roam_speed"] + a["run"]) / 2)},
            {"clip": "Walk", "parameter": "Speed", "above": 0.2},
            {"clip": "Idle"}]


# A dead body lying on its side: the spine's roll in degrees, and its height over the ground as
# a share of the body's width; the legs' turn at the hips (forward for the front legs, back for
# the hind) and the neck's further pitch, laying the head down.
LYING_ROLL, LYING_HEIGHT = 80.0, 0.5
LYING_LEGS, LYING_NECK = 20.0, 25.0
# Collapsed where it stood: the spine's height as a share of the body's height, and each leg's
# turn at the hip and fold at the knee or hock, folding it under the body; the trunk laid
# forward on the ground and the tail back.
COLLAPSED_HEIGHT, COLLAPSED_HIP, COLLAPSED_KNEE, COLLAPSED_NECK = 0.56, 90.0, 150.0, 40.0
COLLAPSED_TRUNK, COLLAPSED_TAIL = -105.0, 60.0


def lying_fall(name, a, variant):
    """The fall of a dead body from standing, held where it lies: over onto its left side
    (variant 0) or its right (1), the spine dropping to lie on its flank with the legs stretched
    out and the head laid down; or (2) collapsing where it stood, the legs folding under the body
    and the head sinking."""
    H, W, leg = a["height"], a["width"], a["leg"]
    spine_y = leg + H / 2
    pitch = neck_pitch(name)
    if variant == 2:
        lying_y, spine_end = H * COLLAPSED_HEIGHT, (4, 0, 6)
        legs = {side: ((-COLLAPSED_HIP, 0, 0), COLLAPSED_KNEE) if side.startswith("F") else
                ((COLLAPSED_HIP, 0, 0), -COLLAPSED_KNEE) for side, _, _ in LEG_SIDES}
        neck = pitch + COLLAPSED_NECK
    else:
        lying_y, spine_end = W * LYING_HEIGHT, (0, 0, LYING_ROLL if variant == 0 else -LYING_ROLL)
        # The legs stand out level from the flank rather than down into the ground.
        spread = (90.0 - LYING_ROLL) * (1 if variant == 0 else -1)
        legs = {side: ((-LYING_LEGS if side.startswith("F") else LYING_LEGS, 0, spread), 0) for side, _, _ in LEG_SIDES}
        neck = pitch + LYING_NECK
    tracks = [track("Spine", rotations=[(0.0, (0, 0, 0)), (0.3, tuple(v * 0.2 for v in spine_end)), (0.8, spine_end)],
                    positions=[(0.0, (0, spine_y, 0)), (0.3, (0, spine_y * 0.85, 0)), (0.8, (0, lying_y, 0))])]
    for side, (hip_turn, knee_turn) in legs.items():
        tracks.append(track(f"Spine/Leg{side}", rotations=[(0.0, (0, 0, 0)), (0.8, hip_turn)]))
        tracks.append(track(f"Spine/Leg{side}/{leg_joint(side)}", rotations=[(0.0, (0, 0, 0)), (0.8, (knee_turn, 0, 0))]))
    tracks.append(track("Spine/Neck", rotations=[(0.0, (pitch, 0, 0)), (0.8, (neck, 0, 0))]))
    features = FEATURES.get(name, {})
    if variant == 2 and features.get("trunk"):
        tracks.append(track(trunk_paths()[0], rotations=[(0.0, (TRUNK_ROOT_HANG, 0, 0)), (0.8, (COLLAPSED_TRUNK, 0, 0))]))
    if variant == 2 and features.get("tail"):
        tracks.append(track("Spine/Tail", rotations=[(0.0, (0, 0, 0)), (0.8, (COLLAPSED_TAIL, 0, 0))]))
    return clip("Fall", 0.8, tracks, wrap=2)
