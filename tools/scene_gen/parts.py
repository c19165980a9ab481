# The skin editor's four parts of every model: where each part lies
# on the model's 400x900 drawing, and the three pictures made from it:
#   shocker_NN_partK.svg  the part overlay: the part's shape in a plain graphite primer, shown
#                         under the skin so that every skin reads the same on every model;
#   shocker_NN_trimK.svg  the part's trim, drawn over the skin: the primer again with a
#                         rounded window cut out where the skin shows, the part's shading and
#                         gloss, and the details that stay on top (trigger well, LED socket...);
#   shocker_NN_iconK.svg  the part button's icon: the model's outline with part K lit.
# A skin is one rectangular texture, so each part has a window rectangle lying wholly inside
# the part's shape; the skin image covers exactly that rectangle.
import copy

import devices

PART_NAMES = ['HEAD', 'BODY', 'GRIP', 'BASE']


def rect_el(x, y, w, h, rx=0):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}"/>'


def poly_el(points):
    return f'<polygon points="{points}"/>'


def path_el(d):
    return f'<path d="{d}"/>'


def red_fury_body():
    # the same outline as the model's drawing: four finger grooves on the left edge
    path = "M80 300 H320 V822 Q320 870 272 870 H128 Q80 870 80 832 V832 L80 832 "
    y = 560 + 68 * 4
    for _ in range(4):
        path += f"Q118 {y-34} 80 {y-68} "
        y -= 68
    return path_el(path + "Z")


RIDGE = lambda x0, x1, y0, y1, n, op: devices.ridges(x0, x1, y0, y1, n, "#0c0e12", op)

