# The twenty skins of the skin editor, each a 256x256 picture (skin_01 ... skin_20), and the
# "no skin" picture of entry 0 (skin_00). A skin is shown over a part at 150/255 opacity
# on a grey primer, so the pictures are drawn bright and saturated.
import math

S = 256


class Rand:
    """A small deterministic generator, so that the pictures come out the same on every run."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        # xorshift32
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x & 0xFFFFFFFF
        return self.state / 0xFFFFFFFF

    def uniform(self, a, b):
        return a + (b - a) * self.next()

    def choice(self, items):
        return items[min(len(items) - 1, int(self.next() * len(items)))]


def doc(body, defs=''):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{S}" height="{S}" viewBox="0 0 {S} {S}">\n'
            + (f'<defs>{defs}</defs>\n' if defs else '') + body + '\n</svg>\n')


def f1(v):
    return f'{v:.1f}'


def smooth_closed(points):
    """A smooth closed path through the points (Catmull-Rom turned into cubic Beziers)."""
    n = len(points)
    d = f'M{f1(points[0][0])} {f1(points[0][1])}'
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f' C{f1(c1[0])} {f1(c1[1])} {f1(c2[0])} {f1(c2[1])} {f1(p2[0])} {f1(p2[1])}'
    return d + ' Z'


def blob(rnd, cx, cy, r, n=8, wobble=0.35, stretch=1.0, angle=0.0):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * (1 + rnd.uniform(-wobble, wobble))
        x, y = math.cos(a) * rr * stretch, math.sin(a) * rr
        ca, sa = math.cos(angle), math.sin(angle)
        pts.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
    return smooth_closed(pts)


def wrapped(draw):
    """Draws a shape nine times, shifted by the picture's size, so that edges continue."""
    return "".join(draw(dx, dy) for dx in (-S, 0, S) for dy in (-S, 0, S))


# ------------------------------------------------------------------ 0: no skin
def none():
    body = ('<rect width="256" height="256" fill="#0d1a33"/>'
            '<circle cx="128" cy="128" r="78" fill="none" stroke="#ff4d5e" stroke-width="22"/>'
            '<path d="M73 183 L183 73" stroke="#ff4d5e" stroke-width="22" stroke-linecap="round"/>')
    return doc(body)


# ------------------------------------------------------------------ 1 camouflage
def camo():
    rnd = Rand(11)
    body = '<rect width="256" height="256" fill="#6b7a3a"/>'
    for colour, count, size in (('#8c7a48', 9, 34), ('#3d4a1f', 10, 30), ('#1f2612', 9, 22), ('#a3a36a', 5, 16)):
        for _ in range(count):
            cx, cy, r = rnd.uniform(0, S), rnd.uniform(0, S), size * rnd.uniform(0.7, 1.3)
            st, ang = rnd.uniform(1.1, 1.9), rnd.uniform(0, math.pi)
            d = blob(rnd, 0, 0, r, 9, 0.4, st, ang)
            body += wrapped(lambda dx, dy: f'<path d="{d}" transform="translate({f1(cx + dx)} {f1(cy + dy)})" fill="{colour}"/>')
    return doc(body)


# ------------------------------------------------------------------ 2 carbon fibre
def carbon():
    defs = ('<linearGradient id="a" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#0b0c0e"/>'
            '<stop offset="0.5" stop-color="#4a505a"/><stop offset="1" stop-color="#0b0c0e"/></linearGradient>'
            '<linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#0b0c0e"/>'
            '<stop offset="0.5" stop-color="#3a3f48"/><stop offset="1" stop-color="#0b0c0e"/></linearGradient>'
            '<pattern id="weave" width="32" height="32" patternUnits="userSpaceOnUse">'
            '<rect width="16" height="16" fill="url(#a)"/><rect x="16" width="16" height="16" fill="url(#b)"/>'
            '<rect y="16" width="16" height="16" fill="url(#b)"/><rect x="16" y="16" width="16" height="16" fill="url(#a)"/>'
            '<path d="M0 0 H32 M0 16 H32 M0 0 V32 M16 0 V32" stroke="#000" stroke-width="1.5" opacity="0.6"/></pattern>'
            '<linearGradient id="sheen" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#fff" stop-opacity="0"/>'
            '<stop offset="0.45" stop-color="#fff" stop-opacity="0.22"/><stop offset="0.55" stop-color="#fff" stop-opacity="0.05"/>'
            '<stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient>')
    body = '<rect width="256" height="256" fill="url(#weave)"/><rect width="256" height="256" fill="url(#sheen)"/>'
    return doc(body, defs)


