#!/usr/bin/env python3
"""Writes the front-end scenes: assets/scenes/Startup.json (build index 0), Wheel.json (1) and
MainMenu.json (2), from the same building blocks as the gameplay scene (tools/make_game_play.py),
so the buttons, panels and their wiring stay consistent. Run it from anywhere after changing the
data below, then commit the script and the files:

    python3 tools/make_front_end.py

Layout: every canvas is laid out for a 1280 x 720 screen and scales with the screen's height, so
a wider screen (up to 21:9) only adds room at the sides. Each panel is anchored to the screen's
centre and keeps within the 960 units a 4:3 screen shows; backgrounds stretch over the whole
screen. Every button has a name of its own in its scene, so scripted inputs and the bot can
press it by name.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_game_play import (Ids, LEVEL_COUNT, binding, comp, dump, image, label, mesh, mini_ad_icon, obj,  # noqa: E402
                            ref, stretch)
import rifles  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "assets", "scenes")

# The levels each environment offers; together they cover every level.
ENVIRONMENTS = {"Forest": list(range(0, 8)), "Snow": list(range(8, LEVEL_COUNT))}
FIRST_HUNTING_LEVEL = 10
# The widest layout every screen shape shows (4:3 at 720 units high).
SAFE_WIDTH = 960
# Panels sit this far above the middle, keeping the bottom of the screen clear for the smart
# banner (90 pixels: 90 units on a 720-pixel screen, 120 on a 540-pixel one).
LIFT = 60

PRIVACY_TEXT = ("Longshot shows ads and counts which menus and levels are played, so we can keep "
                "the game free and make it better. No name, contact or location is collected. "
                "You can read the whole policy from the main menu at any time.")

BUTTON_COLOR = [0.22, 0.34, 0.18, 0.95]


def services_config():
    """The services' configuration stages: started by the start-up scene, carried on by the menu."""
    return comp("ServicesConfig", debugMode=False, packageName="com.longshot.sniper", AppName="Longshot",
                AppBundleVersion="1.0", screenOrientation=0)
TITLE_COLOR = (1, 0.85, 0.35, 1)
assert sorted(sum(ENVIRONMENTS.values(), [])) == list(range(LEVEL_COUNT))


def canvas(ids, name, children, sort_order=0):
    """A screen canvas scaling with the screen's height."""
    return obj(ids, name, components=[
        comp("Canvas", sort_order=sort_order, reference_resolution=[1280, 720], height_weight=1.0),
        stretch()], children=children)


def centred(x, y, w, h):
    """A rectangle placed by its centre, `x`, `y` from the middle of the parent."""
    return comp("UiTransform", anchor_min=[0.5, 0.5], anchor_max=[0.5, 0.5], offset=[x, y],
                extra_size=[w, h], pivot=[0.5, 0.5])


def panel(ids, name, w, h, children, *, color=(0.05, 0.07, 0.05, 0.85), active=True, x=0, y=LIFT):
    """A panel in the middle of the screen that catches taps, so nothing under it is pressed."""
    return obj(ids, name, active=active, components=[
        centred(x, y, w, h), comp("UiImage", color=list(color), catches_taps=True)], children=children)


def modal(ids, name, w, h, children, *, active=False):
    """A panel over the main menu: a dimming backdrop over the whole screen catches every tap, so
    no menu button beside the panel (reset, exit) works while it is open; the box in the middle
    holds the panel's controls."""
    return obj(ids, name, active=active, components=[
        stretch(), comp("UiImage", color=[0, 0, 0, 0.55], catches_taps=True)], children=[
        panel(ids, name + "Box", w, h, children, color=(0.05, 0.07, 0.05, 0.97))])


def backdrop(ids, name, color):
    return obj(ids, name, components=[stretch(), comp("UiImage", color=list(color), catches_taps=True)])


def menu_button(ids, name, caption, x, y, w, h, bindings=None, *, active=True, size=30):
    """A button with its caption as child 0, placed by its centre in its parent's rectangle."""
    return obj(ids, name, active=active, components=[
        comp("UiTransform", anchor_min=[0, 0], anchor_max=[0, 0], offset=[x, y], extra_size=[w, h],
             pivot=[0.5, 0.5]),
        comp("UiImage", color=BUTTON_COLOR),
        comp("Button", clicked=bindings or [])], children=[
        label(ids, name + "Label", caption, w / 2, h / 2, w, h, size=size)])