# Per model: the outline colour and width of the primer, and for each part its shape (SVG
# elements in drawing units), the box it is cut to (x0, y0, x1, y1), its skin window
# (x0, y0, x1, y1) and the extra details redrawn over the skin.
MODELS = {
    0: dict(edge='#0b0d11', width=5, parts=[
        dict(shape=rect_el(92, 150, 216, 150, 40), box=(92, 150, 308, 280), win=(106, 162, 294, 272)),
        dict(shape=rect_el(78, 280, 244, 590, 56), box=(78, 280, 322, 600), win=(96, 298, 304, 594)),
        dict(shape=rect_el(78, 280, 244, 590, 56), box=(78, 600, 322, 740), win=(88, 606, 312, 734),
             details=RIDGE(96, 304, 690, 850, 7, 0.4)),
        dict(shape=rect_el(78, 280, 244, 590, 56), box=(78, 740, 322, 870), win=(96, 746, 304, 852),
             details=RIDGE(96, 304, 690, 850, 7, 0.4)),
    ]),
    1: dict(edge='#04102c', width=5, parts=[
        dict(shape=rect_el(84, 170, 232, 710, 116), box=(84, 170, 316, 318), win=(110, 214, 290, 312)),
        dict(shape=rect_el(84, 170, 232, 710, 116), box=(84, 348, 316, 600), win=(94, 354, 306, 594)),
        dict(shape=rect_el(84, 170, 232, 710, 116), box=(84, 600, 316, 760), win=(94, 606, 306, 754),
             details='<circle cx="200" cy="680" r="40" fill="#061437" fill-opacity="0.55" stroke="#a8d6ff" stroke-width="5"/>'
                     + devices.bolt(200, 680, 0.9, "#a8d6ff", "#061437")),
        dict(shape=rect_el(84, 170, 232, 710, 116), box=(84, 760, 316, 880), win=(124, 764, 276, 848)),
    ]),
    2: dict(edge='#3a030b', width=5, parts=[
        dict(shape=poly_el("112,150 288,150 322,305 78,305"), box=(78, 150, 322, 300), win=(120, 170, 280, 292),
             details='<path d="M118 168 H282" stroke="#ff3d5a" stroke-width="6" stroke-linecap="round"/>'),
        dict(shape=red_fury_body(), box=(78, 300, 322, 560), win=(90, 312, 254, 554)),
        dict(shape=red_fury_body(), box=(78, 560, 322, 740), win=(104, 566, 254, 734)),
        dict(shape=red_fury_body(), box=(78, 740, 322, 872), win=(104, 746, 254, 850)),
    ]),
    3: dict(edge='#0d0f12', width=5, parts=[
        dict(shape=path_el("M70 118 H330 V232 L276 322 H124 L70 232 Z"), box=(70, 128, 330, 322), win=(92, 136, 308, 262),
             details="".join(f'<rect x="{x}" y="142" width="10" height="74" rx="5" fill="#0d0f12" opacity="0.45"/>'
                             for x in range(92, 320, 24))),
        dict(shape=rect_el(124, 318, 152, 512), box=(124, 322, 276, 560), win=(132, 328, 268, 554)),
        dict(shape=rect_el(124, 318, 152, 512), box=(124, 574, 276, 740), win=(132, 580, 268, 734),
             details='<rect x="126" y="574" width="148" height="166" fill="url(#knurl)" opacity="0.55"/>'),
        dict(shape=rect_el(124, 318, 152, 512) + rect_el(116, 820, 168, 52, 14), box=(116, 740, 284, 872),
             win=(132, 746, 268, 866)),
    ]),
    4: dict(edge='#6b1242', width=5, parts=[
        dict(shape=rect_el(100, 195, 200, 605, 100), box=(100, 195, 300, 335), win=(118, 238, 282, 330)),
        dict(shape=rect_el(100, 195, 200, 605, 100), box=(100, 367, 300, 600), win=(110, 373, 290, 594)),
        dict(shape=rect_el(100, 195, 200, 605, 100), box=(100, 600, 300, 700), win=(110, 606, 290, 694),
             details='<polygon points="200.0,614.0 208.5,641.5 236.0,650.0 208.5,658.5 200.0,686.0 191.5,658.5 164.0,650.0 191.5,641.5" '
                     'fill="#fff4fa" stroke="#b02a6b" stroke-width="3" stroke-linejoin="round"/>'),
        dict(shape=rect_el(100, 195, 200, 605, 100), box=(100, 700, 300, 800), win=(140, 704, 260, 778)),
    ]),
    5: dict(edge='#12160a', width=5, parts=[
        dict(shape=rect_el(62, 150, 276, 155, 24), box=(62, 150, 338, 290), win=(116, 156, 284, 284),
             details="".join(f'<rect x="{x}" y="{y}" width="54" height="60" rx="18" fill="#15180f"/>'
                             for x in (62, 284) for y in (150, 245))),
        dict(shape=rect_el(88, 290, 224, 570, 40), box=(88, 290, 312, 560), win=(100, 304, 300, 554)),
        dict(shape=rect_el(88, 290, 224, 570, 40), box=(88, 560, 312, 720), win=(96, 566, 304, 714),
             details=devices.ridges(92, 308, 664, 812, 6, "#15180f", 0.45, 12)),
        dict(shape=rect_el(88, 290, 224, 570, 40), box=(88, 720, 312, 860), win=(100, 726, 300, 846),
             details=devices.ridges(92, 308, 664, 812, 6, "#15180f", 0.45, 12)),
    ]),
    6: dict(edge='#0b0c0f', width=5, parts=[
        dict(shape=poly_el("84,140 316,140 340,166 340,290 60,290 60,166"), box=(60, 140, 340, 282), win=(96, 152, 304, 276)),
        dict(shape=poly_el("100,280 300,280 330,310 330,840 300,870 100,870 70,840 70,310"), box=(70, 282, 330, 600),
             win=(86, 296, 314, 594)),
        dict(shape=poly_el("100,280 300,280 330,310 330,840 300,870 100,870 70,840 70,310"), box=(70, 600, 330, 740),
             win=(80, 606, 320, 734)),
        dict(shape=poly_el("100,280 300,280 330,310 330,840 300,870 100,870 70,840 70,310"), box=(70, 740, 330, 870),
             win=(82, 746, 318, 846)),
    ]),
    7: dict(edge='#7dffc0', width=5, parts=[
        dict(shape=rect_el(90, 170, 220, 700, 70), box=(90, 170, 310, 330), win=(112, 192, 288, 324)),
        dict(shape=rect_el(90, 170, 220, 700, 70), box=(90, 330, 310, 600), win=(100, 336, 300, 594)),
        dict(shape=rect_el(90, 170, 220, 700, 70), box=(90, 600, 310, 760), win=(100, 606, 300, 754)),
        dict(shape=rect_el(90, 170, 220, 700, 70), box=(90, 760, 310, 870), win=(112, 766, 288, 848)),
    ]),
    8: dict(edge='#e0b040', width=8, parts=[
        dict(shape=rect_el(100, 150, 200, 140, 36), box=(100, 150, 300, 272), win=(112, 160, 288, 268)),
        dict(shape=rect_el(90, 270, 220, 600, 60), box=(90, 272, 310, 600), win=(106, 292, 294, 594),
             details='<path d="M150 420 L160 370 L182 398 L200 356 L218 398 L240 370 L250 420 Z" fill="#ffd86b" '
                     'stroke="#5a3a00" stroke-width="3" stroke-linejoin="round"/>'),
        dict(shape=rect_el(90, 270, 220, 600, 60), box=(90, 600, 310, 740), win=(102, 606, 298, 734)),
        dict(shape=rect_el(90, 270, 220, 600, 60), box=(90, 740, 310, 870), win=(108, 746, 292, 850)),
    ]),
    9: dict(edge='#0c0418', width=5, parts=[
        dict(shape=poly_el("130,170 270,170 306,230 290,300 110,300 94,230"), box=(94, 170, 306, 292), win=(128, 182, 272, 286),
             details='<path d="M130 186 H270" stroke="#b98aff" stroke-width="5" stroke-linecap="round"/>'),
        dict(shape=poly_el("110,290 290,290 312,380 330,392 312,420 312,500 332,512 312,540 312,840 280,870 120,870 88,840 "
                           "88,540 68,512 88,500 88,420 70,392 88,380"), box=(68, 292, 332, 540), win=(112, 300, 288, 534)),
        dict(shape=poly_el("110,290 290,290 312,380 330,392 312,420 312,500 332,512 312,540 312,840 280,870 120,870 88,840 "
                           "88,540 68,512 88,500 88,420 70,392 88,380"), box=(68, 540, 332, 700), win=(96, 546, 304, 694),
             details="".join(f'<rect x="104" y="{y}" width="192" height="34" rx="14" fill="#0c0418" fill-opacity="0.3" '
                             f'stroke="#8a3dff" stroke-width="2"/>' for y in range(650, 860, 42))),
        dict(shape=poly_el("110,290 290,290 312,380 330,392 312,420 312,500 332,512 312,540 312,840 280,870 120,870 88,840 "
                           "88,540 68,512 88,500 88,420 70,392 88,380"), box=(68, 700, 332, 870), win=(96, 706, 304, 846),
             details="".join(f'<rect x="104" y="{y}" width="192" height="34" rx="14" fill="#0c0418" fill-opacity="0.3" '
                             f'stroke="#8a3dff" stroke-width="2"/>' for y in range(650, 860, 42))),
    ]),
    10: dict(edge='#1b1e24', width=4, parts=[
        dict(shape=rect_el(140, 108, 120, 84, 18), box=(140, 108, 260, 186), win=(150, 116, 250, 180)),
        dict(shape=rect_el(146, 186, 108, 440), box=(142, 186, 258, 626), win=(152, 196, 248, 616),
             details=''.join(f'<rect x="142" y="{y}" width="116" height="14" rx="4" fill="#b9c0cb" stroke="#1b1e24" stroke-width="2"/>'
                             for y in (420,))),
        dict(shape=rect_el(142, 626, 116, 230, 14), box=(142, 626, 258, 848), win=(150, 634, 250, 840),
             details=devices.ridges(150, 250, 644, 840, 8, "#0c0e12", 0.35, 10)),
        dict(shape=rect_el(142, 626, 116, 230, 14) + rect_el(132, 848, 136, 36, 16), box=(132, 848, 268, 884),
             win=(142, 852, 258, 880)),
    ]),
    11: dict(edge='#3a4252', width=5, parts=[
        dict(shape=poly_el("130,150 270,150 322,222 270,302 130,302 78,222"), box=(78, 150, 322, 292), win=(132, 160, 268, 284)),
        dict(shape=poly_el("92,292 308,292 330,362 302,862 98,862 70,362"), box=(70, 292, 330, 600), win=(100, 302, 300, 594),
             details='<path d="M92 292 H308" stroke="#00e5ff" stroke-width="4"/>'),
        dict(shape=poly_el("92,292 308,292 330,362 302,862 98,862 70,362"), box=(70, 600, 330, 740), win=(100, 606, 300, 734)),
        dict(shape=poly_el("92,292 308,292 330,362 302,862 98,862 70,362"), box=(70, 740, 330, 862), win=(106, 746, 294, 852)),
    ]),
    12: dict(edge='#021110', width=5, parts=[
        dict(shape=rect_el(72, 262, 256, 536, 88), box=(72, 262, 328, 400), win=(108, 288, 292, 394)),
        dict(shape=rect_el(72, 262, 256, 536, 88), box=(72, 400, 328, 640), win=(84, 406, 316, 634)),
        dict(shape=rect_el(72, 262, 256, 536, 88), box=(72, 640, 328, 740), win=(84, 646, 316, 734),
             details="".join(f'<rect x="{x}" y="650" width="14" height="84" rx="7" fill="#053a38" opacity="0.45"/>'
                             for x in range(140, 270, 26))),
        dict(shape=rect_el(72, 262, 256, 536, 88) + rect_el(172, 780, 56, 52, 14), box=(72, 740, 328, 832),
             win=(128, 746, 272, 788)),
    ]),
    13: dict(edge='#131a21', width=5, parts=[
        dict(shape=path_el("M100 310 C104 200 150 150 200 150 C250 150 296 200 300 310 Z"), box=(100, 150, 300, 280),
             win=(138, 198, 262, 274)),
        dict(shape=rect_el(90, 280, 220, 590, 50) + poly_el("96,330 40,440 100,430") + poly_el("304,330 360,440 300,430"),
             box=(40, 280, 360, 560), win=(102, 292, 298, 554)),
        dict(shape=rect_el(90, 280, 220, 590, 50), box=(90, 560, 310, 720), win=(102, 566, 298, 714),
             details="".join(f'<path d="M{120+i*18} 572 C{132+i*18} 600 {132+i*18} 630 {120+i*18} 656" fill="none" stroke="#131a21" '
                             f'stroke-width="6" stroke-linecap="round" opacity="0.6"/>' for i in range(3))),
        dict(shape=rect_el(90, 280, 220, 590, 50), box=(90, 720, 310, 870), win=(104, 726, 296, 852)),
    ]),
    14: dict(edge='#000000', width=5, parts=[
        dict(shape=rect_el(96, 155, 208, 145, 34), box=(96, 155, 304, 280), win=(110, 166, 290, 274)),
        dict(shape=rect_el(84, 280, 232, 590, 54), box=(84, 280, 316, 600), win=(96, 292, 304, 594)),
        dict(shape=rect_el(84, 280, 232, 590, 54), box=(84, 600, 316, 740), win=(94, 606, 306, 734)),
        dict(shape=rect_el(84, 280, 232, 590, 54), box=(84, 740, 316, 870), win=(100, 746, 300, 850)),
    ]),
}

