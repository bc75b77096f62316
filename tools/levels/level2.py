"""Level 2, the robber: after robbing a bank he hides out at a prison camp of his gang, where
villagers are held in cages, and keeps a girl hostage at gunpoint by the river bridge. From the
rock the player kills the two guards of the camp's yard; moved down to the camp's gate (whose
planks rise as the player comes), he stops the guard dog that charges him; he shoots the three
cage locks, each setting its prisoner running ("Congratulations All prisoners are free Now"),
and from the footbridge, whose loose piece gives way beside him, he shoots the robber without
touching the girl."""

import designed_levels as d
import make_game_play as g
from levels import soldiers as s
from levels.soldiers import at_ground

MATERIALS = {
    "RobberHoodie": [0.36, 0.36, 0.38],
    "CageBars": [0.2, 0.2, 0.22],
}

OUTFITS = {
    "Robber": ("RobberHoodie", "Jeans", "Skin"),
}

BRIEFING = ("Kill the camp's guards and their dog, shoot the locks of the cages to free the prisoners, "
            "then shoot the robber holding the girl. Do not hit the prisoners or the girl.")

YARD = (56.0, 76.0, 96.0, 118.0)  # x0, x1, z0, z1: the camp's yard
CAGES_Z = 123.0
CAGES_X = (40.0, 46.0, 52.0)  # north-west of the yard, off the lines from the rock into it
GATE = (66.0, 86.0)  # where the player stands at the camp's gate
DOG_AT = (47.0, 90.0)  # 20 m from the gate, within the dog's chase
BRIDGE = (100.0, 120.0, 3.0)  # x, z, deck height of the footbridge
ROBBER_AT = (112.0, 172.0)


def pistol(ids):
    return g.mesh(ids, "PistolMesh", "Cube", "GunMetal", position=(0.25, 1.4, 0.35), rotation=(0, -60, 0),
                  scale=(0.05, 0.12, 0.22))


def templates():
    return d.target_templates("Robber", "Robber", props=(pistol,))


def cage(ids, n, x, prisoner_run, count):
    """A cage of bars (seen through, shot through) whose door is the lock's body: one hit opens
    it, leaving the open door, which sets the prisoner running and counts the cage as freed."""
    z = CAGES_Z
    base = round(g.sampled_height(x, z), 2)
    m = g.mesh
    bars = g.obj(ids, f"Cage{n}", position=(x, base, z), children=[
        m(ids, f"Cage{n}Roof", "Cube", "CageBars", position=(0, 2.3, 0), scale=(3.0, 0.1, 3.0)),
        m(ids, f"Cage{n}Back", "Cube", "CageBars", position=(0, 1.15, 1.5), scale=(3.0, 2.3, 0.05)),
        m(ids, f"Cage{n}Left", "Cube", "CageBars", position=(-1.5, 1.15, 0), scale=(0.05, 2.3, 3.0)),
        m(ids, f"Cage{n}Right", "Cube", "CageBars", position=(1.5, 1.15, 0), scale=(0.05, 2.3, 3.0))])
    opened = g.obj(ids, f"Cage{n}Open", components=[g.comp("ActivationEvent", activated=[prisoner_run, count])],
                   children=[m(ids, f"Cage{n}OpenDoor", "Cube", "CageBars", position=(-1.4, 1.1, -1.0),
                               rotation=(0, 80, 0), scale=(1.2, 2.2, 0.06))])
    door = g.obj(ids, f"Cage{n}Door", position=(x, base, z - 1.5), children=[
        m(ids, f"Cage{n}DoorBars", "Cube", "CageBars", scale=(1.2, 2.2, 0.06), position=(0, 1.1, 0))])
    lock = g.obj(ids, f"Cage{n}Lock", tag="Body", position=(0.4, 1.0, -0.08), components=[
        g.comp("BoxCollider", size=[0.3, 0.36, 0.16]),
        g.comp("Hit_Body", RootObject=g.ref(door), Sounds=["hit_ground"], ParticleHit=g.tmpl("DustHit"))],
        children=[m(ids, f"Cage{n}LockMesh", "Cube", "GunMetal", scale=(0.3, 0.36, 0.16))])
    door["children"].append(lock)
    door["components"] = [g.comp("DamageCharacter", TotalHealth=50.0, DeathObject=g.ref(opened),
                                 HealthBar=d.ENEMY_BAR)]
    return bars, door, opened


def footbridge(ids):
    """A timber footbridge on posts: the player stands on its deck; its loose end piece, beside
    him, hangs kinematic until he comes, and falls 0.2 s later."""
    x, z, h = BRIDGE
    deck = s.box(ids, "FootbridgeDeck", "Timber", (x, z), (3.0, 0.3, 10.0), hit="SplinterHit", sink=0.0)
    deck["pose"]["position"][1] = round(g.sampled_height(x, z) + h - 0.15, 2)
    posts = [s.box(ids, f"FootbridgePost{n}", "Timber", (x + sx * 1.3, z + sz * 4.5), (0.3, h, 0.3),
                   hit="SplinterHit", sink=0.0) for n, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)))]
    top = at_ground(x, z, h)
    piece_at = (x, round(g.sampled_height(x, z) + h - 0.15, 2), z + 6.0)
    trigger = g.obj(ids, "Loose_bridge_stick-triiger", position=(0, 0, -5.5), components=[
        g.comp("SphereCollider", is_trigger=True, radius=1.5, centre=[0, 1.0, 0]),
        g.comp("triggerscript")])
    piece = g.obj(ids, "LooseBridgePiece", position=piece_at, rotation=(0, 0, 4), components=[
        g.comp("BoxCollider", size=[3.0, 0.3, 2.0]),
        g.comp("Rigidbody", mass=40.0, use_gravity=False, is_kinematic=True), g.surface_hit("SplinterHit")],
        children=[g.mesh(ids, "LooseBridgePieceMesh", "Cube", "Timber", scale=(3.0, 0.3, 2.0)), trigger])
    return [deck] + posts + [piece], top


