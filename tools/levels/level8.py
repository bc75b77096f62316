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

SQUARE = (-30.0, 350.0)  # its centre, some 350 m from the vantage point


def sq(dx, dz):
    """A point of the market, in metres east and north of the square's centre."""
    return (SQUARE[0] + dx, SQUARE[1] + dz)


ROUND = (sq(-8, -4), sq(8, -4), sq(8, 4), sq(-8, 4))  # his walk, corner to corner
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
    square = g.ground_patch(ids, "MarketPaving", "Paving", SQUARE, (40, 20))
    stalls = [stall(ids, n, at) for n, at in enumerate((sq(-14, -8), sq(14, -8), sq(0, 9.5),
                                                        sq(-16, 7)))]
    corners = [g.obj(ids, f"KillerRound{n}", position=(x, d.ground(x, z), z)) for n, (x, z) in enumerate(ROUND)]
    start = ROUND[0]
    killer = d.placed(ids, "SerialKiller", "Killer", start, ROUND[1])
    killer["components"] = [
        g.comp("AnimationPlayer", clip="Walk"),
        g.comp("PathMover", Waypoints=[g.ref(c) for c in corners[1:] + corners[:1]], Speed=WALK_SPEED, Loop=True),
    ]
    people = []
    crowd = (("Vendor0", "Vendor", sq(-14, -6.6), sq(-14, -4), sq(-90, 70)),
             ("Shopper0", "Shopper", sq(-12.5, -5.4), sq(-14, -6.6), sq(-100, 60)),
             ("Vendor1", "Vendor", sq(14, -6.6), sq(14, -4), sq(90, 70)),
             ("Elder0", "Elder", sq(12.5, -5.2), sq(14, -6.6), sq(100, 65)),
             ("Husband0", "Husband", sq(0, 8.2), sq(0, 5), sq(10, 90)),
             ("Shopper1", "Shopper", sq(3, 0), sq(-3, 0), sq(70, 90)),
             ("Elder1", "Elder", sq(-3.5, 0.3), sq(3, 0), sq(-60, 90)))
    for name, kind, at, face, goal in crowd:
        people += list(d.civilian(ids, name, kind, at, face, goal))
    wife, wife_goal = d.companion(ids, "Wife8", "Woman", sq(1.2, 7.8), sq(0, 8.2), sq(12, 93), people[8])
    m.add(square, *stalls, *corners, killer, *people, wife, wife_goal, *coin(ids))
    m.objectives = [d.kill_objective([killer])]
    for x, z in ROUND:
        d.require_in_sight(8, "the killer's round", (x, d.ground(x, z) + 1.2, z))
    return m
