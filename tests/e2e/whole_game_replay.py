#!/usr/bin/env python3
"""Writes tests/e2e/whole_game.replay, the input of one whole game of the sample data set frame by
frame in the replay format of platform/win32/input_record.h, and tests/e2e/whole_game.frames, the
frames the replay test compares with its reference pictures (name and frame number, counted from
1 as WQ7_SAVE_FRAMES_AT counts). The game plays the same under a replay every time, so these
timings land where they did when the file was made; after a change of the sample game, run this,
replay the file with WQ7_SAVE_FRAMES_DIR/AT, look at the frames and mend the timings.

Usage: whole_game_replay.py [FOLDER]   (default: the folder of this script)
"""
import os
import struct
import sys

SEED = 20261216
CLIENT_ORIGIN = (3, 22)
START_DATE = (2026, 12, 3, 16, 9, 30, 0, 0)  # year, month, day of week, day, hour, minute, second, ms

# Keys as the keyboard reports them: virtual key, sided virtual key, DirectInput scan code.
KEYS = {
    'RETURN': (0x0D, 0, 28), 'ESCAPE': (0x1B, 0, 1), 'SPACE': (0x20, 0, 57), 'SHIFT': (0x10, 0xA0, 42),
    'LEFT': (0x25, 0, 203), 'UP': (0x26, 0, 200), 'RIGHT': (0x27, 0, 205), 'DOWN': (0x28, 0, 208),
    'TAB': (0x09, 0, 15), 'PRIOR': (0x21, 0, 201), 'NEXT': (0x22, 0, 209),
}
for c in 'ABCDEFGHIJKLMNOPQRSTUVWXYZ':
    KEYS[c] = (ord(c), 0, [30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45,
                           21, 44]['ABCDEFGHIJKLMNOPQRSTUVWXYZ'.index(c)])
for i, c in enumerate('1234567890'):
    KEYS[c] = (ord(c), 0, 2 + i)
for i in range(10):
    KEYS[f'F{i + 1}'] = (0x70 + i, 0, 59 + i)
KEYS.update({'F11': (0x7A, 0, 87), 'F12': (0x7B, 0, 88), 'ADD': (0x6B, 0, 78), 'HOME': (0x24, 0, 199),
             'INSERT': (0x2D, 0, 210), 'DELETE': (0x2E, 0, 211)})


class Replay:
    def __init__(self):
        self.frames = [[]]
        self.t = 0  # the frame the next event goes into
        self.pointer = (0, 0)
        self.marks = []

    def at(self, t):
        while len(self.frames) <= t:
            self.frames.append([])
        return self.frames[t]

    def key(self, name, down, t=None):
        vk, sided, dik = KEYS[name]
        self.at(self.t if t is None else t).append(struct.pack('<BBBBB', 1, vk, sided, dik, 1 if down else 0))

    def wait(self, n):
        self.t += n
        self.at(self.t)
        return self

    def press(self, name, hold=1, gap=4):
        """Down now, up `hold` frames later, then `gap` frames before the next input."""
        self.key(name, True)
        self.key(name, False, self.t + hold)
        return self.wait(hold + gap)

    def presses(self, name, n, gap=4):
        for _ in range(n):
            self.press(name, gap=gap)
        return self

    def hold(self, name, frames):
        return self.press(name, hold=frames, gap=1)

    def move(self, x, y):
        """The pointer to a point of the game's client area (the headless window's client origin
        lies at (3, 22) on the screen); the device reports the difference as its motion."""
        sx, sy = x + CLIENT_ORIGIN[0], y + CLIENT_ORIGIN[1]
        self.at(self.t).append(struct.pack('<Biiii', 3, sx, sy, sx - self.pointer[0], sy - self.pointer[1]))
        self.pointer = (sx, sy)
        return self

    def click(self, x, y, gap=4):
        self.move(x, y).wait(2)
        self.at(self.t).append(struct.pack('<BBB', 4, 0, 1))
        self.wait(1)
        self.at(self.t).append(struct.pack('<BBB', 4, 0, 0))
        return self.wait(gap)

    def text(self, utf8, gap=4):
        """Text as an input method gives it."""
        b = utf8.encode()
        self.at(self.t).append(struct.pack('<BH', 2, len(b)) + b)
        return self.wait(gap)

    def mark(self, name, later=0):
        """The frame drawn `later` frames after the input so far: the replay test compares it
        with reference/<name>.png."""
        self.marks.append((name, self.t + later))
        return self

    def bytes(self):
        out = b'WQ7R' + struct.pack('<HI', 1, SEED) + struct.pack('<8H', *START_DATE)
        out += struct.pack('<I', len(self.frames))
        for events in self.frames:
            out += struct.pack('<I', len(events)) + b''.join(events)
        return out


def title_new_game(r):
    """Title: any key skips the start-up video; Up moves to the new game; the first story."""
    r.at(0).append(struct.pack('<BBB', 6, 0, 1))  # Caps Lock off, Num Lock on
    r.wait(5).press('SHIFT', gap=20)
    r.mark('title')
    r.press('UP', gap=10).press('RETURN', gap=40)
    r.press('LEFT', gap=10).press('RETURN', gap=200)


