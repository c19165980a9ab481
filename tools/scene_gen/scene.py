# Writes the shocker scene, its model prefab, the autoload set, the animation clips and every
# picture they use (SVG; the build cooks them to PNG).
#
#   python3 tools/scene_gen/scene.py
#
# rewrites, under assets/: scenes/SampleScene.json, scenes/Autoload.json, the loading scene,
# the main menu and the two lists (menus.py),
# prefabs/Shocker.json, the clips and controllers in animations/, the sprites in sprites/
# (interface, models, the skin editor's parts and the twenty skins) and the textures
# textures/hue_strip.svg and textures/sv_square.svg. The output depends on nothing but this
# folder's files, so two runs write the same bytes. SCENE_GEN_ASSETS=DIR writes into DIR
# instead (for comparing). Python 3 alone, no other package.
import json, os, re, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ad_panels, devices, menus, parts, reward_panels, skins, ui
from builders import obj, c, rect, STRETCH, image, text, bind, mgr, hexcol, WHITE, INK, SOFT, CYAN, \
    round_button, pill_button, close_button, modal, title, switch_row, fill_paths

ROOT = os.environ.get('SCENE_GEN_ASSETS') or os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')

# ------------------------------------------------------------------ JSON helpers
def fmt(v, depth=0, lead=0):
    """JSON with short objects and arrays kept on one line (lines up to about 120 columns)."""
    flat = json.dumps(v, separators=(', ', ': '))
    if not isinstance(v, (dict, list)) or not v or 2 * depth + lead + len(flat) <= 120:
        return flat
    pad, end = '  ' * (depth + 1), '  ' * depth
    if isinstance(v, dict):
        items = [f'{pad}{json.dumps(k)}: {fmt(x, depth + 1, len(k) + 4)}' for k, x in v.items()]
        return '{\n' + ',\n'.join(items) + '\n' + end + '}'
    items = [pad + fmt(x, depth + 1) for x in v]
    return '[\n' + ',\n'.join(items) + '\n' + end + ']'

# The labels' English texts and the keys they have in the language files; a label with one of
# these texts becomes a localized label.
LABEL_KEYS = {
    'SETTINGS': 'Settings', 'SOUND': 'Sound', 'VIBRATION': 'Vibration', 'LIGHT': 'Light',
    'FLASHLIGHT': 'Flashlight', 'COLOR': 'Color', 'CHARGE': 'Charge', 'BATTERY EMPTY': 'BatteryEmpty',
    'CHARGE TO KEEP SHOCKING': 'ChargeToKeepShocking',
    'ALLOW CAMERA ACCESS TO FLASH THE LIGHT WHILE SHOCKING': 'CameraAccess',
    'ALLOW': 'Allow', 'DENY': 'Deny', 'OK': 'Ok', 'RATE US': 'RateUs', 'DO YOU LIKE THE GAME?': 'DoYouLikeTheGame',
    'RATE': 'Rate', 'LATER': 'Later', 'FEEDBACK': 'Feedback', 'TELL US WHY': 'TellUsWhy', 'TYPE HERE...': 'TypeHere',
    'SEND': 'Send', 'HOLD TO SHOCK': 'HoldToShock', 'BACK': 'Back', 'MORE APPS': 'MoreApps', 'SKINS': 'Skins',
    'HEAD': 'Head', 'BODY': 'Body', 'GRIP': 'Grip', 'BASE': 'Base', 'READY': 'Ready', 'SHOCKER': 'Shocker',
}

# A localized label shrinks to fit its rect (down to this share of its size) before it wraps:
# the same words are longer in some languages.
BEST_FIT_MIN = 0.55

def localize(v):
    """Adds a localized label beside every Text whose text has a key."""
    if isinstance(v, dict):
        comps = v.get('components')
        if isinstance(comps, list):
            for comp in list(comps):
                fields = comp.get('fields', {}) if isinstance(comp, dict) else {}
                if comp.get('class') != 'Text':
                    continue
                if fields.get('text') in LABEL_KEYS and not any(x.get('class') == 'tx_LOC' for x in comps):
                    comps.append({'class': 'tx_LOC', 'fields': {'STRING': LABEL_KEYS[fields['text']]}})
                if any(x.get('class') == 'tx_LOC' for x in comps) and 'resizeTextForBestFit' not in fields:
                    comp['fields'] = fields
                    fields['resizeTextForBestFit'] = True
                    fields['resizeTextMinSize'] = max(6, round(fields.get('fontSize', 40) * BEST_FIT_MIN))
        for x in v.values():
            localize(x)
    elif isinstance(v, list):
        for x in v:
            localize(x)
    return v

def write(path, v):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, 'w').write(fmt(v) + '\n')

# ------------------------------------------------------------------ the model prefab
# svg (400x900) to the model's own canvas units (200x450, centred)
def L(sx, sy):
    return [round((sx - 200) / 2, 1), round((450 - sy) / 2, 1)]

def trigger_sizes(r):
    ring = r + 8  # the well's radius, in svg units
    return round(ring * 80 / 74, 1), round(ring * 80 / 66, 1)  # released and pressed sprite sizes (canvas units)

OBJECTS_ED = ['Canvas/BackButton', 'Canvas/SettingsButton', 'Canvas/HueButton', 'Canvas/CrossPromo', './Led', './Ready']

# The skin editor (every model shows and wires it, scene.dress). Each part has
# an overlay (the part in primer), the skin image over the part's window and, as the skin
# image's child, the trim that frames the window; all three sit in the body's own layer, so
# that they follow the body when the shock lifts it above the flash.
SKIN_ALPHA = round(150 / 255, 7)
PART_BUTTON_Y = [250, 126, 2, -122]
LIST_ON, LIST_OFF = [198, 67], [498, 67]

