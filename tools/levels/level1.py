"""Level 1, the killer: his men hold a village. The player clears the guards' yard from its
gate, is moved to the watchtower's checkpoint, shoots the tank crew, then the fuel drum beside
the tank (" Now Shoot Barral to Destroy Tank "), which blows the tank up, and from the final
checkpoint on a rooftop (" Go to the Final Check Point. ") kills the killer in the square among
the villagers. A villager held in the yard must not be hit."""

import designed_levels as d
import make_game_play as g
from levels import soldiers as s
from levels.soldiers import at_ground

MATERIALS = {
    "GunmanJacket": [0.08, 0.08, 0.09],
    "VillagerShirt": [0.75, 0.62, 0.35],
}

OUTFITS = {
    "Gunman": ("GunmanJacket", "Jeans", "Skin"),
    "Villager": ("VillagerShirt", "Jeans", "DarkSkin"),
}

BRIEFING = ("Clear the guards' yard, destroy their tank and kill the gunman in the village square. "
            "Do not hit the villagers.")

# The yard's gate, at ground level: where the rig stands when the level begins.
VANTAGE = (at_ground(-100.0, 110.6), 0.0)

YARD = (-103.0, -97.0, 112.0, 150.0)  # x0, x1, z0, z1: the guards' pen, its gate at the south
TANK_PARK = (-72.0, -56.0, 146.0, 166.0)
TOWER = (-80.0, 140.0, 6.0)  # x, z, height of its platform
HOUSE = (-60.0, 207.0, 5.0)  # the rooftop of the final checkpoint
SQUARE = (-58.0, 258.0)


def pistol(ids):
    return g.mesh(ids, "PistolMesh", "Cube", "GunMetal", position=(0.25, 1.05, 0.35), scale=(0.05, 0.12, 0.22))


def templates():
    return d.target_templates("Gunman", "Gunman", props=(pistol,)) + [d.civilian_template("Villager", "Villager")]


def tower(ids):
    x, z, h = TOWER
    column = s.box(ids, "Watchtower", "Timber", (x, z), (3.0, h + 0.3, 3.0), hit="SplinterHit")
    top = at_ground(x, z, h)
    return column, top


def house(ids):
    x, z, h = HOUSE
    walls = s.box(ids, "RooftopHouse", "Plaster", (x, z), (8.0, h + 0.3, 8.0))
    return walls, at_ground(x, z, h)


def tank(ids):
    x, z = -62.0, 158.0
    base = round(g.sampled_height(x, z), 2)
    m = g.mesh
    intact = g.obj(ids, "Tank", position=(x, base, z), rotation=(0, 90, 0), components=[
        g.comp("BoxCollider", size=[3.4, 2.4, 6.4], centre=[0, 1.2, 0]), g.surface_hit("DustHit")], children=[
        m(ids, "TankHull", "Cube", "TankHull", position=(0, 0.8, 0), scale=(3.4, 1.2, 6.4)),
        m(ids, "TankTurret", "Cube", "TankHull", position=(0, 1.8, -0.4), scale=(2.2, 0.8, 2.8)),
        m(ids, "TankGun", "Cylinder", "GunMetal", position=(0, 1.85, 2.6), rotation=(90, 0, 0),
          scale=(0.18, 2.2, 0.18)),
        m(ids, "TankTrackL", "Cube", "Tyre", position=(-1.6, 0.45, 0), scale=(0.5, 0.9, 6.6)),
        m(ids, "TankTrackR", "Cube", "Tyre", position=(1.6, 0.45, 0), scale=(0.5, 0.9, 6.6))])
    wreck = g.obj(ids, "TankWreck", active=False, position=(x, base, z), rotation=(0, 84, 0), components=[
        g.comp("BoxCollider", size=[3.4, 1.6, 6.4], centre=[0, 0.8, 0]), g.surface_hit("DustHit")], children=[
        m(ids, "WreckHull", "Cube", "Wreck", position=(0, 0.7, 0), scale=(3.4, 1.0, 6.4)),
        m(ids, "WreckTurret", "Cube", "Wreck", position=(0.9, 0.5, 3.8), rotation=(0, 30, 12), scale=(2.2, 0.8, 2.8)),
        m(ids, "WreckFire", "Sphere", "Flame", position=(0, 1.5, 0), scale=(2.0, 1.4, 2.0)),
        m(ids, "WreckSmoke", "Sphere", "Smoke", position=(0.3, 4.0, -0.4), scale=(3.0, 3.5, 3.0))])
    return intact, wreck


