"""Level 5, the escape: the mafia don leaves his villa for the helicopter waiting beyond his
grounds. When play begins his wife sees the danger and runs for their car; he hurries after
her lead toward the helicopter, and once he is off his grounds (the "Fail" volume) he is gone.
The player must stop a running man without touching his wife. With the alarm his pet tiger's
cage opens: the calm animal turns on the player at once (ChangeAi) and comes for the rock."""

import copy

import designed_levels as d
import make_game_play as g

MATERIALS = {
    "DonSuit": [0.9, 0.9, 0.88],
    "DonShirt": [0.12, 0.1, 0.12],
    "DonTie": [0.55, 0.06, 0.08],
    "DonHat": [0.93, 0.91, 0.85],
    "DonHatBand": [0.08, 0.07, 0.07],
    "VillaPlaster": [0.86, 0.8, 0.66],
    "RoofTiles": [0.6, 0.28, 0.18],
    "HeliPaint": [0.16, 0.22, 0.18],
    "RotorGrey": [0.3, 0.3, 0.3],
    "Limousine": [0.05, 0.05, 0.06],
}

OUTFITS = {
    "Don": ("DonSuit", "DonSuit", "Skin"),
}

VILLA = (-45.0, 256.0)
DOOR = (-45.0, 246.0)
HELIPAD = (18.0, 244.0)
GROUNDS = ((-35.0, 245.0), (60.0, 34.0))  # centre and size of the don's grounds
DON_SPEED = 3.2  # a heavy man in a hurry, metres a second
CAGE = (44.0, 214.0)  # the tiger's cage, off to the side of the line of fire
ZONE_RECEIVERS = ("Hit_Head", "Hit_Brain", "Hit_Heart", "Hit_Body")


def tiger_template(name, behaviour, extra):
    """The valley's tiger as the don's pet: not a hunt, so no damage receiver ends the level with
    it; its zones only sound and show a strike, and its behaviour takes the bullets' damage."""
    tiger = copy.deepcopy(g.animal_template("Tiger", g.ANIMALS["Tiger"]))
    tiger["name"] = name
    tiger["components"] = [c for c in tiger["components"] if c["type"] != "DamageManager"] + extra
    for c in tiger["components"]:
        if c["type"] == "AnimalBehaviour":
            c["fields"].update(behaviour)

    def plain_zones(o):
        for c in o.get("components", []):
            if c["type"] in ZONE_RECEIVERS:
                c["type"] = "Hit_Normal"
                c["fields"].pop("DamageMult", None)
        for child in o.get("children", []):
            plain_zones(child)

    plain_zones(tiger)
    return tiger


def panama(ids):
    """The don's white hat with its black band."""
    m = g.mesh
    return [m(ids, "HatCrown", "Cylinder", "DonHat", position=(0, 0.12, -0.01), scale=(0.2, 0.05, 0.21)),
            m(ids, "HatBand", "Cylinder", "DonHatBand", position=(0, 0.085, -0.01), scale=(0.205, 0.015, 0.215)),
            m(ids, "HatBrim", "Cylinder", "DonHat", position=(0, 0.07, -0.01), scale=(0.36, 0.008, 0.37))]


def shirt_and_tie(ids):
    """A dark shirt and a red tie in the white jacket's opening."""
    m = g.mesh
    return [m(ids, "Shirt", "Cube", "DonShirt", position=(0, 1.38, 0.112), scale=(0.12, 0.17, 0.02)),
            m(ids, "Tie", "Cube", "DonTie", position=(0, 1.33, 0.124), scale=(0.035, 0.22, 0.01))]


def templates():
    angry = tiger_template("AngryTiger", dict(ChaseDistance=400.0, AttackRange=2.5, AttackDamage=25.0,
                                              RunSpeed=9.0, FleeDistance=0.0), [])
    calm = tiger_template("PetTiger", dict(RoamRadius=2.0, FleeDistance=0.0), [
        g.comp("ChangeAi", AggrasiveModel=g.tmpl("AngryTiger"), max_followdistance=400.0),
        g.comp("CheckAIWorking")])
    return d.target_templates("Don", "Don", hp=100, score=40, headwear=panama, front=shirt_and_tie) + [angry, calm]


