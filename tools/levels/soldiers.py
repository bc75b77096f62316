"""Soldiers and the props of the fighting levels.

A soldier is the figures' "Soldier" on a character mover (`Enemy` wanders and plays his run and
idle, `DamageCharacter` holds his health and reports his death to the objective tracker). The
mover's capsule wraps his legs; his own zones never block it. A trigger sphere on the
ray-cast-free layer around him is his reach: the player inside it is wounded (`damageGiver`),
once per meeting.
"""

import designed_levels as d
import make_game_play as g

# The looks of the fighting levels' props.
MATERIALS = {
    "Sandbag": [0.6, 0.54, 0.4],
    "TankHull": [0.33, 0.36, 0.27],
    "Wreck": [0.12, 0.11, 0.1],
    "DrumRed": [0.7, 0.12, 0.08],
    "Flame": [1.0, 0.55, 0.12],
    "Smoke": [0.3, 0.3, 0.3],
    "Timber": [0.45, 0.33, 0.2],
    "Plaster": [0.78, 0.74, 0.66],
    "Flare": [0.3, 1.0, 0.4],
}
d.MATERIALS.update(MATERIALS)

LEG_CAPSULE = dict(radius=0.25, height=0.7, centre=[0, 0.35, 0])  # feet to just below the torso zone
REACH = 3.5  # metres from his chest that his fire wounds the player


def at_ground(x, z, lift=0.0):
    """A point on the valley floor, `lift` metres above it."""
    return (x, round(g.sampled_height(x, z) + lift, 2), z)


def soldier(ids, name, at, face, death, health=100.0, active=True):
    """A placed soldier, wandering from `at`; `death` is the dead body his fall leaves (a
    prototype of the level that counts him)."""
    x, z = at
    o = g.obj(ids, name, template="Soldier", tag="Enemy", active=active,
              position=(x, d.ground(x, z), z), rotation=(0, d.facing(at, face), 0))
    o["components"] = [
        g.comp("CharacterMover", step_offset=0.2, slope_limit=45, skin_width=0.02, **LEG_CAPSULE),
        # The capsule round his legs meets a shot before his legs' zone does: it wounds him too.
        g.comp("Hit_Body", RootObject=g.ref(o), Sounds=["hit_body"], ParticleHit=g.tmpl("BloodHit")),
        g.comp("Enemy", Speed=3.0),
        g.comp("DamageCharacter", TotalHealth=health, DeathObject=g.ref(death), HealthBar=d.ENEMY_BAR),
    ]
    o["children"] = [g.obj(ids, name + "Reach", layer=g.PLAYER_LAYER, components=[
        g.comp("SphereCollider", is_trigger=True, radius=REACH, centre=[0, 1.2, 0]),
        g.comp("damageGiver", DamageHealth=35)])]
    return o


def counted_death(ids, name, tally):
    """A dead soldier's body that counts one on `tally` as it appears (a prototype: its holder
    stays inactive, each fall copies it)."""
    return g.obj(ids, name, template="SoldierDead0", components=[
        g.comp("ActivationEvent", activated=[
            {"target": g.ref(tally), "component": "TallyEvent", "operation": "Count"}])])


def tally(ids, name, needed, *calls):
    """Runs `calls` once `needed` counts have come in."""
    return g.obj(ids, name, components=[g.comp("TallyEvent", needed=needed, reached=list(calls))])


def box(ids, name, material, centre, size, yaw=0.0, hit="DustHit", sink=0.3):
    """A solid block standing on the ground (its base `sink` metres into it)."""
    x, z = centre
    sx, sy, sz = size
    return g.obj(ids, name, position=(x, round(g.sampled_height(x, z) + sy / 2 - sink, 2), z),
                 rotation=(0, yaw, 0),
                 components=[g.comp("BoxCollider", size=[sx, sy, sz]), g.surface_hit(hit)],
                 children=[g.mesh(ids, name + "Mesh", "Cube", material, scale=size)])


def pen(ids, name, x0, x1, z0, z1, height=1.1, thickness=0.6, material="Sandbag"):
    """Four low walls around a yard: soldiers stay in, a rifle sees over them."""
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, l = x1 - x0 + thickness, z1 - z0 + thickness
    return [box(ids, f"{name}South", material, (cx, z0), (w, height, thickness)),
            box(ids, f"{name}North", material, (cx, z1), (w, height, thickness)),
            box(ids, f"{name}West", material, (x0, cz), (thickness, height, l)),
            box(ids, f"{name}East", material, (x1, cz), (thickness, height, l))]


def checkpoint(ids, name, at, flare_calls=(), active=False):
    """A checkpoint ring the player passes (a `triggerscript` named "...Circle"): a chime and a
    green flare that may carry calls of its own; the ring goes once passed."""
    x, y, z = at
    flare = g.obj(ids, name + "Flare", active=False, position=(x, y + 2.2, z), components=(
        [g.comp("ActivationEvent", activated=list(flare_calls))] if flare_calls else None), children=[
        g.mesh(ids, name + "FlareMesh", "Sphere", "Flare", scale=(0.4, 0.4, 0.4))])
    chime = g.obj(ids, name + "Chime", position=(x, y, z), components=[g.comp("AudioSource", clip="bolt_end")])
    ring = g.obj(ids, name + "Circle", active=active, position=(x, y, z), components=[
        g.comp("SphereCollider", is_trigger=True, radius=1.5, centre=[0, 0.9, 0]),
        g.comp("triggerscript", Hitparticle1=g.ref(flare), checkpointClip=g.ref(chime, "AudioSource"))],
        children=[g.mesh(ids, name + "RingMesh", "Cylinder", "Flare", position=(0, 0.02, 0),
                         scale=(2.6, 0.01, 2.6))])
    return ring, flare, chime