# Red Fury keeps its studded side panel on top of whatever skin its body and grip wear.
_PANEL = ('<rect x="262" y="400" width="44" height="420" rx="20" fill="#141418" stroke="#000" stroke-width="3"/>'
          + "".join(f'<circle cx="{x}" cy="{y}" r="4" fill="#3a3d45"/>' for y in range(420, 810, 20) for x in (276, 292)))
for _p in MODELS[2]['parts'][1:]:
    _p['details'] = _PANEL

# The editions are their base model's drawing recoloured, so they have its parts.
for _k, (_base, *_) in enumerate(devices.EDITIONS):
    MODELS[len(devices.KX) + _k] = copy.deepcopy(MODELS[_base])


def _fit_windows():
    """The models whose skin look has a shell of its own (devices.SHELL) have their part
    pictures cut as the shell is; their windows are narrowed until no skin lies over a cut."""
    for i, m in MODELS.items():
        cut = devices.shell(i)
        if not cut:
            continue
        kx = devices.kx_of(i)
        for p in m['parts']:
            wx0, wy0, wx1, wy1 = p['win']
            clear = lambda a, b: not any(devices.in_cuts(*cut, devices.sx(x, kx), y)
                                         for y in range(wy0, wy1 + 1, 2) for x in (a - 4, b + 4))
            while not clear(wx0, wx1):
                wx0, wx1 = wx0 + 1, wx1 - 1
            assert wx1 - wx0 >= 60, (i, p['win'])
            p['win'] = (wx0, wy0, wx1, wy1)