def cage(ids):
    """The tiger's cage; its door is gone once the alarm is raised, and the tiger with it."""
    x, z = CAGE
    y = d.ground(x, z)
    m = g.mesh
    bars = [m(ids, f"CageBar{n}", "Cylinder", "RotorGrey", position=(x + dx, y + 1.2, z + dz), scale=(0.06, 1.2, 0.06))
            for n, (dx, dz) in enumerate((( -3, 3), (-1, 3), (1, 3), (3, 3), (-3, -3), (3, -3), (-3, 0), (3, 0)))]
    door = g.obj(ids, "CageDoor", position=(x, y + 1.2, z - 3.0), children=[
        m(ids, "CageDoorMesh", "Cube", "RotorGrey", scale=(5.0, 2.4, 0.08))])
    roof = m(ids, "CageRoof", "Cube", "RotorGrey", position=(x, y + 2.45, z), scale=(6.2, 0.08, 6.2))
    tiger = g.obj(ids, "PetTiger", template="PetTiger", active=False, position=(x, y, z), rotation=(0, 200, 0))
    return bars + [door, roof, tiger], door, tiger


def helicopter(ids):
    """Shown by the interface when play begins on this level, at the helipad."""
    x, z = HELIPAD[0] + 6.0, HELIPAD[1] + 2.0
    m = g.mesh
    return g.obj(ids, "HeliCopter", active=False, position=(x, d.ground(x, z), z), rotation=(0, -90, 0),
                 components=[g.comp("BoxCollider", size=[2.4, 2.6, 9.0], centre=[0, 1.7, -1.0]),
                             g.surface_hit("DustHit")],
                 children=[
                     m(ids, "HeliCabin", "Capsule", "HeliPaint", position=(0, 1.7, 0), rotation=(90, 0, 0),
                       scale=(2.2, 2.0, 2.4)),
                     m(ids, "HeliTail", "Cylinder", "HeliPaint", position=(0, 2.1, -4.0), rotation=(90, 0, 0),
                       scale=(0.4, 2.4, 0.4)),
                     m(ids, "HeliRotor", "Cube", "RotorGrey", position=(0, 3.1, 0), scale=(10.0, 0.06, 0.3)),
                     m(ids, "HeliSkidL", "Cube", "RotorGrey", position=(-1.0, 0.15, 0), scale=(0.12, 0.12, 3.4)),
                     m(ids, "HeliSkidR", "Cube", "RotorGrey", position=(1.0, 0.15, 0), scale=(0.12, 0.12, 3.4))])


def build(ids):
    m = d.Mission(5, "Kill the mafia don before he leaves his grounds for the helicopter. Mind his "
                     "wife.", None)
    villa = d.building(ids, "Villa", VILLA, (16.0, 7.0, 10.0), "VillaPlaster")
    roof = g.mesh(ids, "VillaRoof", "Cube", "RoofTiles", position=(VILLA[0], d.ground(*VILLA) + 6.8, VILLA[1]),
                  scale=(17.0, 0.6, 11.0))
    wife, wife_goal = d.civilian(ids, "DonWife", "Woman", (DOOR[0] - 1.2, DOOR[1] + 0.4), HELIPAD, (-80.0, 238.0))
    don, don_goal = d.fleeing_target(ids, "MafiaDon", "Don", DOOR, HELIPAD, HELIPAD, DON_SPEED)
    # He moves when she does: her run is the alarm.
    don["components"].append(g.comp("Women_run", Enemy=g.ref(wife)))
    grounds = d.fail_volume(ids, "DonGrounds", *GROUNDS)
    limousine = d.car(ids, "Limousine", (-84.0, 236.0), 10.0, "Limousine")
    heli = helicopter(ids)
    cage_parts, cage_door, tiger = cage(ids)
    m.add(villa, roof, grounds, wife, wife_goal, don, don_goal, limousine, heli, *cage_parts)
    m.helicopter = heli
    m.objectives = [d.kill_objective([don], Use=True, AsociatedObjectsToEnable=[g.ref(tiger)],
                                     AsociatedObjectsToDisable=[g.ref(cage_door)])]
    # The level's start begins the objectives and raises the alarm.
    m.start_calls = [(wife, "Civilian_run_AI", "Running")]
    for what, (x, z) in (("the villa door", DOOR), ("the edge of the grounds", (GROUNDS[0][0] + GROUNDS[1][0] / 2, DOOR[1]))):
        d.require_in_sight(5, what, (x, d.ground(x, z) + 1.2, z))
    return m
