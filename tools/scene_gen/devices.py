# The shocker models: each a body drawing and an electrode (tip) drawing on the same 400x900
# canvas, plus where its electrodes (the tip of every prong: the arc spans them), trigger, LED
# and READY tag sit.
import math

W, H = 400, 900

def doc(inner, defs):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n'
            f'<defs>{defs}</defs>\n{inner}\n</svg>\n')

def lg(id, stops, x1=0, y1=0, x2=1, y2=0):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
                for o, c, *rest in stops for a in [rest[0] if rest else None])
    return f'<linearGradient id="{id}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'

def rg(id, stops, cx=0.5, cy=0.5, r=0.5):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
                for o, c, *rest in stops for a in [rest[0] if rest else None])
    return f'<radialGradient id="{id}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'

CHROME = [(0, "#6b7380"), (0.3, "#dfe5ee"), (0.5, "#ffffff"), (0.75, "#8d96a3"), (1, "#4a515c")]
GOLD = [(0, "#7a5200"), (0.3, "#ffd86b"), (0.5, "#fff3c4"), (0.75, "#d99a1e"), (1, "#6b4500")]
BLUR = '<filter id="blur" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="5"/></filter>'
SOFT = '<filter id="soft" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="2"/></filter>'

def prong(x, top, bottom, w, fill="url(#chrome)", collar="#14171d", pointed=False):
    r = w / 2
    if pointed:
        d = f"M{x-r} {bottom} V{top+w} L{x} {top} L{x+r} {top+w} V{bottom} Z"
        shape = f'<path d="{d}" fill="{fill}" stroke="#20242b" stroke-width="2"/>'
    else:
        shape = f'<rect x="{x-r}" y="{top}" width="{w}" height="{bottom-top}" rx="{r}" fill="{fill}" stroke="#20242b" stroke-width="2"/>'
    collar_h = 26
    return (shape + f'<rect x="{x-r-7}" y="{bottom-collar_h}" width="{w+14}" height="{collar_h}" rx="6" fill="{collar}" stroke="#05060a" stroke-width="2"/>'
            f'<rect x="{x-r-3}" y="{bottom-collar_h+4}" width="{w+6}" height="5" rx="2" fill="#fff" opacity="0.18"/>')

# Every model fills the same box on the shocker screen: its drawing is widened about the
# canvas's centre line by its own factor (KX, by model), and the round details that the
# screen's own pictures sit on (the trigger's well, the LED's socket, the READY tag's slot)
# are narrowed back, so that they stay round and keep their size.
KX = [1.26, 1.33, 1.27, 1.16, 1.47, 1.12, 1.09, 1.38, 1.37, 1.15, 2.29, 1.17, 1.03, 1.0, 1.32]
_kx = 1.0  # the factor of the model being drawn

def sx(x, kx=None):
    """Where x of a drawing lies once the drawing is widened."""
    return round(W / 2 + (x - W / 2) * (_kx if kx is None else kx), 1)

def stretched(inner, kx):
    return inner if kx == 1 else f'<g transform="translate({W / 2} 0) scale({kx} 1) translate({-W / 2} 0)">{inner}</g>'

def unstretched(cx, inner, kx=None):
    kx = _kx if kx is None else kx
    return inner if kx == 1 else f'<g transform="translate({cx} 0) scale({round(1 / kx, 5)} 1) translate({-cx} 0)">{inner}</g>'

def well(cx, cy, r, kx=None):
    # the recess the trigger button sits in
    return unstretched(cx, f'<circle cx="{cx}" cy="{cy+3}" r="{r+10}" fill="#000" opacity="0.55"/>'
                           f'<circle cx="{cx}" cy="{cy}" r="{r+8}" fill="#0b0d12" stroke="#ffffff" stroke-opacity="0.12" stroke-width="3"/>', kx)

def socket(cx, cy, kx=None):
    return unstretched(cx, f'<circle cx="{cx}" cy="{cy}" r="11" fill="#06080c" stroke="#ffffff" stroke-opacity="0.2" stroke-width="2"/>', kx)

def tagslot(cx, cy, w=120, h=44, kx=None):
    return unstretched(cx, f'<rect x="{cx-w/2-4}" y="{cy-h/2-4}" width="{w+8}" height="{h+8}" rx="{h/2+4}" fill="#000" opacity="0.35"/>', kx)

def ridges(x0, x1, y0, y1, n, color="#0c0e12", op=0.85, h=9):
    step = (y1 - y0) / n
    return "".join(f'<rect x="{x0}" y="{y0 + i*step:.1f}" width="{x1-x0}" height="{h}" rx="{h/2}" fill="{color}" opacity="{op}"/>' for i in range(n))

def gloss(x, y, w, h, op=0.10):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{w/2}" fill="#fff" opacity="{op}"/>'

def bolt(cx, cy, s, fill, stroke="#000", sw=3):
    pts = [(8, -32), (-16, 4), (-2, 4), (-8, 32), (16, -6), (2, -6), (8, -32)]
    d = "M" + " L".join(f"{cx + x*s:.1f} {cy + y*s:.1f}" for x, y in pts) + " Z"
    return f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"/>'

MODELS = []

def model(**m):
    MODELS.append(m)

