# Interface sprites for the shocker screen: background, flash, gauge, buttons, icons, cards.
import math

SPRITES = {}

def svg(name, w, h, body, defs=""):
    SPRITES[name] = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
                     + (f"<defs>{defs}</defs>\n" if defs else "") + body + "\n</svg>\n")

BLUE = "#27c4ff"
CYAN = "#5fe8ff"
DEEP = "#071026"

# ------------------------------------------------------------------ background
def background():
    w, h = 900, 1500
    defs = f'''
<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#0a1430"/><stop offset="0.45" stop-color="#060c1f"/><stop offset="1" stop-color="#03060f"/>
</linearGradient>
<radialGradient id="core" cx="0.5" cy="0.52" r="0.55">
  <stop offset="0" stop-color="#1b4a8a" stop-opacity="0.55"/><stop offset="0.5" stop-color="#0d2552" stop-opacity="0.25"/>
  <stop offset="1" stop-color="#000" stop-opacity="0"/>
</radialGradient>
<radialGradient id="vig" cx="0.5" cy="0.5" r="0.75">
  <stop offset="0.6" stop-color="#000" stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity="0.75"/>
</radialGradient>
<pattern id="hex" width="60" height="104" patternUnits="userSpaceOnUse">
  <path d="M30 0 L60 17 L60 52 L30 69 L0 52 L0 17 Z M30 69 L30 104 M0 52 L0 0 M60 52 L60 0" fill="none" stroke="#1c3d73" stroke-width="1.6" stroke-opacity="0.55"/>
</pattern>
<filter id="glow" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="4"/></filter>
<linearGradient id="floor" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{BLUE}" stop-opacity="0"/><stop offset="1" stop-color="{BLUE}" stop-opacity="0.18"/>
</linearGradient>'''
    traces = []
    # circuit traces on both sides, mirrored
    paths = [
        "M0 260 H120 L170 310 V520 L210 560",
        "M0 420 H70 L110 460 V700",
        "M0 900 H90 L140 850 V760 L180 720",
        "M0 1040 H150 L200 1090 V1240",
        "M60 0 V140 L110 190 H190",
        "M0 1320 H110 L160 1370 H260",
        "M0 620 H40 L80 660 V820 L40 860 H0",
    ]
    nodes = [(210, 560), (110, 700), (180, 720), (200, 1240), (190, 190), (260, 1370), (170, 310), (140, 850)]
    for d in paths:
        traces.append(f'<path d="{d}" fill="none" stroke="#2a78c9" stroke-width="3" stroke-opacity="0.55"/>')
    for (x, y) in nodes:
        traces.append(f'<circle cx="{x}" cy="{y}" r="7" fill="#0b1733" stroke="{CYAN}" stroke-width="3"/>')
        traces.append(f'<circle cx="{x}" cy="{y}" r="10" fill="{CYAN}" opacity="0.35" filter="url(#glow)"/>')
    left = "\n".join(traces)
    body = f'''
<rect width="{w}" height="{h}" fill="url(#sky)"/>
<rect width="{w}" height="{h}" fill="url(#hex)"/>
<rect width="{w}" height="{h}" fill="url(#core)"/>
<g>{left}</g>
<g transform="translate({w},0) scale(-1,1)">{left}</g>
<path d="M0 1180 L{w} 1180" stroke="{BLUE}" stroke-opacity="0.25" stroke-width="2"/>
<rect y="1180" width="{w}" height="320" fill="url(#floor)"/>
<g stroke="{BLUE}" stroke-opacity="0.16" stroke-width="2">
  {"".join(f'<path d="M450 1180 L{450 + (i - 6) * 160} 1500"/>' for i in range(13))}
  {"".join(f'<path d="M0 {1180 + k * k * 9} H{w}"/>' for k in range(1, 7))}
</g>
<rect width="{w}" height="{h}" fill="url(#vig)"/>'''
    svg("ui_bg", w, h, body, defs)

def spot():
    defs = f'''<radialGradient id="g" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#4fb8ff" stop-opacity="0.55"/><stop offset="0.45" stop-color="#2168d6" stop-opacity="0.22"/>
  <stop offset="1" stop-color="#0a2a6b" stop-opacity="0"/></radialGradient>'''
    svg("ui_spot", 512, 512, '<circle cx="256" cy="256" r="256" fill="url(#g)"/>', defs)

