#!/usr/bin/env python3
"""Writes the sample programs and models of this folder.

    samples/generate.py            rewrite the samples beside this script
    samples/generate.py --moves N  print the five-axis program scaled up to
                                   at least N moves: the chamfer loop repeated,
                                   the planted pass once at the end (for the
                                   benchmark)

Everything is in millimetres; program zero is the middle of the part's top
face. The part sits in a vise whose jaws grip it along Y:

    part    x -50..50, y -40..40, z -40..0: a block with a raised rim
            (x -45..45, y -35..35, corners R10, 4 high) around a pocket
            (x -20..20, y -15..15, 6 deep), as the three-axis program leaves it
    vise    a bed under everything, the fixed jaw body at y -100..-40 and
            the moving jaw at y 40..70, both reaching up to z -5
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------- models

def box(x0, x1, y0, y1, z0, z1):
    """The twelve triangles of a box, outward normals, counter-clockwise."""
    v = [(x, y, z) for z in (z0, z1) for y in (y0, y1) for x in (x0, x1)]
    quads = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    tris = []
    for a, b, c, d in quads:
        tris.append((v[a], v[b], v[c]))
        tris.append((v[a], v[c], v[d]))
    return tris


def cylinder(cx, cy, r, z0, z1, segments=24):
    """A closed prism of `segments` sides approximating an upright cylinder."""
    tris = []
    ring = [(cx + r * math.cos(2 * math.pi * k / segments), cy + r * math.sin(2 * math.pi * k / segments))
            for k in range(segments)]
    for k in range(segments):
        (ax, ay), (bx, by) = ring[k], ring[(k + 1) % segments]
        tris.append(((ax, ay, z0), (bx, by, z0), (bx, by, z1)))
        tris.append(((ax, ay, z0), (bx, by, z1), (ax, ay, z1)))
        tris.append(((cx, cy, z0), (bx, by, z0), (ax, ay, z0)))
        tris.append(((cx, cy, z1), (ax, ay, z1), (bx, by, z1)))
    return tris


def normal(t):
    (ax, ay, az), (bx, by, bz), (cx, cy, cz) = t
    ux, uy, uz = bx - ax, by - ay, bz - az
    vx, vy, vz = cx - ax, cy - ay, cz - az
    n = (uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx)
    length = math.sqrt(sum(c * c for c in n)) or 1.0
    return tuple(c / length for c in n)


def write_stl(path, name, tris):
    with open(path, "w", newline="\n") as f:
        f.write(f"solid {name}\n")
        for t in tris:
            f.write("  facet normal %.6f %.6f %.6f\n    outer loop\n" % normal(t))
            for p in t:
                f.write("      vertex %.4f %.4f %.4f\n" % p)
            f.write("    endloop\n  endfacet\n")
        f.write(f"endsolid {name}\n")


def workpiece():
    """The part as closed solids that may overlap: the checks render depth,
    so a union needs no boolean operation."""
    t = box(-50, 50, -40, 40, -40, -6)                 # below the pocket floor
    t += box(-50, 50, 15, 40, -6, -4) + box(-50, 50, -40, -15, -6, -4)
    t += box(-50, -20, -15, 15, -6, -4) + box(20, 50, -15, 15, -6, -4)
    # The rim: a rounded rectangle around the pocket.
    t += box(-45, 45, 15, 25, -4, 0) + box(-45, 45, -25, -15, -4, 0)
    t += box(-45, -20, -15, 15, -4, 0) + box(20, 45, -15, 15, -4, 0)
    t += box(-35, 35, 25, 35, -4, 0) + box(-35, 35, -35, -25, -4, 0)
    for cx in (-35, 35):
        for cy in (-25, 25):
            t += cylinder(cx, cy, 10, -4, 0)
    return t


def vise():
    return (box(-90, 90, -110, 90, -70, -50)   # bed
            + box(-60, 60, -100, -40, -50, -5)  # fixed jaw body
            + box(-60, 60, 40, 70, -50, -5))    # moving jaw


# ---------------------------------------------------------------- programs

def n(v):
    """A coordinate as CAM output writes it: a decimal point always, no
    trailing zeros."""
    s = ("%.4f" % v).rstrip("0")
    return "0." if s in ("-0.", "0.") else s


class Program:
    def __init__(self, number, title):
        self.lines = ["%", f"O{number} ({title})"]
        self.seq = 0

    def comment(self, text):
        self.lines.append(f"({text})")

    def block(self, text):
        self.seq += 10
        self.lines.append(f"N{self.seq} {text}")

    def text(self):
        return "\n".join(self.lines + ["%"]) + "\n"


def rim_path(offset):
    """The rim's outline grown by offset, as (kind, x, y, i, j) moves from
    the middle of the -Y side, counter-clockwise: lines and corner arcs."""
    hx, hy, r = 45 + offset, 35 + offset, 10 + offset
    cx, cy = 35, 25  # corner centres
    moves = [("L", cx, -hy, 0, 0),
             ("A", hx, -cy, 0, r),
             ("L", hx, cy, 0, 0),
             ("A", cx, hy, -r, 0),
             ("L", -cx, hy, 0, 0),
             ("A", -hx, cy, 0, -r),
             ("L", -hx, -cy, 0, 0),
             ("A", -cx, -hy, r, 0),
             ("L", 0, -hy, 0, 0)]
    return moves


def three_axis():
    p = Program("1001", "FACE, POCKET, RIM CONTOUR")
    p.comment("T1 D10 FLAT END MILL, STICK-OUT 30, FLUTE 20")
    p.comment("STOCK 100 X 80 X 41, ZERO AT THE FINISHED TOP CENTRE")
    p.block("G90 G17 G21 G40 G49 G80")
    p.block("T1 M06")
    p.block("S9000 M03")
    p.block("G54 G00 X-58. Y-36. Z50.")
    p.block("G43 H1 Z5.")
    p.comment("FACE THE TOP, ZIGZAG, STEP 8")
    p.block("G01 Z0. F600.")
    y, right = -36.0, True
    while True:
        p.block(f"G01 X{n(58 if right else -58)} F1500.")
        if y >= 36:
            break
        y = min(36.0, y + 8)
        p.block(f"Y{n(y)}")
        right = not right
    p.block("G00 Z5.")
    p.comment("POCKET 40 X 30 X 6, HELICAL ENTRY")
    p.block("X5. Y0.")
    p.block("G01 Z1. F300.")
    z = 1.0
    while z > -6 + 1e-9:
        # One turn in two halves, 1.5 deep per turn.
        z1 = max(-6.0, z - 0.75)
        p.block(f"G03 X-5. Y0. Z{n(z1)} I-5. J0. F800.")
        z2 = max(-6.0, z1 - 0.75)
        p.block(f"G03 X5. Y0. Z{n(z2)} I5. J0.")
        z = z2
    p.block("G03 X-5. Y0. I-5. J0.")  # a flat turn at the floor
    p.block("G03 X5. Y0. I5. J0.")
    for half_x, half_y in ((7.5, 2.5), (13, 8), (15, 10)):
        p.block(f"G01 X{n(half_x)} Y{n(-half_y)} F1200.")
        p.block(f"Y{n(half_y)}")
        p.block(f"X{n(-half_x)}")
        p.block(f"Y{n(-half_y)}")
        p.block(f"X{n(half_x)}")
    # Off the floor at feed before the rapid: a rapid starting on the floor
    # would count as cutting it.
    p.block("G01 Z-5. F3000.")
    p.block("G00 Z5.")
    p.comment("RIM CONTOUR, 4 DEEP, CLIMB")
    p.block("X0. Y-55.")
    p.block("G01 Z-4. F300.")
    p.block("Y-40. F1000.")
    for kind, x, yy, i, j in rim_path(5):
        if kind == "L":
            p.block(f"G01 X{n(x)} Y{n(yy)}")
        else:
            p.block(f"G03 X{n(x)} Y{n(yy)} I{n(i)} J{n(j)}")
    p.block("G01 Y-55.")
    p.block("G00 Z50.")
    p.block("M05")
    p.block("G91 G28 Z0.")
    p.block("M30")
    return p.text()


# The chamfer tool of the five-axis program: a ball of radius 3, positions
# naming the ball's centre (the default tool of a new scene).
BALL = 3.0
TILT = 45.0


def ac_for_normal(nx, ny, tilt):
    """A and C (degrees) that lean the tool by tilt towards (nx, ny): on the
    machine here A turns the tool away from +Y towards -Y, C turns about +Z."""
    return tilt, math.degrees(math.atan2(nx, -ny))


def chamfer_point(x, y, nx, ny):
    """The ball centre that cuts a 1 mm chamfer on the rim's top edge at
    (x, y) with outward normal (nx, ny), the tool square to the chamfer."""
    s, c = math.sin(math.radians(TILT)), math.cos(math.radians(TILT))
    # The middle of the chamfer face, then along its normal by the radius.
    px, py, pz = x - 0.5 * nx, y - 0.5 * ny, -0.5
    return px + BALL * s * nx, py + BALL * s * ny, pz + BALL * c


def five_axis(loops=1):
    p = Program("2001", "CHAMFER THE RIM, 5-AXIS")
    p.comment("T2 D6 BALL END MILL, POSITIONS ARE THE BALL CENTRE WITH TOOL CENTRE POINT")
    p.block("G90 G17 G21 G40 G49 G80")
    p.block("T2 M06")
    p.block("S12000 M03")
    p.block("G00 X0. Y-60. Z60. A0. C0.")
    for loop in range(loops):
        p.comment("TILT OUT OVER THE -Y SIDE")
        a, c = ac_for_normal(0, -1, TILT)
        x, y, z = chamfer_point(0, -35, 0, -1)
        p.block(f"G00 A{n(a)} C{n(c)}")
        p.block(f"G00 X{n(x)} Y{n(y)} Z{n(z + 10)}")
        p.block(f"G01 Z{n(z)} F400.")
        p.comment("CHAMFER ALL ROUND, C FOLLOWS THE EDGE")
        cx_, cy_ = 35, 25
        c_now = c
        prev = (0.0, -35.0)
        for kind, ex, ey, i, j in rim_path(0):
            if kind == "L":
                # Counter-clockwise travel: the outward normal is the
                # direction of travel turned clockwise.
                sx, sy = prev
                length = math.hypot(ex - sx, ey - sy)
                nx, ny = (ey - sy) / length, -(ex - sx) / length
                # A long side in three blocks, as CAM output splits it.
                for k in range(1, 4):
                    qx, qy = sx + (ex - sx) * k / 3, sy + (ey - sy) * k / 3
                    x, y, z = chamfer_point(qx, qy, nx, ny)
                    p.block(f"G01 X{n(x)} Y{n(y)} Z{n(z)} A{n(a)} C{n(c_now)} F1200.")
            else:
                # A corner: the edge turns by 90 degrees about its centre; the
                # ball centre follows on a larger arc and C turns with it.
                ccx, ccy = prev[0] + i, prev[1] + j
                bx, by, bz = chamfer_point(ex, ey, (ex - ccx) / 10, (ey - ccy) / 10)
                c_now += 90
                off = BALL * math.sin(math.radians(TILT)) - 0.5
                ox, oy = prev[0] - ccx, prev[1] - ccy
                si, sj = -(ox / 10) * (10 + off), -(oy / 10) * (10 + off)
                p.block(f"G03 X{n(bx)} Y{n(by)} Z{n(bz)} I{n(si)} J{n(sj)} A{n(a)} C{n(c_now)}")
            prev = (ex, ey)
        p.block(f"G01 Z{n(z + 10)}")
        p.block("G00 Z60.")
        if loop == loops - 1:
            p.comment("DEBURR THE LOWER EDGE OF THE -Y SIDE")
            # The tool leans 75 degrees out over the fixed jaw here: its
            # holder sweeps through the jaw body in the middle of the pass,
            # while both ends of the pass lie clear beyond the jaw.
            p.block("G00 X110. Y-43. A75. C0.")
            p.block("G00 Z-1.")
            p.block("G01 X-110. F2000.")
            p.block("G00 Z60.")
        p.block("G00 A0. C0.")
    p.block("M05")
    p.block("G91 G28 Z0.")
    p.block("M30")
    return p.text()


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--moves":
        # 25 moves a loop and 7 besides (the approach, the planted pass and
        # the end): at least N moves in all.
        loops = max(1, (int(sys.argv[2]) - 7 + 24) // 25)
        sys.stdout.write(five_axis(loops))
        return
    if len(sys.argv) != 1:
        sys.exit(__doc__)
    with open(os.path.join(HERE, "mill-3axis.nc"), "w", newline="\n") as f:
        f.write(three_axis())
    with open(os.path.join(HERE, "mill-5axis.nc"), "w", newline="\n") as f:
        f.write(five_axis())
    write_stl(os.path.join(HERE, "workpiece.stl"), "workpiece", workpiece())
    write_stl(os.path.join(HERE, "vise.stl"), "vise", vise())


if __name__ == "__main__":
    main()
