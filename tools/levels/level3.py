"""Level 3, the suicide bomber: a man in a bomb jacket walks down the town's boulevard among the
people on its pavements, toward the city hall at its west end, from when play begins. His two
lookouts hold the roof of the office block south of the boulevard, the one place that overlooks
it: from the rock the player kills them, is moved onto their roof, and from there stops the
bomber before he is off the boulevard (the "Fail" volume ends at the city hall's door), which
loses the level. The people he passes stand still until he falls, then run; none of them may be
hit."""

import designed_levels as d
import make_game_play as g
from levels import soldiers as s

MATERIALS = {
    "BomberHoodie": [0.3, 0.31, 0.33],
    "VestCanvas": [0.62, 0.56, 0.38],
    "Explosive": [0.92, 0.34, 0.08],
    "WireYellow": [0.95, 0.85, 0.12],
    "WireRed": [0.8, 0.06, 0.06],
    "Detonator": [0.06, 0.06, 0.07],
    "HallStone": [0.86, 0.84, 0.78],
    "HallDoor": [0.22, 0.14, 0.08],
    "OfficeConcrete": [0.5, 0.5, 0.5],
    "TownPlaster": [0.8, 0.72, 0.58],
    "TownBrick": [0.56, 0.32, 0.24],
    "TownStone": [0.64, 0.62, 0.58],
    "BoulevardPaving": [0.6, 0.57, 0.52],
    "FlagRed": [0.75, 0.12, 0.14],
    "ClerkTrousers": [0.16, 0.17, 0.22],
}

OUTFITS = {
    "Bomber": ("BomberHoodie", "Jeans", "Skin"),
    "Clerk": ("WhiteShirt", "ClerkTrousers", "Skin"),
}

BRIEFING = ("Kill the bomber's two lookouts on the office roof, then from their roof the suicide bomber "
            "before he reaches the city hall. He wears a bomb jacket; do not hit the people around him.")

# The office block whose roof overlooks the boulevard, and its height; the player starts on the
# rock, some 60 m south of it.
OFFICE = (-8.0, 62.0)
OFFICE_HEIGHT = 12.0
ROOF = s.at_ground(OFFICE[0], OFFICE[1], OFFICE_HEIGHT)
LOOKOUTS_AT = ((-11.5, 65.8), (-4.0, 65.2))  # by the roof's north edge, watching the boulevard

BOULEVARD_Z = 168.0
HALL = (-56.0, BOULEVARD_Z)  # the city hall's centre; its door faces east, down the boulevard
HALL_SIZE = (22.0, 12.0, 20.0)
DOOR_X = HALL[0] + HALL_SIZE[0] / 2
# His walk, east to west, a waypoint every few metres so he keeps to the ground's swells; the last
# is the city hall's door. Some 80 m at a walk: time enough for the lookouts, the move and a
# steady shot, not for a long wait.
WALK = [(38.0 - 8.0 * k, 166.6 + 0.15 * k) for k in range(10)] + [(-42.0, 168.0), (DOOR_X + 0.6, 168.0)]
WALK_SPEED = 1.4  # metres a second: a steady, unhurried walk
# The boulevard as far as the door: leaving it there is getting inside.
FAIL_X = (DOOR_X + 2.5, 43.0)


def jacket_parts(ids, torso_at):
    """The bomb jacket over a torso centred at `torso_at` (the figure's frame, facing +Z): a canvas
    vest, explosive blocks in two rows on the chest and a row on the back, wires across them and a
    detonator box at the hip."""
    x0, y0, z0 = torso_at
    m = g.mesh

    def at(dx, dy, dz):
        return (x0 + dx, y0 + dy, z0 + dz)

    parts = [m(ids, "VestMesh", "Capsule", "VestCanvas", position=at(0, 0.02, 0), scale=(0.47, 0.27, 0.3))]
    blocks = [(dx, dy, 0.16) for dy in (-0.09, 0.1) for dx in (-0.13, 0.0, 0.13)] + \
             [(dx, 0.0, -0.16) for dx in (-0.12, 0.0, 0.12)]
    parts += [m(ids, f"ExplosiveBlock{n}", "Cube", "Explosive", position=at(*where), scale=(0.11, 0.15, 0.08))
              for n, where in enumerate(blocks)]
    parts += [m(ids, "WireAcrossLow", "Cube", "WireYellow", position=at(0, -0.09, 0.205), scale=(0.4, 0.018, 0.018)),
              m(ids, "WireAcrossHigh", "Cube", "WireRed", position=at(0, 0.1, 0.205), scale=(0.4, 0.018, 0.018)),
              m(ids, "WireDown", "Cube", "WireRed", position=at(0.2, -0.2, 0.15), scale=(0.018, 0.22, 0.018)),
              m(ids, "DetonatorBox", "Cube", "Detonator", position=at(0.2, -0.33, 0.15), scale=(0.08, 0.1, 0.06))]
    return parts