# ------------------------------------------------------------------ 0 VIPER X: black tactical, hazard band
def m0():
    defs = lg("chrome", CHROME) + lg("head", [(0, "#4a5263"), (1, "#262b35")], 0, 0, 0, 1) + \
        lg("body", [(0, "#15181e"), (0.3, "#3d4452"), (0.65, "#2a2f3a"), (1, "#101217")]) + \
        lg("amber", [(0, "#ffe066"), (1, "#ffa21a")], 0, 0, 0, 1) + \
        '<clipPath id="bc"><rect x="78" y="280" width="244" height="590" rx="56"/></clipPath>'
    stripes = "".join(f'<polygon points="{x},320 {x+22},320 {x-4},362 {x-26},362" fill="#1b1e25"/>' for x in range(60, 360, 44))
    body = f'''
<rect x="92" y="150" width="216" height="150" rx="40" fill="url(#head)" stroke="#0b0d11" stroke-width="5"/>
{gloss(112, 160, 176, 14, 0.14).replace('rx="88.0"', 'rx="7"')}
<rect x="78" y="280" width="244" height="590" rx="56" fill="url(#body)" stroke="#0b0d11" stroke-width="5"/>
<g clip-path="url(#bc)"><rect x="60" y="320" width="280" height="42" fill="url(#amber)"/>{stripes}
{ridges(96, 304, 690, 850, 7)}<rect x="98" y="280" width="22" height="590" fill="#fff" opacity="0.07"/></g>
<path d="M170 600 L200 632 L230 600" fill="none" stroke="#ffd23f" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M170 630 L200 662 L230 630" fill="none" stroke="#ffd23f" stroke-width="10" stroke-linecap="round" stroke-linejoin="round" opacity="0.5"/>
{well(200, 490, 52)}{socket(280, 225)}{tagslot(165, 225)}'''
    tip = prong(140, 36, 175, 24) + prong(260, 36, 175, 24)
    model(name="VIPER X", body=doc(body, defs), tip=doc(tip, lg("chrome", CHROME)), prongs=[(140, 36), (260, 36)],
          trigger=(200, 490, 52), led=(280, 225), ready=(165, 225), accent="#ffd23f")

# ------------------------------------------------------------------ 1 BLUE VOLT: metallic capsule, four electrodes
def m1():
    defs = lg("chrome", CHROME) + lg("body", [(0, "#0a2050"), (0.28, "#2f7bff"), (0.42, "#a8d6ff"), (0.6, "#2a6ae0"), (1, "#081a42")]) + \
        lg("band", CHROME) + '<clipPath id="bc"><rect x="84" y="170" width="232" height="710" rx="116"/></clipPath>'
    body = f'''
<rect x="84" y="170" width="232" height="710" rx="116" fill="url(#body)" stroke="#04102c" stroke-width="5"/>
<g clip-path="url(#bc)">
<rect x="70" y="318" width="260" height="30" fill="url(#band)"/><rect x="70" y="780" width="260" height="24" fill="url(#band)"/>
<rect x="84" y="400" width="30" height="340" fill="#061437" opacity="0.85"/><rect x="286" y="400" width="30" height="340" fill="#061437" opacity="0.85"/>
{"".join(f'<rect x="88" y="{y}" width="22" height="6" rx="3" fill="#2f7bff" opacity="0.6"/><rect x="290" y="{y}" width="22" height="6" rx="3" fill="#2f7bff" opacity="0.6"/>' for y in range(412, 740, 22))}
</g>
<circle cx="200" cy="680" r="40" fill="#061437" stroke="#a8d6ff" stroke-width="5"/>{bolt(200, 680, 0.9, "#a8d6ff", "#061437")}
{well(200, 520, 50)}{socket(258, 262)}{tagslot(160, 262)}'''
    tip = prong(120, 40, 210, 20) + prong(280, 40, 210, 20) + prong(172, 100, 200, 16) + prong(228, 100, 200, 16)
    model(name="BLUE VOLT", body=doc(body, defs), tip=doc(tip, lg("chrome", CHROME)), prongs=[(120, 40), (172, 100), (228, 100), (280, 40)],
          trigger=(200, 520, 50), led=(258, 262), ready=(160, 262), accent="#2ea8ff")

# ------------------------------------------------------------------ 2 RED FURY: ergonomic grip with finger grooves
def m2():
    defs = lg("chrome", CHROME) + lg("body", [(0, "#6e0615"), (0.3, "#e5243b"), (0.45, "#ff6b7d"), (0.7, "#c41a30"), (1, "#5a0511")]) + \
        lg("head", [(0, "#2a2d33"), (1, "#0d0e11")], 0, 0, 0, 1)
    grooves = ""
    y = 560
    for i in range(4):
        grooves += f" Q116 {y+34} 80 {y+68}"
        y += 68
    d = f"M80 300 H320 V820 Q320 870 270 870 H140 Q80 870 80 832 L80 832" 
    # left edge bottom-up with grooves
    path = f"M80 300 H320 V822 Q320 870 272 870 H128 Q80 870 80 832 V832 L80 {560+68*4} "
    gl = ""
    y = 560 + 68 * 4
    for i in range(4):
        gl += f"Q118 {y-34} 80 {y-68} "
        y -= 68
    path += gl + "Z"
    body = f'''
<polygon points="112,150 288,150 322,305 78,305" fill="url(#head)" stroke="#000" stroke-width="5" stroke-linejoin="round"/>
<path d="M118 168 H282" stroke="#ff3d5a" stroke-width="6" stroke-linecap="round"/>
<path d="{path}" fill="url(#body)" stroke="#3a030b" stroke-width="5" stroke-linejoin="round"/>
<rect x="262" y="400" width="44" height="420" rx="20" fill="#141418" stroke="#000" stroke-width="3"/>
{"".join(f'<circle cx="{x}" cy="{y}" r="4" fill="#3a3d45"/>' for y in range(420, 810, 20) for x in (276, 292))}
<path d="M96 320 H250" stroke="#fff" stroke-width="10" stroke-linecap="round" opacity="0.2"/>
<path d="M120 620 L150 600 L140 640 L172 616" fill="none" stroke="#ffd6db" stroke-width="7" stroke-linecap="round" stroke-linejoin="round" opacity="0.8"/>
{well(190, 480, 50)}{socket(252, 228)}{tagslot(168, 228)}'''
    tip = prong(152, 30, 180, 18) + prong(248, 30, 180, 18)
    model(name="RED FURY", body=doc(body, defs), tip=doc(tip, lg("chrome", CHROME)), prongs=[(152, 30), (248, 30)],
          trigger=(190, 480, 50), led=(252, 228), ready=(168, 228), accent="#ff3d5a")