def switch_button(ids, name, caption, x, y, *, sound):
    """A settings switch: its caption and colour say whether music (or sound) is on or off."""
    button = menu_button(ids, name, caption + ": ON", x, y, 240, 70)
    caption_label = button["children"][0]
    button["components"].append(comp("SwitchLook", sound=sound, Caption=ref(caption_label, "Text"),
                                     onCaption=caption + ": ON", offCaption=caption + ": OFF",
                                     offColor=[0.16, 0.16, 0.16, 0.95]))
    return button


# The graphics quality slider: its left end (in the settings box), its width and its levels.
QUALITY_LEFT = 240
QUALITY_WIDTH = 420
QUALITY_NAMES = ["FAST", "SIMPLE", "BEAUTIFUL"]


def click_sound(ids):
    return obj(ids, "ButtonClickSound", components=[comp("AudioSource", clip="click", volume=0.6)])


def music(ids, clip, volume):
    """The scene's looped music, which the settings' music switch starts and stops."""
    return obj(ids, "Music", components=[comp("AudioSource", clip=clip, volume=volume, loop=True),
                                         comp("SceneMusic")])


def bind(button, *bindings):
    for c in button["components"]:
        if c["type"] == "Button":
            c["fields"]["clicked"] = list(bindings)
    return button


def write_scene(file_name, scene):
    path = os.path.join(SCENES, file_name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dump(scene) + "\n")
    return os.path.relpath(path, ROOT)


# ---------------------------------------------------------------------------------------------
# Start-up (build index 0): the splash, the consent on the first run, then the main menu


def startup_scene():
    ids = Ids()
    controller = obj(ids, "Startup")
    splash = obj(ids, "SplashPanel", components=[centred(0, 0, SAFE_WIDTH, 400)], children=[
        label(ids, "GameTitle", "LONGSHOT", SAFE_WIDTH / 2, 250, SAFE_WIDTH, 140, size=110,
              color=TITLE_COLOR),
        label(ids, "GameSubtitle", "a sniper's hunt", SAFE_WIDTH / 2, 150, SAFE_WIDTH, 60, size=36),
    ])
    accept = menu_button(ids, "ConsentAcceptButton", "ACCEPT", 560, 70, 280, 80)
    decline = menu_button(ids, "ConsentDeclineButton", "NO, THANKS", 240, 70, 280, 80, size=26)
    privacy = label(ids, "PrivacyText", "", 400, 270, 740, 220, size=26, align=0)
    consent = panel(ids, "ConsentPanel", 800, 520, [
        label(ids, "ConsentTitle", "YOUR PRIVACY", 400, 460, 760, 70, size=44, color=TITLE_COLOR),
        privacy, accept, decline], active=False)
    bind(accept, binding(controller, "ServicesStartup", "AcceptConsent"))
    bind(decline, binding(controller, "ServicesStartup", "DeclineConsent"))
    controller["components"] = [comp("ServicesStartup", splashSeconds=1.5, SplashPanel=ref(splash),
                                      ConsentPanel=ref(consent),
                                      PrivacyLabel=ref(privacy, "Text"), privacyText=PRIVACY_TEXT),
                                 services_config()]
    ui = canvas(ids, "StartupCanvas", [backdrop(ids, "Background", (0.06, 0.09, 0.06, 1)), splash, consent])
    return {"comment": "The start-up scene. Written by tools/make_front_end.py.",
            "objects": [controller, click_sound(ids), ui]}


# ---------------------------------------------------------------------------------------------
# The reward wheel (build index 1)


WHEEL_PRIZES = [(0, 100), (1, 5), (0, 250), (2, 10), (0, 500), (1, 20), (0, 1000), (2, 50)]
CURRENCY_NAMES = ["COINS", "DIAMONDS", "GEMS"]
CURRENCY_COLORS = [(0.85, 0.65, 0.15, 1), (0.35, 0.7, 0.95, 1), (0.6, 0.9, 0.4, 1)]