def wear_jacket(tree, ids):
    """Puts the bomb jacket beside the torso mesh of a figure, live or dead, on the same bone, so
    it moves and falls with the body."""
    for child in tree.get("children", []):
        if child["name"] == "TorsoMesh":
            tree["children"] += jacket_parts(ids, child["pose"]["position"])
            return True
        if wear_jacket(child, ids):
            return True
    return False


def templates():
    out = d.target_templates("Bomber", "Bomber", hp=100, score=40) + [d.civilian_template("Clerk", "Clerk")]
    for body in out[:4]:
        # A template's ids are its own; the jacket's continue after the body's.
        ids = g.Ids()
        ids.next = max_id(body) + 1
        if not wear_jacket(body, ids):
            raise SystemExit(f"error: level 3: no torso on {body['name']} for the bomb jacket")
        g.set_layer(body, d.PEOPLE_LAYER)
    return out


def max_id(tree):
    return max([tree.get("id", 0)] + [max_id(c) for c in tree.get("children", [])])


def city_hall(ids):
    """The building he means to blow up: a stone block with a portico of columns over its door,
    steps before it and a flag on its roof."""
    x, z = HALL
    sx, sy, sz = HALL_SIZE
    y = d.ground(x, z)
    m = g.mesh
    block = d.building(ids, "CityHall", HALL, HALL_SIZE, "HallStone")
    door = m(ids, "CityHallDoor", "Cube", "HallDoor", position=(DOOR_X + 0.05, y + 1.6, z), scale=(0.1, 3.2, 2.6))
    columns = [m(ids, f"CityHallColumn{n}", "Cylinder", "HallStone", position=(DOOR_X + 3.0, y + 3.0, z + dz),
                 scale=(0.7, 3.0, 0.7)) for n, dz in enumerate((-6.0, -2.5, 2.5, 6.0))]
    portico = m(ids, "CityHallPortico", "Cube", "HallStone", position=(DOOR_X + 1.7, y + 6.2, z),
                scale=(3.6, 0.5, 14.0))
    steps = m(ids, "CityHallSteps", "Cube", "HallStone", position=(DOOR_X + 1.7, y + 0.1, z), scale=(3.4, 0.4, 13.0))
    pole = m(ids, "CityHallFlagPole", "Cylinder", "GunMetal", position=(x, y + sy + 2.5, z), scale=(0.12, 3.0, 0.12))
    flag = m(ids, "CityHallFlag", "Cube", "FlagRed", position=(x, y + sy + 4.6, z + 1.0), scale=(0.05, 1.2, 2.0))
    return [block, door, *columns, portico, steps, pole, flag]


def street_front(ids):
    """The buildings along the boulevard's north side: a backdrop that stops the bullets."""
    fronts = ((-36.0, 12.0, 9.0, "TownPlaster"), (-22.0, 14.0, 12.0, "TownBrick"), (-7.0, 14.0, 8.0, "TownStone"),
              (8.0, 14.0, 11.0, "TownPlaster"), (23.0, 14.0, 9.0, "TownBrick"), (38.0, 14.0, 13.0, "TownStone"))
    return [d.building(ids, f"BoulevardHouse{n}", (x, BOULEVARD_Z + 14.0), (w, h, 12.0), material)
            for n, (x, w, h, material) in enumerate(fronts)]


def office_block(ids):
    """The block the player stands on, its roof at the vantage, with a low parapet at its front."""
    x, z = OFFICE
    walls = s.box(ids, "OfficeBlock", "OfficeConcrete", OFFICE, (10.0, OFFICE_HEIGHT + 0.3, 10.0))
    top = s.at_ground(x, z, OFFICE_HEIGHT)[1]
    parapet = g.obj(ids, "OfficeParapet", position=(x, top + 0.3, z + 4.8), components=[
        g.comp("BoxCollider", size=[10.0, 0.6, 0.4]), g.surface_hit("DustHit")], children=[
        g.mesh(ids, "OfficeParapetMesh", "Cube", "OfficeConcrete", scale=(10.0, 0.6, 0.4))])
    return [walls, parapet]


# The people on the pavements: name, template, where they stand, whom they face, where they run.
PAVEMENT_SOUTH = BOULEVARD_Z - 4.5
PAVEMENT_NORTH = BOULEVARD_Z + 5.0
CROWD = (
    ("Clerk2", "Clerk", (31.0, PAVEMENT_NORTH), (30.0, BOULEVARD_Z), (75.0, 125.0)),
    ("Clerk0", "Clerk", (14.0, PAVEMENT_SOUTH), (14.0, BOULEVARD_Z), (60.0, 120.0)),
    ("Passer0", "Buyer", (-1.0, PAVEMENT_SOUTH - 0.3), (0.2, PAVEMENT_SOUTH), (30.0, 110.0)),
    ("Elder3", "Elder", (-25.0, PAVEMENT_SOUTH + 0.2), (-25.0, BOULEVARD_Z), (-20.0, 105.0)),
    ("Vendor3", "Vendor", (4.0, PAVEMENT_NORTH), (4.0, BOULEVARD_Z), (50.0, 125.0)),
    ("Clerk1", "Clerk", (-16.0, PAVEMENT_NORTH + 0.3), (-15.0, BOULEVARD_Z), (-10.0, 115.0)),
    ("Doorman", "Elder", (-40.0, BOULEVARD_Z - 6.0), (-36.0, BOULEVARD_Z), (-48.0, 110.0)),
)