# ------------------------------------------------------------------ 3 tiger stripes
def tiger():
    rnd = Rand(23)
    defs = ('<linearGradient id="fur" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#ffb12e"/>'
            '<stop offset="0.5" stop-color="#ff7a12"/><stop offset="1" stop-color="#ffa024"/></linearGradient>')
    body = '<rect width="256" height="256" fill="url(#fur)"/>'
    y = 8
    side = 0
    while y < S:
        length = rnd.uniform(120, 230)
        thick = rnd.uniform(10, 18)
        x0 = -10 if side == 0 else S + 10
        sgn = 1 if side == 0 else -1
        x1 = x0 + sgn * length
        bend = rnd.uniform(-26, 26)
        # a tapered brush stroke: thick at the edge, pointed at its tip
        d = (f'M{f1(x0)} {f1(y - thick)} C{f1(x0 + sgn * length * 0.4)} {f1(y - thick + bend)} '
             f'{f1(x0 + sgn * length * 0.75)} {f1(y + bend * 0.6 - thick * 0.3)} {f1(x1)} {f1(y + bend)} '
             f'C{f1(x0 + sgn * length * 0.7)} {f1(y + bend * 0.6 + thick * 0.5)} {f1(x0 + sgn * length * 0.35)} '
             f'{f1(y + thick + bend * 0.5)} {f1(x0)} {f1(y + thick)} Z')
        body += f'<path d="{d}" fill="#140a04"/>'
        if rnd.next() < 0.6:  # a fork
            fy = y + rnd.uniform(-6, 6)
            fx = x0 + sgn * length * rnd.uniform(0.3, 0.5)
            body += (f'<path d="M{f1(fx)} {f1(fy - 4)} Q{f1(fx + sgn * 30)} {f1(fy - 22)} {f1(fx + sgn * 60)} {f1(fy - 30)} '
                     f'Q{f1(fx + sgn * 30)} {f1(fy - 8)} {f1(fx)} {f1(fy + 5)} Z" fill="#140a04"/>')
        y += rnd.uniform(24, 34)
        side = 1 - side
    return doc(body, defs)


# ------------------------------------------------------------------ 4 zebra
def zebra():
    rnd = Rand(37)
    body = '<rect width="256" height="256" fill="#f6f4ee"/>'
    # roughly parallel wavy bands that follow one swell, each thickening and thinning on its own
    y = -6
    while y < S + 20:
        thick = rnd.uniform(13, 20)
        phase = rnd.uniform(-0.4, 0.4)
        top, bottom = [], []
        for x in range(-20, S + 41, 12):
            centre = y + 14 * math.sin(x / S * 2 * math.pi * 1.5 + phase) + 5 * math.sin(x / 19.0 + phase * 3)
            half = thick / 2 * (0.65 + 0.35 * math.sin(x / 31.0 + phase * 5))
            top.append((x, centre - half))
            bottom.append((x, centre + half))
        d = 'M' + ' L'.join(f'{f1(a)} {f1(b)}' for a, b in top + list(reversed(bottom))) + ' Z'
        body += f'<path d="{d}" fill="#111114" stroke="#111114" stroke-width="3" stroke-linejoin="round"/>'
        y += thick + rnd.uniform(13, 19)
    return doc(body)