def arc_glow():
    defs = """<radialGradient id="g" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffffff" stop-opacity="0.8"/>
<stop offset="0.25" stop-color="#ffffff" stop-opacity="0.5"/><stop offset="0.6" stop-color="#ffffff" stop-opacity="0.16"/>
<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>"""
    svg("ui_arc_glow", 256, 128, '<ellipse cx="128" cy="64" rx="128" ry="64" fill="url(#g)"/>', defs)

def halo():
    defs = '''<radialGradient id="g" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#fff" stop-opacity="0.0"/><stop offset="0.35" stop-color="#fff" stop-opacity="0.35"/>
  <stop offset="0.55" stop-color="#fff" stop-opacity="0.18"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>'''
    svg("ui_halo", 400, 800, '<ellipse cx="200" cy="400" rx="200" ry="400" fill="url(#g)"/>', defs)

def flash():
    # The veil of the full-screen flash that the colour field tints (the arc's hue): thin in the
    # middle, where the light is whitest, thicker towards the edges.
    defs = '''<radialGradient id="g" cx="0.5" cy="0.42" r="0.7">
  <stop offset="0" stop-color="#ffffff" stop-opacity="0.18"/><stop offset="0.5" stop-color="#ffffff" stop-opacity="0.3"/>
  <stop offset="1" stop-color="#ffffff" stop-opacity="0.5"/></radialGradient>'''
    svg("ui_flash", 300, 500, '<rect width="300" height="500" fill="url(#g)"/>', defs)

def arc_flare():
    # the crackle at an electrode tip: a hot point in a soft burst
    defs = """<radialGradient id="g" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffffff" stop-opacity="1"/>
<stop offset="0.12" stop-color="#ffffff" stop-opacity="0.95"/><stop offset="0.35" stop-color="#ffffff" stop-opacity="0.4"/>
<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>"""
    svg("ui_arc_flare", 128, 128, '<circle cx="64" cy="64" r="64" fill="url(#g)"/>', defs)

# ------------------------------------------------------------------ battery gauge
def battery():
    w, h = 640, 120
    defs = f'''<linearGradient id="shell" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#1a2a4d"/><stop offset="1" stop-color="#0a1228"/></linearGradient>'''
    body = f'''
<rect x="6" y="6" width="596" height="108" rx="26" fill="url(#shell)" stroke="{BLUE}" stroke-width="6"/>
<rect x="604" y="36" width="30" height="48" rx="10" fill="{BLUE}"/>
<rect x="20" y="20" width="568" height="80" rx="16" fill="#040916"/>'''
    svg("ui_battery_back", w, h, body, defs)
    # the fill: it covers the inner slot (20..588 x 20..100 of the shell), drawn at that size
    fw, fh = 568, 80
    defs = '''<linearGradient id="f" x1="0" y1="0" x2="1" y2="0">
  <stop offset="0" stop-color="#ff3d5a"/><stop offset="0.3" stop-color="#ffd23f"/><stop offset="0.62" stop-color="#3dff9a"/><stop offset="1" stop-color="#2ee6ff"/></linearGradient>
<linearGradient id="s" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#fff" stop-opacity="0.55"/><stop offset="0.5" stop-color="#fff" stop-opacity="0.05"/><stop offset="1" stop-color="#000" stop-opacity="0.25"/></linearGradient>'''
    cells = "".join(f'<rect x="{x}" y="0" width="6" height="{fh}" fill="#040916" opacity="0.7"/>' for x in range(56, fw, 57))
    body = f'''<rect width="{fw}" height="{fh}" rx="12" fill="url(#f)"/>{cells}<rect width="{fw}" height="{fh}" rx="12" fill="url(#s)"/>'''
    svg("ui_battery_fill", fw, fh, body, defs)
    # gloss over the gauge
    body = '''<rect x="24" y="24" width="560" height="26" rx="13" fill="#fff" opacity="0.16"/>'''
    svg("ui_battery_gloss", w, h, body)

