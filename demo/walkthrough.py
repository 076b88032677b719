#!/usr/bin/env python3
"""Writes the demo's walk-through: the input a player gives on every screen,
as the client's input recording (the format `quarnel --record` writes).

Usage: walkthrough.py [OUT]    (default: demo/walkthrough.input)

Taps land on the widgets' centres, worked out from the screens' prefabs in
demo/source/archives/demo_screens, so moving a widget there moves its tap
here; the few places no prefab gives (the menu's tab rows, which move as a
row unfolds, a card the shop fills, links inside the news text) are
measured on the screens' pictures. Lines "# screenshot FRAME NAME" say after which frame the screen NAME
is settled for its picture; scripts/run-demo.sh and the demo's integration
test pass them to the client as --screenshot-at FRAME:NAME.png.

The recording is replayed over a store that is already current (the demo's
first run updates it), where the login screen shows within a few dozen
frames; the gaps below leave several times that before each screen's input.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PREFABS = os.path.join(HERE, "source", "archives", "demo_screens")
SCREEN_W, SCREEN_H = 1280, 720
HEADER = "quarnel-input 1"

# Frames between one input and the next on the same screen, and before the
# first input on a screen that has just been asked for.
STEP = 3
SCREEN_LOAD = 150
# A walk of about a hundred units at four a frame, with room to arrive.
WALK_LEG = 45


def rect_box(components, parent):
    """The rectangle (x0, y0, x1, y1), y up, of a RectTransform within its
    parent's, as the layout places it."""
    rect = next((c for c in components if c["type"] == "RectTransform"), {})
    anchor_min = rect.get("anchorMin", [0.5, 0.5])
    anchor_max = rect.get("anchorMax", [0.5, 0.5])
    size_delta = rect.get("sizeDelta", [100, 100])
    pivot = rect.get("pivot", [0.5, 0.5])
    position = rect.get("anchoredPosition", [0, 0])
    box = []
    for axis in (0, 1):
        low, high = parent[axis], parent[axis + 2]
        a0 = low + (high - low) * anchor_min[axis]
        a1 = low + (high - low) * anchor_max[axis]
        size = a1 - a0 + size_delta[axis]
        pivot_at = a0 + (a1 - a0) * pivot[axis] + position[axis]
        box.append((pivot_at - size * pivot[axis], pivot_at + size * (1 - pivot[axis])))
    return (box[0][0], box[1][0], box[0][1], box[1][1])


def widget_box(screen, path):
    """Screen pixels (y up) of the widget at `path` below the root of the
    screen's prefab."""
    with open(os.path.join(PREFABS, screen + ".prefab.json"), encoding="utf-8") as f:
        node = json.load(f)
    box = (0, 0, SCREEN_W, SCREEN_H)
    for name in path.split("/"):
        node = next(child for child in node.get("children", []) if child["name"] == name)
        box = rect_box(node["components"], box)
    return box


def widget_centre(screen, path):
    box = widget_box(screen, path)
    return (box[0] + box[2]) / 2, (box[1] + box[3]) / 2


class Walkthrough:
    """Input events at frames, written in the recording's text form."""

    def __init__(self):
        self.frame = 0
        self.lines = [HEADER]

    def note(self, text):
        self.lines.append("# " + text)

    def wait(self, frames):
        self.frame += frames

    def event(self, text):
        self.lines.append(f"{self.frame} {text}")
        self.wait(STEP)

    def tap(self, x, y):
        x, y = round(x), round(y)
        self.lines.append(f"{self.frame} down -1 {x} {y} left")
        self.lines.append(f"{self.frame + 1} up -1 {x} {y}")
        self.wait(STEP)

    def tap_widget(self, screen, path):
        self.tap(*widget_centre(screen, path))

    def drag(self, x, y, dx, dy, moves, hold):
        """A finger put down at (x, y), moved by (dx, dy) a frame `moves`
        times, held still `hold` frames (so nothing is flung), lifted."""
        self.lines.append(f"{self.frame} down -1 {round(x)} {round(y)} left")
        for step in range(1, moves + 1):
            self.lines.append(f"{self.frame + step} move -1 {round(x + dx * step)} {round(y + dy * step)}")
        self.wait(moves + hold)
        self.lines.append(f"{self.frame} up -1 {round(x + dx * moves)} {round(y + dy * moves)}")
        self.wait(STEP)

    def slide(self, screen, slider, fraction):
        """A tap on the slider's track where it means `fraction` of its range
        (the track is the handle's area)."""
        x0, y0, x1, y1 = widget_box(screen, slider + "/Handle Area")
        self.tap(x0 + (x1 - x0) * fraction, (y0 + y1) / 2)

    def type(self, text):
        for character in text:
            self.event('text "' + character.replace("\\", "\\\\").replace('"', '\\"') + '"')

    def type_into(self, screen, field, text):
        self.tap_widget(screen, field)
        self.type(text)

    def key(self, name, times=1):
        for _ in range(times):
            self.event("key " + name)

    def screenshot(self, name):
        self.lines.append(f"# screenshot {self.frame} {name}")

    def text(self):
        return "\n".join(self.lines) + "\n"


# The first of the demo's accounts (demo/server/accounts.txt), and what it
# says in the town.
ACCOUNT, PASSWORD = "demo1", "quarnel_demo"
CHAT_LINE = "大家好，我是 demo1"
# Frames for the game server's answer to come back over loopback.
SERVER_ANSWER = 30


def retype_password(walk, old, new):
    walk.tap_widget("Login", "Panel/PasswordField")
    walk.key("End")
    walk.key("Backspace", len(old))
    walk.type(new)
    walk.tap_widget("Login", "Panel/EnterButton")
    walk.wait(SERVER_ANSWER)


