# The ad panels: native ad units (icon, headline, advertiser, call-to-action, choices logo,
# main image and an "Ad" badge) for the battery panel, the list tiles, the bottom banner, the
# full-screen ad and the exit panel; the battery panel's three cross-promo panels; their art.
#
# Each builder returns scene objects in the form scene.py writes; the native units also give
# the relative paths of their parts, which the placements' fields point at.
import builders as S

SPRITES = {}    # name -> svg, cooked as sprites
TEXTURES = {}   # name -> svg, cooked as textures (shown by raw images before an ad arrives)

def _svg(w, h, body, defs=''):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            + (f'<defs>{defs}</defs>\n' if defs else '') + body + '\n</svg>\n')

def sprite(name, w, h, body, defs=''):
    SPRITES[name] = _svg(w, h, body, defs)
    return name + '.png'

def texture(name, w, h, body, defs=''):
    TEXTURES[name] = _svg(w, h, body, defs)
    return name + '.png'

AD_BLUE = '#1a73e8'
PAPER = '#fbfcfe'
INK = [0.11, 0.13, 0.17, 1]
GREY = [0.38, 0.41, 0.47, 1]

# ------------------------------------------------------------------ art
def ad_card(name, w, h_, radius=28, edge='#d5dbe6'):
    """A light card, drawn at the size it is shown, as native ad units are on a dark app."""
    body = (f'<rect x="3" y="6" width="{w-6}" height="{h_-8}" rx="{radius}" fill="#000" opacity="0.35"/>'
            f'<rect x="2" y="2" width="{w-4}" height="{h_-8}" rx="{radius}" fill="{PAPER}" stroke="{edge}" stroke-width="3"/>')
    return sprite(name, w, h_, body)

def art():
    a = {}
    a['badge'] = sprite('ad_badge', 72, 44, '<rect x="1" y="1" width="70" height="42" rx="9" fill="#f5b400" stroke="#c98f00" stroke-width="2"/>')
    a['cta'] = sprite('ad_cta', 360, 120, f'<rect x="2" y="4" width="356" height="112" rx="56" fill="#0b4fb3"/>'
                                          f'<rect x="2" y="2" width="356" height="110" rx="55" fill="{AD_BLUE}"/>'
                                          '<rect x="40" y="10" width="280" height="34" rx="17" fill="#fff" opacity="0.18"/>')
    a['close'] = sprite('ad_close', 96, 96, '<circle cx="48" cy="48" r="44" fill="#000" opacity="0.55"/>'
                                            '<circle cx="48" cy="48" r="44" fill="none" stroke="#fff" stroke-width="4"/>'
                                            '<path d="M32 32 L64 64 M64 32 L32 64" stroke="#fff" stroke-width="8" stroke-linecap="round"/>')
    # what the widgets show before an ad fills them
    a['icon'] = texture('ad_icon_blank', 64, 64, '<rect width="64" height="64" rx="12" fill="#e3e8f0"/>'
                                                 '<circle cx="32" cy="26" r="11" fill="#c3cbd8"/><rect x="14" y="42" width="36" height="8" rx="4" fill="#c3cbd8"/>')
    a['image'] = texture('ad_image_blank', 192, 100, '<rect width="192" height="100" fill="#e8edf4"/>'
                                                    '<path d="M0 100 L60 48 L100 80 L132 56 L192 100 Z" fill="#cfd7e3"/><circle cx="150" cy="30" r="12" fill="#cfd7e3"/>')
    a['choices'] = texture('ad_choices_blank', 32, 32, '<circle cx="16" cy="16" r="14" fill="none" stroke="#9aa6b8" stroke-width="3"/>'
                                                     '<rect x="14" y="13" width="4" height="11" fill="#9aa6b8"/><circle cx="16" cy="8.5" r="2.2" fill="#9aa6b8"/>')
    a['dim'] = sprite('ad_dim', 8, 8, '<rect width="8" height="8" fill="#02040a" opacity="0.86"/>')
    return a

ART = {}

def _art():
    if not ART:
        ART.update(art())
    return ART