_fit_windows()

PRIMER = [(0, '#33373f'), (0.22, '#6c727d'), (0.42, '#a3a9b3'), (0.62, '#70767f'), (1, '#2a2e35')]
KNURL = ('<pattern id="knurl" width="14" height="14" patternUnits="userSpaceOnUse"><path d="M0 0 L14 14 M14 0 L0 14" '
         'stroke="#111" stroke-width="2.5" opacity="0.6"/></pattern>')


def dressable():
    return sorted(MODELS)


# Each model's own number (WhichShocker), which names its stored skins: "whichSelected" followed
# by the number, the part and the skin, with nothing between them. The numbers in the shock
# controller's numbersINeed (0, 4, 6, 11, 12, 14) also pick the other shock sound, so those
# models keep them. Model 1 cannot keep 1: its part 1 skin 12 would be model 11's part 1 skin 2
# (whichSelected1112), and the like with models 10, 12 and 13. It takes 24, the first number past
# 19 whose keys meet no other model's (20 to 23 meet model 2's) and that picks the same sound.
OWN_NUMBER = {1: 24}
SKINS = 21  # skin 0 (none) and the twenty skins of the list


def own_number(model):
    return OWN_NUMBER.get(model, model)


def check_keys(models):
    """No two models' stored skin keys are the same text."""
    seen = {}
    for m in models:
        for p in range(4):
            for s in range(SKINS):
                key = f'whichSelected{own_number(m)}{p}{s}'
                assert seen.setdefault(key, (m, p, s)) == (m, p, s), (key, seen[key], (m, p, s))