def wheel_scene():
    ids = Ids()
    controller = obj(ids, "Wheel")
    # The square disc sweeps a circle of its half diagonal as it turns: that circle keeps within
    # the 960 units of a 4:3 screen and clear of the spin and back buttons.
    radius = 185
    centre_x = -215
    sector_w, sector_h = 90, 52
    sectors = []
    for i, (currency, amount) in enumerate(WHEEL_PRIZES):
        # Sector i sits i steps clockwise from the top.
        angle = math.radians(90 - i * 360 / len(WHEEL_PRIZES))
        x, y = radius / 2 + 0.7 * radius * math.cos(angle), radius / 2 + 0.7 * radius * math.sin(angle)
        # Children are placed in the disc's rectangle (its bottom-left corner is the origin).
        sectors.append(obj(ids, f"Prize{i}", components=[
            comp("UiTransform", anchor_min=[0, 0], anchor_max=[0, 0], offset=[x + radius / 2, y + radius / 2],
                 extra_size=[sector_w, sector_h], pivot=[0.5, 0.5]),
            comp("UiImage", color=list(CURRENCY_COLORS[currency]))], children=[
            label(ids, f"Prize{i}Label", f"{amount}\n{CURRENCY_NAMES[currency]}", sector_w / 2, sector_h / 2,
                  sector_w, sector_h, size=15, color=(0.05, 0.05, 0.05, 1))]))
    disc = obj(ids, "WheelDisc", components=[centred(centre_x, 0, 2 * radius, 2 * radius),
                                             comp("UiImage", color=[0.15, 0.2, 0.12, 1])],
               children=sectors)
    pointer = obj(ids, "WheelPointer", components=[centred(centre_x, radius * math.sqrt(2) + 30, 30, 40),
                                                   comp("UiImage", color=[0.9, 0.15, 0.1, 1])])
    spin = menu_button(ids, "SpinButton", "SPIN", 210, 300, 240, 90, size=36)
    back = menu_button(ids, "WheelBackButton", "BACK", 210, 190, 240, 70)
    spin_label = label(ids, "SpinCostText", "", 210, 370, 400, 50, size=26)
    result = label(ids, "WheelResultText", "", 210, 100, 420, 60, size=28, color=TITLE_COLOR)
    balance = label(ids, "BalanceText", "", 0, 0, SAFE_WIDTH, 50, size=26)
    # The controls sit right of the wheel, placed in the controls' rectangle.
    side = obj(ids, "WheelControls", components=[centred(200, 0, 420, 600)], children=[
        label(ids, "WheelTitle", "REWARD WHEEL", 210, 560, 420, 70, size=44, color=TITLE_COLOR),
        spin_label, spin, back, result])
    balance["components"][0] = centred(centre_x, 340, 440, 36)
    bind(spin, binding(controller, "RewardWheel", "Spin"))
    bind(back, binding(controller, "RewardWheel", "BackToMenu"))
    controller["components"] = [
        comp("RewardWheel", prizeCurrency=[c for c, _ in WHEEL_PRIZES], prizeAmount=[a for _, a in WHEEL_PRIZES],
             spinCost=200, WheelDisc=ref(disc), SpinLabel=ref(spin_label, "Text"),
             ResultText=ref(result, "Text"), BalanceText=ref(balance, "Text")),
        comp("MiniGameIndex")]
    ui = canvas(ids, "WheelCanvas", [backdrop(ids, "Background", (0.05, 0.08, 0.12, 1)), disc, pointer, side,
                                     balance])
    return {"comment": "The reward wheel. Written by tools/make_front_end.py.",
            "objects": [controller, obj(ids, "Wallet", components=[comp("PlayerPrefManager")]),
                        click_sound(ids), music(ids, "menu_music", 0.5), ui]}


# ---------------------------------------------------------------------------------------------
# The main menu (build index 2)


