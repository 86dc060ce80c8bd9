# Draws the SDK's small icons (assets/ui/) as PNG files, anti-aliased by 4x4 supersampling:
#   python3 make_sdk_icons.py assets/ui
import math, struct, zlib, sys

def png(path, w, h, pixels):
    raw = b''.join(b'\x00' + bytes(pixels[y*w*4:(y+1)*w*4]) for y in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)

def hexc(v, a=1.0): return ((v >> 16) & 255, (v >> 8) & 255, v & 255, a)

def render(path, shade, size=128, ss=4):
    px = []
    for y in range(size):
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    u = (x + (sx + 0.5) / ss) / size * 2 - 1
                    v = 1 - (y + (sy + 0.5) / ss) / size * 2
                    c = shade(u, v)
                    if c:
                        r, g, b, a = c
                        acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
            n = ss * ss
            a = acc[3] / n
            if a > 0:
                px += [int(acc[0] / acc[3] + 0.5), int(acc[1] / acc[3] + 0.5), int(acc[2] / acc[3] + 0.5), int(a * 255 + 0.5)]
            else:
                px += [0, 0, 0, 0]
    png(path, size, size, px)

BLUE, RED, GREEN, GOLD, GOLDD, INK = 0x3F7FD0, 0xE8334F, 0x3BB273, 0xFFC83D, 0xE39A0B, 0x23324A

def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)

def wifi(u, v):
    # a slash over the arcs
    if seg_dist(u, v, -0.62, 0.62, 0.62, -0.62) < 0.085: return hexc(RED)
    if seg_dist(u, v, -0.62, 0.62, 0.62, -0.62) < 0.15: return None
    cx, cy = 0, -0.55
    r = math.hypot(u - cx, v - cy)
    ang = math.degrees(math.atan2(v - cy, u - cx))
    if r < 0.13: return hexc(BLUE)
    if 45 <= ang <= 135:
        for rr in (0.42, 0.72, 1.02):
            if abs(r - rr) < 0.085: return hexc(BLUE)
    return None

def update(u, v):
    # an upward arrow over a base line
    if abs(u) < 0.15 and -0.45 < v < 0.25: return hexc(GREEN)
    if v >= 0.1 and v < 0.75 and abs(u) < (0.75 - v) * 0.95: return hexc(GREEN)
    if -0.78 < v < -0.6 and abs(u) < 0.62: return hexc(GREEN)
    return None

def gear(u, v):
    r = math.hypot(u, v)
    a = math.atan2(v, u)
    teeth = 8
    phase = (a * teeth / (2 * math.pi)) % 1.0
    outer = 0.86 if 0.25 < phase < 0.75 else 0.66
    if r < 0.26: return None
    if r < outer: return hexc(GOLDD if r > 0.6 else GOLD)
    return None

def rounded_box(u, v, cx, cy, half, rad):
    qx, qy = abs(u - cx) - (half - rad), abs(v - cy) - (half - rad)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - rad

def icon(u, v):
    if rounded_box(u, v, 0, 0, 0.98, 0.3) > 0: return None
    # two cubes about to merge, on the sky
    if rounded_box(u, v, -0.3, 0.22, 0.33, 0.09) < 0: return hexc(GOLD)
    if rounded_box(u, v, 0.3, -0.22, 0.33, 0.09) < 0: return hexc(RED)
    t = (v + 1) / 2
    top, bot = (0x6F, 0xA8, 0xDC), (0x3F, 0x7F, 0xD0)
    return (bot[0] + (top[0] - bot[0]) * t, bot[1] + (top[1] - bot[1]) * t, bot[2] + (top[2] - bot[2]) * t, 1.0)

def spinner(u, v):
    # three quarters of a ring with round ends: it reads as turning when it spins
    r = math.hypot(u, v)
    a = math.degrees(math.atan2(v, u)) % 360
    if abs(r - 0.74) < 0.16 and a <= 270: return (255, 255, 255, 0.35 + 0.65 * a / 270)
    for ea in (0, 270):
        ex, ey = 0.74 * math.cos(math.radians(ea)), 0.74 * math.sin(math.radians(ea))
        if math.hypot(u - ex, v - ey) < 0.16: return (255, 255, 255, 0.35 + 0.65 * ea / 270)
    return None

out = sys.argv[1]
render(out + '/spinner.png', spinner)
render(out + '/status_no_connection.png', wifi)
render(out + '/status_update.png', update)
render(out + '/status_maintenance.png', gear)
render(out + '/twofold_icon.png', icon)