# ------------------------------------------------------------------ buttons and shapes
def round_button():
    defs = f'''<radialGradient id="face" cx="0.5" cy="0.3" r="0.8">
  <stop offset="0" stop-color="#24467f"/><stop offset="0.6" stop-color="#0f2147"/><stop offset="1" stop-color="#08122b"/></radialGradient>
<linearGradient id="rim" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{CYAN}"/><stop offset="1" stop-color="#1466d6"/></linearGradient>
<filter id="b" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="6"/></filter>'''
    body = f'''
<circle cx="100" cy="100" r="86" fill="{BLUE}" opacity="0.45" filter="url(#b)"/>
<circle cx="100" cy="104" r="84" fill="#020610"/>
<circle cx="100" cy="100" r="84" fill="url(#face)" stroke="url(#rim)" stroke-width="7"/>
<ellipse cx="100" cy="58" rx="58" ry="26" fill="#fff" opacity="0.13"/>'''
    svg("ui_round_button", 200, 200, body, defs)

def pill(name, w, h, top, bottom, rim, text_shadow=True, outline_only=False):
    r = h / 2 - 6
    defs = f'''<linearGradient id="face" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>
<filter id="b" x="-20%" y="-40%" width="140%" height="180%"><feGaussianBlur stdDeviation="5"/></filter>'''
    body = f'''
<rect x="10" y="12" width="{w-20}" height="{h-22}" rx="{r}" fill="{rim}" opacity="0.5" filter="url(#b)"/>
<rect x="8" y="14" width="{w-16}" height="{h-20}" rx="{r}" fill="#02050c" opacity="0.8"/>
<rect x="8" y="8" width="{w-16}" height="{h-20}" rx="{r}" fill="url(#face)" stroke="{rim}" stroke-width="5"/>
<rect x="{r*0.7}" y="16" width="{w - 1.4*r}" height="{(h-20)*0.32}" rx="{(h-20)*0.16}" fill="#fff" opacity="{0.10 if outline_only else 0.28}"/>'''
    svg(name, w, h, body, defs)

def buttons():
    pill("ui_btn_primary", 420, 140, "#5fe8ff", "#1377e6", "#9ef3ff")
    pill("ui_btn_secondary", 420, 140, "#1a2f5c", "#0c1833", "#3aa6ff", outline_only=True)
    pill("ui_btn_primary_wide", 640, 150, "#5fe8ff", "#1377e6", "#9ef3ff")
    pill("ui_btn_charge", 640, 160, "#7dffb8", "#10b86a", "#c4ffe0")
    pill("ui_btn_rate", 640, 150, "#ffe27a", "#ff9a1f", "#fff0b0")

def card(name, w, h, accent=BLUE):
    defs = f'''<linearGradient id="face" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#13254a"/><stop offset="1" stop-color="#070f24"/></linearGradient>
<linearGradient id="edge" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{accent}"/><stop offset="1" stop-color="#1b3f8f"/></linearGradient>
<filter id="b" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="9"/></filter>
<pattern id="hex" width="40" height="69" patternUnits="userSpaceOnUse">
  <path d="M20 0 L40 11.5 L40 34.5 L20 46 L0 34.5 L0 11.5 Z M20 46 V69" fill="none" stroke="#2a5aa8" stroke-width="1.2" stroke-opacity="0.35"/></pattern>
<clipPath id="c"><rect x="24" y="24" width="{w-48}" height="{h-48}" rx="48"/></clipPath>'''
    body = f'''
<rect x="24" y="24" width="{w-48}" height="{h-48}" rx="48" fill="{accent}" opacity="0.45" filter="url(#b)"/>
<rect x="24" y="24" width="{w-48}" height="{h-48}" rx="48" fill="url(#face)"/>
<g clip-path="url(#c)"><rect width="{w}" height="{h}" fill="url(#hex)"/>
<rect x="24" y="24" width="{w-48}" height="150" fill="{accent}" opacity="0.10"/></g>
<rect x="24" y="24" width="{w-48}" height="{h-48}" rx="48" fill="none" stroke="url(#edge)" stroke-width="6"/>
<path d="M{w/2-120} 27 H{w/2+120}" stroke="#e9fbff" stroke-width="6" stroke-linecap="round" opacity="0.9"/>'''
    svg(name, w, h, body, defs)

def cards():
    card("ui_card_settings", 940, 1000)
    card("ui_card_permission", 940, 900)
    card("ui_card_battery", 940, 900, "#ffd23f")
    card("ui_card_rate", 940, 1000, "#ffd23f")
    card("ui_card_feedback", 940, 980)