# ------------------------------------------------------------------ one native unit
def native_unit(name, size, card_sprite, layout, rect_=None, active=False, extra=None, block=None):
    """A native ad panel. `layout` places each part: a dict of part -> (pos, size) in the
    panel's own units (centre origin), with text sizes under 'headline_size' and 'small_size'.
    Returns (object, parts) where parts maps each placement field to its path below the panel."""
    A = _art()
    L = layout
    raw = lambda tex: S.c('RawImage', texture=tex, raycastTarget=True)
    kids = [
        S.obj('MainImage', S.rect(*L['image']), [raw(A['image'])]),
        S.obj('Icon', S.rect(*L['icon']), [raw(A['icon'])]),
        S.obj('Headline', S.rect(*L['headline']),
              [S.c('Text', text='', fontSize=L['headline_size'], color=INK, alignment=L.get('align', 3), bold=True, raycastTarget=True)]),
        S.obj('Advertiser', S.rect(*L['advertiser']),
              [S.c('Text', text='', fontSize=L['small_size'], color=GREY, alignment=L.get('align', 3), bold=False, raycastTarget=True)]),
        S.obj('CallToAction', S.rect(*L['cta']), [S.image(A['cta'])], [
            S.obj('Label', S.STRETCH, [S.c('Text', text='', fontSize=L['cta_size'], color=[1, 1, 1, 1], alignment=4, bold=True,
                                            raycastTarget=True)])]),
        S.obj('Badge', S.rect(*L['badge']), [S.image(A['badge'], raycast=False)], [
            S.obj('Label', S.STRETCH, [S.text('Ad', L.get('badge_size', 24), [0.16, 0.11, 0, 1]), loc('AdBadge')])]),
        S.obj('Choices', S.rect(*L['choices']), [raw(A['choices'])]),
    ]
    prefix = ''
    if block:
        # the ad's parts under one object of their own, which can be left out until an ad is there
        kids = [S.obj(block, S.STRETCH, None, kids, active=False)]
        prefix = block + '/'
    if extra:
        kids += extra
    panel = S.obj(name, rect_ or S.rect((0, 0), size), [S.image(card_sprite)], kids, active=active)
    parts = {
        'adSecondImage': 'Icon', 'adChoices': 'Choices', 'adHeadline': 'Headline',
        'adCallToActionTextInButton': 'CallToAction/Label', 'adAdvertiser': 'Advertiser', 'adMainImage': 'MainImage',
    }
    return panel, {k: prefix + v for k, v in parts.items()}

def fields(prefix, parts):
    return {k: prefix + '/' + v for k, v in parts.items()}

# ------------------------------------------------------------------ the battery panel's ad block
BATTERY_AD = (1000, 600)

def battery_ad():
    """The native ad of the battery panel and its three cross-promo panels, in the panel's ad
    slot. Returns (children of the slot, parts of the native unit)."""
    w, hh = BATTERY_AD
    card = ad_card('ad_card_battery', w, hh)
    layout = {
        'badge': ((-w / 2 + 88, hh / 2 - 44), (120, 44)),
        'choices': ((w / 2 - 44, hh / 2 - 40), (40, 40)),
        'icon': ((-w / 2 + 110, hh / 2 - 140), (140, 140)),
        'headline': ((90, hh / 2 - 110), (700, 70)), 'headline_size': 40,
        'advertiser': ((90, hh / 2 - 170), (700, 46)), 'small_size': 30,
        'image': ((-w / 2 + 340, -hh / 2 + 175), (560, 293)),
        'cta': ((w / 2 - 215, -hh / 2 + 175), (330, 116)), 'cta_size': 38,
    }
    panel, parts = native_unit('NativeAd', BATTERY_AD, card, layout)
    return [panel] + cross_promos(), parts