def login(walk):
    walk.note("Login: a password the checker refuses, one the game server refuses, then the right one")
    walk.wait(SCREEN_LOAD)
    walk.type_into("Login", "Panel/AccountField", ACCOUNT)
    walk.type_into("Login", "Panel/PasswordField", "sword!")
    walk.tap_widget("Login", "Panel/EnterButton")
    walk.wait(SERVER_ANSWER)
    retype_password(walk, "sword!", "wrong_password")
    walk.screenshot("login")
    retype_password(walk, "wrong_password", PASSWORD)


# Sliders run 0 to 9, starting at 4 (untinted).
TINT_RANGE = 9


def creator(walk):
    walk.note("Creator: the second hair, clothes and boots, the clothes tinted 1, 7, 8")
    walk.wait(SCREEN_LOAD)
    for row in ("Hair", "Clothes", "Boots", "Colour"):
        walk.tap_widget("Creator", "Choices/" + row + "/Next")
        walk.wait(8)
    for channel, digit in (("Red", 1), ("Green", 7), ("Blue", 8)):
        walk.slide("Creator", "Choices/" + channel + "/Slider", digit / TINT_RANGE)
        walk.wait(8)
    walk.wait(30)
    walk.screenshot("creator")
    walk.tap_widget("Creator", "EnterButton")


# The character starts at (0, -40) from the screen's middle; taps walk it on
# the diagonals, arrow keys (96 units) on the straight lines, ending to the
# right of where it started.
TOWN_LEGS = [
    ("tap", (-100, -140)),   # down-left
    ("key", "Left"),
    ("tap", (-296, -40)),    # up-left
    ("key", "Up"),
    ("tap", (-196, 156)),    # up-right
    ("key", "Right"),
    ("key", "Right"),
    ("tap", (96, 56)),       # down-right
]
# Frames into the last leg (an arrow down, facing the player) when the
# town's picture is taken: mid-stride.
TOWN_LAST_LEG_SHOT = 12


def town(walk):
    walk.note("Town: a chat line through the game server, then walking in all eight directions")
    walk.wait(SCREEN_LOAD)
    walk.type_into("Town", "Chat/Input", CHAT_LINE)
    walk.tap_widget("Town", "Chat/SendButton")
    walk.wait(SERVER_ANSWER)
    for kind, value in TOWN_LEGS:
        if kind == "tap":
            walk.tap(SCREEN_W / 2 + value[0], SCREEN_H / 2 + value[1])
        else:
            walk.key(value)
        walk.wait(WALK_LEG)
    walk.key("Down")
    walk.wait(TOWN_LAST_LEG_SHOT - STEP)
    walk.screenshot("town")


# Taps in the menu that no prefab position gives: the tab rows the tab group
# lays out (a chosen row unfolds a 40-pixel line under it, moving the rows
# below), the shop's cards the snap fills, and links inside the news text.
# Screen pixels, y up, measured on the menu's pictures.
TAB_X = 190
TAB_Y_BELOW_CHOSEN = {"stats": 423, "shop": 359, "news": 295}
SHOP_SECOND_PAGE_FIRST_BUY = (499, 248)
NEWS_LINKS = {"smith hammer": (495, 347), "shop": (652, 512)}
# Frames for the snap to settle on a page, and for the rich text's icon atlas.
SNAP_SETTLE = 40
NEWS_ICONS = 60
# The inventory list dragged up five rows of 72: the first move only starts
# the drag, the next 30 of 12 pixels move the list.
DRAG_STEP, DRAG_MOVES, DRAG_HOLD = 12, 31, 20


def menu(walk):
    walk.note("Menu: the bag button, the list dragged, every tab, a shop page turned and a buy, two news links")
    walk.tap_widget("Town", "Hud/MenuButton")
    walk.wait(SCREEN_LOAD)
    x, y = widget_centre("Menu", "Frame/Pages/Inventory/List")
    walk.drag(x, y - DRAG_STEP * DRAG_MOVES / 2, 0, DRAG_STEP, DRAG_MOVES, DRAG_HOLD)
    walk.wait(30)
    walk.screenshot("menu_inventory")
    walk.tap(TAB_X, TAB_Y_BELOW_CHOSEN["stats"])
    walk.wait(30)
    walk.screenshot("menu_stats")
    walk.tap(TAB_X, TAB_Y_BELOW_CHOSEN["shop"])
    walk.wait(30)
    walk.tap_widget("Menu", "Frame/Pages/Shop/Next")
    walk.wait(SNAP_SETTLE)
    walk.tap(*SHOP_SECOND_PAGE_FIRST_BUY)
    walk.wait(15)
    walk.screenshot("menu_shop")
    walk.tap(TAB_X, TAB_Y_BELOW_CHOSEN["news"])
    walk.wait(NEWS_ICONS)
    walk.tap(*NEWS_LINKS["smith hammer"])
    walk.wait(15)
    walk.screenshot("menu_news")
    walk.tap(*NEWS_LINKS["shop"])
    walk.wait(30)
    walk.tap_widget("Menu", "Frame/CloseButton")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "walkthrough.input")
    walk = Walkthrough()
    walk.note("The demo's walk-through, written by demo/walkthrough.py; replayed by make demo")
    for screen in (login, creator, town, menu):
        screen(walk)
    partial = out + ".part"
    with open(partial, "w", encoding="utf-8") as f:
        f.write(walk.text())
    os.replace(partial, out)


if __name__ == "__main__":
    main()