def lookouts(ids, protos):
    """The bomber's two lookouts on the office roof: soldiers who stand their watch (no wandering
    on a roof), each fall counted toward the move onto the roof (their dead body's prototype goes
    into `protos`)."""
    roof_taken = s.tally(ids, "OfficeRoofTaken", len(LOOKOUTS_AT), d.on_tracker("Progressed"))
    dead = s.counted_death(ids, "LookoutDead", roof_taken)
    protos["children"].append(dead)
    out = []
    for n, (x, z) in enumerate(LOOKOUTS_AT):
        o = s.soldier(ids, f"Lookout{n}", (x, z), (x, BOULEVARD_Z), dead)
        o["pose"]["position"][1] = ROOF[1]
        o["components"] = [c for c in o["components"] if c["type"] != "Enemy"]
        out.append(o)
    return roof_taken, out


def street_alarm(ids, bystanders):
    """What a bullet striking the town's walls leaves: the dust of the strike, and the people on
    the boulevard, who heard it hit, running (a prototype: each strike copies it)."""
    return g.obj(ids, "StreetAlarm", components=[
        g.comp("ParticleSystem", duration=0.3, loop=False, particle_lifetime=1.5, play_on_enable=True),
        g.comp("ActivationEvent", activated=[g.binding(p, "Civilian_run_AI", "Running") for p in bystanders])])


def sound_the_alarm(tree, alarm):
    """Every wall in `tree` leaves `alarm` where a bullet strikes it."""
    for c in tree.get("components", []):
        if c["type"] == "Hit_Normal":
            c["fields"]["DecayFX"] = g.ref(alarm)
    for child in tree.get("children", []):
        sound_the_alarm(child, alarm)


def build(ids):
    m = d.Mission(3, BRIEFING, None)
    paving = g.ground_patch(ids, "Boulevard", "BoulevardPaving", (-5.0, 170.0), (110.0, 20.0))
    corners = [g.obj(ids, f"BomberWalk{n}", position=(x, d.ground(x, z), z)) for n, (x, z) in enumerate(WALK)]
    bomber = d.placed(ids, "SuicideBomber", "Bomber", WALK[0], WALK[1])
    # His body's trigger and kinematic body meet the "Fail" boulevard; the walk begins with play.
    bomber["components"] = [
        g.comp("CapsuleCollider", is_trigger=True, radius=0.4, height=1.8, direction=1, centre=[0, 0.9, 0]),
        g.comp("Rigidbody", is_kinematic=True, use_gravity=False),
        g.comp("PathMover", Waypoints=[g.ref(c) for c in corners[1:]], Speed=WALK_SPEED, Loop=False,
               PlayOnStart=False),
        g.comp("Charactor_Run_AI"),
    ]
    x0, x1 = FAIL_X
    boulevard = d.fail_volume(ids, "BoulevardFail", ((x0 + x1) / 2, BOULEVARD_Z), (x1 - x0, 16.0))
    people = []
    for name, kind, at, face, goal in CROWD:
        people += list(d.civilian(ids, name, kind, at, face, goal))
    # A couple by the news stand: she runs when her husband does.
    wife, wife_goal = d.companion(ids, "PasserWife", "Woman", (0.0, PAVEMENT_SOUTH), (-1.0, PAVEMENT_SOUTH - 0.3),
                                  (32.0, 112.0), people[2])
    protos = g.obj(ids, "Level3Prototypes", active=False)
    protos["children"] = []
    roof_taken, watch = lookouts(ids, protos)
    roof_post = g.obj(ids, "OfficeRoofPost", position=ROOF)
    # A missed shot that strikes the houses or the city hall sends the people running; he walks on.
    alarm = street_alarm(ids, people[0::2])
    protos["children"].append(alarm)
    town = city_hall(ids) + street_front(ids)
    for wall in town:
        sound_the_alarm(wall, alarm)
    m.add(paving, *office_block(ids), protos, roof_taken, *watch, roof_post, *town,
          *corners, bomber, boulevard, *people, wife, wife_goal)
    m.objectives = [
        d.kill_objective(watch),
        d.kill_objective([bomber], SwitchPlayer=True, PositionRef=g.ref(roof_post)),
    ]
    m.start_calls = [(bomber, "PathMover", "Resume"), (bomber, "Charactor_Run_AI", "Walking")]
    for n, (x, z) in enumerate(LOOKOUTS_AT):
        d.require_in_sight(3, f"lookout {n}", (x, ROOF[1] + 1.2, z))
    roof_eye = (ROOF[0], ROOF[1] + g.EYE_HEIGHT, ROOF[2])
    for x, z in WALK:
        if not g.segment_clear(roof_eye, (x, d.ground(x, z) + 1.2, z), margin=0.2):
            raise SystemExit(f"error: level 3: the ground hides the bomber's walk at ({x}, {z}) from the roof")
    return m