def skin_parts():
    kids = []
    for k in range(4):
        kids.append(obj(f'Part{k}', rect((0, 0), (100, 100)), [image(None, raycast=False)], active=False))
        kids.append(obj(f'Skin{k}', rect((0, 0), (100, 100)), [c('RawImage', color=[1, 1, 1, SKIN_ALPHA], raycastTarget=False)],
                        [obj('Trim', rect((0, 0), (100, 100)), [image(None, raycast=False)])], active=False))
    return obj('Parts', STRETCH, None, kids)

def part_buttons(world_layer):
    buttons = []
    for k in range(4):
        path = f'./PartButtons/PartButton{k + 1}'
        buttons.append(obj(f'PartButton{k + 1}', rect((-200, PART_BUTTON_Y[k]), (112, 112)), [
            image('ui_part_button.png'),
            c('Button', onClick=[bind('.', 'ShockerManager', f'Button{k + 1}ForShockerParts')], targetGraphic=path)], [
            obj('Light', rect((0, 0), (112, 112)), [image('ui_part_button_on.png', raycast=False)], active=False),
            obj('Icon', rect((0, 9), (90, 74)), [image(None, raycast=False, preserveAspect=True)]),
            obj('Label', rect((0, -39), (104, 24)), [text(parts.PART_NAMES[k], 15, SOFT)])]))
    return obj('PartButtons', rect((0, 0), (200, 450)), [world_layer(4)], buttons, active=False)

def skin_list(world_layer):
    entries = []
    for n in range(21):
        row, col = divmod(n, 3)
        path = f'./SkinList/Panel/Content/Skin{n:02d}'
        entries.append(obj(f'Skin{n:02d}', rect((-52 + col * 52, 156 - row * 52), (48, 48)), [
            image('ui_skin_slot.png'),
            c('Button', onClick=[bind('.', 'ShockerManager', 'SkinButton', n)], targetGraphic=path)], [
            obj('Light', rect((0, 0), (48, 48)), [image('ui_skin_slot_on.png', raycast=False)], active=False),
            obj('Picture', rect((0, 0), (36, 36)), [image(f'skin_{n:02d}.png', raycast=False)]),
            obj('Frame', rect((0, 0), (40, 40)), [image('ui_skin_frame.png', raycast=False)])]))
    panel = obj('Panel', rect(LIST_OFF, (164, 426)), [image('ui_skin_panel.png')], [
        obj('Title', rect((0, 183), (150, 36)), [text('SKINS', 20, WHITE)]),
        obj('Content', rect((0, -21), (152, 360)), None, entries)], active=False)
    # Closed, the list waits off the screen with its panel hidden; its clips raise the
    # animation events on the AnimationEvent beside the animator.
    return obj('SkinList', rect((0, 0), (200, 450)), [world_layer(4), c('Animator', controller='skin_list.controller', keepStateOnDisable=True),
                                                      c('AnimationEvent')], [panel], active=False)

# ------------------------------------------------------------------ the electricity
MAX_PRONGS = 4
# World units per canvas unit of the shocker screen's world: the camera shows 1000 canvas units
# from top to bottom at any scale, so a larger one makes the 1.5-unit jump a smaller share of
# the screen (37.5 canvas units here, so that a model filling 55 % of the height stays on it).
WORLD_SCALE = 0.04
ARC_BLUE = [0.8, 0.94, 1, 1]

def prong_marks(tips, count):
    """Plain objects at the electrode tips (svg units of the model's drawing), `count` of them,
    those past the tips hidden: the arc spans the shown ones, so it follows whichever picture
    (the model's or the skin look's) is up."""
    return [obj(f'Prong{k}', None, None, position=L(*(tips[k] if k < len(tips) else tips[-1])) + [0],
                active=None if k < len(tips) else False) for k in range(count)]

def electricity():
    # widths, sizes and speeds are in world units: they grow with the world's scale
    u = WORLD_SCALE / 0.01
    line = lambda width, end, glow, order: c('LineRenderer', startColor=ARC_BLUE, endColor=ARC_BLUE, startWidth=round(width * u, 4),
                                           endWidth=round(end * u, 4), additive=True, glow=glow, sortingOrder=order)
    # A line's glow reaches about four times its half width and costs the square of that:
    # bold strands with a modest glow, forks without one; the wide light around them is the
    # glow sprite's, stretched over the gap, and the flares' at the two ends.
    strands = [obj(f'Bolt{k}', None, [line(0.06, 0.05, 0, 14)]) for k in (1, 2)]
    branches = [obj(f'Branch{k}', None, [line(0.04, 0.014, 0, 14)]) for k in range(5)]
    glow = obj('Glow', None, [c('SpriteRenderer', sprite='ui_arc_glow.png', color=[0.8, 0.94, 1, 0.85], additive=True,
                                sortingOrder=13)])
    flares = [obj(f'Flare{k}', None, [c('SpriteRenderer', sprite='ui_arc_flare.png', color=[0.8, 0.94, 1, 1], additive=True,
                                        sortingOrder=15)]) for k in range(2)]
    prongs = [f'./Tip/Prong{k}' for k in range(MAX_PRONGS)] + [f'./SkinBody/Prong{k}' for k in range(MAX_PRONGS)]
    return obj('Electricity', None, [
        line(0.085, 0.07, 0.3, 14),
        c('LightningBolt', **{'from': [-50, 0, 0], 'to': [50, 0, 0]}, segments=14, amplitude=14, jag=0.2, bow=1.0,
          interval=0, prongs=prongs, strands=[f'./Electricity/{o["name"]}' for o in strands],
          branches=[f'./Electricity/{o["name"]}' for o in branches], branchLength=0.9, glow='./Electricity/Glow',
          glowSize=[2.6, 1.6], glowAlpha=0.6, sparks='./Electricity', sparksPerSecond=70,
          flares=[f'./Electricity/{o["name"]}' for o in flares], flareSize=round(0.9 * u, 3), crackle=2),
        c('ParticleSystem', startColor=[0.72, 0.93, 1, 1], startSize=round(0.1 * u, 3), startSpeed=round(4.6 * u, 3), startLifetime=0.5,
          emissionRate=40, maxParticles=180, radius=round(0.35 * u, 3), gravity=round(8 * u, 3), sortingOrder=15)],
        [glow] + flares + strands + branches, active=False, position=[0, 207, 0])