def row():
    defs = '''<linearGradient id="f" x1="0" y1="0" x2="1" y2="0">
  <stop offset="0" stop-color="#16305e"/><stop offset="1" stop-color="#0c1a38"/></linearGradient>'''
    body = f'''<rect x="4" y="4" width="752" height="152" rx="36" fill="url(#f)" stroke="#2d6fd0" stroke-width="3" stroke-opacity="0.8"/>
<rect x="30" y="12" width="700" height="40" rx="20" fill="#fff" opacity="0.05"/>'''
    svg("ui_row", 760, 160, body, defs)

def toggles():
    on = f'''<defs><linearGradient id="t" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#5fe8ff"/><stop offset="1" stop-color="#1377e6"/></linearGradient>
<filter id="b" x="-20%" y="-40%" width="140%" height="180%"><feGaussianBlur stdDeviation="5"/></filter></defs>
<rect x="8" y="10" width="184" height="80" rx="40" fill="{BLUE}" opacity="0.6" filter="url(#b)"/>
<rect x="8" y="10" width="184" height="80" rx="40" fill="url(#t)" stroke="#bff6ff" stroke-width="3"/>
<circle cx="150" cy="50" r="32" fill="#f4fbff"/><circle cx="150" cy="50" r="32" fill="none" stroke="#0c4ea8" stroke-width="2" opacity="0.4"/>
<path d="M157 28 L139 54 H150 L144 74 L163 46 H152 Z" fill="#1377e6"/>'''
    SPRITES["ui_toggle_on"] = f'<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">{on}</svg>\n'
    off = '''<rect x="8" y="10" width="184" height="80" rx="40" fill="#1a2440" stroke="#4a5a80" stroke-width="3"/>
<circle cx="50" cy="50" r="32" fill="#8a96b3"/>
<circle cx="142" cy="50" r="16" fill="none" stroke="#6a7796" stroke-width="7"/>'''
    SPRITES["ui_toggle_off"] = f'<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">{off}</svg>\n'

def topbar():
    w, h = 1080, 230
    defs = f'''<linearGradient id="f" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#0d1d40" stop-opacity="0.95"/><stop offset="1" stop-color="#061027" stop-opacity="0.85"/></linearGradient>
<filter id="b" x="-5%" y="-200%" width="110%" height="500%"><feGaussianBlur stdDeviation="5"/></filter>'''
    body = f'''<path d="M0 0 H{w} V170 H760 L710 220 H370 L320 170 H0 Z" fill="url(#f)"/>
<path d="M0 170 H320 L370 220 H710 L760 170 H{w}" fill="none" stroke="{BLUE}" stroke-width="8" opacity="0.6" filter="url(#b)"/>
<path d="M0 170 H320 L370 220 H710 L760 170 H{w}" fill="none" stroke="{CYAN}" stroke-width="4"/>'''
    svg("ui_topbar", w, h, body, defs)

def bottombar():
    w, h = 1080, 300
    defs = '''<linearGradient id="f" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#061027" stop-opacity="0.0"/><stop offset="0.35" stop-color="#061027" stop-opacity="0.85"/><stop offset="1" stop-color="#040a1a" stop-opacity="0.95"/></linearGradient>'''
    body = f'''<rect width="{w}" height="{h}" fill="url(#f)"/>
<path d="M40 70 H420 M660 70 H1040" stroke="{BLUE}" stroke-width="3" stroke-opacity="0.6"/>'''
    svg("ui_bottombar", w, h, body, defs)

def trigger():
    defs_off = '''<radialGradient id="f" cx="0.45" cy="0.35" r="0.7">
  <stop offset="0" stop-color="#ff7a8a"/><stop offset="0.55" stop-color="#d9142f"/><stop offset="1" stop-color="#6e0615"/></radialGradient>
<linearGradient id="ring" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#d6dde8"/><stop offset="0.5" stop-color="#6d7685"/><stop offset="1" stop-color="#2c313b"/></linearGradient>'''
    bolt = "M88 34 L52 88 H78 L66 128 L110 70 H84 L98 34 Z"
    body = f'''<circle cx="80" cy="84" r="76" fill="#000" opacity="0.45"/>
<circle cx="80" cy="80" r="74" fill="url(#ring)"/>
<circle cx="80" cy="80" r="60" fill="url(#f)" stroke="#3d0610" stroke-width="3"/>
<ellipse cx="72" cy="52" rx="34" ry="17" fill="#fff" opacity="0.35"/>
<path d="{bolt}" transform="translate(-1,0)" fill="#ffe9ec" opacity="0.92"/>'''
    svg("ui_trigger_off", 160, 160, body, defs_off)
    defs_on = '''<radialGradient id="f" cx="0.5" cy="0.45" r="0.6">
  <stop offset="0" stop-color="#ffffff"/><stop offset="0.4" stop-color="#fff27a"/><stop offset="1" stop-color="#ff9d00"/></radialGradient>
<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0.45" stop-color="#fff6a0" stop-opacity="0.9"/><stop offset="1" stop-color="#ffb000" stop-opacity="0"/></radialGradient>
<linearGradient id="ring" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#d6dde8"/><stop offset="0.5" stop-color="#6d7685"/><stop offset="1" stop-color="#2c313b"/></linearGradient>'''
    body = f'''<circle cx="80" cy="80" r="80" fill="url(#glow)"/>
<circle cx="80" cy="80" r="66" fill="url(#ring)"/>
<circle cx="80" cy="82" r="54" fill="url(#f)" stroke="#a65a00" stroke-width="3"/>
<path d="{bolt}" transform="translate(-1,2)" fill="#b34700"/>'''
    svg("ui_trigger_on", 160, 160, body, defs_on)

