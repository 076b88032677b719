#!/usr/bin/env python3
"""Draws the demo game's pixel art: layered character strips for every part
and direction, item icons, interface pieces and a town map; and synthesises
its sounds: a music loop and the click, step and level-up effects.

Usage: generate.py OUT_DIR

Writes PNG files (RGBA, standard library only) and role.json, the
description `quarnel-tool jmxa build` turns into a role picture archive:
    OUT_DIR/role/*.png, OUT_DIR/role/role.json
    OUT_DIR/icons/*.png
    OUT_DIR/atlas/icon_sheet.png, OUT_DIR/atlas/Atlas.atlas (the icons as one atlas)
    OUT_DIR/ui/*.png
    OUT_DIR/town.png
    OUT_DIR/audio/*.wav (16-bit mono)
Every run draws the same pixels, so published trees and screenshots repeat.
"""
import json
import math
import os
import struct
import sys
import wave
import zlib

FRAME_W, FRAME_H = 48, 64
WALK_FRAMES = 4

# Directions as the sprite format numbers them: 0 up, 1 up-left, 2 left,
# 3 down-left, 4 down. The right-facing ones (5 to 7) are drawn as mirror
# images of 3 to 1, so they are not stored.
SOURCE_DIRECTIONS = [0, 1, 2, 3, 4]
# (first animation id, frames per direction, directions stored)
ACTIONS = {
    "walk": (0, WALK_FRAMES, SOURCE_DIRECTIONS),
    "stand": (8, 1, SOURCE_DIRECTIONS),
    "attack": (34, 3, [0, 1]),
    "greet": (50, 2, SOURCE_DIRECTIONS),
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        for y in range(cy - ry, cy + ry + 1):
            for x in range(cx - rx, cx + rx + 1):
                if ((x - cx) / (rx + 0.5)) ** 2 + ((y - cy) / (ry + 0.5)) ** 2 <= 1.0:
                    self.put(x, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def outline(self, colour):
        """Draws `colour` around every opaque pixel, on transparent ones."""
        opaque = [[p[3] > 0 for p in row] for row in self.pixels]
        for y in range(self.height):
            for x in range(self.width):
                if opaque[y][x]:
                    continue
                near = any(
                    0 <= x + dx < self.width and 0 <= y + dy < self.height and opaque[y + dy][x + dx]
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                if near:
                    self.pixels[y][x] = colour

    def paste(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                p = other.pixels[y][x]
                if p[3] > 0:
                    self.put(ox + x, oy + y, p)


def write_png(path, canvas):
    rows = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in canvas.pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    partial = path + ".part"
    with open(partial, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                  chunk(b"IEND", b""))
    os.replace(partial, path)


def opaque(r, g, b):
    return (r, g, b, 255)


OUTLINE = opaque(28, 22, 30)


class Pose:
    """Where the limbs of one frame are: the walk cycle and the action."""

    def __init__(self, direction, action, frame):
        self.direction, self.action, self.frame = direction, action, frame
        swing = [0, 3, 0, -3][frame % 4] if action == "walk" else 0
        self.bob = 1 if action == "walk" and frame % 2 == 1 else 0
        self.left_leg, self.right_leg = swing, -swing
        self.arm_raise = (frame + 1) * 4 if action == "attack" else (6 if action == "greet" and frame == 1 else 0)
        self.cx = 24
        self.head_y = 17 + self.bob
        self.body_top = 27 + self.bob
        self.feet_y = 56

    @property
    def facing_away(self):
        return self.direction in (0, 1)

    @property
    def side(self):
        """-1 when the face turns left, 0 straight on."""
        return -1 if self.direction in (1, 2, 3) else 0


def draw_body(pose, skin):
    c = Canvas(FRAME_W, FRAME_H)
    light, mid, dark = skin
    cx = pose.cx + pose.side
    # Legs, then arms, then the head on top.
    for leg, dx in ((pose.left_leg, -4), (pose.right_leg, 3)):
        c.rect(pose.cx + dx, pose.body_top + 14, pose.cx + dx + 2, pose.feet_y - 2 + min(leg, 0), mid)
    c.rect(pose.cx - 6, pose.body_top, pose.cx + 5, pose.body_top + 15, mid)
    arm_top = pose.body_top + 1
    c.rect(pose.cx - 9, arm_top, pose.cx - 7, arm_top + 11, dark)
    c.rect(pose.cx + 6, arm_top - pose.arm_raise, pose.cx + 8, arm_top + 11 - pose.arm_raise, dark)
    c.ellipse(cx, pose.head_y, 8, 8, light)
    c.ellipse(cx + 2, pose.head_y + 3, 4, 3, mid) if not pose.facing_away else None
    if not pose.facing_away:
        eye = opaque(20, 24, 60)
        if pose.side == 0:
            c.put(cx - 3, pose.head_y, eye)
            c.put(cx + 3, pose.head_y, eye)
        else:
            c.put(cx - 4, pose.head_y, eye)
            if pose.direction == 3:
                c.put(cx + 1, pose.head_y, eye)
    c.outline(OUTLINE)
    return c


def draw_hair(pose, style, shades):
    c = Canvas(FRAME_W, FRAME_H)
    light, mid, dark = shades
    cx = pose.cx + pose.side
    top = pose.head_y - 9
    if pose.facing_away:
        c.ellipse(cx, pose.head_y - 1, 9, 8, mid)
    else:
        c.ellipse(cx, pose.head_y - 4, 9, 5, mid)
        c.rect(cx - 9, pose.head_y - 4, cx - 7, pose.head_y + 3, dark)
        if pose.side == 0:
            c.rect(cx + 7, pose.head_y - 4, cx + 9, pose.head_y + 3, dark)
    c.line(cx - 4, top + 2, cx + 3, top + 1, light)
    if style == 2 and pose.direction != 4:
        # A long tail down the back: hidden by the head when the face looks
        # straight on, at the far side when it turns.
        tail_x = cx + {0: 0, 1: 2, 2: 7, 3: 7}[pose.direction]
        c.rect(tail_x - 2, pose.head_y + 4, tail_x + 1, pose.head_y + 16, dark)
        c.rect(tail_x - 1, pose.head_y + 5, tail_x, pose.head_y + 15, mid)
    c.outline(OUTLINE)
    return c


def draw_clothes(pose, style, shades):
    c = Canvas(FRAME_W, FRAME_H)
    light, mid, dark = shades
    top, cx = pose.body_top, pose.cx
    hem = top + (22 if style == 2 else 16)
    c.rect(cx - 7, top, cx + 6, hem, mid)
    c.rect(cx - 7, hem - 1, cx + 6, hem, dark)
    c.rect(cx - 10, top + 1, cx - 7, top + 6, dark)
    c.rect(cx + 6, top + 1 - pose.arm_raise, cx + 9, top + 6 - pose.arm_raise, dark)
    belt = opaque(110, 70, 30)
    c.rect(cx - 7, top + 9, cx + 6, top + 10, belt)
    if not pose.facing_away:
        c.line(cx, top + 1, cx, hem - 2, light)
    c.outline(OUTLINE)
    return c


def draw_boots(pose, style, shades):
    c = Canvas(FRAME_W, FRAME_H)
    light, mid, dark = shades
    # Style 2 reaches halfway up the shin, with a turned-down cuff.
    shaft = 4 if style == 2 else 0
    for leg, dx in ((pose.left_leg, -5), (pose.right_leg, 2)):
        y = pose.feet_y - 4 + min(leg, 0)
        if shaft:
            c.rect(pose.cx + dx, y - shaft, pose.cx + dx + 4, y - 1, mid)
            c.rect(pose.cx + dx, y - shaft - 1, pose.cx + dx + 4, y - shaft, light)
        c.rect(pose.cx + dx, y, pose.cx + dx + 4, y + 3, mid)
        c.rect(pose.cx + dx, y + 3, pose.cx + dx + 4, y + 3, dark)
        c.put(pose.cx + dx + 1, y, light)
    c.outline(OUTLINE)
    return c


def draw_weapon(pose, style, shades):
    c = Canvas(FRAME_W, FRAME_H)
    light, mid, dark = shades
    hand_x = pose.cx + 7
    hand_y = pose.body_top + 12 - pose.arm_raise
    if style == 2:
        # An axe: a long haft with a wide blade at its top.
        c.rect(hand_x, hand_y - 18, hand_x + 1, hand_y + 3, opaque(90, 50, 20))
        c.rect(hand_x + 2, hand_y - 18, hand_x + 6, hand_y - 11, mid)
        c.rect(hand_x + 6, hand_y - 19, hand_x + 7, hand_y - 10, light)
        c.rect(hand_x - 2, hand_y - 17, hand_x - 1, hand_y - 13, dark)
        c.outline(OUTLINE)
        return c
    tip_y = hand_y - 20
    c.rect(hand_x, tip_y, hand_x + 1, hand_y - 3, light)
    c.line(hand_x + 1, tip_y + 1, hand_x + 1, hand_y - 3, mid)
    c.rect(hand_x - 3, hand_y - 2, hand_x + 4, hand_y - 1, dark)
    c.rect(hand_x, hand_y, hand_x + 1, hand_y + 3, opaque(90, 50, 20))
    c.outline(OUTLINE)
    return c


def draw_shadow(pose, _shades):
    c = Canvas(FRAME_W, FRAME_H)
    c.ellipse(pose.cx, pose.feet_y, 12, 3, opaque(40, 40, 52))
    return c


# (part name, picture id, drawer, palette shades light/mid/dark)
PICTURES = [
    ("Body", 101, lambda p: draw_body(p, (opaque(250, 214, 180), opaque(232, 180, 140), opaque(200, 150, 110)))),
    ("Body", 102, lambda p: draw_body(p, (opaque(200, 150, 104), opaque(170, 118, 80), opaque(140, 92, 60)))),
    ("Hair", 201, lambda p: draw_hair(p, 1, (opaque(120, 80, 40), opaque(92, 58, 28), opaque(64, 40, 20)))),
    ("Hair", 202, lambda p: draw_hair(p, 2, (opaque(240, 210, 110), opaque(214, 170, 60), opaque(170, 120, 40)))),
    ("Clothes", 301, lambda p: draw_clothes(p, 1, (opaque(120, 170, 240), opaque(60, 110, 200), opaque(36, 64, 140)))),
    ("Clothes", 302, lambda p: draw_clothes(p, 2, (opaque(220, 110, 120), opaque(170, 50, 70), opaque(110, 30, 50)))),
    ("Boots", 401, lambda p: draw_boots(p, 1, (opaque(150, 100, 60), opaque(100, 64, 36), opaque(60, 36, 20)))),
    ("Boots", 402, lambda p: draw_boots(p, 2, (opaque(110, 110, 130), opaque(60, 60, 80), opaque(30, 30, 44)))),
    ("Weapon", 501, lambda p: draw_weapon(p, 1, (opaque(236, 240, 250), opaque(170, 180, 200), opaque(200, 160, 40)))),
    ("Weapon", 502, lambda p: draw_weapon(p, 2, (opaque(220, 224, 230), opaque(150, 156, 170), opaque(90, 94, 110)))),
    ("Shadow", 601, lambda p: draw_shadow(p, None)),
]


def role_strip(drawer):
    """Every stored animation's frames stacked, with the description's list."""
    frames, animations = [], []
    for action, (pose, count, directions) in ACTIONS.items():
        for direction in directions:
            for frame in range(count):
                frames.append(drawer(Pose(direction, action, frame)))
            animations.append({"id": pose + direction, "frames": count})
    strip = Canvas(FRAME_W, FRAME_H * len(frames))
    for i, frame in enumerate(frames):
        strip.paste(frame, 0, i * FRAME_H)
    return strip, animations


def write_roles(out):
    pictures = []
    for part, pic_id, drawer in PICTURES:
        strip, animations = role_strip(drawer)
        name = f"{part.lower()}_{pic_id}.png"
        write_png(os.path.join(out, "role", name), strip)
        pictures.append({"part": part, "picId": pic_id, "png": name, "animations": animations})
    description = {"packageId": 1, "pictures": pictures}
    with open(os.path.join(out, "role", "role.json"), "w") as f:
        json.dump(description, f, indent=1)


def icon(draw):
    c = Canvas(32, 32)
    draw(c)
    c.outline(OUTLINE)
    return c


def potion(c):
    c.rect(13, 4, 18, 9, opaque(200, 200, 210))
    c.ellipse(16, 19, 9, 9, opaque(200, 40, 60))
    c.ellipse(13, 16, 2, 2, opaque(255, 170, 180))


def sword(c):
    c.line(8, 24, 24, 8, opaque(220, 226, 240))
    c.line(9, 24, 25, 8, opaque(150, 160, 180))
    c.line(6, 20, 12, 26, opaque(200, 160, 40))
    c.line(4, 28, 8, 24, opaque(100, 60, 20))


def shield(c):
    c.ellipse(16, 15, 11, 12, opaque(60, 90, 170))
    c.ellipse(16, 15, 7, 8, opaque(200, 170, 60))
    c.rect(15, 6, 17, 25, opaque(230, 230, 240))


def gem(c):
    for y in range(6, 27):
        half = 10 - abs(y - 13) * 10 // 14 if y > 13 else (y - 6) + 3
        c.rect(16 - half, y, 16 + half, y, opaque(60, 200, 160))
    c.line(12, 10, 16, 8, opaque(200, 255, 240))


def herb(c):
    c.line(16, 28, 16, 10, opaque(40, 120, 40))
    for dy, dx in ((12, -6), (16, 6), (20, -6), (24, 6)):
        c.ellipse(16 + dx // 2, dy, 4, 2, opaque(80, 180, 70))


def coin(c):
    c.ellipse(16, 16, 11, 11, opaque(230, 190, 50))
    c.ellipse(16, 16, 7, 7, opaque(250, 220, 90))
    c.rect(15, 11, 17, 21, opaque(190, 150, 30))


def scroll(c):
    c.rect(7, 8, 25, 24, opaque(240, 225, 180))
    c.rect(5, 6, 27, 9, opaque(190, 160, 110))
    c.rect(5, 23, 27, 26, opaque(190, 160, 110))
    for y in (13, 16, 19):
        c.line(10, y, 22, y, opaque(120, 100, 80))


def bread(c):
    c.ellipse(16, 18, 12, 7, opaque(200, 140, 60))
    c.ellipse(16, 16, 10, 5, opaque(230, 180, 100))
    for x in (11, 16, 21):
        c.line(x - 1, 14, x + 1, 18, opaque(170, 110, 40))


def bow(c):
    wood, string = opaque(150, 100, 50), opaque(230, 230, 220)
    for y in range(4, 29):
        c.put(10 + round(8 * math.sin((y - 4) / 24 * math.pi)), y, wood)
        c.put(11 + round(8 * math.sin((y - 4) / 24 * math.pi)), y, wood)
    c.line(10, 4, 10, 28, string)
    c.line(6, 16, 26, 16, opaque(200, 200, 210))
    c.line(23, 13, 26, 16, opaque(200, 60, 60))
    c.line(23, 19, 26, 16, opaque(200, 60, 60))


def axe(c):
    c.line(10, 28, 20, 6, opaque(120, 80, 40))
    c.line(11, 28, 21, 6, opaque(100, 64, 30))
    c.ellipse(22, 10, 6, 6, opaque(190, 196, 210))
    c.ellipse(24, 10, 3, 4, opaque(230, 236, 246))


def ring(c):
    c.ellipse(16, 19, 9, 9, opaque(230, 190, 60))
    c.ellipse(16, 19, 6, 6, (0, 0, 0, 0))
    c.ellipse(16, 8, 4, 4, opaque(220, 40, 80))
    c.put(15, 7, opaque(255, 180, 200))


def key(c):
    gold = opaque(220, 180, 50)
    c.ellipse(10, 10, 6, 6, gold)
    c.ellipse(10, 10, 3, 3, (0, 0, 0, 0))
    c.line(14, 14, 27, 27, gold)
    c.line(15, 14, 28, 27, gold)
    c.rect(22, 24, 23, 27, gold)
    c.rect(25, 21, 26, 24, gold)


def helmet(c):
    c.ellipse(16, 16, 11, 10, opaque(170, 176, 190))
    c.rect(5, 16, 27, 26, opaque(170, 176, 190))
    c.rect(9, 17, 23, 20, opaque(40, 40, 60))
    c.rect(15, 6, 17, 26, opaque(210, 216, 230))


def boot(c):
    c.rect(10, 5, 19, 22, opaque(120, 80, 44))
    c.rect(10, 20, 27, 26, opaque(120, 80, 44))
    c.rect(10, 25, 27, 27, opaque(70, 44, 24))
    c.rect(10, 8, 19, 9, opaque(200, 160, 60))


def apple(c):
    c.ellipse(16, 18, 10, 9, opaque(210, 40, 40))
    c.ellipse(12, 15, 3, 2, opaque(255, 150, 150))
    c.line(16, 9, 17, 4, opaque(100, 60, 20))
    c.ellipse(20, 6, 3, 2, opaque(60, 160, 60))


def fish(c):
    c.ellipse(14, 16, 10, 6, opaque(90, 150, 210))
    for i in range(7):
        c.line(24, 16, 29, 10 + i * 2, opaque(70, 120, 190))
    c.put(9, 14, opaque(20, 20, 40))
    c.line(8, 19, 16, 19, opaque(170, 210, 240))


def staff(c):
    c.line(8, 29, 22, 9, opaque(130, 90, 50))
    c.line(9, 29, 23, 9, opaque(100, 70, 40))
    c.ellipse(24, 7, 5, 5, opaque(120, 80, 230))
    c.ellipse(23, 6, 2, 2, opaque(220, 200, 255))


def mushroom(c):
    c.rect(13, 16, 19, 28, opaque(240, 230, 210))
    c.ellipse(16, 14, 12, 8, opaque(200, 50, 50))
    c.rect(4, 15, 28, 17, opaque(240, 230, 210))
    for x, y in ((10, 10), (20, 9), (16, 13)):
        c.ellipse(x, y, 2, 1, opaque(255, 255, 255))


def hammer(c):
    c.line(16, 29, 16, 12, opaque(120, 80, 40))
    c.line(17, 29, 17, 12, opaque(100, 64, 30))
    c.rect(7, 5, 26, 12, opaque(140, 146, 160))
    c.rect(7, 5, 26, 6, opaque(200, 206, 220))


def feather(c):
    c.line(8, 28, 24, 4, opaque(200, 200, 200))
    for i in range(4, 22):
        c.line(8 + (i * 16) // 24 + 1, 28 - i, 8 + (i * 16) // 24 + 6, 28 - i - 3, opaque(230, 120, 60))


def tinted(draw, colours):
    """The icon `draw` paints with its main colours swapped: a variant."""
    def variant(c):
        draw(c)
        for row in c.pixels:
            for x, p in enumerate(row):
                if p in colours:
                    row[x] = colours[p]
    return variant


ICONS = {"potion": potion, "sword": sword, "shield": shield, "gem": gem, "herb": herb, "coin": coin,
         "scroll": scroll, "bread": bread, "bow": bow, "axe": axe, "ring": ring, "key": key, "helmet": helmet,
         "boot": boot, "apple": apple, "fish": fish, "staff": staff, "mushroom": mushroom, "hammer": hammer,
         "feather": feather,
         "potion_blue": tinted(potion, {opaque(200, 40, 60): opaque(50, 90, 220), opaque(255, 170, 180): opaque(170, 200, 255)}),
         "potion_green": tinted(potion, {opaque(200, 40, 60): opaque(50, 170, 70), opaque(255, 170, 180): opaque(180, 250, 180)}),
         "gem_red": tinted(gem, {opaque(60, 200, 160): opaque(210, 40, 60), opaque(200, 255, 240): opaque(255, 200, 210)}),
         "gem_violet": tinted(gem, {opaque(60, 200, 160): opaque(150, 70, 220), opaque(200, 255, 240): opaque(230, 210, 255)})}
# The icons again as one sheet: the sprites of the atlas "Icons" that rich
# text shows inline.
ICON_ATLAS = "Icons"
ICON_SIZE = 32


def write_icons(out):
    for name, draw in ICONS.items():
        write_png(os.path.join(out, "icons", name + ".png"), icon(draw))


def write_icon_atlas(out):
    """A sheet of every icon, eight a row, and its atlas description."""
    per_row = 8
    rows = (len(ICONS) + per_row - 1) // per_row
    sheet = Canvas(per_row * ICON_SIZE, rows * ICON_SIZE)
    sprites = []
    for i, (name, draw) in enumerate(ICONS.items()):
        x, y = (i % per_row) * ICON_SIZE, (i // per_row) * ICON_SIZE
        sheet.paste(icon(draw), x, y)
        sprites.append({"name": name, "rect": [x, y, ICON_SIZE, ICON_SIZE]})
    write_png(os.path.join(out, "atlas", "icon_sheet.png"), sheet)
    description = {"atlases": [{"name": ICON_ATLAS, "texture": "atlas/icon_sheet.png", "sprites": sprites}]}
    with open(os.path.join(out, "atlas", "Atlas.atlas"), "w") as f:
        json.dump(description, f, indent=1)


def panel(width, height, fill, border):
    c = Canvas(width, height)
    c.rect(0, 0, width - 1, height - 1, border)
    c.rect(2, 2, width - 3, height - 3, fill)
    c.rect(2, 2, width - 3, 3, tuple(min(255, v + 40) for v in fill[:3]) + (fill[3],))
    return c


def write_ui(out):
    write_png(os.path.join(out, "ui", "button.png"), panel(96, 32, opaque(70, 110, 190), opaque(30, 40, 80)))
    write_png(os.path.join(out, "ui", "button_pressed.png"), panel(96, 32, opaque(50, 80, 150), opaque(30, 40, 80)))
    write_png(os.path.join(out, "ui", "panel.png"), panel(64, 64, (240, 232, 210, 235), opaque(110, 80, 50)))
    write_png(os.path.join(out, "ui", "slot.png"), panel(40, 40, opaque(200, 190, 170), opaque(120, 100, 80)))
    spark = Canvas(16, 16)
    spark.ellipse(8, 8, 7, 7, (255, 240, 150, 160))
    spark.ellipse(8, 8, 3, 3, (255, 255, 230, 255))
    write_png(os.path.join(out, "ui", "spark.png"), spark)


def framed(width, height, fill, wood, stud):
    """A panel in a wooden frame with a stud at each corner."""
    c = panel(width, height, fill, OUTLINE)
    for inset in (1, 2, 3):
        light = tuple(min(255, v + 20 * (3 - inset)) for v in wood[:3]) + (255,)
        c.rect(inset, inset, width - 1 - inset, inset, light)
        c.rect(inset, height - 1 - inset, width - 1 - inset, height - 1 - inset, light)
        c.rect(inset, inset, inset, height - 1 - inset, light)
        c.rect(width - 1 - inset, inset, width - 1 - inset, height - 1 - inset, light)
    for x, y in ((3, 3), (width - 4, 3), (3, height - 4), (width - 4, height - 4)):
        c.ellipse(x, y, 2, 2, stud)
    return c


def arrow(pointing_right):
    c = Canvas(16, 16)
    for i in range(6):
        x = 4 + i if pointing_right else 11 - i
        c.rect(x, 2 + i, x, 13 - i, opaque(250, 230, 160))
    c.outline(OUTLINE)
    return c


def bag_button():
    c = Canvas(24, 24)
    c.ellipse(12, 15, 8, 7, opaque(170, 110, 60))
    c.rect(8, 5, 15, 8, opaque(140, 90, 50))
    c.line(8, 9, 15, 9, opaque(220, 180, 60))
    c.ellipse(10, 13, 2, 2, opaque(210, 150, 90))
    c.outline(OUTLINE)
    return c


def write_menu_ui(out):
    """The menu's pieces: its frame, tabs, list rows, page arrows and the
    bag button on the town's bar."""
    ui = os.path.join(out, "ui")
    parchment, wood, gold = (236, 222, 190, 245), opaque(120, 80, 44), opaque(230, 190, 70)
    write_png(os.path.join(ui, "menu_frame.png"), framed(250, 150, parchment, wood, gold))
    write_png(os.path.join(ui, "tab.png"), framed(60, 16, opaque(150, 110, 70), wood, gold))
    write_png(os.path.join(ui, "tab_selected.png"), framed(60, 16, opaque(230, 190, 110), wood, gold))
    write_png(os.path.join(ui, "row.png"), panel(120, 18, opaque(222, 206, 170), opaque(160, 130, 90)))
    write_png(os.path.join(ui, "shop_card.png"), framed(44, 56, (250, 242, 220, 255), wood, gold))
    write_png(os.path.join(ui, "arrow_left.png"), arrow(False))
    write_png(os.path.join(ui, "arrow_right.png"), arrow(True))
    write_png(os.path.join(ui, "bag_button.png"), bag_button())


def write_town(out):
    """A 640 x 480 town: grass, a crossing of paths, a pond and four houses."""
    c = Canvas(640, 480)
    for y in range(480):
        for x in range(640):
            n = (x * 7 + y * 13 + (x * y) % 17) % 23
            c.pixels[y][x] = opaque(86 + n % 6, 150 + n % 9, 70 + n % 5)
    c.rect(0, 220, 639, 259, opaque(200, 180, 130))
    c.rect(300, 0, 339, 479, opaque(200, 180, 130))
    c.ellipse(500, 380, 70, 40, opaque(60, 120, 200))
    c.ellipse(490, 372, 40, 18, opaque(110, 170, 230))
    for hx, hy, roof in ((80, 90, opaque(170, 60, 50)), (420, 80, opaque(60, 90, 160)),
                         (90, 330, opaque(70, 130, 70)), (200, 120, opaque(150, 100, 50))):
        c.rect(hx, hy + 30, hx + 80, hy + 90, opaque(230, 210, 170))
        for i in range(30):
            c.rect(hx - 6 + i, hy + 30 - i, hx + 86 - i, hy + 30 - i, roof)
        c.rect(hx + 32, hy + 60, hx + 48, hy + 90, opaque(110, 70, 40))
        for wx in (hx + 10, hx + 56):
            c.rect(wx, hy + 44, wx + 13, hy + 56, opaque(120, 170, 220))
            c.rect(wx + 6, hy + 44, wx + 7, hy + 56, opaque(90, 60, 40))
    for tx, ty in ((30, 30), (600, 40), (560, 170), (250, 400), (380, 300), (40, 420), (610, 450), (420, 200)):
        c.rect(tx - 2, ty + 8, tx + 2, ty + 20, opaque(110, 70, 40))
        c.ellipse(tx, ty, 13, 12, opaque(40, 110, 50))
        c.ellipse(tx - 4, ty - 4, 5, 4, opaque(70, 150, 70))
    write_png(os.path.join(out, "town.png"), c)


SAMPLE_RATE = 22050


def write_wav(path, samples):
    """Writes samples in -1..1 as 16-bit mono."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    partial = path + ".part"
    with wave.open(partial, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        out.writeframes(b"".join(struct.pack("<h", round(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
    os.replace(partial, path)


def tone(frequency, seconds, volume, decay):
    """A square-ish tone (a sine with its third harmonic) fading by `decay` per second."""
    count = int(seconds * SAMPLE_RATE)
    result = []
    for i in range(count):
        t = i / SAMPLE_RATE
        wave_value = math.sin(2 * math.pi * frequency * t) + math.sin(6 * math.pi * frequency * t) / 3
        # A few milliseconds of fade at both ends keep the notes from clicking.
        edge = min(1.0, i / 64, (count - i) / 64)
        result.append(wave_value * volume * edge * math.exp(-decay * t))
    return result


def noise(seconds, volume, decay, seed):
    """A short thump: filtered pseudo-random noise from a fixed seed."""
    state, level, result = seed, 0.0, []
    for i in range(int(seconds * SAMPLE_RATE)):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        level = level * 0.85 + (state / 0x3FFFFFFF - 1.0) * 0.15
        result.append(level * volume * math.exp(-decay * i / SAMPLE_RATE))
    return result


def note(name):
    """The frequency of a note like "A4" or "C#5"."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[name[0]] + name.count("#")
    return 440.0 * 2 ** ((steps + 12 * (int(name[-1]) - 4)) / 12)


# The town's loop: a melody over a bass note a bar, eight beats of 0.25 s.
MELODY = ["E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5", "E5", "G5", "C6", "B5", "A5", "G5", "E5", "G5"]
BASS = ["C3", "A2", "F2", "G2"]


def music():
    beat = 0.25
    samples = []
    for note_name in MELODY:
        samples.extend(tone(note(note_name), beat, 0.22, 3.0))
    bass = []
    for note_name in BASS:
        bass.extend(tone(note(note_name), beat * 4, 0.18, 0.8))
    return [a + b for a, b in zip(samples, bass)]


def write_audio(out):
    level_up = []
    for note_name in ("C5", "E5", "G5", "C6"):
        level_up.extend(tone(note(note_name), 0.09, 0.4, 2.0))
    level_up.extend(tone(note("E6"), 0.3, 0.4, 6.0))
    clips = {
        "music": music(),
        "click": tone(1400.0, 0.04, 0.5, 40.0),
        "step": noise(0.06, 0.6, 50.0, 7),
        "levelup": level_up,
    }
    for name, samples in clips.items():
        write_wav(os.path.join(out, "audio", name + ".wav"), samples)
    return len(clips)


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(sys.argv) == 2 else 2
    out = sys.argv[1]
    write_roles(out)
    write_icons(out)
    write_icon_atlas(out)
    write_ui(out)
    write_menu_ui(out)
    write_town(out)
    sounds = write_audio(out)
    print(f"art: {len(PICTURES)} role pictures, {len(ICONS)} icons, interface pieces, the town and {sounds} sounds in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