def prefab():
    body_rect = rect((0, 0), (200, 450))
    world_layer = lambda order: c('Canvas', renderMode=2, overrideSorting=True, sortingOrder=order)
    rs, ps = trigger_sizes(50)
    children = [
        obj('Body', body_rect, [world_layer(0), image('shocker_00_body.png', raycast=False)]),
        obj('Tip', body_rect, [world_layer(1), image('shocker_00_tip.png', raycast=False)], prong_marks([(140, 32), (260, 32)], MAX_PRONGS)),
        obj('Halo', rect((0, 20), (430, 640)), [world_layer(-1), image('ui_halo.png', [1, 1, 1, 0.7], False),
                                               c('Animator', controller='halo.controller')]),
        # wide enough that the longest model name stays clear of the plate's dashes
        obj('NameTag', rect((0, NAME_Y), (250, 34)), [image('ui_nameplate.png', raycast=False)], [
            obj('Label', dict(STRETCH, sizeDelta=[-100, 0]), [text('VIPER X', 18, WHITE)])]),
        obj('Led', rect((40, 112), (34, 34)), [image('ui_led.png', raycast=False)]),
        obj('Ready', rect((-17, 112), (60, 22)), [image('ui_tag_ready.png', raycast=False)], [
            obj('Label', dict(STRETCH, sizeDelta=[-8, -4]), [text('READY', 12, hexcol('#3dff9a'))])]),
        obj('SkinBody', body_rect, [world_layer(2), image('shocker_00_skin.png', raycast=False)], prong_marks([(140, 32), (260, 32)], MAX_PRONGS), active=False),
        obj('ShockButton', body_rect, [
            world_layer(14),
            image(None, [1, 1, 1, 0], True),
            c('EventTrigger',
              pointerDown=[bind('.', 'ShockerManager', 'buttonPlayShocker', True)],
              pointerUp=[bind('.', 'ShockerManager', 'buttonPlayShocker', False)])], [
            obj('Released', rect((0, -20), (rs, rs)), [image('ui_trigger_off.png', raycast=False)]),
            obj('Pressed', rect((0, -20), (ps, ps)), [image('ui_trigger_on.png', raycast=False)], active=False)]),
        electricity(),
        part_buttons(world_layer),
        skin_list(world_layer),
        # The skins dress whichever look is up: their layer draws above both pictures, idle and
        # shocking (when the pictures rise above the flash), and moves with the model.
        obj('Dress', body_rect, [world_layer(13)], [skin_parts()]),
    ]
    manager = c('ShockerManager',
                partsOfShocker=[f'./Dress/Parts/Part{k}' for k in range(4)],
                electricity='./Electricity',
                electricityPanel='World/Flash',
                numberOfShockerPart=0,
                collorElectricity=False,
                buttonsOnOff=['./ShockButton/Pressed', './ShockButton/Released'],
                TapToShockText='World/TapToShock',
                batteryFill='World/Battery/Fill',
                skins=[],
                skinPartsOfShocker=[f'./Dress/Parts/Skin{k}' for k in range(4)],
                animator='./SkinList',
                lights=[f'./PartButtons/PartButton{k + 1}/Light' for k in range(4)],
                objectsED=OBJECTS_ED,
                battery='World/Battery',
                content=None,
                WhichShocker=0,
                In=False)
    return {'object': obj('Shocker', None, [manager], children, active=False)}

# The shown model fills a box of the screen (world canvas units, the screen being 1000 high and
# 562.5 wide at 9:16): from under the hint to over the name plate, 55 % of the screen's
# height, its ink centred across; every model's pictures are scaled so that their ink spans
# the box's height (devices.py widens the slim ones so that they fill its width as well).
SHOCKERS_Y = -90
DEVICE_TOP, DEVICE_BOTTOM = 267, -285
NAME_Y = DEVICE_BOTTOM - 20 - SHOCKERS_Y  # the name plate, in the model's own units
# The hint, over the model (in the world, so that it moves with it when a banner lifts the
# picture): clear of the battery bar above, of the colour panel at the right and of the
# device below.
HINT = ((0, 300), (210, 48))
# The arc's light: a glow this wide and high (canvas units) over the gap, whatever the gap.
ARC_GLOW = (320, 190)

def placement(m):
    """The model's scale and where its pictures' centre goes, so that its ink fills the box."""
    x0, y0, x1, y1 = m['ink']
    s = round((DEVICE_TOP - DEVICE_BOTTOM) / ((y1 - y0) / 2), 4)
    cx, cy = L((x0 + x1) / 2, (y0 + y1) / 2)
    return s, [round(-cx * s, 1), round((DEVICE_TOP + DEVICE_BOTTOM) / 2 - SHOCKERS_Y - cy * s, 1)]

