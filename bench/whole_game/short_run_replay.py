#!/usr/bin/env python3
"""Writes a short replay of the sample game for whole_game_bench, in the replay format of
platform/win32/input_record.h: the title's new game and story selection, the main menu opened on
the field and closed, the workshop entered by its key (the square path's flag) and left, a click
on the smith east of the house (map 1, (840, 400)) whose talk opens his shop, a walk east onto
the link to map 2, and the battle met there (attacks, then tries to flee). Every frame class of
the benchmark shows up; on a sample set without the smith the click only walks the lead there
and the rest still reaches every other class. The timings fit the sample data set as it
is, so after a change of the sample game check the run with WQ7_BENCH_TRACE_MODES=1.

Usage: short_run_replay.py OUT.replay
       WQ7_BENCH_REPLAY=OUT.replay build/release/bench/whole_game/whole_game_bench
"""
import struct
import sys

SEED = 777
START_DATE = (2026, 12, 3, 16, 9, 30, 0, 0)  # year, month, day of week, day, hour, minute, second, ms

# Keys as the keyboard reports them: virtual key, sided virtual key, DirectInput scan code.
KEYS = {
    'RETURN': (0x0D, 0, 28), 'ESCAPE': (0x1B, 0, 1), 'SHIFT': (0x10, 0xA0, 42),
    'LEFT': (0x25, 0, 203), 'UP': (0x26, 0, 200), 'RIGHT': (0x27, 0, 205), 'DOWN': (0x28, 0, 208),
    'A': (0x41, 0, 30), 'G': (0x47, 0, 34), 'S': (0x53, 0, 31),
}


class Replay:
    def __init__(self):
        self.frames = [[]]
        self.t = 0  # the frame the next event goes into

    def at(self, t):
        while len(self.frames) <= t:
            self.frames.append([])
        return self.frames[t]

    def key(self, name, down, t):
        vk, sided, dik = KEYS[name]
        self.at(t).append(struct.pack('<BBBBB', 1, vk, sided, dik, 1 if down else 0))

    def wait(self, n):
        self.t += n
        self.at(self.t)
        return self

    def press(self, name, hold=1, gap=4):
        """Down now, up `hold` frames later, then `gap` frames before the next input."""
        self.key(name, True, self.t)
        self.key(name, False, self.t + hold)
        return self.wait(hold + gap)

    def hold(self, name, frames):
        return self.press(name, hold=frames, gap=1)

    def click(self, x, y, gap=4):
        """The pointer moved to (x, y) of the client area, the left button pressed and released."""
        self.at(self.t).append(struct.pack('<Biiii', 3, x, y, 0, 0))
        self.wait(1)
        self.at(self.t).append(struct.pack('<BBB', 4, 0, 1))
        self.wait(1)
        self.at(self.t).append(struct.pack('<BBB', 4, 0, 0))
        return self.wait(gap)

    def bytes(self):
        out = b'WQ7R' + struct.pack('<HI', 1, SEED) + struct.pack('<8H', *START_DATE)
        out += struct.pack('<I', len(self.frames))
        for events in self.frames:
            out += struct.pack('<I', len(events)) + b''.join(events)
        return out


def short_run():
    r = Replay()
    r.at(0).append(struct.pack('<BBB', 6, 0, 1))  # Caps Lock off, Num Lock on
    # Title: any key skips the start-up video; Up moves to the new game; story 1.
    r.wait(5).press('SHIFT', gap=20).press('UP', gap=10).press('RETURN', gap=40)
    r.press('LEFT', gap=10).press('RETURN', gap=300)
    # Map 1: the main menu, two pages down, closed.
    r.press('ESCAPE', gap=60)
    for _ in range(2):
        r.press('DOWN', gap=10)
    r.press('ESCAPE', gap=60)
    # A step onto the square path (its flag opens the workshop's key), G, and out again.
    r.hold('LEFT', 4).hold('DOWN', 4).wait(20)
    r.press('G', gap=150).press('ESCAPE', gap=200)
    # A click on the smith east of the house: the lead walks to him and talks; the talk's lines
    # confirmed, his shop opens; a look down its list and out again.
    r.click(840, 370, gap=150)
    for _ in range(4):
        r.press('RETURN', gap=40)
    r.wait(60)
    for _ in range(3):
        r.press('DOWN', gap=15)
    r.press('ESCAPE', gap=60).press('ESCAPE', gap=150)
    # East to the wall, south onto the link to map 2, where a battle meets the lead.
    r.hold('RIGHT', 100).hold('DOWN', 40).wait(150)
    # The battle: 'a' and Enter attack whenever the command panel is up; then 's' tries to flee.
    r.wait(100)
    for _ in range(28):
        r.press('A', gap=5).press('RETURN', gap=5)
    for _ in range(40):
        r.press('S', gap=5).press('RETURN', gap=5)
    return r.wait(100)


if __name__ == '__main__':
    with open(sys.argv[1], 'wb') as f:
        f.write(short_run().bytes())