def led():
    defs = '''<radialGradient id="g" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#eafff2"/><stop offset="0.3" stop-color="#3dff9a"/>
<stop offset="0.55" stop-color="#16c26a" stop-opacity="0.55"/><stop offset="1" stop-color="#0a7a40" stop-opacity="0"/></radialGradient>'''
    body = '<circle cx="32" cy="32" r="32" fill="url(#g)"/><circle cx="32" cy="32" r="10" fill="none" stroke="#0b3d22" stroke-width="2" opacity="0.5"/>'
    svg("ui_led", 64, 64, body, defs)

def small_pill():
    body = '''<rect x="2" y="2" width="136" height="48" rx="24" fill="#050a12" fill-opacity="0.82" stroke="#3dff9a" stroke-width="2.5"/>'''
    svg("ui_tag_ready", 140, 52, body)
    body = f'''<rect x="3" y="3" width="414" height="74" rx="37" fill="#060d1f" fill-opacity="0.88" stroke="{BLUE}" stroke-width="3"/>
<path d="M40 40 H70 M350 40 H380" stroke="{CYAN}" stroke-width="4" stroke-linecap="round"/>'''
    svg("ui_nameplate", 420, 80, body)

def field():
    body = f'''<rect x="4" y="4" width="772" height="292" rx="32" fill="#030814" stroke="#3aa6ff" stroke-width="4"/>
<rect x="24" y="20" width="732" height="8" rx="4" fill="#fff" opacity="0.05"/>'''
    svg("ui_field", 780, 300, body)

def hue_panel():
    w, h = 300, 980
    defs = '''<linearGradient id="f" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#13254a"/><stop offset="1" stop-color="#070f24"/></linearGradient>'''
    body = f'''<rect x="6" y="6" width="{w-12}" height="{h-12}" rx="40" fill="url(#f)" stroke="{BLUE}" stroke-width="5"/>
<rect x="20" y="20" width="{w-40}" height="60" rx="30" fill="#fff" opacity="0.05"/>'''
    svg("ui_hue_panel", w, h, body, defs)
    # the strip's frame; the strip itself is a texture made in code
    body = f'''<rect x="3" y="3" width="94" height="614" rx="18" fill="none" stroke="#cfefff" stroke-width="5"/>'''
    svg("ui_hue_frame", 100, 620, body)
    body = '''<rect x="4" y="4" width="132" height="52" rx="14" fill="#eef8ff" stroke="#0b2a5c" stroke-width="5"/>
<path d="M16 30 H124" stroke="#0b2a5c" stroke-width="4" opacity="0.5"/>'''
    svg("ui_hue_handle", 140, 60, body)

def dim():
    pass

# ------------------------------------------------------------------ icons (white/cyan line art, 120x120)
def icon(name, inner, size=120, color="#eaf9ff"):
    defs = f'''<filter id="b" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="3"/></filter>'''
    body = (f'<g fill="none" stroke="{BLUE}" stroke-width="12" stroke-linecap="round" stroke-linejoin="round" opacity="0.55" filter="url(#b)">{inner}</g>'
            f'<g fill="none" stroke="{color}" stroke-width="9" stroke-linecap="round" stroke-linejoin="round">{inner}</g>')
    svg(name, size, size, body, defs)