# ------------------------------------------------------------------ 3 FLASH MAX: flashlight with a crown of electrodes
def m3():
    defs = lg("chrome", CHROME) + lg("gun", [(0, "#22262d"), (0.3, "#8a94a3"), (0.5, "#c9d1dc"), (0.75, "#4a525e"), (1, "#1a1d22")]) + \
        lg("lens", [(0, "#e9fbff"), (1, "#7fd0ff")], 0, 0, 0, 1) + \
        '<pattern id="knurl" width="14" height="14" patternUnits="userSpaceOnUse"><path d="M0 0 L14 14 M14 0 L0 14" stroke="#111" stroke-width="2.5" opacity="0.6"/></pattern>' + BLUR
    body = f'''
<ellipse cx="200" cy="116" rx="128" ry="18" fill="#bfeaff" opacity="0.9" filter="url(#blur)"/>
<path d="M70 118 H330 V232 L276 322 H124 L70 232 Z" fill="url(#gun)" stroke="#0d0f12" stroke-width="5" stroke-linejoin="round"/>
<rect x="76" y="110" width="248" height="18" rx="8" fill="url(#lens)"/>
{"".join(f'<rect x="{x}" y="142" width="10" height="74" rx="5" fill="#0d0f12" opacity="0.55"/>' for x in range(92, 320, 24))}
<rect x="124" y="318" width="152" height="512" fill="url(#gun)" stroke="#0d0f12" stroke-width="5"/>
<rect x="126" y="600" width="148" height="220" fill="url(#knurl)"/>
<rect x="116" y="820" width="168" height="52" rx="14" fill="url(#gun)" stroke="#0d0f12" stroke-width="5"/>
<rect x="124" y="560" width="152" height="14" fill="#0d0f12" opacity="0.8"/>
{well(200, 430, 44)}{socket(200, 358)}{tagslot(200, 528)}'''
    tip = "".join(prong(x, 50, 132, 16) for x in (96, 156, 244, 304))
    model(name="FLASH MAX", body=doc(body, defs), tip=doc(tip, lg("chrome", CHROME)), prongs=[(96, 50), (156, 50), (244, 50), (304, 50)],
          trigger=(200, 430, 44), led=(200, 358), ready=(200, 528), accent="#9fdcff")

# ------------------------------------------------------------------ 4 PINK SPARK: compact, glossy, wrist strap
def m4():
    defs = lg("gold", GOLD) + lg("body", [(0, "#b02a6b"), (0.3, "#ff7ab8"), (0.45, "#ffd0e6"), (0.7, "#f0559c"), (1, "#8e1f57")]) + \
        lg("pearl", [(0, "#fff"), (0.5, "#ffe3f0"), (1, "#e7c3d6")]) + '<clipPath id="bc"><rect x="100" y="195" width="200" height="605" rx="100"/></clipPath>'
    star = []
    for i in range(8):
        a = i * math.pi / 4
        r = 36 if i % 2 == 0 else 12
        star.append(f"{200 + r*math.sin(a):.1f},{650 - r*math.cos(a):.1f}")
    body = f'''
<path d="M186 796 C150 850 170 892 200 892 C230 892 250 850 214 796" fill="none" stroke="#d63f86" stroke-width="12" stroke-linecap="round"/>
<rect x="100" y="195" width="200" height="605" rx="100" fill="url(#body)" stroke="#6b1242" stroke-width="5"/>
<g clip-path="url(#bc)"><rect x="90" y="335" width="220" height="32" fill="url(#pearl)"/>
<rect x="122" y="200" width="26" height="590" rx="13" fill="#fff" opacity="0.22"/></g>
<polygon points="{" ".join(star)}" fill="#fff4fa" stroke="#b02a6b" stroke-width="3" stroke-linejoin="round"/>
<circle cx="150" cy="720" r="7" fill="#fff" opacity="0.8"/><circle cx="252" cy="600" r="5" fill="#fff" opacity="0.8"/>
{well(200, 500, 46)}{socket(262, 280)}{tagslot(165, 280)}'''
    tip = prong(165, 90, 218, 18, fill="url(#gold)", collar="#6b1242") + prong(235, 90, 218, 18, fill="url(#gold)", collar="#6b1242")
    model(name="PINK SPARK", body=doc(body, defs), tip=doc(tip, lg("gold", GOLD)), prongs=[(165, 90), (235, 90)],
          trigger=(200, 500, 46), led=(262, 280), ready=(165, 280), accent="#ff7ab8")

# ------------------------------------------------------------------ 5 ARMY PRO: camouflage, rugged bumpers, D-ring
def m5():
    defs = lg("steel", [(0, "#2a2e33"), (0.4, "#9aa2ad"), (0.6, "#c5ccd6"), (1, "#2a2e33")]) + \
        lg("shade", [(0, "#000", 0.45), (0.35, "#000", 0), (0.65, "#fff", 0.08), (1, "#000", 0.5)]) + \
        '<clipPath id="bc"><rect x="88" y="290" width="224" height="570" rx="40"/></clipPath>'
    blobs = [(120, 340, 50, 30, "#2e3a18"), (250, 390, 60, 40, "#7a8450"), (160, 470, 70, 34, "#1d240f"), (280, 540, 44, 54, "#2e3a18"),
             (110, 580, 40, 50, "#7a8450"), (210, 620, 60, 30, "#2e3a18"), (150, 820, 60, 30, "#1d240f"), (280, 800, 50, 40, "#7a8450")]
    camo = "".join(f'<ellipse cx="{x}" cy="{y}" rx="{a}" ry="{b}" fill="{c}" transform="rotate({(x*7)%40-20} {x} {y})"/>' for x, y, a, b, c in blobs)
    body = f'''
<path d="M160 860 H240 L250 892 H150 Z" fill="#1d240f"/>
<rect x="62" y="150" width="276" height="155" rx="24" fill="#3b4721" stroke="#12160a" stroke-width="5"/>
<rect x="62" y="150" width="54" height="60" rx="18" fill="#15180f"/><rect x="284" y="150" width="54" height="60" rx="18" fill="#15180f"/>
<rect x="62" y="245" width="54" height="60" rx="18" fill="#15180f"/><rect x="284" y="245" width="54" height="60" rx="18" fill="#15180f"/>
<rect x="88" y="290" width="224" height="570" rx="40" fill="#4b5a2a" stroke="#12160a" stroke-width="5"/>
<g clip-path="url(#bc)">{camo}<rect x="88" y="290" width="224" height="570" fill="url(#shade)"/>
<rect x="80" y="650" width="240" height="170" fill="#15180f"/>{ridges(92, 308, 664, 812, 6, "#3b4721", 0.9, 12)}</g>
<rect x="88" y="290" width="224" height="570" rx="40" fill="none" stroke="#12160a" stroke-width="5"/>
<circle cx="200" cy="876" r="20" fill="none" stroke="url(#steel)" stroke-width="9"/>
{well(200, 480, 50)}{socket(262, 228)}{tagslot(170, 228)}'''
    tip = prong(130, 56, 172, 34, fill="url(#steel)", collar="#15180f") + prong(270, 56, 172, 34, fill="url(#steel)", collar="#15180f")
    model(name="ARMY PRO", body=doc(body, defs), tip=doc(tip, lg("steel", [(0, "#2a2e33"), (0.4, "#9aa2ad"), (0.6, "#c5ccd6"), (1, "#2a2e33")])),
          prongs=[(130, 56), (270, 56)], trigger=(200, 480, 50), led=(262, 228), ready=(170, 228), accent="#9acd32")