def gate_planks(ids):
    """The camp gate's planks and the trigger on the gate that raises them as the player comes."""
    x, z = GATE
    planks = []
    for n, side in enumerate((-1, 1)):
        plank = g.obj(ids, f"GatePlank{n}", position=at_ground(x + side * 2.2, z + 1.5), components=[
            g.comp("Animator", enabled=False, parameters=[{"name": "Raise", "kind": 0, "value": 1}])], children=[
            g.mesh(ids, f"GatePlank{n}Mesh", "Cube", "Timber", position=(0, 1.0, 0), scale=(0.3, 2.0, 0.2))])
        planks.append(plank)
    trigger = g.obj(ids, "GateGoUpPlank", active=False, position=at_ground(*GATE), components=[
        g.comp("SphereCollider", is_trigger=True, radius=1.5, centre=[0, 0.9, 0]),
        g.comp("triggerscript", downPlank=g.ref(planks[0]), upPlank=g.ref(planks[1]))])
    return planks, trigger


def build(ids):
    (vx, vy, vz), _ = g.PLACEHOLDER_VANTAGE
    m = d.Mission(2, BRIEFING, None)
    protos = g.obj(ids, "Level2Prototypes", active=False)
    guards_down = s.tally(ids, "CampGuardsDown", 2, d.on_tracker("Progressed"))
    cages_open = s.tally(ids, "CagesOpen", len(CAGES_X), d.on_tracker("Progressed"))
    guard_dead = s.counted_death(ids, "CampGuardDead", guards_down)
    dog_dead = g.obj(ids, "DeadGuardDog", template="GuardDogDead0", components=[
        g.comp("ActivationEvent", activated=[d.on_tracker("Progressed")])])
    protos["children"] = [guard_dead, dog_dead]

    guards = [s.soldier(ids, f"CampGuard{n}", at, (vx, vz), guard_dead, health=150.0)
              for n, at in enumerate([(60.0, 104.0), (71.0, 112.0)])]
    dog = g.obj(ids, "GuardDog", template="GuardDog", tag="Enemy", active=False, position=at_ground(*DOG_AT),
                rotation=(0, d.facing(DOG_AT, GATE), 0))
    dog["components"] = [g.comp("DamageCharacter", TotalHealth=60.0, DeathObject=g.ref(dog_dead),
                                HealthBar=d.ENEMY_BAR)]
    gate_post = g.obj(ids, "CampGatePost", position=at_ground(*GATE))
    planks, gate_trigger = gate_planks(ids)

    prisoners, goals, cages, doors = [], [], [], []
    for n, x in enumerate(CAGES_X):
        prisoner, goal = d.civilian(ids, f"Prisoner{n}", "Villager", (x, CAGES_Z + 0.4), GATE,
                                    (x - 50.0 - 15.0 * n, 60.0 + 20.0 * n))
        run = {"target": g.ref(prisoner), "component": "Civilian_run_AI", "operation": "Running"}
        count = {"target": g.ref(cages_open), "component": "TallyEvent", "operation": "Count"}
        bars, door, opened = cage(ids, n, x, run, count)
        protos["children"].append(opened)
        prisoners.append(prisoner)
        goals.append(goal)
        cages.append(bars)
        doors.append(door)

    bridge, bridge_top = footbridge(ids)
    bridge_post = g.obj(ids, "FootbridgePost", position=bridge_top, rotation=(0, 20, 0))
    rx, rz = ROBBER_AT
    girl_at = (rx + 0.7, rz)
    robber = g.obj(ids, "Robber", template="Robber", position=at_ground(rx, rz),
                   rotation=(0, d.facing(ROBBER_AT, girl_at), 0))
    girl, girl_goal = d.civilian(ids, "Hostage", "Woman", girl_at, (BRIDGE[0], BRIDGE[1]), (150.0, 110.0))

    m.add(protos, guards_down, cages_open, *s.pen(ids, "CampYard", *YARD), *guards, dog, gate_post, *planks,
          gate_trigger, *prisoners, *goals, *cages, *doors, *bridge, bridge_post, robber, girl, girl_goal)
    m.objectives = [
        d.kill_objective(guards),
        d.kill_objective([dog], SwitchPlayer=True, PositionRef=g.ref(gate_post), Use=True,
                         AsociatedObjectsToEnable=[g.ref(gate_trigger)]),
        {"type": 2, "AsociatedObjects": [{"AObject": g.ref(door)} for door in doors]},
        # Freed: the tracker moves on by itself 3 s after its message.
        {"type": 2},
        d.kill_objective([robber], SwitchPlayer=True, PositionRef=g.ref(bridge_post)),
    ]
    return m
