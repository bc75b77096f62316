"""Level 8, the serial killer: a market square full of people, and among them a man in blue
walking his round past the stalls. No one else wears blue. He never stands still, and the
crowd stands between him and the rifle at times; once he falls, everyone runs. A coin lies on
the vantage point, picked up on arrival."""

import designed_levels as d
import make_game_play as g

MATERIALS = {
    "KillerBlue": [0.1, 0.22, 0.72],
    "Apron": [0.9, 0.88, 0.8],
    "BrownTrousers": [0.36, 0.25, 0.16],
    "RedShirt": [0.7, 0.14, 0.12],
    "GreyCoat": [0.5, 0.5, 0.48],
    "Canvas": [0.82, 0.72, 0.5],
    "Timber": [0.45, 0.32, 0.2],
    "Gold": [0.95, 0.76, 0.2],
    "Paving": [0.55, 0.52, 0.48],
}

OUTFITS = {
    "Killer": ("KillerBlue", "KillerBlue", "Skin"),
    "Vendor": ("Apron", "BrownTrousers", "Skin"),
    "Shopper": ("RedShirt", "Jeans", "DarkSkin"),
    "Elder": ("GreyCoat", "GreyCoat", "Skin"),
}

SQUARE = (-30.0, 190.0)
ROUND = ((-38.0, 186.0), (-22.0, 186.0), (-22.0, 194.0), (-38.0, 194.0))  # his walk, corner to corner
WALK_SPEED = 1.3


def templates():
    return d.target_templates("Killer", "Killer", hp=100, score=50) + \
        [d.civilian_template(kind, kind) for kind in ("Vendor", "Shopper", "Elder")]


def stall(ids, n, at):
    """A market stall: a counter that stops bullets and an awning on posts above it."""
    x, z = at
    y = d.ground(x, z)
    m = g.mesh
    return g.obj(ids, f"Stall{n}", position=(x, y, z), children=[
        g.obj(ids, f"Stall{n}Counter", position=(0, 0.5, 0), components=[
            g.comp("BoxCollider", size=[3.0, 1.0, 1.2]), g.surface_hit("SplinterHit")], children=[
            m(ids, f"Stall{n}CounterMesh", "Cube", "Timber", scale=(3.0, 1.0, 1.2))]),
        m(ids, f"Stall{n}Awning", "Cube", "Canvas", position=(0, 2.4, 0), scale=(3.4, 0.08, 2.0))] +
        [m(ids, f"Stall{n}Post{k}", "Cylinder", "Timber", position=(sx * 1.6, 1.2, 0.9), scale=(0.08, 1.2, 0.08))
         for k, sx in enumerate((-1, 1))])


def coin(ids):
    """A coin at the player's feet: collected on arrival (the trigger's name says so)."""
    (x, y, z), _ = g.vantage(8)
    sparkle = g.obj(ids, "CoinSparkle", active=False, position=(x + 1.0, y + 0.2, z + 1.0), components=[
        g.comp("ParticleSystem", duration=0.5, loop=False, particle_lifetime=0.6, play_on_enable=True)])
    chime = g.obj(ids, "CoinChime", position=(x + 1.0, y + 0.2, z + 1.0), components=[
        g.comp("AudioSource", clip="click", volume=0.6, play_on_enable=False)])
    trigger = g.obj(ids, "Vantage8Coin_default", position=(x + 1.0, y + 0.5, z + 1.0), components=[
        g.comp("BoxCollider", is_trigger=True, size=[3.0, 2.0, 3.0]),
        g.comp("triggerscript", coinAudio=g.ref(chime, "AudioSource"), Hitparticle=g.ref(sparkle))], children=[
        g.mesh(ids, "CoinMesh", "Cylinder", "Gold", position=(0, -0.3, 0), scale=(0.3, 0.02, 0.3))])
    return [trigger, sparkle, chime]


def build(ids):
    m = d.Mission(8, "Kill the serial killer in the market square. He wears blue; no one else "
                     "does.", None)
    square = g.ground_patch(ids, "MarketPaving", "Paving", (-30, 190), (40, 20))
    stalls = [stall(ids, n, at) for n, at in enumerate(((-44.0, 182.0), (-16.0, 182.0), (-30.0, 199.5),
                                                        (-46.0, 197.0)))]
    corners = [g.obj(ids, f"KillerRound{n}", position=(x, d.ground(x, z), z)) for n, (x, z) in enumerate(ROUND)]
    start = ROUND[0]
    killer = d.placed(ids, "SerialKiller", "Killer", start, ROUND[1])
    killer["components"] = [
        g.comp("AnimationPlayer", clip="Walk"),
        g.comp("PathMover", Waypoints=[g.ref(c) for c in corners[1:] + corners[:1]], Speed=WALK_SPEED, Loop=True),
    ]
    people = []
    crowd = (("Vendor0", "Vendor", (-44.0, 183.4), (-44.0, 186.0), (-120.0, 260.0)),
             ("Shopper0", "Shopper", (-42.5, 184.6), (-44.0, 183.4), (-130.0, 250.0)),
             ("Vendor1", "Vendor", (-16.0, 183.4), (-16.0, 186.0), (60.0, 260.0)),
             ("Elder0", "Elder", (-17.5, 184.8), (-16.0, 183.4), (70.0, 255.0)),
             ("Husband0", "Husband", (-30.0, 198.2), (-30.0, 195.0), (-20.0, 280.0)),
             ("Shopper1", "Shopper", (-27.0, 190.0), (-33.0, 190.0), (40.0, 280.0)),
             ("Elder1", "Elder", (-33.5, 190.3), (-27.0, 190.0), (-90.0, 280.0)))
    for name, kind, at, face, goal in crowd:
        people += list(d.civilian(ids, name, kind, at, face, goal))
    wife, wife_goal = d.companion(ids, "Wife8", "Woman", (-28.8, 197.8), (-30.0, 198.2), (-18.0, 283.0), people[8])
    m.add(square, *stalls, *corners, killer, *people, wife, wife_goal, *coin(ids))
    m.objectives = [d.kill_objective([killer])]
    for x, z in ROUND:
        d.require_in_sight(8, "the killer's round", (x, d.ground(x, z) + 1.2, z))
    return m