# ------------------------------------------------------------------ 5 leopard
def leopard():
    rnd = Rand(41)
    defs = ('<radialGradient id="fur" cx="0.5" cy="0.5" r="0.75"><stop offset="0" stop-color="#f2c36b"/>'
            '<stop offset="1" stop-color="#d9953a"/></radialGradient>')
    body = '<rect width="256" height="256" fill="url(#fur)"/>'
    spots = []
    for gy in range(5):
        for gx in range(5):
            spots.append((gx * 52 + (26 if gy % 2 else 0) + rnd.uniform(-8, 8), gy * 52 + 26 + rnd.uniform(-8, 8)))
    for cx, cy in spots:
        r = rnd.uniform(13, 18)

        def rosette(dx, dy, cx=cx, cy=cy, r=r, seed=int(cx * 7 + cy * 13)):
            local = Rand(seed)
            out = f'<path d="{blob(local, cx + dx, cy + dy, r * 0.8, 7, 0.25)}" fill="#b8701e"/>'
            n = 4 + int(local.next() * 2)
            for i in range(n):
                a = 2 * math.pi * (i + local.uniform(0.1, 0.4)) / n
                px, py = cx + dx + math.cos(a) * r, cy + dy + math.sin(a) * r
                out += f'<path d="{blob(local, px, py, r * 0.38, 6, 0.35, 1.6, a + math.pi / 2)}" fill="#1c1008"/>'
            return out
        body += wrapped(rosette)
    for _ in range(30):
        x, y = rnd.uniform(0, S), rnd.uniform(0, S)
        body += f'<circle cx="{f1(x)}" cy="{f1(y)}" r="{f1(rnd.uniform(2, 4))}" fill="#1c1008"/>'
    return doc(body, defs)


# ------------------------------------------------------------------ 6 hazard stripes
def hazard():
    defs = ('<pattern id="h" width="64" height="64" patternUnits="userSpaceOnUse" patternTransform="rotate(45)">'
            '<rect width="64" height="64" fill="#ffcc00"/><rect width="32" height="64" fill="#16130a"/></pattern>'
            '<linearGradient id="wear" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff" stop-opacity="0.18"/>'
            '<stop offset="0.5" stop-color="#fff" stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity="0.2"/></linearGradient>')
    body = '<rect width="256" height="256" fill="url(#h)"/><rect width="256" height="256" fill="url(#wear)"/>'
    return doc(body, defs)


# ------------------------------------------------------------------ 7 honeycomb
def honeycomb():
    defs = ('<linearGradient id="honey" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffe066"/>'
            '<stop offset="0.55" stop-color="#ffab00"/><stop offset="1" stop-color="#e07b00"/></linearGradient>')
    body = '<rect width="256" height="256" fill="#3a1e00"/>'
    r = 18.5
    w = r * math.sqrt(3)
    rows = int(S / (r * 1.5)) + 2
    for row in range(-1, rows):
        for col in range(-1, int(S / w) + 2):
            cx = col * w + (w / 2 if row % 2 else 0)
            cy = row * r * 1.5
            pts = " ".join(f'{f1(cx + (r - 2.5) * math.sin(math.pi / 3 * i))},{f1(cy + (r - 2.5) * math.cos(math.pi / 3 * i))}'
                           for i in range(6))
            body += f'<polygon points="{pts}" fill="url(#honey)"/>'
            body += f'<ellipse cx="{f1(cx - 4)}" cy="{f1(cy - 6)}" rx="5" ry="3" fill="#fff" opacity="0.45"/>'
    return doc(body, defs)