PROMOS = [
    # name, key of its title, key of its line, colours, icon
    ('Saber', 'PromoSaberTitle', 'PromoSaberText', ('#0e8f61', '#042a1f'), 'ui_promo_saber.png'),
    ('Torch', 'PromoTorchTitle', 'PromoTorchText', ('#ff8a1f', '#6b2100'), 'ui_promo_torch.png'),
    ('Razor', 'PromoRazorTitle', 'PromoRazorText', ('#9b55ff', '#25094f'), 'ui_promo_razor.png'),
]
PROMO_TEXT = {
    'PromoSaberTitle': 'LIGHTSABER SIMULATOR', 'PromoSaberText': 'Swing a glowing blade with real sounds',
    'PromoTorchTitle': 'FLASHLIGHT PRO', 'PromoTorchText': 'The brightest torch with strobe and SOS',
    'PromoRazorTitle': 'HAIR CLIPPER PRANK', 'PromoRazorText': 'Fool your friends with a buzzing clipper',
    'PlayFree': 'PLAY FREE',
}

def promo_art(k, name, colours):
    w, hh = BATTERY_AD
    g1, g2 = colours
    defs = (f'<linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{g1}"/><stop offset="1" stop-color="{g2}"/></linearGradient>'
            '<radialGradient id="r" cx="0.78" cy="0.35" r="0.6"><stop offset="0" stop-color="#fff" stop-opacity="0.35"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>')
    motif = [
        # blades crossing
        '<g stroke-linecap="round"><path d="M600 520 L900 120" stroke="#b8ffe6" stroke-width="26" opacity="0.9"/>'
        '<path d="M600 520 L900 120" stroke="#5fffc8" stroke-width="60" opacity="0.25"/>'
        '<path d="M940 520 L700 140" stroke="#ff6b6b" stroke-width="22" opacity="0.85"/>'
        '<path d="M940 520 L700 140" stroke="#ff6b6b" stroke-width="56" opacity="0.22"/></g>',
        # a beam of light
        '<path d="M690 470 L520 60 H980 L830 470 Z" fill="#fff6b0" opacity="0.35"/>'
        '<rect x="705" y="460" width="110" height="110" rx="18" fill="#2a2f3a" stroke="#e3e8f0" stroke-width="6"/>',
        # clipper with hair tufts
        '<rect x="700" y="110" width="170" height="400" rx="70" fill="#eef3ff" stroke="#23365e" stroke-width="8"/>'
        '<path d="M700 180 H870" stroke="#23365e" stroke-width="8"/>'
        '<g fill="#3b2412" opacity="0.8"><circle cx="640" cy="150" r="24"/><circle cx="610" cy="210" r="18"/><circle cx="660" cy="250" r="14"/></g>',
    ][k]
    body = (f'<rect x="2" y="2" width="{w-4}" height="{hh-8}" rx="34" fill="url(#g)" stroke="#eaf9ff" stroke-width="4"/>'
            f'<rect x="2" y="2" width="{w-4}" height="{hh-8}" rx="34" fill="url(#r)"/>' + motif)
    return sprite(f'ad_promo_{name.lower()}', w, hh, body, defs)

def cross_promos():
    w, hh = BATTERY_AD
    out = []
    for k, (name, title_key, line_key, colours, icon) in enumerate(PROMOS):
        pic = promo_art(k, name, colours)
        go = [S.mgr('CrossPromoLinks', k)]
        out.append(S.obj(f'CrossPromo{k}', S.rect((0, 0), BATTERY_AD), [S.image(pic), S.c('Button', onClick=go, targetGraphic='{PATH}')], [
            S.obj('Icon', S.rect((-w / 2 + 130, 110), (180, 180)), [S.image(icon, raycast=False)]),
            S.obj('Title', S.rect((-20, 150), (500, 110)), [S.text(PROMO_TEXT[title_key], 40, [1, 1, 1, 1], align=3), loc(title_key)]),
            S.obj('Line', S.rect((-20, 40), (500, 130)), [S.text(PROMO_TEXT[line_key], 30, [0.92, 0.96, 1, 0.92], align=3, bold=False),
                                                         loc(line_key)]),
            S.obj('Play', S.rect((-w / 2 + 260, -hh / 2 + 120), (380, 112)), [S.image('ui_btn_primary.png'),
                                                                             S.c('Button', onClick=go, targetGraphic='{PATH}')], [
                S.obj('Label', S.STRETCH, [S.text(PROMO_TEXT['PlayFree'], 36, [0.01, 0.12, 0.25, 1]), loc('PlayFree')])]),
        ], active=False))
    return out