# ------------------------------------------------------------------ 6 TITAN: heavy-duty, bevelled, four electrodes
def m6():
    defs = lg("chrome", CHROME) + lg("gun", [(0, "#1c1f24"), (0.35, "#5b626e"), (0.55, "#7b8390"), (1, "#17191d")]) + \
        lg("plate", [(0, "#3a3f48"), (1, "#1e2126")], 0, 0, 0, 1) + \
        '<clipPath id="bc"><polygon points="100,280 300,280 330,310 330,840 300,870 100,870 70,840 70,310"/></clipPath>'
    stripes = "".join(f'<polygon points="{x},700 {x+30},700 {x-30},800 {x-60},800" fill="#ff8a1f"/>' for x in range(40, 420, 60))
    screws = "".join(f'<circle cx="{x}" cy="{y}" r="9" fill="url(#chrome)" stroke="#0b0c0f" stroke-width="2"/><path d="M{x-5} {y} H{x+5}" stroke="#0b0c0f" stroke-width="2.5"/>'
                     for x, y in [(92, 300), (308, 300), (92, 850), (308, 850), (84, 160), (316, 160)])
    body = f'''
<polygon points="84,140 316,140 340,166 340,290 60,290 60,166" fill="url(#plate)" stroke="#0b0c0f" stroke-width="5" stroke-linejoin="round"/>
<polygon points="100,280 300,280 330,310 330,840 300,870 100,870 70,840 70,310" fill="url(#gun)" stroke="#0b0c0f" stroke-width="5" stroke-linejoin="round"/>
<g clip-path="url(#bc)">{stripes}<rect x="60" y="690" width="280" height="10" fill="#0b0c0f"/><rect x="60" y="800" width="280" height="10" fill="#0b0c0f"/></g>
<rect x="110" y="380" width="180" height="10" rx="5" fill="#0b0c0f" opacity="0.6"/><rect x="110" y="600" width="180" height="10" rx="5" fill="#0b0c0f" opacity="0.6"/>
<text x="200" y="660" font-family="DejaVu Sans" font-weight="bold" font-size="40" fill="#ff8a1f" text-anchor="middle" letter-spacing="4">T-9</text>
{screws}{well(200, 490, 52)}{socket(290, 215)}{tagslot(150, 215)}'''
    tip = prong(98, 40, 162, 22) + prong(302, 40, 162, 22) + prong(166, 74, 162, 18) + prong(234, 74, 162, 18)
    model(name="TITAN T-9", body=doc(body, defs), tip=doc(tip, lg("chrome", CHROME)), prongs=[(98, 40), (166, 74), (234, 74), (302, 40)],
          trigger=(200, 490, 52), led=(290, 215), ready=(150, 215), accent="#ff8a1f")

# ------------------------------------------------------------------ 7 NEON: translucent case, glowing circuits
def m7():
    defs = lg("chrome", CHROME) + lg("case", [(0, "#031c1a"), (0.4, "#0a4a44"), (0.6, "#0d5a52"), (1, "#021210")]) + BLUR + \
        '<clipPath id="bc"><rect x="90" y="170" width="220" height="700" rx="70"/></clipPath>'
    traces = ["M120 300 H170 L190 320 V380", "M280 320 H240 L220 340 V420", "M110 600 H150 L170 620 V700 L150 720 H120",
              "M290 640 H250 L230 660 V760", "M140 780 H260", "M200 700 V820", "M120 420 H160 L175 435"]
    nodes = [(190, 380), (220, 420), (120, 720), (230, 760), (175, 435), (200, 820), (120, 300), (280, 320)]
    circ = "".join(f'<path d="{d}" fill="none" stroke="#3dff9a" stroke-width="4"/>' for d in traces) + \
        "".join(f'<circle cx="{x}" cy="{y}" r="7" fill="#bfffe0"/>' for x, y in nodes)
    body = f'''
<rect x="90" y="170" width="220" height="700" rx="70" fill="#3dff9a" opacity="0.5" filter="url(#blur)"/>
<rect x="90" y="170" width="220" height="700" rx="70" fill="url(#case)"/>
<g clip-path="url(#bc)"><g opacity="0.55" filter="url(#blur)">{circ}</g>{circ}
<rect x="150" y="620" width="100" height="60" rx="8" fill="#06100e" stroke="#3dff9a" stroke-width="3"/>
{"".join(f'<rect x="{x}" y="612" width="6" height="10" fill="#3dff9a"/><rect x="{x}" y="678" width="6" height="10" fill="#3dff9a"/>' for x in range(160, 246, 14))}
<rect x="108" y="180" width="24" height="680" rx="12" fill="#fff" opacity="0.12"/></g>
<rect x="90" y="170" width="220" height="700" rx="70" fill="none" stroke="#7dffc0" stroke-width="5"/>
{well(200, 520, 50)}{socket(265, 240)}{tagslot(165, 240)}'''
    tip = prong(145, 40, 185, 20, collar="#0a4a44") + prong(255, 40, 185, 20, collar="#0a4a44")
    tip += '<rect x="124" y="168" width="42" height="8" rx="4" fill="#3dff9a"/><rect x="234" y="168" width="42" height="8" rx="4" fill="#3dff9a"/>'
    model(name="NEON BUG", body=doc(body, defs), tip=doc(tip, lg("chrome", CHROME)), prongs=[(145, 40), (255, 40)],
          trigger=(200, 520, 50), led=(265, 240), ready=(165, 240), accent="#3dff9a")