def gear_path(cx, cy, r_out, r_in, teeth):
    pts = []
    for i in range(teeth * 4):
        a = (i / (teeth * 4)) * 2 * math.pi
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append(f"{cx + r * math.sin(a):.1f},{cy - r * math.cos(a):.1f}")
    return "M" + " L".join(pts) + " Z"

def icons():
    icon("ui_icon_gear", f'<path d="{gear_path(60, 60, 46, 36, 8)}"/><circle cx="60" cy="60" r="14"/>')
    icon("ui_icon_back", '<path d="M70 24 L32 60 L70 96"/><path d="M34 60 H96"/>')
    icon("ui_icon_close", '<path d="M34 34 L86 86 M86 34 L34 86"/>')
    speaker = '<path d="M18 46 H38 L62 24 V96 L38 74 H18 Z"/>'
    icon("ui_icon_sound_on", speaker + '<path d="M76 44 Q86 60 76 76"/><path d="M88 32 Q106 60 88 88"/>')
    icon("ui_icon_sound_off", speaker + '<path d="M78 44 L104 76 M104 44 L78 76"/>', color="#9aa8c6")
    phone = '<rect x="38" y="16" width="44" height="88" rx="10"/><path d="M54 90 H66"/>'
    icon("ui_icon_vib_on", phone + '<path d="M22 40 L14 50 L22 60 L14 70 L22 80"/><path d="M98 40 L106 50 L98 60 L106 70 L98 80"/>')
    icon("ui_icon_vib_off", phone + '<path d="M16 16 L104 104"/>', color="#9aa8c6")
    torch = '<path d="M36 18 H84 L76 44 H44 Z"/><rect x="46" y="44" width="28" height="58" rx="6"/><path d="M60 62 V76"/>'
    icon("ui_icon_light_on", torch + '<path d="M24 20 L14 12 M96 20 L106 12 M60 8 V2"/>')
    icon("ui_icon_light_off", torch + '<path d="M16 16 L104 104"/>', color="#9aa8c6")
    icon("ui_icon_bolt", '<path d="M68 10 L30 66 H58 L48 110 L92 50 H64 L76 10 Z"/>')
    icon("ui_icon_mail", '<rect x="14" y="28" width="92" height="64" rx="10"/><path d="M18 34 L60 66 L102 34"/>')
    icon("ui_icon_camera", '<rect x="12" y="34" width="96" height="66" rx="14"/><path d="M40 34 L48 20 H72 L80 34"/><circle cx="60" cy="66" r="20"/>')

def hue_icon():
    # a colour wheel for the hue button
    segs = []
    n = 12
    for i in range(n):
        a0 = i / n * 2 * math.pi
        a1 = (i + 1) / n * 2 * math.pi
        r = 46
        x0, y0 = 60 + r * math.sin(a0), 60 - r * math.cos(a0)
        x1, y1 = 60 + r * math.sin(a1), 60 - r * math.cos(a1)
        hue = i * 360 / n
        segs.append(f'<path d="M60 60 L{x0:.1f} {y0:.1f} A{r} {r} 0 0 1 {x1:.1f} {y1:.1f} Z" fill="hsl({hue:.0f},100%,55%)"/>')
    body = "".join(segs) + '<circle cx="60" cy="60" r="18" fill="#0c1a38"/><circle cx="60" cy="60" r="46" fill="none" stroke="#eaf9ff" stroke-width="5"/>' \
           '<path d="M64 44 L52 62 H60 L56 76 L70 56 H62 L66 44 Z" fill="#eaf9ff"/>'
    svg("ui_icon_hue", 120, 120, body)

def battery_empty_icon():
    defs = '''<filter id="b" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="6"/></filter>
<linearGradient id="r" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#ff3d5a"/><stop offset="1" stop-color="#ff7a3d"/></linearGradient>'''
    body = '''<rect x="30" y="60" width="300" height="150" rx="30" fill="none" stroke="#ff3d5a" stroke-width="18" opacity="0.5" filter="url(#b)"/>
<rect x="30" y="60" width="300" height="150" rx="30" fill="#0a0f1f" stroke="#eaf9ff" stroke-width="12"/>
<rect x="332" y="104" width="28" height="62" rx="10" fill="#eaf9ff"/>
<rect x="50" y="80" width="44" height="110" rx="10" fill="url(#r)"/>
<path d="M196 82 L156 140 H186 L172 190 L220 124 H190 L206 82 Z" fill="#ffd23f" stroke="#0a0f1f" stroke-width="4" stroke-linejoin="round"/>'''
    svg("ui_battery_empty", 380, 270, body, defs)