def loc(key):
    return S.c('tx_LOC', STRING=key)

# ------------------------------------------------------------------ persistent panels
BANNER_SHARE = 0.068  # of the screen's height

def native_banner():
    """The bottom native banner: a screen canvas of its own above every scene, the unit taking
    the bottom 6.8 % of the screen. Returns (canvas child, parts)."""
    w, hh = 1080, round(1920 * BANNER_SHARE)  # 130.56 at the reference size; stretched to the share
    card = ad_card('ad_card_banner', w, 131, radius=0, edge='#c9d1de')
    layout = {
        'badge': ((-w / 2 + 170, -24), (92, 30)), 'badge_size': 18,
        # the main image keeps clear of INSTALL, the choices logo of the card's corner
        'choices': ((w / 2 - 34, 32), (30, 30)),
        'icon': ((-w / 2 + 62, 0), (100, 100)),
        'headline': ((-w / 2 + 380, 20), (500, 50)), 'headline_size': 32,
        'advertiser': ((-w / 2 + 426, -24), (380, 40)), 'small_size': 24,
        'image': ((165, 0), (140, 94)),
        'cta': ((w / 2 - 170, -2), (240, 84)), 'cta_size': 28,
    }
    panel, parts = native_unit('NativeBanner', None, card, layout,
                               rect_={'anchorMin': [0, 0], 'anchorMax': [1, BANNER_SHARE], 'anchoredPosition': [0, 0], 'sizeDelta': [0, 0]})
    return panel, parts

def full_screen(close_binding):
    """The full-screen native ad: a dimmed screen with the unit and, beside it, the close
    control that the placement shows together with the panel. Returns (panel, close, parts)."""
    A = _art()
    w, hh = 960, 1480
    card = ad_card('ad_card_full', w, hh, radius=36)
    layout = {
        'badge': ((-w / 2 + 88, hh / 2 - 50), (120, 44)),
        'choices': ((w / 2 - 130, hh / 2 - 50), (44, 44)),
        'icon': ((0, hh / 2 - 230), (220, 220)),
        'headline': ((0, hh / 2 - 410), (860, 100)), 'headline_size': 52, 'align': 4,
        'advertiser': ((0, hh / 2 - 490), (860, 56)), 'small_size': 34,
        'image': ((0, -60), (880, 461)),
        'cta': ((0, -hh / 2 + 150), (620, 150)), 'cta_size': 50,
    }
    unit, parts = native_unit('Unit', None, card, layout, rect_=S.rect((0, -20), (w, hh)), active=True)
    parts = {k: 'Unit/' + v for k, v in parts.items()}
    panel = S.obj('NativeFullScreen', S.STRETCH, [S.image(A['dim'])], [unit], active=False)
    close = S.obj('CloseNative', S.rect((-70, -150), (96, 96), (1, 1), (1, 1)),
                  [S.image(A['close']), S.c('Button', onClick=[close_binding], targetGraphic='{PATH}')], active=False)
    return panel, close, parts

EXIT_TEXT = {'ExitQuestion': 'DO YOU WANT TO LEAVE?', 'Yes': 'YES', 'No': 'NO', 'MoreApps': 'MORE APPS'}
NEW_KEYS = ['AdBadge', 'ExitQuestion'] + list(PROMO_TEXT)  # keys these panels add to the language files