# ------------------------------------------------------------------ 8 GOLD ELITE: black lacquer, gold trim, quilted grip
def m8():
    defs = lg("gold", GOLD) + lg("black", [(0, "#050506"), (0.35, "#2a2a30"), (0.5, "#3a3a42"), (1, "#050506")]) + \
        '<clipPath id="bc"><rect x="90" y="270" width="220" height="600" rx="60"/></clipPath>'
    quilt = "".join(f'<path d="M{x} 620 L{x+220} 840 M{x+220} 620 L{x} 840" stroke="#ffd86b" stroke-width="2.5" opacity="0.55"/>' for x in range(-140, 360, 40))
    crown = "M150 420 L160 370 L182 398 L200 356 L218 398 L240 370 L250 420 Z"
    body = f'''
<rect x="100" y="150" width="200" height="140" rx="36" fill="url(#gold)" stroke="#5a3a00" stroke-width="5"/>
<path d="M118 190 H282 M118 250 H282" stroke="#7a5200" stroke-width="3" opacity="0.6"/>
<rect x="90" y="270" width="220" height="600" rx="60" fill="url(#black)" stroke="url(#gold)" stroke-width="9"/>
<g clip-path="url(#bc)">{quilt}<rect x="108" y="280" width="22" height="580" rx="11" fill="#fff" opacity="0.10"/></g>
<path d="M90 600 H310" stroke="url(#gold)" stroke-width="6"/>
<path d="{crown}" fill="url(#gold)" stroke="#5a3a00" stroke-width="3" stroke-linejoin="round"/>
{well(200, 520, 50)}{socket(272, 220)}{tagslot(160, 220)}'''
    tip = prong(150, 36, 175, 20, fill="url(#chrome)", collar="#5a3a00") + prong(250, 36, 175, 20, fill="url(#chrome)", collar="#5a3a00")
    model(name="GOLD ELITE", body=doc(body, defs), tip=doc(tip, lg("chrome", CHROME)), prongs=[(150, 36), (250, 36)],
          trigger=(200, 520, 50), led=(272, 220), ready=(160, 220), accent="#ffcc4d")

# ------------------------------------------------------------------ 9 SCORPION: angular purple body, curved pincer electrodes
def m9():
    defs = lg("chrome", CHROME) + lg("body", [(0, "#1e0740"), (0.35, "#8a3dff"), (0.5, "#b98aff"), (0.7, "#6a22d6"), (1, "#160530")]) + \
        '<clipPath id="bc"><polygon points="110,290 290,290 312,380 330,392 312,420 312,500 332,512 312,540 312,840 280,870 120,870 88,840 88,540 68,512 88,500 88,420 70,392 88,380"/></clipPath>'
    segs = "".join(f'<rect x="104" y="{y}" width="192" height="34" rx="14" fill="#0c0418" stroke="#8a3dff" stroke-width="2"/>' for y in range(650, 860, 42))
    body = f'''
<polygon points="130,170 270,170 306,230 290,300 110,300 94,230" fill="#2a0a4f" stroke="#0c0418" stroke-width="5" stroke-linejoin="round"/>
<path d="M130 186 H270" stroke="#b98aff" stroke-width="5" stroke-linecap="round"/>
<polygon points="110,290 290,290 312,380 330,392 312,420 312,500 332,512 312,540 312,840 280,870 120,870 88,840 88,540 68,512 88,500 88,420 70,392 88,380" fill="url(#body)" stroke="#0c0418" stroke-width="5" stroke-linejoin="round"/>
<g clip-path="url(#bc)">{segs}<polygon points="110,300 150,300 120,640 96,640" fill="#fff" opacity="0.10"/></g>
<path d="M150 590 L200 560 L250 590 L200 620 Z" fill="#0c0418" stroke="#d9b8ff" stroke-width="4"/>
{well(200, 460, 50)}{socket(252, 240)}{tagslot(160, 240)}'''
    claw_l = "M150 200 C110 170 96 110 122 52 C126 44 138 44 136 56 C122 110 140 160 176 186 Z"
    claw_r = "M250 200 C290 170 304 110 278 52 C274 44 262 44 264 56 C278 110 260 160 224 186 Z"
    tip = f'''<path d="{claw_l}" fill="url(#chrome)" stroke="#20242b" stroke-width="3"/><path d="{claw_r}" fill="url(#chrome)" stroke="#20242b" stroke-width="3"/>
<rect x="134" y="176" width="132" height="26" rx="8" fill="#0c0418" stroke="#05060a" stroke-width="2"/>'''
    model(name="SCORPION", body=doc(body, defs), tip=doc(tip, lg("chrome", CHROME)), prongs=[(128, 50), (272, 50)],
          trigger=(200, 460, 50), led=(252, 240), ready=(160, 240), accent="#b57aff")

# ------------------------------------------------------------------ 10 BATON: long stun baton
def m10():
    defs = lg("chrome", CHROME) + lg("orange", [(0, "#8a3300"), (0.35, "#ff7a1a"), (0.5, "#ffb56b"), (1, "#7a2a00")]) + \
        lg("rubber", [(0, "#050506"), (0.4, "#2a2c31"), (1, "#050506")])
    rings = "".join(f'<rect x="142" y="{y}" width="116" height="14" rx="4" fill="url(#chrome)"/>' for y in (180, 420, 620))
    body = f'''
<rect x="140" y="108" width="120" height="84" rx="18" fill="url(#chrome)" stroke="#1b1e24" stroke-width="4"/>
<rect x="146" y="186" width="108" height="440" fill="url(#orange)" stroke="#3a1600" stroke-width="4"/>
{"".join(f'<rect x="146" y="{y}" width="108" height="18" fill="#1b0a00" opacity="0.75"/>' for y in range(230, 410, 40))}
<rect x="142" y="626" width="116" height="230" rx="14" fill="url(#rubber)" stroke="#000" stroke-width="4"/>
{ridges(150, 250, 644, 840, 8, "#3a3d45", 0.9, 10)}
<rect x="132" y="848" width="136" height="36" rx="16" fill="url(#chrome)" stroke="#1b1e24" stroke-width="4"/>
{rings}{well(200, 500, 38)}{socket(200, 150)}{tagslot(200, 560, 100, 38)}'''
    tip = prong(172, 32, 118, 16) + prong(228, 32, 118, 16)
    model(name="STUN BATON", body=doc(body, defs), tip=doc(tip, lg("chrome", CHROME)), prongs=[(172, 32), (228, 32)],
          trigger=(200, 500, 38), led=(200, 150), ready=(200, 560), ready_size=(100, 38), accent="#ff7a1a")