def fuel_drum(ids, blast):
    """The drum that blows the tank up: one hit (its health is below the rifle's damage), its
    blast left where it stood."""
    x, z = -63.0, 154.8
    drum = g.obj(ids, "FuelDrum", tag="Body", position=at_ground(x, z), components=[
        g.comp("BoxCollider", size=[0.62, 0.9, 0.62], centre=[0, 0.45, 0]),
        g.comp("Hit_Body", Sounds=["hit_ground"], ParticleHit=g.tmpl("DustHit")),
        g.comp("DamageCharacter", TotalHealth=50.0, DeathObject=g.ref(blast), HealthBar=d.ENEMY_BAR)],
        children=[g.mesh(ids, "FuelDrumMesh", "Cylinder", "DrumRed", position=(0, 0.45, 0),
                         scale=(0.6, 0.45, 0.6))])
    drum["components"][1]["fields"]["RootObject"] = g.ref(drum)
    return drum


def build(ids):
    m = d.Mission(1, BRIEFING, VANTAGE)
    protos = g.obj(ids, "Level1Prototypes", active=False)
    yard_cleared = s.tally(ids, "YardCleared", 3, d.on_tracker("Progressed"))
    crew_down = s.tally(ids, "CrewDown", 2, d.on_tracker("Progressed"))
    yard_dead = s.counted_death(ids, "YardGuardDead", yard_cleared)
    crew_dead = s.counted_death(ids, "TankCrewDead", crew_down)
    blast = g.obj(ids, "DrumBlast", components=[g.comp("ActivationEvent", activated=[d.on_tracker("Progressed")])],
                  children=[g.mesh(ids, "DrumBlastFire", "Sphere", "Flame", position=(0, 1.2, 0), scale=(3, 2.5, 3)),
                            g.mesh(ids, "DrumBlastSmoke", "Sphere", "Smoke", position=(0, 4, 0), scale=(4, 3, 4))])
    protos["children"] = [yard_dead, crew_dead, blast]

    x0, x1, z0, z1 = YARD
    gate = VANTAGE[0]
    guards = [s.soldier(ids, f"YardGuard{n}", at, (gate[0], gate[2]), yard_dead)
              for n, at in enumerate([(-101.5, 136.0), (-98.5, 142.0), (-100.5, 147.0)])]
    # Held in the yard, right in the gate's line of sight, level with the player's eye.
    captive = g.obj(ids, "Captive", template="Villager",
                    position=(-100.0, round(gate[1] + g.EYE_HEIGHT - 1.63, 2), 124.0), rotation=(0, 180, 0))
    px0, px1, pz0, pz1 = TANK_PARK
    crew = [s.soldier(ids, f"TankCrew{n}", at, (TOWER[0], TOWER[1]), crew_dead, active=False)
            for n, at in enumerate([(-68.0, 151.0), (-59.0, 163.0)])]
    intact, wreck = tank(ids)
    drum = fuel_drum(ids, blast)

    column, tower_top = tower(ids)
    tower_post = g.obj(ids, "WatchtowerPost", position=tower_top, rotation=(0, 45, 0))
    tower_ring, tower_flare, tower_chime = s.checkpoint(ids, "Watchtower", tower_top,
                                                       flare_calls=[d.on_tracker("Progressed")])
    walls, roof = house(ids)
    roof_post = g.obj(ids, "RooftopPost", position=roof)
    final_ring, final_flare, final_chime = s.checkpoint(ids, "Final", roof)

    sx, sz = SQUARE
    killer = g.obj(ids, "Gunman", template="Gunman", position=at_ground(sx, sz),
                   rotation=(0, d.facing((sx, sz), (sx - 3.5, sz + 3.5)), 0))
    villager, villager_goal = d.civilian(ids, "Villager", "Villager", (sx - 3.5, sz + 3.5), (sx, sz), (-150.0, 330.0))
    woman, woman_goal = d.civilian(ids, "MarketWoman", "Woman", (sx + 4.0, sz + 5.0), (sx, sz), (40.0, 340.0))

    m.add(protos, yard_cleared, crew_down, *s.pen(ids, "Yard", *YARD), *guards, captive,
          *s.pen(ids, "TankPark", *TANK_PARK), *crew, intact, wreck, drum,
          column, tower_post, tower_ring, tower_flare, tower_chime,
          walls, roof_post, final_ring, final_flare, final_chime,
          killer, villager, villager_goal, woman, woman_goal)
    m.objectives = [
        d.kill_objective(guards),
        {"type": 0, "SwitchPlayer": True, "PositionRef": g.ref(tower_post),
         "AsociatedObjects": [{"AObject": g.ref(tower_ring)}]},
        d.kill_objective(crew),
        {"type": 0, "AsociatedObjects": [{"AObject": g.ref(drum)}]},
        d.kill_objective([killer], SwitchPlayer=True, PositionRef=g.ref(roof_post), Use=True,
                         AsociatedObjectsToEnable=[g.ref(wreck), g.ref(final_ring)],
                         AsociatedObjectsToDisable=[g.ref(intact)]),
    ]
    return m