def extent(model):
    boxes = [p['box'] for p in MODELS[model]['parts']]
    return min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes)


def _stops(stops):
    return "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)


def _doc(box, defs, body, model):
    """A picture of the box, widened as the model's drawing is (devices.KX)."""
    kx = devices.kx_of(model)
    x0, y0, x1, y1 = devices.sx(box[0], kx), box[1], devices.sx(box[2], kx), box[3]
    w, h = round(x1 - x0, 1), y1 - y0
    defs, body = _cut(model, defs, devices.stretched(body, kx))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{x0} {y0} {w} {h}">\n'
            f'<defs>{defs}</defs>\n{body}\n</svg>\n')


def _cut(model, defs, widened):
    """A picture of the model's parts (drawn widened) cut as the model's skin-look shell is."""
    if not devices.shell(model):
        return defs, widened
    return defs + devices.shell_mask(model), f'<g mask="url(#shell)">{widened}</g>'



def _primer(model, part):
    """The part's shape in primer, its outline and the seams where the part is cut."""
    m, p = MODELS[model], MODELS[model]['parts'][part]
    x0, y0, x1, y1 = p['box']
    seams = "".join(f'<path d="M{x0 - 10} {y} H{x1 + 10}" stroke="{m["edge"]}" stroke-width="6"/>'
                    f'<path d="M{x0 - 10} {y + (4 if y == y0 else -4)} H{x1 + 10}" stroke="#ffffff" stroke-opacity="0.25" stroke-width="2"/>'
                    for y in (y0, y1))
    # The outline is stroked twice as wide under the fill, so that only its outer half shows and
    # the inner edges of a shape made of several pieces stay hidden.
    return (f'<g fill="none" stroke="{m["edge"]}" stroke-width="{2 * m["width"]}" stroke-linejoin="round">{p["shape"]}</g>'
            f'<g fill="url(#primer)">{p["shape"]}</g>'
            f'<g clip-path="url(#shape)">{seams}</g>')