# ------------------------------------------------------------------ 11 CYBER X: white angular, cyan light strips
def m11():
    defs = lg("chrome", CHROME) + lg("white", [(0, "#8e9aae"), (0.3, "#f4f7fb"), (0.5, "#ffffff"), (0.75, "#c9d1dd"), (1, "#7d889b")]) + BLUR
    body = f'''
<polygon points="130,150 270,150 322,222 270,302 130,302 78,222" fill="url(#white)" stroke="#3a4252" stroke-width="5" stroke-linejoin="round"/>
<polygon points="150,176 250,176 284,222 250,276 150,276 116,222" fill="#1a2130"/>
<polygon points="92,292 308,292 330,362 302,862 98,862 70,362" fill="url(#white)" stroke="#3a4252" stroke-width="5" stroke-linejoin="round"/>
<polygon points="120,600 280,600 272,840 128,840" fill="#1a2130"/>
{"".join(f'<path d="M136 {y} H264" stroke="#00e5ff" stroke-width="4" opacity="0.7"/>' for y in range(630, 830, 28))}
<path d="M100 380 L96 820 M300 380 L304 820" stroke="#00e5ff" stroke-width="14" opacity="0.6" filter="url(#blur)"/>
<path d="M100 380 L96 820 M300 380 L304 820" stroke="#bff8ff" stroke-width="5" stroke-linecap="round"/>
<path d="M92 292 H308" stroke="#00e5ff" stroke-width="4"/>
{well(200, 480, 50)}{socket(255, 222)}{tagslot(165, 222)}'''
    tip = prong(130, 40, 176, 18, pointed=True, collar="#3a4252") + prong(270, 40, 176, 18, pointed=True, collar="#3a4252")
    model(name="CYBER X", body=doc(body, defs), tip=doc(tip, lg("chrome", CHROME)), prongs=[(130, 40), (270, 40)],
          trigger=(200, 480, 50), led=(255, 222), ready=(165, 222), accent="#00e5ff")

# ------------------------------------------------------------------ 12 MINI KEY: chunky pocket shocker on a key ring
def m12():
    defs = lg("chrome", CHROME) + lg("teal", [(0, "#064543"), (0.3, "#1fb5ab"), (0.5, "#7ff2e6"), (0.7, "#14958c"), (1, "#053a38")])
    body = f'''
<circle cx="200" cy="846" r="36" fill="none" stroke="url(#chrome)" stroke-width="11"/>
<rect x="172" y="780" width="56" height="52" rx="14" fill="#0a2524" stroke="#021110" stroke-width="4"/>
<rect x="72" y="262" width="256" height="536" rx="88" fill="#0a2524" stroke="#021110" stroke-width="5"/>
<rect x="86" y="276" width="228" height="508" rx="76" fill="url(#teal)"/>
<rect x="108" y="290" width="30" height="480" rx="15" fill="#fff" opacity="0.18"/>
{"".join(f'<rect x="{x}" y="650" width="14" height="110" rx="7" fill="#053a38" opacity="0.7"/>' for x in range(140, 270, 26))}
{well(200, 520, 56)}{socket(262, 340)}{tagslot(170, 340)}'''
    tip = prong(150, 172, 290, 26) + prong(250, 172, 290, 26)
    model(name="MINI KEY", body=doc(body, defs), tip=doc(tip, lg("chrome", CHROME)), prongs=[(150, 172), (250, 172)],
          trigger=(200, 520, 56), led=(262, 340), ready=(170, 340), accent="#3fe0d0")

# ------------------------------------------------------------------ 13 SHARK: grey hull, fins, gills
def m13():
    defs = lg("chrome", CHROME) + lg("grey", [(0, "#27313d"), (0.35, "#6f8193"), (0.5, "#9fb2c4"), (0.75, "#4c5b6b"), (1, "#1c242d")]) + \
        '<clipPath id="bc"><rect x="90" y="280" width="220" height="590" rx="50"/></clipPath>'
    body = f'''
<polygon points="96,330 40,440 100,430" fill="#4c5b6b" stroke="#131a21" stroke-width="4" stroke-linejoin="round"/>
<polygon points="304,330 360,440 300,430" fill="#4c5b6b" stroke="#131a21" stroke-width="4" stroke-linejoin="round"/>
<path d="M100 310 C104 200 150 150 200 150 C250 150 296 200 300 310 Z" fill="url(#grey)" stroke="#131a21" stroke-width="5"/>
<rect x="90" y="280" width="220" height="590" rx="50" fill="url(#grey)" stroke="#131a21" stroke-width="5"/>
<g clip-path="url(#bc)"><path d="M230 280 C300 420 300 700 250 870 H330 V280 Z" fill="#e8eef4" opacity="0.85"/>
<path d="M230 280 C300 420 300 700 250 870" fill="none" stroke="#131a21" stroke-width="3" opacity="0.4"/></g>
{"".join(f'<path d="M{120+i*18} 560 C{132+i*18} 590 {132+i*18} 620 {120+i*18} 650" fill="none" stroke="#131a21" stroke-width="6" stroke-linecap="round"/>' for i in range(3))}
<path d="M120 700 L140 720 L160 700 L180 720 L200 700 L220 720 L240 700" fill="none" stroke="#fff" stroke-width="5" stroke-linejoin="round" opacity="0.8"/>
{well(210, 480, 50)}{socket(240, 250)}{tagslot(200, 340)}'''
    tip = prong(150, 40, 188, 20) + prong(250, 40, 188, 20)
    model(name="SHARK BITE", body=doc(body, defs), tip=doc(tip, lg("chrome", CHROME)), prongs=[(150, 40), (250, 40)],
          trigger=(210, 480, 50), led=(240, 250), ready=(200, 340), accent="#7fb2d9")