def village(r):
    """A click on the giver walks the lead to him: his talk gives two herb leaves (confirmed);
    the second hero's talk makes him join; the smith's talk opens his shop."""
    r.click(499, 337, gap=60)
    r.mark('talk', 47)
    r.presses('RETURN', 4, gap=30)
    r.click(479, 493, gap=60)
    r.presses('RETURN', 4, gap=30)
    r.hold('DOWN', 3)
    r.hold('RIGHT', 60)
    r.hold('UP', 30)
    r.click(583, 265, gap=60)
    r.presses('RETURN', 2, gap=30)
    r.wait(60)


def shop(r):
    """Enter on the first weapon opens the trade dialog; Enter buys. The sell tab, the soul
    stones, Enter and Enter sell one."""
    r.press('RETURN', gap=40)
    r.mark('trade')
    r.press('RETURN', gap=40)
    r.click(168, 32, gap=40)
    r.click(356, 74, gap=40)
    r.press('RETURN', gap=40)
    r.click(383, 467, gap=40)
    r.click(960, 32, gap=60)


def to_map_two(r):
    """East past the smith onto the link to map 2, and south there until the zone's first battle
    (the lead stands after the east walk: the first frame of the south walk only turns him)."""
    r.hold('RIGHT', 64)
    r.hold('DOWN', 25)
    r.wait(60)


def workshop(r):
    """To the workshop's door (a click on it walks there and talks); its talk enters the
    workshop, the keeper talks and shows the charms; Esc, then Left: compound."""
    r.click(843, 71, gap=200)
    r.presses('RETURN', 2, gap=30)
    r.wait(150)
    r.presses('RETURN', 3, gap=30)
    r.wait(20).press('ESCAPE', gap=60)
    r.press('LEFT', gap=80)
    r.click(644, 117, gap=40)
    r.click(218, 189, gap=40)
    r.press('RETURN', gap=60)
    r.click(535, 425, gap=40)
    r.mark('workshop_get')
    r.click(640, 486, gap=40)
    r.click(928, 710, gap=60)
    r.press('ESCAPE', gap=120)


def open_menu(r, tab_x):
    """Esc opens the main menu; a click on the tab at tab_x along its top row opens that tab."""
    r.press('ESCAPE', gap=60)
    r.click(tab_x, 40, gap=40)


SYSTEM_TAB, ITEMS_TAB = 496, 183


def save_slot_one(r):
    """The main menu's System, Save."""
    open_menu(r, SYSTEM_TAB)
    r.click(84, 82, gap=60)
    r.mark('save_list')
    r.click(500, 235, gap=60)


def back_to_title(r):
    open_menu(r, SYSTEM_TAB)
    r.click(419, 82, gap=60)
    r.click(411, 430, gap=150)


def load_slot_one(r):
    r.press('SHIFT', gap=30).press('RETURN', gap=90)
    r.click(500, 235, gap=200)
    r.hold('DOWN', 20)
    r.hold('LEFT', 20)
    r.wait(30)
    r.mark('field_after_load')
    r.wait(10)


def boss(r):
    """A click on the bandit chief walks the lead towards him; the zone's second battle comes on
    the way. A second click walks on to him: his talk ("beat me first") starts his fight. Enter
    goes through the talk and the end pages."""
    r.click(731, 501, gap=30)
    fight(r, 1300)
    r.click(731, 501, gap=30)
    fight(r, 1500, marks=[(1220, 'victory')])


def back_to_village(r):
    """South round the wall (the zone is quiet once the chief is beaten), west short of the
    strip along the west wall (which wakes the sure zone), north and west onto the link to
    map 1."""
    r.hold('DOWN', 3)
    r.hold('LEFT', 66)
    r.hold('UP', 36)
    r.hold('LEFT', 15)
    r.wait(60)


def fight(r, frames, marks=()):
    """Attacks whoever's turn comes ('a', then Enter on the first target) and confirms the end
    pages, for the given frames; marks (frames after the start, name) name frames on the way."""
    start, end = r.t, r.t + frames
    marks = list(marks)
    while r.t < end:
        while marks and r.t + 10 > start + marks[0][0]:
            offset, name = marks.pop(0)
            r.mark(name, start + offset - r.t)
        r.press('A', gap=4).press('RETURN', gap=6)


def equip(r):
    """The main menu's Items, Equip, the next role (the lead, who still wields the fan): the
    weapon slot, then the bought sword in the list. Close."""
    open_menu(r, ITEMS_TAB)
    r.click(195, 82, gap=60)
    r.click(312, 578, gap=40)
    r.click(455, 158, gap=30)
    r.click(830, 178, gap=40)
    r.mark('equipment')
    r.click(943, 40, gap=60)


def heal(r):
    """The main menu's Items, Use: the salve on the second hero, hurt in the chief's fight."""
    open_menu(r, ITEMS_TAB)
    r.click(83, 82, gap=60)
    r.click(500, 189, gap=30)
    r.click(183, 270, gap=60)
    r.click(943, 40, gap=60)


def whole_game():
    r = Replay()
    title_new_game(r)
    village(r)
    shop(r)
    equip(r)
    to_map_two(r)
    fight(r, 1500, marks=[(205, 'battle')])
    boss(r)
    heal(r)
    back_to_village(r)
    workshop(r)
    save_slot_one(r)
    back_to_title(r)
    load_slot_one(r)
    return r


if __name__ == '__main__':
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    game = whole_game()
    with open(os.path.join(folder, 'whole_game.replay'), 'wb') as f:
        f.write(game.bytes())
    with open(os.path.join(folder, 'whole_game.frames'), 'w') as f:
        f.writelines(f'{name} {frame}\n' for name, frame in game.marks)