# ------------------------------------------------------------------ 8 wood grain
def wood():
    rnd = Rand(53)
    defs = ('<linearGradient id="w" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#9c6230"/>'
            '<stop offset="0.5" stop-color="#c08045"/><stop offset="1" stop-color="#8a5226"/></linearGradient>')
    body = '<rect width="256" height="256" fill="url(#w)"/>'
    knot = (168, 150)
    x = -6
    while x < S + 6:
        pts = []
        for y in range(-10, S + 11, 12):
            dx = 3 * math.sin(y / 23.0 + x / 17.0)
            kd = math.hypot(x - knot[0], (y - knot[1]) * 0.5)
            dx += 26 * math.exp(-(kd / 26) ** 2) * (1 if x > knot[0] else -1)
            pts.append((x + dx, y))
        d = 'M' + ' L'.join(f'{f1(a)} {f1(b)}' for a, b in pts)
        colour = rnd.choice(['#5a3014', '#6e3c19', '#b87a40', '#4a260f'])
        body += f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{f1(rnd.uniform(1.2, 3.6))}" opacity="0.8"/>'
        x += rnd.uniform(5, 11)
    for k in range(4):
        body += (f'<ellipse cx="{knot[0]}" cy="{knot[1]}" rx="{10 - k * 2}" ry="{18 - k * 3.5}" fill="none" '
                 f'stroke="#4a260f" stroke-width="2"/>')
    body += f'<ellipse cx="{knot[0]}" cy="{knot[1]}" rx="3" ry="5" fill="#3a1c08"/>'
    return doc(body, defs)


# ------------------------------------------------------------------ 9 marble
def marble():
    rnd = Rand(61)
    defs = ('<radialGradient id="m" cx="0.4" cy="0.35" r="0.9"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="1" stop-color="#dde0e6"/></radialGradient>'
            '<filter id="soft" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="2.2"/></filter>')
    body = '<rect width="256" height="256" fill="url(#m)"/>'
    for i in range(10):
        x, y = rnd.uniform(-40, 200), rnd.uniform(-20, S + 20)
        pts = [(x, y)]
        ang = rnd.uniform(-0.6, 0.4)
        for _ in range(12):
            ang += rnd.uniform(-0.5, 0.5)
            x += 26 * math.cos(ang)
            y += 26 * math.sin(ang)
            pts.append((x, y))
        d = 'M' + ' L'.join(f'{f1(a)} {f1(b)}' for a, b in pts)
        wide = rnd.uniform(3, 7)
        body += f'<path d="{d}" fill="none" stroke="#9aa0ab" stroke-width="{f1(wide * 2.2)}" opacity="0.35" filter="url(#soft)"/>'
        body += f'<path d="{d}" fill="none" stroke="#5d6470" stroke-width="{f1(wide * 0.45)}" stroke-linejoin="round" opacity="0.85"/>'
        if i % 3 == 0:
            body += f'<path d="{d}" fill="none" stroke="#c9a44a" stroke-width="1.2" transform="translate(5 3)" opacity="0.9"/>'
    return doc(body, defs)