def exit_panel(target):
    """The exit panel with its native ad and the yes, no and more-apps controls bound to the
    OnExit at `target`. Returns (backdrop, panel, parts)."""
    A = _art()
    w, hh = 960, 1300
    card = ad_card('ad_card_exit', w, hh, radius=36)
    on = lambda op: [S.bind(target, 'OnExit', op)]
    layout = {
        'badge': ((-w / 2 + 88, 400), (120, 44)),
        'choices': ((w / 2 - 44, 400), (40, 40)),
        'icon': ((-w / 2 + 120, 300), (150, 150)),
        'headline': ((90, 330), (680, 70)), 'headline_size': 40,
        'advertiser': ((90, 270), (680, 46)), 'small_size': 30,
        'image': ((-110, 20), (620, 325)),
        'cta': ((w / 2 - 150, 20), (240, 110)), 'cta_size': 32,
    }
    question = S.obj('Question', S.rect((0, hh / 2 - 100), (880, 140)), [S.text(EXIT_TEXT['ExitQuestion'], 50, INK), loc('ExitQuestion')])
    buttons = [
        S.obj('YesButton', S.rect((-230, -hh / 2 + 120), (400, 134)), [S.image('ui_btn_secondary.png'), S.c('Button', onClick=on('Yes'), targetGraphic='{PATH}')],
              [S.obj('Label', S.STRETCH, [S.text(EXIT_TEXT['Yes'], 46, [0.93, 0.97, 1, 1]), loc('Yes')])]),
        S.obj('NoButton', S.rect((230, -hh / 2 + 120), (400, 134)), [S.image('ui_btn_primary.png'), S.c('Button', onClick=on('No'), targetGraphic='{PATH}')],
              [S.obj('Label', S.STRETCH, [S.text(EXIT_TEXT['No'], 46, [0.01, 0.12, 0.25, 1]), loc('No')])]),
        S.obj('MoreAppsButton', S.rect((0, -hh / 2 + 300), (640, 120)), [S.image('ui_btn_rate.png'), S.c('Button', onClick=on('MoreApps'), targetGraphic='{PATH}')],
              [S.obj('Label', S.STRETCH, [S.text(EXIT_TEXT['MoreApps'], 44, [0.2, 0.1, 0, 1]), loc('MoreApps')])]),
    ]
    panel, parts = native_unit('ExitPanel', None, card, layout, rect_=S.rect((0, 0), (w, hh)), extra=[question] + buttons, block='AdBlock')
    backdrop = S.obj('ExitBackdrop', S.STRETCH, [S.image(A['dim'])], active=False)
    return backdrop, panel, parts


def persistent():
    """The banner controller and the native full-screen ad with their panels, for the autoload
    set: each on a screen canvas of its own, sorted above every scene's canvases (the
    full-screen ad above the banner)."""
    banner, banner_parts = native_banner()
    admob_banner = S.obj('AdmobBANER', None, [
        S.c('Canvas', referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=50),
        S.c('AdmobBANER', ironSource='IronSource', adNativePanel='AdmobBANER/NativeBanner', **fields('AdmobBANER/NativeBanner', banner_parts))], [banner])
    panel, close, parts = full_screen(S.bind('NativeInterstitial', 'NativeInterstitial', 'CloseInterstital'))
    native = S.obj('NativeInterstitial', None, [
        S.c('Canvas', referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=100),
        S.c('NativeInterstitial', IronSourceManager='IronSource', adNativePanel='NativeInterstitial/NativeFullScreen', button='NativeInterstitial/CloseNative',
            **fields('NativeInterstitial/NativeFullScreen', parts))], [panel, close])
    doc = {'objects': [admob_banner, native]}
    S.fill_paths(doc)
    return doc['objects']

# ------------------------------------------------------------------ the lists' ad tiles
TILE = (320, 360)
MEMBERS = ['Admob1', 'Admob2', 'Admob3']