def model_instance(i, m):
    tx, ty, tr = m['trigger']
    rs, ps = trigger_sizes(tr)
    tips = sorted(m['prongs'])
    assert 2 <= len(tips) <= MAX_PRONGS, m['name']
    s, (dx, dy) = placement(m)
    at = lambda x, y: [round(L(x, y)[0] * s + dx, 1), round(L(x, y)[1] * s + dy, 1)]
    (ax, ay), (bx, by) = tips[0], tips[-1]
    a, b = at(ax, ay - 4), at(bx, by - 4)
    mid = [round((a[0] + b[0]) / 2, 1), round((a[1] + b[1]) / 2, 1)]
    span = b[0] - a[0]
    rw, rh = m.get('ready_size', (120, 44))
    scaled = {'rect': {'anchoredPosition': [dx, dy]}, 'scale': [s, s]}
    ov = {
        '': {'fields': {'ShockerManager': {'WhichShocker': parts.own_number(i)}}},
        'Body': dict(scaled, fields={'Image': {'sprite': f'shocker_{i:02d}_body.png'}}),
        'Tip': dict(scaled, fields={'Image': {'sprite': f'shocker_{i:02d}_tip.png'}}),
        'SkinBody': dict(scaled, fields={'Image': {'sprite': f'shocker_{i:02d}_skin.png'}}),
        'Dress': scaled,
        'ShockButton': scaled,
        # the halo keeps its size: behind the larger model it still shows round it
        'Halo': {'rect': {'anchoredPosition': [dx, dy + 20 * s]}, 'fields': {'Image': {'color': hexcol(m['accent'], 0.7)}}},
        'NameTag/Label': {'fields': {'Text': {'text': m['name']}}},
        'Led': {'rect': {'anchoredPosition': at(*m['led'])}, 'scale': [s, s]},
        'Ready': {'rect': {'anchoredPosition': at(*m['ready']), 'sizeDelta': [rw / 2, rh / 2]}, 'scale': [s, s]},
        'ShockButton/Released': {'rect': {'anchoredPosition': L(tx, ty), 'sizeDelta': [rs, rs]}},
        'ShockButton/Pressed': {'rect': {'anchoredPosition': L(tx, ty), 'sizeDelta': [ps, ps]}},
        'Electricity': {'position': mid + [0], 'fields': {
            'LightningBolt': {'from': [a[0] - mid[0], a[1] - mid[1], 0], 'to': [b[0] - mid[0], b[1] - mid[1], 0],
                              'glowSize': [round(ARC_GLOW[0] / span, 3), round(ARC_GLOW[1] / span, 3)]},
            'ParticleSystem': {'radius': round(max(0.3, span * 0.45) * WORLD_SCALE, 3)}}},
    }
    for k in range(MAX_PRONGS):
        for look in ('Tip', 'SkinBody'):
            if k < len(tips):
                x, y = tips[k]
                ov[f'{look}/Prong{k}'] = {'active': True, 'position': L(x, y - 4) + [0]}
            else:
                ov[f'{look}/Prong{k}'] = {'active': False}
    dress(ov, i)
    return {'name': f'Shocker{i:02d}', 'prefab': 'Shocker.json', 'overrides': ov}

def dress(ov, i):
    """Shows and wires the skin editor of model i: the part pictures, the skin list and the skins."""
    me = f'World/Shockers/Shocker{i:02d}'
    ov['']['fields']['ShockerManager'].update({
        'content': me + '/SkinList/Panel/Content',
        'skins': [None] + [f'skin_{n:02d}.png' for n in range(1, 21)]})
    # The model jumps up while it shocks, and the editor's controls with it: they leave the
    # screen with the other controls for the shock (the last two entries stay the LED and READY).
    ov['']['fields']['ShockerManager']['objectsED'] = [me + '/PartButtons', me + '/SkinList'] + OBJECTS_ED[:-2] + [me + '/Led', me + '/Ready']
    ov['PartButtons'] = {'active': True}
    ov['SkinList'] = {'active': True}
    for k, r in enumerate(parts.layout(i)):
        ov[f'Dress/Parts/Part{k}'] = {'rect': {'anchoredPosition': r['box_pos'], 'sizeDelta': r['box_size']},
                                     'fields': {'Image': {'sprite': f'shocker_{i:02d}_part{k}.png'}}}
        ov[f'Dress/Parts/Skin{k}'] = {'rect': {'anchoredPosition': r['win_pos'], 'sizeDelta': r['win_size']}}
        ov[f'Dress/Parts/Skin{k}/Trim'] = {'rect': {'anchoredPosition': r['trim_pos'], 'sizeDelta': r['box_size']},
                                          'fields': {'Image': {'sprite': f'shocker_{i:02d}_trim{k}.png'}}}
        ov[f'PartButtons/PartButton{k + 1}/Icon'] = {'fields': {'Image': {'sprite': f'shocker_{i:02d}_icon{k}.png'}}}