def star():
    pts = []
    for i in range(10):
        a = i * math.pi / 5
        r = 56 if i % 2 == 0 else 24
        pts.append(f"{60 + r * math.sin(a):.1f},{62 - r * math.cos(a):.1f}")
    d = "M" + " L".join(pts) + " Z"
    defs = '''<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff3a0"/><stop offset="1" stop-color="#ff9d00"/></linearGradient>
<filter id="b" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="4"/></filter>'''
    body = f'<path d="{d}" fill="#ffb000" opacity="0.6" filter="url(#b)"/><path d="{d}" fill="url(#g)" stroke="#8a4a00" stroke-width="3" stroke-linejoin="round"/>'
    svg("ui_star", 120, 120, body, defs)

def chevron():
    body = f'''<g fill="none" stroke="{CYAN}" stroke-width="10" stroke-linecap="round" stroke-linejoin="round">
<path d="M20 20 L60 50 L100 20" opacity="0.45"/><path d="M20 50 L60 80 L100 50"/></g>'''
    svg("ui_chevron", 120, 100, body)

def promo_icons():
    # three other apps, drawn as app tiles
    tile = lambda g1, g2: f'''<linearGradient id="t" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{g1}"/><stop offset="1" stop-color="{g2}"/></linearGradient>'''
    frame = '<rect x="6" y="6" width="188" height="188" rx="44" fill="url(#t)" stroke="#eaf9ff" stroke-width="5"/>' \
            '<rect x="20" y="14" width="160" height="60" rx="30" fill="#fff" opacity="0.15"/>'
    # 1: lightsaber-like laser sword
    body = frame + '''<rect x="92" y="28" width="16" height="104" rx="8" fill="#eaffff"/><rect x="84" y="24" width="32" height="112" rx="16" fill="#5fffc8" opacity="0.35"/>
<rect x="86" y="132" width="28" height="44" rx="6" fill="#2a2f3a" stroke="#c9d2de" stroke-width="4"/>'''
    svg("ui_promo_saber", 200, 200, body, tile("#12a66f", "#063d2c"))
    # 2: flashlight beam
    body = frame + '''<path d="M64 120 L30 40 H170 L136 120 Z" fill="#fff6b0" opacity="0.55"/>
<rect x="74" y="118" width="52" height="58" rx="10" fill="#2a2f3a" stroke="#c9d2de" stroke-width="4"/><rect x="66" y="110" width="68" height="18" rx="6" fill="#c9d2de"/>'''
    svg("ui_promo_torch", 200, 200, body, tile("#ff9d1f", "#a33b00"))
    # 3: prank hair clipper / razor
    body = frame + '''<rect x="62" y="34" width="76" height="136" rx="30" fill="#eaf2ff" stroke="#253a66" stroke-width="5"/>
<path d="M62 60 H138" stroke="#253a66" stroke-width="5"/><g stroke="#253a66" stroke-width="4">
<path d="M72 34 V48 M84 34 V48 M96 34 V48 M108 34 V48 M120 34 V48 M130 34 V48"/></g><circle cx="100" cy="112" r="14" fill="#ff4d6d"/>'''
    svg("ui_promo_razor", 200, 200, body, tile("#a65cff", "#3a137a"))

# ------------------------------------------------------------------ the skin editor and the colour picker's square
def part_button():
    defs = f'''<linearGradient id="face" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#1d3b70"/><stop offset="1" stop-color="#091631"/></linearGradient>
<linearGradient id="rim" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#6fc7ff"/><stop offset="1" stop-color="#1a4f9e"/></linearGradient>'''
    body = f'''
<rect x="10" y="14" width="180" height="180" rx="40" fill="#020610" opacity="0.8"/>
<rect x="10" y="8" width="180" height="180" rx="40" fill="url(#face)" stroke="url(#rim)" stroke-width="5"/>
<rect x="30" y="18" width="140" height="44" rx="22" fill="#fff" opacity="0.08"/>'''
    svg("ui_part_button", 200, 200, body, defs)
    # the highlight of the part whose skins the list shows: a glowing rim over the button
    defs = '<filter id="b" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="5"/></filter>'
    body = f'''
<rect x="12" y="10" width="176" height="176" rx="38" fill="none" stroke="{CYAN}" stroke-width="14" opacity="0.7" filter="url(#b)"/>
<rect x="10" y="8" width="180" height="180" rx="40" fill="{CYAN}" opacity="0.16"/>
<rect x="10" y="8" width="180" height="180" rx="40" fill="none" stroke="#e9fdff" stroke-width="6"/>'''
    svg("ui_part_button_on", 200, 200, body, defs)

