"""Level 7, the helicopter: a helicopter hangs beside the city's tower, drifting on the wind, its
pilot at the controls behind an open door, ready to fly into it. Fires already burn on the
tower's lower floors; they light up as the player takes the vantage point (a trigger there).
The pilot is the only target: a small, slowly moving one at long range."""

import designed_levels as d
import make_game_play as g

MATERIALS = {
    "FlightSuit": [0.45, 0.42, 0.3],
    "TowerGlass": [0.42, 0.5, 0.56],
    "Flame": [1.0, 0.5, 0.1],
    "CabinFrame": [0.2, 0.22, 0.2],
}

OUTFITS = {
    "Pilot": ("FlightSuit", "FlightSuit", "Skin"),
}

TOWER = (74.0, 338.0)
TOWER_SIZE = (12.0, 48.0, 12.0)
HOVER = (52.0, 326.0)  # where the helicopter hangs, beside the tower
HOVER_HEIGHT = 24.0  # its skids above the ground
DRIFT = 6.0  # metres it drifts to and fro
DRIFT_SPEED = 0.7  # metres a second
SEAT_HEIGHT = 0.55  # the pilot's hips above the cabin floor, seated


def templates():
    return d.target_templates("Pilot", "Pilot", hp=100, score=50, seated=True)


def tower(ids):
    x, z = TOWER
    sx, sy, sz = TOWER_SIZE
    block = d.building(ids, "CityTower", TOWER, TOWER_SIZE, "TowerGlass")
    fires = []
    for n, (fx, fy) in enumerate(((-3.0, 6.0), (2.5, 10.0), (-1.0, 15.0))):
        at = (x + fx, d.ground(x, z) + fy, z - sz / 2 - 0.4)
        fires.append(g.obj(ids, f"TowerFire{n}", active=False, position=at, components=[
            g.comp("ParticleSystem", duration=1.0, loop=True, particle_lifetime=1.2, play_on_enable=True)],
            children=[g.mesh(ids, f"TowerFire{n}Flame", "Sphere", "Flame", scale=(2.2, 1.6, 0.6))]))
    return block, fires


def fire_trigger(ids, fires):
    """Where the player stands: arriving there shows the fires (the trigger's name says so)."""
    (x, y, z), _ = g.vantage(7)
    return g.obj(ids, "Vantage7_fireopener", position=(x, y + 1.0, z), components=[
        g.comp("BoxCollider", is_trigger=True, size=[6.0, 3.0, 6.0]),
        g.comp("triggerscript", fireOpeners=[g.ref(f) for f in fires])])


def helicopter(ids, pilot):
    x, z = HOVER
    base = d.ground(x, z) + HOVER_HEIGHT
    m = g.mesh
    # Only the engine and tail stop bullets; the cabin is open or glazed.
    engine = g.obj(ids, "PilotHeliEngine", position=(0, 2.6, -0.6), components=[
        g.comp("BoxCollider", size=[1.4, 0.8, 2.4]), g.surface_hit("DustHit")], children=[
        m(ids, "PilotHeliEngineMesh", "Cube", "HeliPaint", scale=(1.4, 0.8, 2.4))])
    tail = g.obj(ids, "PilotHeliTail", position=(0, 2.2, -4.6), components=[
        g.comp("BoxCollider", size=[0.5, 0.5, 5.0]), g.surface_hit("DustHit")], children=[
        m(ids, "PilotHeliTailMesh", "Cube", "HeliPaint", scale=(0.5, 0.5, 5.0))])
    parts = [engine, tail,
             m(ids, "PilotHeliFloor", "Cube", "HeliPaint", position=(0, 0.45, 0.3), scale=(2.0, 0.15, 3.2)),
             m(ids, "PilotHeliRoof", "Cube", "CabinFrame", position=(0, 2.15, 0.3), scale=(2.0, 0.1, 3.2)),
             m(ids, "PilotHeliNose", "Sphere", "TowerGlass", position=(0, 1.2, 1.9), scale=(1.8, 1.4, 1.0)),
             m(ids, "PilotHeliRotor", "Cube", "RotorGrey", position=(0, 3.1, -0.6), scale=(11.0, 0.06, 0.3)),
             m(ids, "PilotHeliSkidL", "Cube", "RotorGrey", position=(-1.0, 0.05, 0.3), scale=(0.12, 0.12, 3.4)),
             m(ids, "PilotHeliSkidR", "Cube", "RotorGrey", position=(1.0, 0.05, 0.3), scale=(0.12, 0.12, 3.4)),
             pilot]
    waypoints = [g.obj(ids, f"HeliDrift{n}", position=(x + dx, base + dy, z))
                 for n, (dx, dy) in enumerate(((-DRIFT / 2, 0.0), (DRIFT / 2, 0.8)))]
    heli = g.obj(ids, "PilotHelicopter", position=(x, base, z), rotation=(0, 90, 0), children=parts, components=[
        g.comp("PathMover", Waypoints=[g.ref(w) for w in waypoints], Speed=DRIFT_SPEED, Loop=True,
               FaceMovement=False)])
    return heli, waypoints


def build(ids):
    m = d.Mission(7, "Kill the pilot of the helicopter by the tower before he flies it into the "
                     "tower.", None)
    pilot = g.obj(ids, "HeliPilot", template="Pilot", position=(0.45, 0.52 + SEAT_HEIGHT - d.SEATED_HIP, 0.7))
    heli, waypoints = helicopter(ids, pilot)
    block, fires = tower(ids)
    m.add(block, *fires, fire_trigger(ids, fires), heli, *waypoints)
    m.objectives = [d.kill_objective([pilot])]
    x, z = HOVER
    d.require_in_sight(7, "the helicopter", (x, d.ground(x, z) + HOVER_HEIGHT + 1.3, z))
    return m
