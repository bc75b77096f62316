"""Level 6, the yellow car: a wanted criminal sits at the wheel of an open-top yellow car parked
on a street at the edge of town, a police car searching at the far end. A couple stand talking on
the pavement beside him; once he falls the man runs and his wife follows him. Only the
criminal's head shows above the doors."""

import designed_levels as d
import make_game_play as g

MATERIALS = {
    "YellowPaint": [0.9, 0.74, 0.08],
    "PolicePaint": [0.12, 0.2, 0.55],
    "Asphalt": [0.2, 0.2, 0.21],
    "Plaster": [0.74, 0.68, 0.58],
    "Brick": [0.52, 0.3, 0.22],
    "LeatherJacket": [0.22, 0.16, 0.12],
    "OliveShirt": [0.42, 0.45, 0.24],
    "Khaki": [0.56, 0.5, 0.36],
}

OUTFITS = {
    "Criminal": ("LeatherJacket", "Jeans", "Skin"),
    "Husband": ("OliveShirt", "Khaki", "Skin"),
}

STREET_Z = 260.0  # some 260 m off: farther than level 5's don


def templates():
    return d.target_templates("Criminal", "Criminal", hp=100, score=30, seated=True) + \
        [d.civilian_template("Husband", "Husband")]


def build(ids):
    m = d.Mission(6, "Kill the criminal in the yellow car before he drives off. Only his head "
                     "shows above the doors.", None)
    car_at = (34.0, STREET_Z)
    driver_at = (car_at[0] + 0.4, car_at[1] - 0.3)
    street = g.ground_patch(ids, "Street", "Asphalt", (30, STREET_Z), (120, 20))
    yellow_car = d.car(ids, "YellowCar", car_at, 90.0, "YellowPaint", open_top=True)
    # Seated at the wheel, his soles on the ground under the car's body.
    criminal = d.placed(ids, "Criminal", "Criminal", driver_at, (driver_at[0] + 10.0, driver_at[1]))
    police = d.car(ids, "PoliceCar", (-38.0, STREET_Z + 1.5), 100.0, "PolicePaint")
    husband, husband_goal = d.civilian(ids, "Husband", "Husband", (car_at[0] + 5.0, STREET_Z - 5.5),
                                       (car_at[0] + 5.5, STREET_Z - 4.0), (110.0, STREET_Z + 90.0))
    wife, wife_goal = d.companion(ids, "Wife", "Woman", (car_at[0] + 5.6, STREET_Z - 4.5),
                                  (car_at[0] + 5.0, STREET_Z - 5.5), (112.0, STREET_Z + 93.0), husband)
    houses = [d.building(ids, f"House{n}", (x, STREET_Z + 16.0), (w, h, 12.0), material)
              for n, (x, w, h, material) in enumerate((
                  (-20.0, 14.0, 8.0, "Plaster"), (0.0, 12.0, 11.0, "Brick"), (20.0, 14.0, 7.0, "Plaster"),
                  (42.0, 16.0, 9.0, "Brick"), (64.0, 12.0, 12.0, "Plaster")))]
    m.add(street, yellow_car, criminal, police, husband, husband_goal, wife, wife_goal, *houses)
    m.objectives = [d.kill_objective([criminal])]
    head = (driver_at[0], d.ground(*driver_at) + 1.63 - d.KNEE, driver_at[1])
    d.require_in_sight(6, "the criminal's head", head)
    return m