def skin_list():
    w, h = 328, 852
    defs = f'''<linearGradient id="face" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#13254a"/><stop offset="1" stop-color="#070f24"/></linearGradient>
<filter id="b" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="6"/></filter>'''
    body = f'''
<rect x="14" y="14" width="{w-28}" height="{h-28}" rx="30" fill="{BLUE}" opacity="0.4" filter="url(#b)"/>
<rect x="14" y="14" width="{w-28}" height="{h-28}" rx="30" fill="url(#face)" stroke="{BLUE}" stroke-width="5"/>
<rect x="30" y="26" width="{w-60}" height="62" rx="31" fill="#fff" opacity="0.06"/>
<path d="M{w/2-70} 17 H{w/2+70}" stroke="#e9fbff" stroke-width="5" stroke-linecap="round" opacity="0.9"/>'''
    svg("ui_skin_panel", w, h, body, defs)
    body = '''<rect x="3" y="3" width="90" height="90" rx="16" fill="#050b1c" stroke="#2d5a9e" stroke-width="3"/>'''
    svg("ui_skin_slot", 96, 96, body)
    defs = '<filter id="b" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="2.5"/></filter>'
    body = f'''<rect x="6" y="6" width="84" height="84" rx="14" fill="none" stroke="{CYAN}" stroke-width="9" filter="url(#b)"/>
<rect x="4" y="4" width="88" height="88" rx="15" fill="{CYAN}" opacity="0.25"/>
<rect x="4" y="4" width="88" height="88" rx="15" fill="none" stroke="#f2feff" stroke-width="5"/>'''
    svg("ui_skin_slot_on", 96, 96, body, defs)
    # rounds the picture's corners and rims it: opaque outside a rounded hole
    body = '''<path d="M0 0 H80 V80 H0 Z M14 4 H66 Q76 4 76 14 V66 Q76 76 66 76 H14 Q4 76 4 66 V14 Q4 4 14 4 Z"
fill="#050b1c" fill-rule="evenodd"/>
<rect x="4" y="4" width="72" height="72" rx="10" fill="none" stroke="#000" stroke-opacity="0.5" stroke-width="2"/>
<rect x="5.5" y="5.5" width="69" height="69" rx="9" fill="none" stroke="#fff" stroke-opacity="0.25" stroke-width="1.5"/>'''
    svg("ui_skin_frame", 80, 80, body)

def sv_picker():
    # the frame around the saturation/value square and the swatch under it
    body = '''<path d="M22 6 H226 Q242 6 242 22 V312 Q242 328 226 328 H22 Q6 328 6 312 V22 Q6 6 22 6 Z
M22 14 H226 Q234 14 234 22 V312 Q234 320 226 320 H22 Q14 320 14 312 V22 Q14 14 22 14 Z" fill="#0e1d3c" fill-rule="evenodd"/>
<rect x="14" y="14" width="220" height="306" rx="8" fill="none" stroke="#cfefff" stroke-width="5"/>
<path d="M14 234 H234" stroke="#0b1834" stroke-width="6"/><path d="M14 234 H234" stroke="#cfefff" stroke-width="2" opacity="0.6"/>'''
    svg("ui_sv_frame", 248, 334, body)
    body = '''<circle cx="32" cy="32" r="22" fill="none" stroke="#000" stroke-opacity="0.45" stroke-width="10"/>
<circle cx="32" cy="32" r="22" fill="none" stroke="#fff" stroke-width="6"/>
<circle cx="32" cy="32" r="8" fill="#fff"/>'''
    svg("ui_sv_handle", 64, 64, body)

def editor():
    part_button(); skin_list(); sv_picker()

def build():
    background(); spot(); halo(); arc_glow(); arc_flare(); flash(); battery(); round_button(); buttons(); cards(); row(); toggles()
    topbar(); bottombar(); trigger(); led(); small_pill(); field(); hue_panel(); icons(); hue_icon()
    battery_empty_icon(); star(); chevron(); promo_icons(); editor()
    return SPRITES