# ------------------------------------------------------------------ 14 INFERNO: black with flame decal, red-hot electrodes
def m14():
    defs = lg("hot", [(0, "#7a1000"), (0.3, "#ff5a1f"), (0.5, "#ffd36b"), (0.75, "#ff3d00"), (1, "#6a0d00")]) + \
        lg("body", [(0, "#050505"), (0.35, "#26262b"), (0.5, "#34343a"), (1, "#050505")]) + \
        lg("flame", [(0, "#ffe27a"), (0.4, "#ff8a1f"), (1, "#d91a00")], 0, 1, 0, 0) + \
        lg("head", [(0, "#6a0d00"), (1, "#2a0500")], 0, 0, 0, 1) + \
        '<clipPath id="bc"><rect x="84" y="280" width="232" height="590" rx="54"/></clipPath>'
    flame = ("M60 880 L60 700 C90 640 100 600 96 540 C130 590 140 620 150 660 C160 580 170 520 200 470 C210 540 230 580 250 640 "
             "C262 600 270 560 280 520 C300 580 320 640 340 700 L340 880 Z")
    inner = ("M100 880 L100 760 C120 720 126 700 130 660 C150 700 160 730 166 760 C176 700 186 660 200 620 C210 680 226 720 236 760 "
             "C248 730 256 700 262 670 C280 720 296 760 300 800 L300 880 Z")
    body = f'''
<rect x="96" y="155" width="208" height="145" rx="34" fill="url(#head)" stroke="#000" stroke-width="5"/>
<rect x="84" y="280" width="232" height="590" rx="54" fill="url(#body)" stroke="#000" stroke-width="5"/>
<g clip-path="url(#bc)"><path d="{flame}" fill="url(#flame)"/><path d="{inner}" fill="#ffe9a0" opacity="0.75"/>
<rect x="102" y="290" width="22" height="570" rx="11" fill="#fff" opacity="0.08"/></g>
{"".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffb347"/>' for x, y, r in [(150, 430, 4), (260, 400, 5), (230, 350, 3), (120, 380, 3)])}
{well(200, 480, 50)}{socket(272, 228)}{tagslot(165, 228)}'''
    tip = prong(145, 36, 182, 22, fill="url(#hot)", collar="#2a0500") + prong(255, 36, 182, 22, fill="url(#hot)", collar="#2a0500")
    model(name="INFERNO", body=doc(body, defs), tip=doc(tip, lg("hot", [(0, "#7a1000"), (0.3, "#ff5a1f"), (0.5, "#ffd36b"), (0.75, "#ff3d00"), (1, "#6a0d00")])),
          prongs=[(145, 36), (255, 36)], trigger=(200, 480, 50), led=(272, 228), ready=(165, 228), accent="#ff5a1f")

# ------------------------------------------------------------------ the skin-look body: a plain device that skins dress
def skin_base():
    defs = lg("chrome", CHROME) + lg("clay", [(0, "#8d96a6"), (0.3, "#e9edf3"), (0.5, "#ffffff"), (0.75, "#cfd5de"), (1, "#7a8394")]) + \
        lg("head", [(0, "#d5dbe4"), (1, "#9aa3b2")], 0, 0, 0, 1)
    inner = f'''
<rect x="96" y="150" width="208" height="150" rx="36" fill="url(#head)" stroke="#4a5363" stroke-width="5"/>
<rect x="84" y="280" width="232" height="590" rx="56" fill="url(#clay)" stroke="#4a5363" stroke-width="5"/>
<path d="M84 400 H316 M84 620 H316" stroke="#4a5363" stroke-width="3" opacity="0.5"/>
{ridges(104, 296, 700, 850, 6, "#4a5363", 0.35)}
{prong(145, 36, 180, 22)}{prong(255, 36, 180, 22)}'''
    return doc(inner, defs)

# ------------------------------------------------------------------ 15 to 19: recoloured editions of earlier bodies
EDITIONS = [(0, "VIPER ICE", 190, "#7fe3ff"), (2, "GREEN FURY", 120, "#4dff7a"), (6, "TITAN ROSE", 300, "#ff7ad9"),
            (9, "SCORPION V", 220, "#b07aff"), (11, "CYBER GOLD", 40, "#ffc83d")]

def kx_of(i):
    """How much model i's drawing is widened (an edition's is its base model's)."""
    return KX[i] if i < len(KX) else KX[EDITIONS[i - len(KX)][0]]

def edition_turn(i):
    """How far an edition's colours are turned around the hue circle (None for other models)."""
    return EDITIONS[i - len(KX)][2] if i >= len(KX) else None

def recolour(picture, degrees):
    """The same drawing with every colour turned around the hue circle."""
    head, rest = picture.split("<defs>", 1)
    defs, inner = rest.split("</defs>", 1)
    inner, tail = inner.rsplit("</svg>", 1)
    f = f'<filter id="edition" color-interpolation-filters="sRGB"><feColorMatrix type="hueRotate" values="{degrees}"/></filter>'
    return f'{head}<defs>{defs}{f}</defs>\n<g filter="url(#edition)">{inner}</g>\n</svg>{tail}'

def editions():
    for base, name, degrees, accent in EDITIONS:
        m = dict(MODELS[base])
        m.update(name=name, body=recolour(m["body"], degrees), tip=recolour(m["tip"], degrees), accent=accent)
        MODELS.append(m)

# Where each drawing (body and electrodes together) has ink, as drawn before it is widened:
# x0, y0, x1, y1 on the 400x900 canvas. The shocker screen places and scales every model by it.
INK = [(75, 35, 325, 873), (81, 39, 319, 883), (75, 29, 325, 873), (67, 49, 333, 875), (97, 89, 303, 898),
       (59, 55, 341, 900), (57, 39, 343, 873), (87, 39, 313, 881), (85, 35, 315, 875), (65, 45, 335, 873),
       (130, 31, 270, 886), (67, 38, 333, 865), (69, 171, 331, 888), (38, 39, 362, 873), (81, 35, 319, 873)]

def split(picture):
    head, rest = picture.split("<defs>", 1)
    defs, inner = rest.split("</defs>", 1)
    inner, tail = inner.rsplit("</svg>", 1)
    return defs, inner