# ------------------------------------------------------------------ the scene
HUE_PANEL_POS = (-24, -380)  # the colour panel's place, top right under the hue button
def scene(models):
    shockers = [model_instance(i, m) for i, m in enumerate(models)]
    world = obj('World', {'sizeDelta': [600, 1000]}, [c('Canvas', renderMode=2, sortingOrder=0)], [
        # the frame of the screen lives in the world too, so that the flash covers all of it
        obj('Backdrop', STRETCH, [c('Canvas', renderMode=2, overrideSorting=True, sortingOrder=-10)], [
            obj('Background', STRETCH, [image('ui_bg.png', raycast=False)]),
            obj('Spotlight', rect((0, -70), (640, 640)), [image('ui_spot.png', raycast=False)]),
            obj('TopBar', rect((0, 0), (-37.5, 119.8), (0, 1), (1, 1), (0.5, 1)), [image('ui_topbar.png', raycast=False)]),
            obj('BottomBar', rect((0, 0), (-37.5, 156.3), (0, 0), (1, 0), (0.5, 0)), [image('ui_bottombar.png', raycast=False)]),
            obj('TitleGlow', rect((0, -42.7), (333, 57), (0.5, 1), (0.5, 1)), [text('SHOCKER', 39, [0.15, 0.77, 1, 0.55])]),
            obj('Title', rect((0, -40.6), (333, 57), (0.5, 1), (0.5, 1)), [text('SHOCKER', 37, WHITE)])]),
        # in the top bar, between the back and the settings buttons, so that the arc has the
        # room above the model
        obj('Battery', rect((10, 400), (300, 56)), [c('Canvas', renderMode=2, overrideSorting=True, sortingOrder=0)], [
            obj('Back', STRETCH, [image('ui_battery_back.png', raycast=False)]),
            obj('Fill', rect((9.4, 9.3), (266.3, 37.4), (0, 0), (0, 0), (0, 0)),
                [image('ui_battery_fill.png', raycast=False, type=3, fillMethod=0, fillOrigin=0)]),
            obj('Gloss', STRETCH, [image('ui_battery_gloss.png', raycast=False)]),
            obj('Icon', rect((-182, 0), (46, 46)), [image('ui_icon_bolt.png', raycast=False)]),
        ]),
        obj('Shockers', None, None, shockers, position=[0, SHOCKERS_Y, 0]),
        obj('TapToShock', rect(*HINT), [text('HOLD TO SHOCK', 28, CYAN), c('Animator', controller='tap_hint.controller')]),
        # The flash: near-white light over the whole screen (an opaque layer, under which
        # nothing needs drawing), washed in the arc's colour (the colour picker's) by a thin veil
        # that is clearest in the middle, so that it reads as a burst of light with the arc's tint.
        obj('Flash', dict(STRETCH, sizeDelta=[60, 60]), [c('Canvas', renderMode=2, overrideSorting=True, sortingOrder=5),
                                                        image('ui_flash.png', [0.8, 0.94, 1, 0.8], False)], [
            obj('Light', STRETCH, [c('Canvas', renderMode=2, overrideSorting=True, sortingOrder=4),
                                   image(None, [0.94, 0.97, 1, 1], False)])], active=False),
    ], scale=[WORLD_SCALE, WORLD_SCALE])

    top = lambda x: rect((x, -95), (150, 150), (0 if x > 0 else 1, 1), (0 if x > 0 else 1, 1))
    P = 'Canvas/HueLayer/HueAndOutput'
    # From the top: the title, the saturation/value square over the swatch of the chosen colour
    # (the square's picture fades the swatch to white and to black, so it shows the chosen hue),
    # then the hue strip with its slider.
    hue_panel = obj('HueAndOutput', rect(HUE_PANEL_POS, (300, 1000), (1, 1), (1, 1), (1, 1)), [
        image('ui_hue_panel.png'),
        c('ColorChangeScript', hueImage=P + '/HueStrip', outputImage=P + '/Output', hueSlider=P + '/HueSlider')], [
        obj('Title', rect((0, -44), (260, 50), (0.5, 1), (0.5, 1)), [text('COLOR', 34, WHITE)]),
        obj('Output', rect((0, 253), (220, 306)), [c('RawImage', raycastTarget=False)]),
        obj('SV', rect((0, 296), (220, 220)), [c('RawImage', texture='sv_square.png'),
                                              c('SVImageControl', pickerImage=P + '/SV/Handle')], [
            obj('Handle', rect((0, 0), (44, 44)), [image('ui_sv_handle.png', raycast=False)])]),
        obj('SVFrame', rect((0, 253), (248, 334)), [image('ui_sv_frame.png', raycast=False)]),
        obj('HueStrip', rect((0, -205), (80, 520)), [c('RawImage', texture='hue_strip.png', raycastTarget=False)]),
        obj('HueFrame', rect((0, -205), (92, 534)), [image('ui_hue_frame.png', raycast=False)]),
        obj('HueSlider', rect((0, -205), (150, 520)), [
            c('Slider', minValue=0, maxValue=1, direction=2, handleRect=P + '/HueSlider/Handle',
              onValueChanged=[bind(P, 'ColorChangeScript', 'UpdateOutputImage')])], [
            obj('Area', STRETCH, [image(None, [1, 1, 1, 0])]),
            obj('Handle', rect((0, 0), (0, 46)), [image('ui_hue_handle.png', raycast=False)])]),
    ], active=False)
    # The panel's animator lives on an always-shown layer above the hue button: while the panel
    # slides out (until it is hidden), the closing clip shows a clear blocker over the button so
    # that a quick second tap cannot reopen the panel just before it is hidden.
    hue_layer = obj('HueLayer', STRETCH, [c('Animator', controller='hue_panel.controller'), c('AnimationEvent')], [
        obj('HueButtonBlocker', rect((-110, -290), (160, 160), (1, 1), (1, 1)), [image(None, [1, 1, 1, 0], True)], active=False),
        hue_panel])

    settings = modal('SettingsPanel', 'ui_card_settings.png', (940, 1000), [
        title('SETTINGS', 380),
        close_button((380, 410), [mgr('SettingButton', 1)]),
        switch_row('Sound', 200, 'SOUND', 'ui_icon_sound_on.png', 'ui_icon_sound_off.png', [mgr('SoundButton')]),
        switch_row('Vibration', 15, 'VIBRATION', 'ui_icon_vib_on.png', 'ui_icon_vib_off.png', [mgr('VibrationButton')]),
        switch_row('Light', -170, 'LIGHT', 'ui_icon_light_on.png', 'ui_icon_light_off.png', [mgr('LightButton')]),
        pill_button('OkButton', (0, -350), (420, 140), 'ui_btn_primary.png', 'OK', [mgr('SettingButton', 1)]),
    ])

    battery_ad, battery_parts = ad_panels.battery_ad()
    battery_panel = modal('BatteryPanel', 'ui_card_battery.png', (940, 900), [
        title('BATTERY EMPTY', 340, hexcol('#ffd23f'), 60),
        obj('Icon', rect((0, 150), (380, 270)), [image('ui_battery_empty.png', raycast=False)]),
        obj('Message', rect((0, -30), (780, 110)), [text('CHARGE TO KEEP SHOCKING', 40, SOFT)]),
        pill_button('ChargeButton', (0, -250), (640, 160), 'ui_btn_charge.png', 'CHARGE', [mgr('CallCharge')],
                    icon='ui_icon_bolt.png', font=56),
    ], card_pos=(0, 250), extra=[obj('NativeAdSlot', rect((0, 170), ad_panels.BATTERY_AD, (0.5, 0), (0.5, 0), (0.5, 0)), None, battery_ad)])

    stars = [obj(f'Star{k}', rect(((k - 2) * 130, 0), (110, 110)), [image('ui_star.png', raycast=False)]) for k in range(5)]
    rate = modal('RateUSPanel', 'ui_card_rate.png', (940, 1000), [
        title('RATE US', 390, hexcol('#ffd23f')),
        close_button((380, 430), [mgr('X')]),
        obj('Stars', rect((0, 230), (700, 120)), None, stars),
        obj('Message', rect((0, 85), (800, 120)), [text('DO YOU LIKE THE GAME?', 42, WHITE)]),
        pill_button('RateButton', (0, -80), (640, 150), 'ui_btn_rate.png', 'RATE', [mgr('ButtonsForRatePanel', 2)], font=56),
        pill_button('LaterButton', (-215, -290), (400, 134), 'ui_btn_secondary.png', 'LATER', [mgr('ButtonsForRatePanel', 0)],
                    dark=False, font=42),
        pill_button('FeedbackButton', (215, -290), (400, 134), 'ui_btn_secondary.png', 'FEEDBACK', [mgr('ButtonsForRatePanel', 1)],
                    dark=False, font=42),
    ])

    feedback = modal('TellUsWhyPanel', 'ui_card_feedback.png', (940, 980), [
        title('FEEDBACK', 380),
        close_button((380, 420), [mgr('X')]),
        obj('Message', rect((0, 250), (800, 90)), [text('TELL US WHY', 40, SOFT)]),
        obj('InputFieldBox', rect((0, 20), (780, 300)), [
            image('ui_field.png'),
            c('InputField', textComponent='Canvas/TellUsWhyPanel/Card/InputFieldBox/Text',
              placeholder='Canvas/TellUsWhyPanel/Card/InputFieldBox/Placeholder', characterLimit=500)], [
            obj('Placeholder', dict(STRETCH, sizeDelta=[-60, -50]), [text('TYPE HERE...', 40, [0.42, 0.5, 0.66, 1], 0, False)]),
            obj('Text', dict(STRETCH, sizeDelta=[-60, -50]), [text('', 40, WHITE, 0, False)])]),
        pill_button('SendButton', (0, -290), (640, 150), 'ui_btn_primary_wide.png', 'SEND', [mgr('SendButton')],
                    icon='ui_icon_mail.png', font=54),
    ])

    permission = modal('LightPermisionPanel', 'ui_card_permission.png', (940, 900), [
        title('FLASHLIGHT', 340),
        obj('Badge', rect((0, 160), (210, 210)), [image('ui_round_button.png', raycast=False)], [
            obj('Icon', rect((0, 0), (120, 120)), [image('ui_icon_camera.png', raycast=False)])]),
        obj('Message', rect((0, -40), (800, 130)), [text('ALLOW CAMERA ACCESS TO FLASH THE LIGHT WHILE SHOCKING', 38, SOFT)]),
        pill_button('DenyButton', (-215, -270), (400, 134), 'ui_btn_secondary.png', 'DENY', [mgr('AllowDenyForPermision', 0)],
                    dark=False, font=46),
        pill_button('AllowButton', (215, -270), (400, 134), 'ui_btn_primary.png', 'ALLOW', [mgr('AllowDenyForPermision', 1)],
                    font=46),
    ])

    promos = [obj(f'Promo{k}', rect(((k - 1) * 190, -20), (136, 136)),
                  [image(s), c('Button', onClick=[mgr('CrossPromoLinks', k)], targetGraphic='{PATH}')])
              for k, s in enumerate(['ui_promo_saber.png', 'ui_promo_torch.png', 'ui_promo_razor.png'])]

    canvas = obj('Canvas', None, [c('Canvas', referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=0)], [
        obj('BackButton', top(110), [image('ui_round_button.png'), c('Button', onClick=[mgr('BackButton')], targetGraphic='{PATH}')],
            [obj('Icon', rect((0, 0), (80, 80)), [image('ui_icon_back.png', raycast=False)])]),
        obj('SettingsButton', top(-110), [image('ui_round_button.png'),
                                          c('Button', onClick=[mgr('SettingButton', 0)], targetGraphic='{PATH}')],
            [obj('Icon', rect((0, 0), (84, 84)), [image('ui_icon_gear.png', raycast=False)])]),
        obj('HueButton', rect((-110, -290), (150, 150), (1, 1), (1, 1)), [
            image('ui_round_button.png'), c('Button', onClick=[mgr('TurnOnAndOfHue')], targetGraphic='{PATH}'),
            c('Animator', controller='hue_button.controller')],
            [obj('Icon', rect((0, 0), (96, 96)), [image('ui_icon_hue.png', raycast=False)])]),
        # between the banner and the name plate, whether or not a banner lifts the world
        obj('CrossPromo', rect((0, 230), (1000, 200), (0.5, 0), (0.5, 0)), None, [
            obj('Label', rect((0, 80), (600, 36)), [text('MORE APPS', 26, SOFT)])] + promos),
        hue_layer, settings, battery_panel, rate, feedback, permission,
    ])

    manager = obj('Manager', None, [c('Manager',
        hueAndOutput='Canvas/HueLayer/HueAndOutput',
        onHue=True,
        hueAnimator='Canvas/HueLayer',
        hueButtonAnimator='Canvas/HueButton',
        shockers=[f'World/Shockers/Shocker{i:02d}' for i in range(len(models))],
        SettingsPanel='Canvas/SettingsPanel',
        BatteryPanel='Canvas/BatteryPanel',
        SoundOffImage='Canvas/SettingsPanel/Card/SoundRow/SoundOff',
        SoundOnImage='Canvas/SettingsPanel/Card/SoundRow/SoundOn',
        VibrationOffImage='Canvas/SettingsPanel/Card/VibrationRow/VibrationOff',
        VibrationOnImage='Canvas/SettingsPanel/Card/VibrationRow/VibrationOn',
        lightOnImage='Canvas/SettingsPanel/Card/LightRow/LightOn',
        lightOffImage='Canvas/SettingsPanel/Card/LightRow/LightOff',
        LightPermisionPanel='Canvas/LightPermisionPanel',
        RateUSPanel='Canvas/RateUSPanel',
        TellUsWhyPanel='Canvas/TellUsWhyPanel',
        InputFieldBox='Canvas/TellUsWhyPanel/Card/InputFieldBox',
        cam='cam',
        InIF=True,
        InElse=True)])

    cam = obj('cam', None, [c('Camera', orthographicSize=5 * WORLD_SCALE / 0.01, backgroundColor=[0.02, 0.035, 0.08, 1], rect=[0, 0, 1, 1], mainCamera=True)],
              position=[0, 0, -10])
    flash = obj('FlashManager', None, [c('FlashManager')])
    slot = 'Canvas/BatteryPanel/NativeAdSlot'
    admob = obj('Admob', None, [c('Admob', adNativePanel=slot + '/NativeAd', CrossPromo=[slot + f'/CrossPromo{k}' for k in range(3)],
                                  **ad_panels.fields(slot + '/NativeAd', battery_parts))])
    doc = {'objects': [cam, flash, manager, admob, world, canvas]}
    fill_paths(doc)
    return doc