def level_button(ids, level, x, y):
    """Level `level`'s button: child 1 is its lock marker and child 4 its selection marker."""
    w, h = 150, 110
    kind = "HUNT" if level >= FIRST_HUNTING_LEVEL else "MISSION"
    return obj(ids, f"Level{level}Button", components=[
        comp("UiTransform", anchor_min=[0, 0], anchor_max=[0, 0], offset=[x, y], extra_size=[w, h],
             pivot=[0.5, 0.5]),
        comp("UiImage", color=BUTTON_COLOR),
        comp("Button", clicked=[])], children=[
        # The number, the lock's word and the kind each keep a band of their own, so a locked
        # level still tells which it is through its dimming.
        label(ids, f"Level{level}Number", str(level + 1), w / 2, h - 30, w, 44, size=40),
        obj(ids, f"Level{level}Lock", components=[
            comp("UiTransform", anchor_min=[0, 0], anchor_max=[1, 1], offset=[0, 0], extra_size=[0, 0],
                 pivot=[0.5, 0.5]),
            comp("UiImage", color=[0.0, 0.0, 0.0, 0.6])], children=[
            label(ids, f"Level{level}LockText", "LOCKED", w / 2, 42, w, 26, size=20,
                  color=(0.85, 0.85, 0.85, 1))]),
        label(ids, f"Level{level}Kind", kind, w / 2, 15, w, 24, size=16, color=(0.8, 0.9, 0.7, 1)),
        obj(ids, f"Level{level}Padding"),
        obj(ids, f"Level{level}Selected", active=False, components=[
            comp("UiTransform", anchor_min=[0, 0], anchor_max=[1, 0], offset=[0, 4], extra_size=[0, 8],
                 pivot=[0.5, 0.5]),
            comp("UiImage", color=list(TITLE_COLOR))]),
    ])


def level_grid(ids, selection):
    """The grid of level buttons, one group per environment, with the start and back buttons."""
    groups = []
    buttons = {}
    for env, levels in ENVIRONMENTS.items():
        children = []
        for n, level in enumerate(levels):
            column, row = n % 4, n // 4
            b = level_button(ids, level, 120 + column * 180, 250 - row * 140)
            bind(b, binding(selection, "LevelSelection", "SelectLevel", int_argument=level))
            buttons[level] = b
            children.append(b)
        groups.append(obj(ids, f"{env}Levels", active=False, components=[centred(0, 20, 720, 320)],
                          children=children))
    start = menu_button(ids, "StartButton", "START", 700, 60, 220, 80, active=False)
    back = menu_button(ids, "LevelGridBackButton", "BACK", 160, 60, 200, 70)
    grid = panel(ids, "LevelGrid", 900, 560, [
        label(ids, "LevelGridTitle", "CHOOSE A LEVEL", 450, 515, 860, 64, size=44, color=TITLE_COLOR),
        *groups, start, back], active=False)
    return grid, groups, buttons, start, back


# The gun shop's display: the turntable stands 1.5 m before the camera's overview pose (0, 0, -2,
# looking along +Z) and left of the middle, so the data sheet on the right never covers
# the longest rifle.
TURNTABLE_POSITION = (-0.34, 0.12, -0.5)
DISPLAY_BACKDROP = [0.16, 0.17, 0.16, 1]
INSPECTION_BUTTONS = [("ButtViewButton", "BUTT", "ButtFun"), ("BodyViewButton", "BODY", "bodyFun"),
                      ("MagazineViewButton", "MAG", "MagFun"), ("ScopeViewButton", "SCOPE", "scopeFun"),
                      ("MuzzleViewButton", "MUZZLE", "MuzzleFun"), ("OverviewButton", "ALL", "Back")]