def widen(m, kx):
    """The model with its drawings widened by kx and its places moved with them (the places as
    drawn stay under "drawn", for the pictures that are widened along with it)."""
    m["drawn"] = {k: m[k] for k in ("trigger", "led", "ready")}
    for key in ("body", "tip"):
        defs, inner = split(m[key])
        m[key] = doc(stretched(inner, kx), defs)
    m["prongs"] = [(sx(x, kx), y) for x, y in m["prongs"]]
    tx, ty, tr = m["trigger"]
    m["trigger"] = (sx(tx, kx), ty, tr)
    m["led"] = (sx(m["led"][0], kx), m["led"][1])
    m["ready"] = (sx(m["ready"][0], kx), m["ready"][1])
    m["kx"] = kx

# The skin look's base finish: the model's own drawing (body and electrodes, so its own
# silhouette and prongs) turned to a pale satin clay that keeps the drawing's shading and
# details, ready for the skins to dress it.
CLAY = ('<filter id="clay" x="-5%" y="-5%" width="110%" height="110%" color-interpolation-filters="sRGB">'
        '<feColorMatrix type="saturate" values="0"/>'
        '<feComponentTransfer><feFuncR type="gamma" amplitude="0.62" exponent="0.7" offset="0.36"/>'
        '<feFuncG type="gamma" amplitude="0.62" exponent="0.7" offset="0.38"/>'
        '<feFuncB type="gamma" amplitude="0.62" exponent="0.7" offset="0.42"/></feComponentTransfer></filter>')

# Models whose drawing shares its outline with another's (and the editions, which are
# recoloured drawings) have their skin look's shell cut a way of their own, so that every
# skin look has a silhouette of its own: a waist taken in along the grip, notches down the
# sides, a base that tapers or shoulders cut away under the head. The cuts stay inside the
# drawing's outline, so that the model keeps its place clear of the screen's panels.
# kind, and how deep the cut reaches in from the drawing's widest ink (a slimmer grip needs a deeper one)
SHELL = {8: ("waist", 24), 14: ("notches", 24), 15: ("taper", 46), 16: ("shoulders", 100), 17: ("waist", 56),
         18: ("notches", 56), 19: ("taper", 84)}

def cuts(kind, d, ink):
    x0, y0, x1, y1 = ink
    h = y1 - y0
    if kind == "waist":
        cy, ry = y0 + h * 0.6, h * 0.14
        return (f'<ellipse cx="{x0}" cy="{cy}" rx="{d}" ry="{ry}"/>'
                f'<ellipse cx="{x1}" cy="{cy}" rx="{d}" ry="{ry}"/>')
    if kind == "notches":
        return "".join(f'<rect x="{x0 - 10}" y="{y0 + h * (0.46 + 0.1 * k)}" width="{d + 10}" height="40" rx="8"/>'
                       f'<rect x="{x1 - d}" y="{y0 + h * (0.46 + 0.1 * k)}" width="{d + 10}" height="40" rx="8"/>' for k in range(4))
    if kind == "taper":
        return (f'<path d="M{x0 - 2} {y1 - 240} L{x0 + d} {y1 + 2} L{x0 - 2} {y1 + 2} Z"/>'
                f'<path d="M{x1 + 2} {y1 - 240} L{x1 - d} {y1 + 2} L{x1 + 2} {y1 + 2} Z"/>')
    if kind == "shoulders":
        top = y0 + h * 0.12
        return (f'<path d="M{x0 - 2} {top} L{x0 + d} {top} L{x0 - 2} {top + 210} Z"/>'
                f'<path d="M{x1 + 2} {top} L{x1 - d} {top} L{x1 + 2} {top + 210} Z"/>')
    raise ValueError(kind)

def in_cuts(kind, d, ink, x, y):
    """Whether the point (canvas units) lies in one of the cuts that cuts() draws."""
    x0, y0, x1, y1 = ink
    h = y1 - y0
    if kind == "waist":
        cy, ry = y0 + h * 0.6, h * 0.14
        return any(((x - cx) / d) ** 2 + ((y - cy) / ry) ** 2 < 1 for cx in (x0, x1))
    if kind == "notches":
        return any(y0 + h * (0.46 + 0.1 * k) <= y <= y0 + h * (0.46 + 0.1 * k) + 40 and (x <= x0 + d or x >= x1 - d)
                   for k in range(4))
    if kind == "taper":
        top = y1 - 240
        reach = (y - top) / 242 * (d + 2) if y >= top else -1
        return x <= x0 - 2 + reach or x >= x1 + 2 - reach
    if kind == "shoulders":
        top = y0 + h * 0.12
        reach = (d + 2) * (1 - (y - top) / 210) if top <= y <= top + 210 else -1
        return x <= x0 - 2 + reach or x >= x1 + 2 - reach
    raise ValueError(kind)

def shell(i):
    """Model i's skin-look cut (kind, depth, the drawing's ink as widened), or None."""
    if i not in SHELL:
        return None
    base = i if i < len(KX) else EDITIONS[i - len(KX)][0]
    x0, y0, x1, y1 = INK[base]
    return SHELL[i] + ((sx(x0, KX[base]), y0, sx(x1, KX[base]), y1),)

def shell_mask(i):
    """The mask that cuts model i's skin-look shell (canvas units), as an SVG mask with the id "shell"."""
    return (f'<mask id="shell" maskUnits="userSpaceOnUse" x="0" y="0" width="{W}" height="{H}">'
            f'<rect width="{W}" height="{H}" fill="#fff"/><g fill="#000">{cuts(*shell(i))}</g></mask>')

def skin_look(i, m):
    bdefs, body = split(m["body"])
    tdefs, tip = split(m["tip"])
    inner = f'<g filter="url(#clay)">{body}{tip}</g>'
    defs = bdefs + tdefs + CLAY
    if i in SHELL:
        defs += shell_mask(i)
        inner = f'<g mask="url(#shell)">{inner}</g>'
    return doc(inner, defs)

def build():
    global _kx
    for i, f in enumerate((m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14)):
        _kx = KX[i]
        f()
        widen(MODELS[-1], KX[i])
        x0, y0, x1, y1 = INK[i]
        MODELS[-1]["ink"] = (sx(x0), y0, sx(x1), y1)
    _kx = 1.0
    editions()
    for i, m in enumerate(MODELS):
        m["skin"] = skin_look(i, m)
    return MODELS, skin_base()