def list_tile(k, path, link):
    """Ad tile k of a model list, at `path`: its first child holds the clickable parts (each
    with its own collider, or a first child with one), the native unit, the tile's cross-promo
    panel and its button; the tile carries its native placement (Admob1, Admob2 or Admob3)."""
    w, hh = TILE
    card = ad_card('ad_card_tile', w, hh, radius=40)
    layout = {
        'badge': ((-w / 2 + 64, hh / 2 - 30), (96, 32)), 'badge_size': 19,
        'choices': ((w / 2 - 38, hh / 2 - 38), (28, 28)),  # clear of the tile's rounded corner
        'image': ((0, 72), (288, 151)),
        'icon': ((-w / 2 + 54, -44), (72, 72)),
        'headline': ((36, -30), (208, 52)), 'headline_size': 19,
        'advertiser': ((36, -72), (208, 26)), 'small_size': 16,
        'cta': ((0, -134), (270, 68)), 'cta_size': 26,
    }
    unit, parts = native_unit('NativeAd', TILE, card, layout)
    unit['components'].append(S.c('BoxCollider2D', size=list(TILE)))
    name, title_key, line_key, colours, icon = PROMOS[k]
    go = [S.bind('Canvas', 'ManagerOfScene', 'CrossPromoLinks', link)]
    promo = S.obj('CrossPromo', S.rect((0, 0), TILE), [S.image(tile_promo_art(k, name, colours)), S.c('Button', onClick=go, targetGraphic='{PATH}'),
                                                     S.c('BoxCollider2D', size=list(TILE))], [
        S.obj('Icon', S.rect((0, 60), (170, 170)), [S.image(icon, raycast=False)]),
        S.obj('Title', S.rect((0, -56), (260, 90)), [S.text(PROMO_TEXT[title_key], 21, [1, 1, 1, 1]), loc(title_key)])])
    button = S.obj('Button', S.rect((0, -134), (260, 80)), [S.image('ui_btn_ad_cta.png'), S.c('Button', onClick=go, targetGraphic='{PATH}')], [
        S.obj('Label', dict(S.STRETCH, sizeDelta=[-40, -18]), [S.text(PROMO_TEXT['PlayFree'], 26, [0.01, 0.12, 0.25, 1]), loc('PlayFree'),
                                                              S.c('BoxCollider2D', size=[240, 70])])])
    me = f'{path}/AdTile{k}/Clickables'
    member = S.c(MEMBERS[k], adNativePanel=me + '/NativeAd', CrossPromo=me + '/CrossPromo', button=me + '/Button',
                 **fields(me + '/NativeAd', parts))
    # Hidden until the list's opening clip shows the ad tiles (ManagerOfScene.TurnOnCommercial).
    return S.obj(f'AdTile{k}', S.rect((0, 0), TILE), [S.image('ui_ad_tile.png', raycast=False), member], [
        # the ad's card sits on the tile's face (272 of its 320), as a model tile's picture does,
        # so the gaps between the grid's tiles are the same everywhere
        S.obj('Clickables', S.STRETCH, None, [unit, promo, button], scale=(0.85, 0.85, 1))], active=False)

LIST_IN = 'list_in.controller'

def animations(write, root):
    """The lists' opening clip: the list settles in, and its first step shows the ad tiles."""
    A = root + '/animations/'
    write(A + 'list_in.anim', {'length': 0.2, 'loop': False,
        'curves': [{'path': 'ScrollView', 'property': 'scale', 'keys': [[0, 0.97], [0.2, 1]]}],
        'events': [{'time': 0, 'function': 'TurnOnCommercial'}]})
    write(A + LIST_IN, {'default': 'ListIn', 'states': {'ListIn': 'list_in.anim'}})

def tile_promo_art(k, name, colours):
    w, hh = TILE
    g1, g2 = colours
    defs = (f'<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{g1}"/><stop offset="1" stop-color="{g2}"/></linearGradient>'
            '<radialGradient id="r" cx="0.5" cy="0.3" r="0.6"><stop offset="0" stop-color="#fff" stop-opacity="0.32"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>')
    body = (f'<rect x="22" y="22" width="{w-44}" height="{hh-44}" rx="36" fill="url(#g)" stroke="#eaf9ff" stroke-width="4"/>'
            f'<rect x="22" y="22" width="{w-44}" height="{hh-44}" rx="36" fill="url(#r)"/>')
    return sprite(f'ad_promo_tile_{name.lower()}', w, hh, body, defs)

# ------------------------------------------------------------------ the main menu's exit panel
def exit_objects():
    """The exit panel's objects for the main menu: the OnExit placement, and the backdrop with
    the panel, to be drawn above the menu. Returns (placement object, [backdrop, panel])."""
    backdrop, panel, parts = exit_panel('OnExit')
    at = 'Canvas/ExitPanel'
    placement = S.obj('OnExit', None, [S.c('OnExit', adNativePanel=at, adBlock=at + '/AdBlock', button='Canvas/ExitBackdrop',
                                            **fields(at, parts))])
    return placement, [backdrop, panel]

def exit_control(onclick_target='OnExit'):
    """The main menu's control that asks to leave the app."""
    return [S.bind(onclick_target, 'OnExit', 'ShowNative')]