def gun_display(ids):
    """The 3D display: its camera (with the inspection view), a light and the turntable carrying
    the ten rifle models (built by tools/rifles.py, as the gameplay scene's are) and the close
    views' points. The rifles lie across the turntable, muzzle to the right."""
    models = [obj(ids, f"GunModel{r}", active=False, children=rifles.parts(mesh, ids, r, f"GunModel{r}"))
              for r in range(rifles.RIFLE_COUNT)]
    points = {}
    for part, (position, look) in rifles.close_views().items():
        points[part] = (obj(ids, f"{part.capitalize()}View", position=position),
                        obj(ids, f"{part.capitalize()}Look", position=look))
    frame = obj(ids, "RifleFrame", rotation=(0, 90, 0),
                children=models + [p for pair in points.values() for p in pair])
    turntable = obj(ids, "GunsPrefebs", position=TURNTABLE_POSITION, children=[frame])
    target_pos = obj(ids, "TargetPos", position=(0, 0, -2))
    target_look = obj(ids, "TargetLook", position=TURNTABLE_POSITION)
    camera = obj(ids, "DisplayCamera", position=(0, 0, -2), components=[
        comp("Camera", field_of_view=60, near_clip=0.02, far_clip=50, clear_mode=1, background=DISPLAY_BACKDROP),
        comp("CameraLookSc", gun=ref(turntable), targetPos=ref(target_pos), targetLook=ref(target_look),
             backBut=ref(points["butt"][0]), body=ref(points["body"][0]), mag=ref(points["mag"][0]),
             scope=ref(points["scope"][0]), muzzle=ref(points["muzzle"][0]),
             backbuLook=ref(points["butt"][1]), bodyLook=ref(points["body"][1]), magLook=ref(points["mag"][1]),
             scopeLook=ref(points["scope"][1]), muzzleLook=ref(points["muzzle"][1]))])
    light = obj(ids, "DisplayLight", rotation=(35, -30, 0), components=[
        comp("Light", type=0, color=[1, 0.97, 0.92, 1], intensity=1.2, shadows=False)])
    root = obj(ids, "GunsModels", active=False, children=[camera, light, turntable, target_pos, target_look])
    return root, turntable, camera, models


SHEET_MARGIN = 14
# The shop's widgets are laid out across the 960 units a 4:3 screen shows and drawn a little
# closer to the middle, so the cash, the data sheet and the buttons keep clear of its edges.
SHOP_SQUEEZE = 0.95


def shop_place(x, y, w, h):
    """A widget of the gun shop, by its centre: `x` from the middle, squeezed inward."""
    return centred(x * SHOP_SQUEEZE, y, w, h)


def data_sheet_panel(ids, r):
    """Rifle `r`'s panel: its name and the values it has in play."""
    w, h = 300, 360
    rows = [label(ids, f"Gun{r}SheetName", rifles.RIFLES[r]["name"], w / 2, h - 30, w - 20, 44, size=28,
                  color=TITLE_COLOR)]
    for n, (what, value) in enumerate(rifles.data_sheet(r)):
        y = h - 80 - n * 36
        # Names and values keep SHEET_MARGIN from the sheet's sides, and a gap between them.
        rows.append(label(ids, f"Gun{r}Sheet{n}Name", what, SHEET_MARGIN + 65, y, 130, 32, size=18, align=3,
                          color=(0.75, 0.85, 0.7, 1)))
        rows.append(label(ids, f"Gun{r}Sheet{n}Value", value, w - SHEET_MARGIN - 68, y, 136, 32, size=20,
                          align=5))
    return obj(ids, f"Gun{r}Sheet", active=False, components=[
        shop_place(330, 70, w, h), comp("UiImage", color=[0.05, 0.07, 0.05, 0.8])], children=rows)