# ------------------------------------------------------------------ autoload
def autoload():
    # every index its own sound, those that no screen plays today included
    clips = ['shock_0.wav', 'shock_1.wav', 'menu_click.wav', 'panel_open.wav', 'switch.wav', 'click.wav',
             'skin_pick.wav', 'toggle.wav', 'answer.wav', 'leave_app.wav', 'question.wav', 'color_picker.wav']
    assert len(set(clips)) == len(clips)
    sm = obj('SoundManager', None, [c('SoundManager',
        ListOfSources=['SoundManager/ShockSource', 'SoundManager/InterfaceSource'],
        AudioClips=clips,
        BGSource='SoundManager/MusicSource',
        BGClip=['bg_music.wav'])], [
        obj('ShockSource', None, [c('AudioSource', loop=True, playOnAwake=False)]),
        obj('InterfaceSource', None, [c('AudioSource', loop=False, playOnAwake=False)]),
        obj('MusicSource', None, [c('AudioSource', loop=True, playOnAwake=False, volume=0)])])
    # The text manager keeps the interface language for the whole run; the host activity's
    # hint and the language panel change it.
    lng = obj('_LNG', None, [c('TextManager')])
    # The host activity addresses its messages to this object by name.
    ads = obj('Ads', None, [c('Ads')])
    # The second ad network's wrappers serve the placements in every scene, and a full-screen
    # ad shown just before a scene change stays up across it.
    iron = obj('IronSource', None, [c('IronSourceManager',
        Banner='IronSource/BannerIS', Interstital='IronSource/InterstitalIS', Video='IronSource/VideoIS')], [
        obj('BannerIS', None, [c('BannerIS')]),
        obj('InterstitalIS', None, [c('InterstitalIS')]),
        obj('VideoIS', None, [c('VideoIS')])])
    # The analytics and app-services SDKs start once, on the first frame of the run.
    services = obj('OutsideServices', None, [c('FireBase'), c('FlurryStarter')])
    return {'objects': [sm, lng, ads, iron, services] + ad_panels.persistent() + reward_panels.objects('IronSource')}