def _defs(model, part):
    p = MODELS[model]['parts'][part]
    ex0, _, ex1, _ = extent(model)
    x0, y0, x1, y1 = p['box']
    return (f'<linearGradient id="primer" gradientUnits="userSpaceOnUse" x1="{ex0}" y1="0" x2="{ex1}" y2="0">{_stops(PRIMER)}</linearGradient>'
            f'<clipPath id="box"><rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}"/></clipPath>'
            f'<clipPath id="shape">{p["shape"]}</clipPath>')


def overlay_svg(model, part):
    p = MODELS[model]['parts'][part]
    return _edition(model, _doc(p['box'], _defs(model, part), f'<g clip-path="url(#box)">{_primer(model, part)}</g>', model))


def _edition(model, picture):
    """An edition's part pictures have their base model's colours turned as its drawing's are."""
    turn = devices.edition_turn(model)
    return picture if turn is None else devices.recolour(picture, turn)


def window_radius(part_win):
    x0, y0, x1, y1 = part_win
    return round(min(16, (x1 - x0) / 6, (y1 - y0) / 4), 1)


def trim_svg(model, part, dev):
    p = MODELS[model]['parts'][part]
    x0, y0, x1, y1 = p['box']
    wx0, wy0, wx1, wy1 = p['win']
    ww, wh = wx1 - wx0, wy1 - wy0
    r = window_radius(p['win'])
    defs = (_defs(model, part) + KNURL +
            f'<mask id="cut" maskUnits="userSpaceOnUse" x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}">'
            f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" fill="#fff"/>'
            f'<rect x="{wx0}" y="{wy0}" width="{ww}" height="{wh}" rx="{r}" fill="#000"/></mask>'
            '<linearGradient id="shade" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#000" stop-opacity="0.42"/>'
            '<stop offset="0.2" stop-color="#000" stop-opacity="0"/><stop offset="0.75" stop-color="#000" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#000" stop-opacity="0.5"/></linearGradient>'
            '<linearGradient id="depth" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff" stop-opacity="0.16"/>'
            '<stop offset="0.3" stop-color="#fff" stop-opacity="0"/><stop offset="0.8" stop-color="#000" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#000" stop-opacity="0.25"/></linearGradient>')
    # the details as drawn: this picture is widened with the model's
    tx, ty, tr = dev['drawn']['trigger']
    lx, ly = dev['drawn']['led']
    rx_, ry_ = dev['drawn']['ready']
    kx = devices.kx_of(model)
    rw, rh = dev.get('ready_size', (120, 44))
    inside = lambda x, y: x0 <= x <= x1 and y0 <= y <= y1
    details = p.get('details', '')
    if inside(tx, ty):
        details += devices.well(tx, ty, tr, kx)
    if inside(lx, ly):
        details += devices.socket(lx, ly, kx)
    if inside(rx_, ry_):
        details += devices.tagslot(rx_, ry_, rw, rh, kx)
    gloss_x = wx0 + ww * 0.2
    body = (f'<g clip-path="url(#box)">'
            f'<g mask="url(#cut)">{_primer(model, part)}</g>'
            f'<rect x="{wx0}" y="{wy0}" width="{ww}" height="{wh}" rx="{r}" fill="url(#shade)"/>'
            f'<rect x="{wx0}" y="{wy0}" width="{ww}" height="{wh}" rx="{r}" fill="url(#depth)"/>'
            f'<rect x="{gloss_x:.1f}" y="{wy0 + 5}" width="{ww * 0.1:.1f}" height="{wh - 10}" rx="{ww * 0.05:.1f}" fill="#fff" opacity="0.16"/>'
            f'<rect x="{wx0}" y="{wy0}" width="{ww}" height="{wh}" rx="{r}" fill="none" stroke="#000" stroke-opacity="0.45" stroke-width="3"/>'
            f'<rect x="{wx0 + 2.5}" y="{wy0 + 2.5}" width="{ww - 5}" height="{wh - 5}" rx="{max(0, r - 2.5)}" fill="none" '
            f'stroke="#fff" stroke-opacity="0.18" stroke-width="1.5"/>'
            f'<g clip-path="url(#shape)">{details}</g></g>')
    return _edition(model, _doc(p['box'], defs, body, model))