# ------------------------------------------------------------------ 10 circuit board
def circuit():
    rnd = Rand(71)
    defs = ('<linearGradient id="pcb" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#0d7a43"/>'
            '<stop offset="1" stop-color="#064d29"/></linearGradient>')
    body = '<rect width="256" height="256" fill="url(#pcb)"/>'
    for gx in range(0, 256, 16):
        body += f'<path d="M{gx} 0 V256" stroke="#0a5e33" stroke-width="1"/>'
    for _ in range(22):
        x, y = rnd.choice(range(8, 256, 16)), rnd.choice(range(8, 256, 16))
        pts = [(x, y)]
        for _ in range(4):
            dirs = [(1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (-1, 1), (1, -1), (-1, -1)]
            dx, dy = rnd.choice(dirs)
            n = rnd.choice([1, 2, 3])
            x, y = x + dx * 16 * n, y + dy * 16 * n
            pts.append((x, y))
        d = 'M' + ' L'.join(f'{a} {b}' for a, b in pts)
        body += f'<path d="{d}" fill="none" stroke="#f2c94c" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"/>'
        for a, b in (pts[0], pts[-1]):
            body += f'<circle cx="{a}" cy="{b}" r="6" fill="#f2c94c"/><circle cx="{a}" cy="{b}" r="2.5" fill="#06331b"/>'
    for cx, cy in ((72, 88), (184, 176)):
        body += f'<rect x="{cx - 26}" y="{cy - 18}" width="52" height="36" rx="3" fill="#121418" stroke="#2a2e35" stroke-width="2"/>'
        for k in range(5):
            body += (f'<rect x="{cx - 22 + k * 10}" y="{cy - 24}" width="4" height="6" fill="#d9dde3"/>'
                     f'<rect x="{cx - 22 + k * 10}" y="{cy + 18}" width="4" height="6" fill="#d9dde3"/>')
    return doc(body, defs)


# ------------------------------------------------------------------ 11 brushed gold
def gold():
    rnd = Rand(83)
    defs = ('<linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#8a5c00"/>'
            '<stop offset="0.25" stop-color="#ffd86b"/><stop offset="0.45" stop-color="#fff6cf"/>'
            '<stop offset="0.62" stop-color="#e0a426"/><stop offset="0.85" stop-color="#ffd45e"/>'
            '<stop offset="1" stop-color="#9a6a00"/></linearGradient>')
    body = '<rect width="256" height="256" fill="url(#g)"/>'
    for y in range(0, 256, 2):
        op = rnd.uniform(0.03, 0.16)
        colour = '#fff' if rnd.next() < 0.5 else '#5a3a00'
        body += f'<rect y="{y}" width="256" height="1" fill="{colour}" opacity="{op:.2f}"/>'
    return doc(body, defs)


# ------------------------------------------------------------------ 12 flames
def flames():
    rnd = Rand(97)
    defs = ('<linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1a0400"/>'
            '<stop offset="1" stop-color="#5a0c00"/></linearGradient>'
            '<linearGradient id="outer" x1="0" y1="1" x2="0" y2="0"><stop offset="0" stop-color="#ff3d00"/>'
            '<stop offset="1" stop-color="#b31200"/></linearGradient>'
            '<linearGradient id="mid" x1="0" y1="1" x2="0" y2="0"><stop offset="0" stop-color="#ffb000"/>'
            '<stop offset="1" stop-color="#ff5a1f"/></linearGradient>'
            '<linearGradient id="core" x1="0" y1="1" x2="0" y2="0"><stop offset="0" stop-color="#fffbe0"/>'
            '<stop offset="1" stop-color="#ffd36b"/></linearGradient>')
    body = '<rect width="256" height="256" fill="url(#bg)"/>'

    def tongues(fill, base, height, width, count, seed):
        r = Rand(seed)
        out = ''
        for i in range(count):
            cx = (i + 0.5) * S / count + r.uniform(-8, 8)
            h = height * r.uniform(0.7, 1.15)
            w = width * r.uniform(0.8, 1.2)
            lean = r.uniform(-0.35, 0.35) * w
            top = base - h
            d = (f'M{f1(cx - w)} {base} C{f1(cx - w)} {f1(base - h * 0.45)} {f1(cx - w * 0.1 + lean)} {f1(base - h * 0.55)} '
                 f'{f1(cx + lean * 1.6)} {f1(top)} C{f1(cx + w * 0.45 + lean)} {f1(base - h * 0.6)} {f1(cx + w)} '
                 f'{f1(base - h * 0.4)} {f1(cx + w)} {base} Z')
            out += f'<path d="{d}" fill="{fill}"/>'
        return out
    body += tongues('url(#outer)', 262, 230, 40, 5, 5) + tongues('url(#mid)', 262, 170, 30, 6, 9)
    body += tongues('url(#core)', 262, 95, 18, 7, 13)
    for _ in range(14):
        x, y = rnd.uniform(0, S), rnd.uniform(10, 140)
        body += f'<circle cx="{f1(x)}" cy="{f1(y)}" r="{f1(rnd.uniform(1.5, 3.5))}" fill="#ffc04d" opacity="0.9"/>'
    return doc(body, defs)


# ------------------------------------------------------------------ 13 galaxy
def galaxy():
    rnd = Rand(103)
    defs = ('<radialGradient id="space" cx="0.5" cy="0.5" r="0.8"><stop offset="0" stop-color="#2a0f6b"/>'
            '<stop offset="1" stop-color="#060218"/></radialGradient>'
            '<filter id="neb" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="18"/></filter>'
            '<filter id="glow" x="-100%" y="-100%" width="300%" height="300%"><feGaussianBlur stdDeviation="2"/></filter>')
    body = '<rect width="256" height="256" fill="url(#space)"/>'
    for colour, cx, cy, rx, ry in (('#ff3dc8', 80, 90, 70, 40), ('#3d7bff', 170, 150, 80, 46), ('#00e5ff', 120, 200, 60, 26),
                                    ('#9b4dff', 200, 60, 50, 34), ('#ff6a3d', 40, 190, 36, 24)):
        body += (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{colour}" opacity="0.75" filter="url(#neb)" '
                 f'transform="rotate(-25 {cx} {cy})"/>')
    for _ in range(90):
        x, y = rnd.uniform(0, S), rnd.uniform(0, S)
        body += f'<circle cx="{f1(x)}" cy="{f1(y)}" r="{f1(rnd.uniform(0.5, 1.6))}" fill="#fff" opacity="{rnd.uniform(0.4, 1):.2f}"/>'
    for x, y in ((60, 60), (190, 110), (110, 170), (220, 220)):
        body += (f'<circle cx="{x}" cy="{y}" r="6" fill="#fff" filter="url(#glow)"/><circle cx="{x}" cy="{y}" r="2.5" fill="#fff"/>'
                 f'<path d="M{x - 12} {y} H{x + 12} M{x} {y - 12} V{y + 12}" stroke="#fff" stroke-width="1.2" opacity="0.8"/>')
    return doc(body, defs)


# ------------------------------------------------------------------ 14 neon grid
def neon_grid():
    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#12002e"/>'
            '<stop offset="1" stop-color="#4a0a5e"/></linearGradient>'
            '<linearGradient id="sun" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffe45e"/>'
            '<stop offset="1" stop-color="#ff2fa0"/></linearGradient>'
            '<filter id="glow" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="2.5"/></filter>'
            '<clipPath id="sunclip"><circle cx="128" cy="104" r="60"/></clipPath>')
    body = '<rect width="256" height="256" fill="url(#sky)"/><rect y="120" width="256" height="136" fill="#0a0018"/>'
    body += '<g clip-path="url(#sunclip)"><rect x="60" y="40" width="140" height="80" fill="url(#sun)"/>'
    body += "".join(f'<rect x="60" y="{y}" width="140" height="{3 + (y - 80) // 10}" fill="#12002e"/>' for y in range(80, 122, 9))
    body += '</g>'
    lines = ''
    for k in range(-8, 9):
        lines += f'<path d="M128 120 L{128 + k * 40} 256"/>'
    y, step = 124, 4
    while y < 256:
        lines += f'<path d="M0 {y} H256"/>'
        step *= 1.45
        y += step
    body += (f'<g stroke="#ff2fd0" stroke-width="4" opacity="0.7" filter="url(#glow)" fill="none">{lines}</g>'
             f'<g stroke="#ffb3f2" stroke-width="1.6" fill="none">{lines}</g>'
             '<path d="M0 120 H256" stroke="#5ff6ff" stroke-width="3"/>')
    return doc(body, defs)


# ------------------------------------------------------------------ 15 chrome
def chrome():
    defs = ('<linearGradient id="c" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3a414d"/>'
            '<stop offset="0.18" stop-color="#e9eef5"/><stop offset="0.36" stop-color="#ffffff"/>'
            '<stop offset="0.48" stop-color="#8a93a1"/><stop offset="0.5" stop-color="#2e343d"/>'
            '<stop offset="0.62" stop-color="#6f7886"/><stop offset="0.82" stop-color="#d8dee7"/>'
            '<stop offset="1" stop-color="#5a6270"/></linearGradient>'
            '<linearGradient id="s" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#000" stop-opacity="0.25"/>'
            '<stop offset="0.3" stop-color="#fff" stop-opacity="0.15"/><stop offset="0.6" stop-color="#000" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#000" stop-opacity="0.3"/></linearGradient>')
    body = ('<rect width="256" height="256" fill="url(#c)"/><rect width="256" height="256" fill="url(#s)"/>'
            '<path d="M0 60 L256 20 L256 34 L0 74 Z" fill="#fff" opacity="0.35"/>'
            '<path d="M0 196 L256 166 L256 172 L0 202 Z" fill="#fff" opacity="0.25"/>')
    return doc(body, defs)


# ------------------------------------------------------------------ 16 candy stripes
def candy():
    defs = ('<pattern id="c" width="64" height="64" patternUnits="userSpaceOnUse" patternTransform="rotate(-40)">'
            '<rect width="64" height="64" fill="#fff7f7"/><rect width="26" height="64" fill="#e8112d"/>'
            '<rect x="38" width="6" height="64" fill="#ff7a8c"/></pattern>'
            '<linearGradient id="gl" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#000" stop-opacity="0.15"/>'
            '<stop offset="0.35" stop-color="#fff" stop-opacity="0.35"/><stop offset="0.5" stop-color="#fff" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#000" stop-opacity="0.15"/></linearGradient>')
    return doc('<rect width="256" height="256" fill="url(#c)"/><rect width="256" height="256" fill="url(#gl)"/>', defs)


# ------------------------------------------------------------------ 17 polka dots
def polka():
    defs = ('<radialGradient id="dot" cx="0.4" cy="0.35" r="0.65"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="1" stop-color="#ffd6ea"/></radialGradient>'
            '<pattern id="p" width="64" height="64" patternUnits="userSpaceOnUse">'
            '<rect width="64" height="64" fill="#ff3d9a"/>'
            '<circle cx="16" cy="18" r="12" fill="#b0125e" opacity="0.5"/><circle cx="48" cy="50" r="12" fill="#b0125e" opacity="0.5"/>'
            '<circle cx="16" cy="16" r="12" fill="url(#dot)"/><circle cx="48" cy="48" r="12" fill="url(#dot)"/></pattern>')
    return doc('<rect width="256" height="256" fill="url(#p)"/>', defs)


# ------------------------------------------------------------------ 18 lava
def lava():
    rnd = Rand(113)
    defs = ('<filter id="glow" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="4"/></filter>'
            '<radialGradient id="rock" cx="0.5" cy="0.5" r="0.7"><stop offset="0" stop-color="#3a2a24"/>'
            '<stop offset="1" stop-color="#140d0b"/></radialGradient>')
    body = '<rect width="256" height="256" fill="url(#rock)"/>'
    cracks = ''
    for _ in range(14):
        x, y = rnd.uniform(0, S), rnd.uniform(0, S)
        pts = [(x, y)]
        ang = rnd.uniform(0, 6.28)
        for _ in range(7):
            ang += rnd.uniform(-0.9, 0.9)
            x += 24 * math.cos(ang)
            y += 24 * math.sin(ang)
            pts.append((x, y))
        cracks += '<path d="M' + ' L'.join(f'{f1(a)} {f1(b)}' for a, b in pts) + '"/>'
    body += (f'<g fill="none" stroke="#ff4a00" stroke-width="14" stroke-linejoin="round" filter="url(#glow)">{cracks}</g>'
             f'<g fill="none" stroke="#ff8a1f" stroke-width="6" stroke-linejoin="round">{cracks}</g>'
             f'<g fill="none" stroke="#ffe08a" stroke-width="2" stroke-linejoin="round">{cracks}</g>')
    for _ in range(6):
        x, y, r = rnd.uniform(20, 236), rnd.uniform(20, 236), rnd.uniform(8, 16)
        body += f'<circle cx="{f1(x)}" cy="{f1(y)}" r="{f1(r)}" fill="#ff6a00" opacity="0.6" filter="url(#glow)"/>'
    return doc(body, defs)


# ------------------------------------------------------------------ 19 ice
def ice():
    rnd = Rand(127)
    defs = ('<linearGradient id="i" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#e8fbff"/>'
            '<stop offset="0.5" stop-color="#8fdcff"/><stop offset="1" stop-color="#3aa6e8"/></linearGradient>')
    body = '<rect width="256" height="256" fill="url(#i)"/>'
    # facets: a jittered grid cut into triangles, each a slightly different blue
    n = 5
    pts = [[(gx * S / n + (rnd.uniform(-14, 14) if 0 < gx < n else 0), gy * S / n + (rnd.uniform(-14, 14) if 0 < gy < n else 0))
            for gx in range(n + 1)] for gy in range(n + 1)]
    colours = ['#ffffff', '#d6f5ff', '#a8e6ff', '#6cc8f5', '#bfeeff', '#4fb3e8']
    for gy in range(n):
        for gx in range(n):
            a, b, c, d = pts[gy][gx], pts[gy][gx + 1], pts[gy + 1][gx + 1], pts[gy + 1][gx]
            for tri in ((a, b, c), (a, c, d)) if (gx + gy) % 2 else ((a, b, d), (b, c, d)):
                p = " ".join(f'{f1(x)},{f1(y)}' for x, y in tri)
                body += (f'<polygon points="{p}" fill="{rnd.choice(colours)}" opacity="{rnd.uniform(0.35, 0.7):.2f}" '
                         f'stroke="#ffffff" stroke-opacity="0.8" stroke-width="1.2"/>')
    for _ in range(40):
        x, y = rnd.uniform(0, S), rnd.uniform(0, S)
        body += f'<circle cx="{f1(x)}" cy="{f1(y)}" r="{f1(rnd.uniform(0.8, 2))}" fill="#fff" opacity="0.9"/>'
    return doc(body, defs)


# ------------------------------------------------------------------ 20 rainbow
def rainbow():
    colours = ['#ff2d2d', '#ff8c1a', '#ffe11a', '#3ddc4a', '#1ab8ff', '#3d5cff', '#a63dff']
    stripes = "".join(f'<rect x="{i * 24}" width="24" height="512" fill="{c}"/>' for i, c in enumerate(colours))
    defs = (f'<pattern id="r" width="168" height="512" patternUnits="userSpaceOnUse" patternTransform="rotate(30)">{stripes}</pattern>'
            '<linearGradient id="gl" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff" stop-opacity="0.3"/>'
            '<stop offset="0.4" stop-color="#fff" stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity="0.15"/></linearGradient>')
    return doc('<rect width="256" height="256" fill="url(#r)"/><rect width="256" height="256" fill="url(#gl)"/>', defs)


# Skin index -> (name, drawing). Index 0 is "no skin".
SKINS = [('none', none), ('camo', camo), ('carbon', carbon), ('tiger', tiger), ('zebra', zebra), ('leopard', leopard),
         ('hazard', hazard), ('honeycomb', honeycomb), ('wood', wood), ('marble', marble), ('circuit', circuit),
         ('gold', gold), ('flames', flames), ('galaxy', galaxy), ('neon grid', neon_grid), ('chrome', chrome),
         ('candy', candy), ('polka', polka), ('lava', lava), ('ice', ice), ('rainbow', rainbow)]


def build():
    return {f'skin_{i:02d}': draw() for i, (_, draw) in enumerate(SKINS)}