# ------------------------------------------------------------------ animations
def animations():
    A = ROOT + '/animations/'
    hx, hy = HUE_PANEL_POS
    write(A + 'hue_panel_in.anim', {'length': 0.3, 'loop': False,
        'curves': [{'path': 'HueAndOutput', 'property': 'position', 'keys': [[0, 320, hy], [0.22, hx - 14, hy], [0.3, hx, hy]]},
                   {'path': 'HueAndOutput', 'property': 'alpha', 'keys': [[0, 0], [0.15, 1]]},
                   {'path': 'HueButtonBlocker', 'property': 'active', 'keys': [[0, 0]]}],
        'events': [{'time': 0, 'function': 'HueAnimationStart'}, {'time': 0.3, 'function': 'HueAnimationEnd'}]})
    write(A + 'hue_panel_out.anim', {'length': 0.25, 'loop': False,
        'curves': [{'path': 'HueAndOutput', 'property': 'position', 'keys': [[0, hx, hy], [0.15, 320, hy]]},
                   {'path': 'HueAndOutput', 'property': 'alpha', 'keys': [[0, 1], [0.15, 0]]},
                   {'path': 'HueButtonBlocker', 'property': 'active', 'keys': [[0, 1], [0.25, 0]]}],
        'events': [{'time': 0, 'function': 'HueAnimationStart'}, {'time': 0.15, 'function': 'HueAnimationEnd'}]})
    write(A + 'hue_panel.controller', {'states': {'HueAnimation': 'hue_panel_in.anim', 'HueBackAnimation': 'hue_panel_out.anim'}})
    write(A + 'hue_button_pop.anim', {'length': 0.3, 'loop': False,
        'curves': [{'path': '', 'property': 'scale', 'keys': [[0, 1], [0.08, 0.82], [0.2, 1.12], [0.3, 1]]},
                   {'path': 'Icon', 'property': 'scale', 'keys': [[0, 1], [0.1, 1.0], [0.22, 1.25], [0.3, 1]]}]})
    write(A + 'hue_button.controller', {'states': {'HueButtonAnimation': 'hue_button_pop.anim'}})
    write(A + 'tap_hint_pulse.anim', {'length': 1.2, 'loop': True,
        'curves': [{'path': '', 'property': 'alpha', 'keys': [[0, 1], [0.6, 0.4], [1.2, 1]]}]})
    write(A + 'tap_hint.controller', {'default': 'Pulse', 'states': {'Pulse': 'tap_hint_pulse.anim'}})
    write(A + 'panel_pop.anim', {'length': 0.22, 'loop': False,
        'curves': [{'path': '', 'property': 'scale', 'keys': [[0, 0.84], [0.14, 1.04], [0.22, 1]]}]})
    write(A + 'panel_pop.controller', {'default': 'Pop', 'states': {'Pop': 'panel_pop.anim'}})
    write(A + 'halo_pulse.anim', {'length': 1.6, 'loop': True,
        'curves': [{'path': '', 'property': 'alpha', 'keys': [[0, 0.5], [0.8, 0.85], [1.6, 0.5]]}]})
    write(A + 'halo.controller', {'default': 'Pulse', 'states': {'Pulse': 'halo_pulse.anim'}})
    # The skin list: slides in from the right edge ("SkinAnimation") and back out ("SkinBack");
    # the events tell the controller while either plays, so that part buttons wait for them.
    (ox, oy), (cx, cy) = LIST_OFF, LIST_ON
    write(A + 'skin_list_in.anim', {'length': 0.3, 'loop': False,
        'curves': [{'path': 'Panel', 'property': 'active', 'keys': [[0, 1]]},
                   {'path': 'Panel', 'property': 'position', 'keys': [[0, ox, oy], [0.22, cx - 12, cy], [0.3, cx, cy]]},
                   {'path': 'Panel', 'property': 'scale', 'keys': [[0, 0.92], [0.22, 1.02], [0.3, 1]]}],
        'events': [{'time': 0, 'function': 'SkinScrollViewTurnOnStart'}, {'time': 0.3, 'function': 'SkinScrollViewTurnOnEnd'}]})
    write(A + 'skin_list_out.anim', {'length': 0.25, 'loop': False,
        'curves': [{'path': 'Panel', 'property': 'position', 'keys': [[0, cx, cy], [0.06, cx - 10, cy], [0.25, ox, oy]]},
                   {'path': 'Panel', 'property': 'scale', 'keys': [[0, 1], [0.25, 0.92]]},
                   {'path': 'Panel', 'property': 'active', 'keys': [[0, 1], [0.25, 0]]}],
        'events': [{'time': 0, 'function': 'SkinScrollViewStart'}, {'time': 0.25, 'function': 'SkinScrollViewEnd'}]})
    write(A + 'skin_list.controller', {'states': {'SkinAnimation': 'skin_list_in.anim', 'SkinBack': 'skin_list_out.anim'}})
    reward_panels.animations(write, A)