def icon_svg(model, lit):
    ex0, ey0, ex1, ey1 = extent(model)
    pad = 14
    box = (ex0 - pad, ey0 - pad, ex1 + pad, ey1 + pad)
    defs = ('<linearGradient id="lit" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#1aa8ff"/>'
            '<stop offset="0.45" stop-color="#8ff4ff"/><stop offset="1" stop-color="#1aa8ff"/></linearGradient>')
    body = ''
    for k, p in enumerate(MODELS[model]['parts']):
        x0, y0, x1, y1 = p['box']
        defs += f'<clipPath id="b{k}"><rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}"/></clipPath>'
        on = k == lit
        body += (f'<g clip-path="url(#b{k})"><g fill="{"url(#lit)" if on else "#2a4c7a"}" stroke="{"#ffffff" if on else "#8fbfea"}" '
                 f'stroke-width="{16 if on else 12}" stroke-linejoin="round">{p["shape"]}</g></g>')
    # the lit part once more, on top, so its outline is not hidden under a neighbour
    p = MODELS[model]['parts'][lit]
    body += (f'<g clip-path="url(#b{lit})"><g fill="none" stroke="#ffffff" stroke-width="16" stroke-linejoin="round">'
             f'{p["shape"]}</g></g>')
    kx = devices.kx_of(model)
    box = (devices.sx(box[0], kx), box[1], devices.sx(box[2], kx), box[3])
    w, h = round(box[2] - box[0], 1), box[3] - box[1]
    scale = 150 / h
    defs, body = _cut(model, defs, devices.stretched(body, kx))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{round(w * scale)}" height="150" '
            f'viewBox="{box[0]} {box[1]} {w} {h}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')


def layout(model):
    """The editor's rectangles in the model's canvas units (the drawing is 200 x 450 units, centred):
    per part the overlay's and the window's centre and size, and the trim's place inside the window."""
    out = []
    kx = devices.kx_of(model)
    for p in MODELS[model]['parts']:
        x0, y0, x1, y1 = p['box']
        wx0, wy0, wx1, wy1 = p['win']
        x0, x1, wx0, wx1 = (devices.sx(x, kx) for x in (x0, x1, wx0, wx1))  # widened with the drawing
        centre = lambda a, b, c, d: [round(((a + c) / 2 - 200) / 2, 2), round((450 - (b + d) / 2) / 2, 2)]
        box_c, win_c = centre(x0, y0, x1, y1), centre(wx0, wy0, wx1, wy1)
        out.append(dict(box_pos=box_c, box_size=[(x1 - x0) / 2, (y1 - y0) / 2],
                        win_pos=win_c, win_size=[(wx1 - wx0) / 2, (wy1 - wy0) / 2],
                        trim_pos=[round(box_c[0] - win_c[0], 2), round(box_c[1] - win_c[1], 2)]))
    return out


def check(count):
    """Every model has its parts, every window lies inside its box, and no stored keys meet."""
    assert sorted(MODELS) == list(range(count)), sorted(MODELS)
    check_keys(MODELS)
    for m, layout in MODELS.items():
        assert len(layout['parts']) == 4, m
        for k, p in enumerate(layout['parts']):
            x0, y0, x1, y1 = p['box']
            wx0, wy0, wx1, wy1 = p['win']
            assert x0 <= wx0 < wx1 <= x1 and y0 <= wy0 < wy1 <= y1, (m, k)
