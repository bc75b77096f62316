"""Level 4, the seller: a man has bought a load of drugs and sells it on behind a warehouse at
the edge of the valley. His three guards hold the warehouse's yard; the player, at the yard's
gate on foot, clears it first (the guards wound a player they reach). Then he is moved up the
water tower far south-west of the warehouse, from where the deal behind it shows some 140 m
off: the seller, in an orange jacket and a black cap with a holdall in his hand, walks his
round by his van among his buyers, who run once he falls. He never stands still, and his buyers stand between him and the rifle at
times."""

import designed_levels as d
import make_game_play as g
from levels import soldiers as s
from levels.soldiers import at_ground

MATERIALS = {
    "SellerJacket": [0.86, 0.42, 0.1],
    "SellerTrousers": [0.1, 0.1, 0.11],
    "SellerCap": [0.06, 0.06, 0.07],
    "Holdall": [0.14, 0.3, 0.2],
    "VanPaint": [0.82, 0.82, 0.78],
    "Corrugated": [0.46, 0.48, 0.5],
    "TankSteel": [0.4, 0.42, 0.4],
}

OUTFITS = {
    "Seller": ("SellerJacket", "SellerTrousers", "Skin"),
}

BRIEFING = ("Clear the warehouse yard of the seller's guards, then shoot the seller behind the "
            "warehouse. He wears an orange jacket and carries a holdall; do not hit his buyers.")

# The yard's gate, on foot: where the rig stands when the level begins.
VANTAGE = (at_ground(130.0, 128.6), 0.0)

YARD = (124.0, 136.0, 130.0, 165.0)  # x0, x1, z0, z1: the guards' pen, its gate at the south
GUARDS_AT = ((127.0, 154.0), (133.5, 158.5), (129.5, 162.0))
WAREHOUSE = (130.0, 180.0)
WAREHOUSE_SIZE = (24.0, 9.0, 14.0)  # tall enough that the gate never sees the deal behind it
WATER_TOWER = (40.0, 120.0, 8.0)  # x, z and height of its platform, some 140 m from the deal
VAN = (128.0, 226.5)
# His round, corner to corner, around the buyers.
ROUND = ((131.5, 223.0), (139.0, 222.5), (139.5, 228.0), (132.0, 228.5))
WALK_SPEED = 1.2  # metres a second, a man in no hurry
BUYERS = (("DealBuyer0", "Buyer", (135.2, 225.0), (-160.0, 330.0)),
          ("DealBuyer1", "Buyer", (136.6, 226.2), (200.0, 320.0)))


def cap(ids):
    """A black cap: a crown over the head and its peak forward."""
    m = g.mesh
    return [m(ids, "CapCrown", "Sphere", "SellerCap", position=(0, 0.07, -0.01), scale=(0.22, 0.13, 0.23)),
            m(ids, "CapPeak", "Cube", "SellerCap", position=(0, 0.05, 0.14), scale=(0.18, 0.02, 0.12))]


def holdall(ids):
    """The holdall of drugs, hanging from his right hand."""
    m = g.mesh
    return g.obj(ids, "Holdall", position=(0.34, 0.58, 0.02), children=[
        m(ids, "HoldallBag", "Capsule", "Holdall", rotation=(90, 0, 0), scale=(0.26, 0.26, 0.24)),
        m(ids, "HoldallHandle", "Cube", "SellerCap", position=(0, 0.15, 0), scale=(0.03, 0.08, 0.16))])


def templates():
    return d.target_templates("Seller", "Seller", score=30, props=(holdall,), headwear=cap)


def warehouse(ids):
    """The warehouse, its roof and the van of the deal behind it."""
    x, z = WAREHOUSE
    sx, sy, sz = WAREHOUSE_SIZE
    walls = d.building(ids, "Warehouse", WAREHOUSE, WAREHOUSE_SIZE, "Corrugated")
    roof = g.mesh(ids, "WarehouseRoof", "Cube", "TankSteel", position=(x, d.ground(x, z) + sy - 0.3, z),
                  scale=(sx + 1.0, 0.4, sz + 1.0))
    van = d.car(ids, "SellerVan", VAN, 5.0, "VanPaint")
    return [walls, roof, van]