def gun_shop(ids, selection, on_menu, show, hide, environment_panel, background):
    """The gun shop's panel over its display, wired to `Guns_Selection` and `CameraLookSc`."""
    guns_models, turntable, camera, models = gun_display(ids)
    sheets = [data_sheet_panel(ids, r) for r in range(rifles.RIFLE_COUNT)]
    cash = label(ids, "CashText", "$ 0", 0, 0, 300, 50, size=32, align=3, color=TITLE_COLOR)
    cash["components"][0] = shop_place(-330, 315, 300, 50)
    price = label(ids, "PriceText", "", 0, 0, 300, 50, size=34)
    price["components"][0] = shop_place(-140, 150, 300, 50)
    lock = obj(ids, "GunLock", active=False, components=[
        shop_place(-140, 205, 200, 50), comp("UiImage", color=[0, 0, 0, 0.75])], children=[
        label(ids, "GunLockText", "LOCKED", 100, 25, 200, 50, size=28, color=(0.95, 0.4, 0.3, 1))])
    purchased = label(ids, "PurchasedText", "PURCHASED!", 0, 0, 500, 50, size=34, color=(0.6, 1, 0.5, 1),
                      active=False)
    purchased["components"][0] = centred(0, 255, 500, 50)
    low_cash = label(ids, "LowCashText", "NOT ENOUGH COINS", 0, 0, 500, 50, size=34, color=(1, 0.45, 0.35, 1),
                     active=False)
    low_cash["components"][0] = centred(0, 255, 500, 50)

    def shop_button(name, caption, x, y, w, h, *bindings, active=True, size=26):
        b = menu_button(ids, name, caption, 0, 0, w, h, active=active, size=size)
        b["components"][0] = shop_place(x, y, w, h)
        return bind(b, *bindings)

    shop = obj(ids, "GunSelectionPanel", active=False, components=[stretch()])

    def on_shop(op, **arguments):
        return binding(shop, "Guns_Selection", op, **arguments)

    def on_camera(op):
        return binding(camera, "CameraLookSc", op)

    buy = shop_button("BuyGunButton", "BUY", -120, -235, 200, 70, on_shop("buy_Guns"), active=False, size=32)
    select = shop_button("SelectGunButton", "SELECT", -120, -235, 200, 70,
                         binding(selection, "LevelSelection", "Start_Game"), size=32)
    back = shop_button("GunShopBackButton", "BACK", 130, -235, 160, 70, on_menu("Backtolevels"), hide(shop),
                       hide(guns_models), show(environment_panel), show(background))
    controls = [
        shop_button("PreviousGunButton", "<", -420, -235, 100, 70, on_shop("PreviousModleBtn"), size=40),
        shop_button("NextGunButton", ">", -300, -235, 100, 70, on_shop("NextModleBtn"), size=40),
        buy, select, back]
    controls += [shop_button(f"Gun{r}Button", str(r + 1), -440 + 75 * r, -170, 60, 46,
                             on_shop("Select_Gun", int_argument=r), size=22) for r in range(rifles.RIFLE_COUNT)]
    controls += [shop_button(name, caption, -425 + 108 * n, -110, 100, 50, on_camera(op), size=20)
                 for n, (name, caption, op) in enumerate(INSPECTION_BUTTONS)]
    shop["children"] = [label(ids, "GunShopTitle", "GUN SHOP", 0, 0, 500, 70, size=44, color=TITLE_COLOR),
                        cash, price, lock, purchased, low_cash, *sheets, *controls]
    shop["children"][0]["components"][0] = centred(0, 315, 500, 70)
    shop["components"].append(comp(
        "Guns_Selection", GunsPrefebs=ref(turntable), Gun_Model=[ref(m) for m in models],
        Gun_Specification=[ref(p) for p in sheets], GunsBuy=ref(buy), Selectbtn=ref(select),
        LockImage=ref(lock), PurchasedText=ref(purchased), LowCashText=ref(low_cash),
        cash=ref(cash, "Text"), CashRequired=ref(price, "Text")))
    return shop, guns_models