def main():
    models, skin = devices.build()
    sprites = ui.build()
    reward_panels.add_sprites()
    menus.art()
    S = ROOT + '/sprites/'
    for name, s in sprites.items():
        open(S + name + '.svg', 'w').write(s)
    for i, m in enumerate(models):
        open(S + f'shocker_{i:02d}_body.svg', 'w').write(m['body'])
        open(S + f'shocker_{i:02d}_tip.svg', 'w').write(m['tip'])
        open(S + f'shocker_{i:02d}_skin.svg', 'w').write(m['skin'])
    open(S + 'skin_base.svg', 'w').write(skin)
    parts.check(len(models))
    for i in parts.dressable():
        for k in range(4):
            open(S + f'shocker_{i:02d}_part{k}.svg', 'w').write(parts.overlay_svg(i, k))
            open(S + f'shocker_{i:02d}_trim{k}.svg', 'w').write(parts.trim_svg(i, k, models[i]))
            open(S + f'shocker_{i:02d}_icon{k}.svg', 'w').write(parts.icon_svg(i, k))
    for name, picture in skins.build().items():
        open(S + name + '.svg', 'w').write(picture)
    # the ad panels draw their art while the scenes are built
    scene_doc, autoload_doc, menu_docs = scene(models), autoload(), menus.scenes(models)
    for name, picture in ad_panels.SPRITES.items():
        open(S + name + '.svg', 'w').write(picture)
    for name, picture in ad_panels.TEXTURES.items():
        open(ROOT + '/textures/' + name + '.svg', 'w').write(picture)
    open(ROOT + '/textures/hue_strip.svg', 'w').write(hue_strip())
    open(ROOT + '/textures/sv_square.svg', 'w').write(sv_square())
    write(ROOT + '/prefabs/Shocker.json', localize(prefab()))
    write(ROOT + '/scenes/SampleScene.json', localize(scene_doc))
    write(ROOT + '/scenes/Autoload.json', localize(autoload_doc))
    for name, doc in menu_docs.items():
        write(ROOT + f'/scenes/{name}.json', menus.check_localized(name, localize(doc)))
    animations()
    menus.animations(write, ROOT)
    ad_panels.animations(write, ROOT)

def hue_strip():
    stops = ''.join(f'<stop offset="{k/12:.4f}" stop-color="hsl({360 - k*30},100%,50%)"/>' for k in range(13))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="20" height="256" viewBox="0 0 20 256">'
            f'<defs><linearGradient id="h" x1="0" y1="0" x2="0" y2="1">{stops}</linearGradient></defs>'
            '<rect width="20" height="256" fill="url(#h)"/></svg>\n')

def sv_square():
    # white fading out to the right over black fading in to the bottom: laid over a swatch of
    # one hue it shows that hue's saturations (left to right) and values (bottom to top)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">'
            '<defs><linearGradient id="s" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#fff"/>'
            '<stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient>'
            '<linearGradient id="v" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#000" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#000"/></linearGradient></defs>'
            '<rect width="128" height="128" fill="url(#s)"/><rect width="128" height="128" fill="url(#v)"/></svg>\n')

if __name__ == '__main__':
    main()