def water_tower(ids):
    """Four legs and a tank, its platform below the tank: the player's second place."""
    x, z, h = WATER_TOWER
    legs = [s.box(ids, f"WaterTowerLeg{n}", "TankSteel", (x + sx * 1.6, z + sz * 1.6), (0.3, h, 0.3), sink=0.0)
            for n, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)))]
    platform = s.box(ids, "WaterTowerPlatform", "Timber", (x, z), (4.0, 0.3, 4.0), hit="SplinterHit", sink=0.0)
    platform["pose"]["position"][1] = round(g.sampled_height(x, z) + h - 0.15, 2)
    # The tank stands behind the player (south-west of him), clear of his view of the deal.
    tank = g.mesh(ids, "WaterTowerTank", "Cylinder", "TankSteel",
                  position=(x - 1.2, round(g.sampled_height(x, z) + h + 1.6, 2), z - 1.2), scale=(1.8, 1.5, 1.8))
    return legs + [platform, tank], at_ground(x, z, h)


def deal(ids):
    """The seller on his round and his buyers; they run for the hills once he falls."""
    corners = [g.obj(ids, f"SellerRound{n}", position=at_ground(x, z)) for n, (x, z) in enumerate(ROUND)]
    seller = d.placed(ids, "DrugSeller", "Seller", ROUND[0], ROUND[1])
    seller["components"] = [
        g.comp("AnimationPlayer", clip="Walk"),
        g.comp("PathMover", Waypoints=[g.ref(c) for c in corners[1:] + corners[:1]], Speed=WALK_SPEED, Loop=True),
    ]
    people = []
    for name, kind, at, goal in BUYERS:
        people += list(d.civilian(ids, name, kind, at, (134.0, 225.5), goal))
    # The buyer's girlfriend keeps with him when he runs.
    girl, girl_goal = d.companion(ids, "DealBuyerGirl", "Woman", (137.4, 225.2), (135.2, 225.0),
                                  (202.0, 323.0), people[2])
    return [seller] + corners + people + [girl, girl_goal], seller


def build(ids):
    m = d.Mission(4, BRIEFING, VANTAGE)
    protos = g.obj(ids, "Level4Prototypes", active=False)
    yard_cleared = s.tally(ids, "DealYardCleared", len(GUARDS_AT), d.on_tracker("Progressed"))
    guard_dead = s.counted_death(ids, "DealGuardDead", yard_cleared)
    protos["children"] = [guard_dead]

    gate = VANTAGE[0]
    guards = [s.soldier(ids, f"DealGuard{n}", at, (gate[0], gate[2]), guard_dead)
              for n, at in enumerate(GUARDS_AT)]
    tower_parts, tower_top = water_tower(ids)
    tower_post = g.obj(ids, "WaterTowerPost", position=tower_top, rotation=(0, 40, 0))
    deal_parts, seller = deal(ids)

    m.add(protos, yard_cleared, *s.pen(ids, "DealYard", *YARD), *guards, *warehouse(ids),
          *tower_parts, tower_post, *deal_parts)
    m.objectives = [
        d.kill_objective(guards),
        d.kill_objective([seller], SwitchPlayer=True, PositionRef=g.ref(tower_post)),
    ]
    eye = (tower_top[0], tower_top[1] + g.EYE_HEIGHT, tower_top[2])
    for x, z in ROUND:
        point = (x, d.ground(x, z) + 1.2, z)
        if not g.segment_clear(eye, point, margin=0.2):
            raise SystemExit(f"error: level 4: the ground hides the seller's round at {point}")
    return m