def main_menu_scene():
    ids = Ids()
    # The controller's object also carries the PanelSwitch that the buttons' wiring uses.
    controller = obj(ids, "MainMenuController")
    switch = controller

    def on_menu(op, **arguments):
        return binding(controller, "MainMenuScript", op, **arguments)

    def show(target):
        return binding(switch, "PanelSwitch", "Show", object_argument=ref(target))

    def hide(target):
        return binding(switch, "PanelSwitch", "Hide", object_argument=ref(target))

    # Hidden while the gun shop's display shows through.
    background = backdrop(ids, "Background", (0.06, 0.09, 0.06, 1))

    # The main menu panel and its buttons.
    play = bind(menu_button(ids, "PlayButton", "PLAY", 480, 350, 360, 86, size=40), on_menu("OnPlayButtonClicked"))
    cont = bind(menu_button(ids, "ContinueButton", "CONTINUE", 290, 250, 260, 66), on_menu("OnClickContinue"))
    new_game = bind(menu_button(ids, "NewGameButton", "NEW GAME", 670, 250, 260, 66), on_menu("OnClickNewGame"))
    rate = bind(menu_button(ids, "RateButton", "RATE", 170, 155, 200, 66), on_menu("OnRateButtonClicked"))
    more = bind(menu_button(ids, "MoreButton", "MORE GAMES", 390, 155, 220, 66, size=26),
                on_menu("OnMoreButtonClicked"))
    wheel = bind(menu_button(ids, "WheelButton", "WHEEL", 610, 155, 200, 66), on_menu("Wheel"))
    settings_button = menu_button(ids, "SettingsButton", "SETTINGS", 820, 155, 200, 66, size=26)
    privacy_button = bind(menu_button(ids, "PrivacyButton", "PRIVACY", 170, 55, 200, 60, size=24),
                          on_menu("OnClickPrivacy"))
    reset = bind(menu_button(ids, "ResetButton", "RESET", 610, 55, 200, 60, size=24), on_menu("OnReset"))
    exit_button = bind(menu_button(ids, "ExitButton", "EXIT", 820, 55, 200, 60, size=26), on_menu("OnExit"))
    main_panel = obj(ids, "MainMenuPanel", components=[centred(0, LIFT, SAFE_WIDTH, 500)], children=[
        label(ids, "MenuTitle", "LONGSHOT", SAFE_WIDTH / 2, 455, SAFE_WIDTH, 100, size=84, color=TITLE_COLOR),
        play, cont, new_game, rate, more, wheel, settings_button, privacy_button, reset, exit_button,
        mini_ad_icon(ids, "MenuMiniAdIcon", 70, 400)])

    # Over the main menu: the exit confirmation, the privacy panel, the settings.
    exit_panel = modal(ids, "ExitPanel", 600, 300, [
        label(ids, "ExitQuestion", "QUIT THE GAME?", 300, 220, 560, 70, size=40),
        bind(menu_button(ids, "ExitYesButton", "YES", 160, 80, 200, 80), on_menu("OnClickYes")),
        bind(menu_button(ids, "ExitNoButton", "NO", 440, 80, 200, 80), on_menu("OnClickNo"))])
    privacy_panel = modal(ids, "PrivacySubPanel", 820, 480, [
        label(ids, "PrivacyTitle", "PRIVACY", 410, 430, 780, 60, size=40, color=TITLE_COLOR),
        label(ids, "PrivacyPolicyText", PRIVACY_TEXT, 410, 250, 760, 260, size=26, align=0),
        bind(menu_button(ids, "PrivacyCloseButton", "CLOSE", 410, 60, 220, 70), on_menu("OnClickCross"))])
    quality = obj(ids, "QualitySlider", components=[
        comp("UiTransform", anchor_min=[0, 0], anchor_max=[0, 0], offset=[QUALITY_LEFT + QUALITY_WIDTH / 2, 330],
             extra_size=[QUALITY_WIDTH, 50], pivot=[0.5, 0.5]),
        comp("UiImage", color=[1, 1, 1, 0.35]),
        comp("Slider", min_value=0, max_value=2, whole_numbers=True, value=2)])
    settings_controls = [
        label(ids, "SettingsTitle", "SETTINGS", 380, 470, 720, 60, size=40, color=TITLE_COLOR),
        label(ids, "QualityLabel", "GRAPHICS", 130, 330, 200, 50, size=26),
        # Each level's name stands under its stop: the slider's left end, middle and right end.
        *[label(ids, f"Quality{n}Label", name, QUALITY_LEFT + n * QUALITY_WIDTH / 2, 280, 150, 40, size=20)
          for n, name in enumerate(QUALITY_NAMES)],
        quality,
        switch_button(ids, "MusicButton", "MUSIC", 240, 180, sound=False),
        switch_button(ids, "SoundButton", "SOUND", 520, 180, sound=True),
        menu_button(ids, "SettingsCloseButton", "CLOSE", 380, 60, 220, 70)]
    settings_panel = modal(ids, "SettingsPanel", 760, 520, settings_controls)
    settings_panel["components"].append(comp("SettingPanel", MySLider=ref(quality, "Slider")))
    for c in quality["components"]:
        if c["type"] == "Slider":
            c["fields"]["value_changed"] = [binding(settings_panel, "SettingPanel", "QualityFun",
                                                    pass_event_value=True)]
    for child in settings_controls:
        if child["name"] == "MusicButton":
            bind(child, binding(settings_panel, "SettingPanel", "Musicfun"))
        elif child["name"] == "SoundButton":
            bind(child, binding(settings_panel, "SettingPanel", "Soundfun"))
        elif child["name"] == "SettingsCloseButton":
            bind(child, hide(settings_panel))
    bind(settings_button, show(settings_panel))

    # Level selection: the environment choice, the level grid, the gun shop.
    selection = obj(ids, "LevelSelectionPanel", active=False, components=[stretch()])
    grid, groups, level_buttons, start, grid_back = level_grid(ids, selection)
    env_buttons = [menu_button(ids, f"{env}Button", env.upper(), 250 + n * 400, 260, 320, 160, size=40)
                   for n, env in enumerate(ENVIRONMENTS)]
    back_main = menu_button(ids, "BackMainButton", "BACK", 160, 60, 200, 70)
    choice = panel(ids, "EnvironmentChoice", 900, 520, [
        label(ids, "EnvironmentTitle", "CHOOSE A PLACE", 450, 460, 860, 70, size=44, color=TITLE_COLOR),
        *env_buttons, back_main])
    # An environment shows the grid with its own levels.
    for b, group in zip(env_buttons, groups):
        snow = group["name"] == "SnowLevels"
        bind(b, binding(selection, "LevelSelection", "Environmen_Sel", bool_argument=snow),
             *[hide(g) for g in groups if g is not group], show(group), show(grid), hide(choice))
    bind(back_main, binding(selection, "LevelSelection", "Backtomain"), on_menu("OnBackToMain"))
    bind(grid_back, binding(selection, "LevelSelection", "backtoLevel"), hide(grid), show(choice))
    environment_panel = obj(ids, "EnvirponmentPanel", components=[stretch()], children=[choice, grid])

    shop, guns_models = gun_shop(ids, selection, on_menu, show, hide, environment_panel, background)
    bind(start, binding(selection, "LevelSelection", "LevelSelected"),
         binding(shop, "Guns_Selection", "Guns_Selected"), hide(background))

    selection["children"] = [environment_panel, shop]
    selection["components"].append(comp(
        "LevelSelection", Levels=[ref(level_buttons[i]) for i in range(LEVEL_COUNT)],
        Start_button=ref(start, "Button"), EnvirponmentPanel=ref(environment_panel),
        GunSelectionPanel=ref(shop), GunsModels=ref(guns_models), BackMain=ref(back_main)))

    # The loading screen: the bar and its percentage.
    bar = image(ids, "LoadingBar", 360, 25, 700, 40, color=(1, 0.8, 0.2, 1), fill_method=1, fill_amount=0.0)
    loading_text = label(ids, "LoadingText", "", 640, 150, 400, 60, size=28)
    loading_screen = obj(ids, "LoadingScreen", active=False, components=[
        stretch(), comp("UiImage", color=[0, 0, 0, 1], catches_taps=True)], children=[
        obj(ids, "LoadingContent", components=[centred(0, 40, 1280, 300)], children=[
            label(ids, "LoadingTitle", "LOADING", 640, 240, 600, 80, size=44),
            obj(ids, "LoadingFrame", components=[centred(0, -110, 720, 50),
                                                 comp("UiImage", color=[0.2, 0.2, 0.2, 1])], children=[bar]),
            loading_text])])

    controller["components"] = [
        comp("MainMenuScript", loadingText=ref(loading_text, "Text"), loadingBar=ref(bar), loading=ref(loading_screen),
             ExitPanel=ref(exit_panel), MainMenuPanel=ref(main_panel), LevelSelection=ref(selection),
             PrivacySubPanel=ref(privacy_panel), Playbtn=ref(play), RateBtn=ref(rate), Morebtn=ref(more),
             ExitBtn=ref(exit_button), PrivacyBtn=ref(privacy_button)),
        comp("PanelSwitch")]
    ui = canvas(ids, "MenuCanvas", [background, main_panel, selection,
                                    exit_panel, privacy_panel, settings_panel, loading_screen])
    return {"comment": "The front end. Written by tools/make_front_end.py.",
            # The facade first: it hides any banner when it starts, before the menu asks for its own.
            "objects": [obj(ids, "QuillonAds", components=[comp("QuillonAds", userConsent=False), services_config()]),
                        controller,
                        obj(ids, "Wallet", components=[comp("PlayerPrefManager")]), click_sound(ids),
                        music(ids, "menu_music", 0.5), guns_models, ui]}


def main():
    written = [write_scene("Startup.json", startup_scene()), write_scene("Wheel.json", wheel_scene()),
               write_scene("MainMenu.json", main_menu_scene())]
    print("wrote " + ", ".join(written))
    return 0


if __name__ == "__main__":
    sys.exit(main())
