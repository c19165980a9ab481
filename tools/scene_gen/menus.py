# The loading scene, the main menu and the two model lists, with the pictures only they use.
# scene.py calls art() before it writes the sprites and scenes() for the scene documents.
import ad_panels, ui
from builders import obj, c, rect, image, text, bind, STRETCH, WHITE, INK, SOFT, CYAN, hexcol, \
    round_button, pill_button, close_button, modal, title, switch_row, fill_paths

MODEL_COUNT = 20
# Lock slot -> (template, model) for each list; every other template opens one of the models
# left over, in ascending order, so that every tile has a model of its own.
REGULAR_LOCKS = [(0, 2), (7, 11), (10, 14), (14, 3)]
SKIN_LOCKS = [(0, 2), (6, 6), (10, 14), (13, 1)]
LOCK_NAMES = ['LockPanel', 'LockPanel1', 'LockPanel2', 'LockPanel3']
TEMPLATES = 20
AD_TILES = 3
TILE = (320, 360)
GRID_SPACING = (22, 18)
CONTENT_HEIGHT = 3030  # eight rows of three: the twenty model tiles and the three ad tiles

def tile_models(locks):
    by_template = {t: m for t, m in locks}
    rest = iter(m for m in range(MODEL_COUNT) if m not in by_template.values())
    return [by_template[t] if t in by_template else next(rest) for t in range(TEMPLATES)]

def mos(op, arg=None):
    return bind('Canvas', 'ManagerOfScene', op, arg)

# ------------------------------------------------------------------ pictures
def art():
    ui.card('ui_list_card', 920, 560)
    ui.card('ui_list_card_skin', 920, 560, '#ff7ad9')
    ui.card('ui_tile', 320, 360)
    ui.card('ui_ad_tile', 320, 360, '#ffd23f')
    ui.card('ui_drawer', 700, 1300)
    ui.card('ui_tray', 1040, 560)
    ui.pill('ui_btn_unlock', 280, 96, '#ffe27a', '#ff9a1f', '#fff0b0')
    ui.pill('ui_btn_menu_row', 600, 130, '#1a2f5c', '#0c1833', '#3aa6ff', outline_only=True)
    ui.pill('ui_btn_ad_cta', 260, 80, '#7dffb8', '#10b86a', '#c4ffe0')
    ui.icon('ui_icon_menu', '<path d="M22 34 H98 M22 60 H98 M22 86 H98"/>')
    ui.icon('ui_icon_lock', '<rect x="26" y="54" width="68" height="52" rx="10"/><path d="M40 54 V40 Q40 18 60 18 Q80 18 80 40 V54"/><path d="M60 72 V88"/>')
    ui.icon('ui_icon_share', '<circle cx="88" cy="28" r="13"/><circle cx="32" cy="60" r="13"/><circle cx="88" cy="92" r="13"/><path d="M44 54 L76 34 M44 66 L76 86"/>')
    ui.icon('ui_icon_games', '<rect x="18" y="18" width="36" height="36" rx="8"/><rect x="66" y="18" width="36" height="36" rx="8"/><rect x="18" y="66" width="36" height="36" rx="8"/><rect x="66" y="66" width="36" height="36" rx="8"/>')
    ui.icon('ui_icon_shield', '<path d="M60 12 L98 26 V58 Q98 92 60 108 Q22 92 22 58 V26 Z"/><path d="M42 60 L56 74 L80 48"/>')
    ui.icon('ui_icon_globe', '<circle cx="60" cy="60" r="44"/><path d="M16 60 H104 M60 16 Q34 60 60 104 M60 16 Q86 60 60 104"/>')
    ui.icon('ui_icon_star_line', '<path d="M60 14 L73 44 L106 47 L81 69 L88 102 L60 85 L32 102 L39 69 L14 47 L47 44 Z"/>')
    ui.svg('ui_lock_overlay', 320, 360, '<rect x="20" y="20" width="280" height="320" rx="44" fill="#020610" fill-opacity="0.78"/>'
           '<rect x="20" y="20" width="280" height="320" rx="44" fill="none" stroke="#ffd23f" stroke-width="4" stroke-opacity="0.7"/>')
    ui.svg('ui_ad_badge', 96, 52, '<rect x="3" y="3" width="90" height="46" rx="12" fill="#ffd23f"/>'
           '<path d="M24 38 L34 14 H40 L50 38 M28 30 H46 M58 14 V38 H66 Q78 38 78 26 Q78 14 66 14 Z" fill="none" stroke="#1a1200" stroke-width="5" stroke-linejoin="round"/>')
    bolt = 'M70 0 L18 120 H54 L30 240 L104 96 H66 L92 0 Z'
    ui.svg('ui_lightning', 120, 240, f'<path d="{bolt}" fill="#27c4ff" opacity="0.45" filter="url(#b)"/><path d="{bolt}" fill="#e9fbff" stroke="#5fe8ff" stroke-width="5" stroke-linejoin="round"/>',
           '<filter id="b" x="-50%" y="-20%" width="200%" height="140%"><feGaussianBlur stdDeviation="8"/></filter>')
    ui.svg('ui_gauge_back', 820, 90, '<rect x="4" y="4" width="812" height="82" rx="41" fill="#050b1c" stroke="#3aa6ff" stroke-width="5"/>')
    ui.svg('ui_gauge_fill', 800, 70, '<rect width="800" height="70" rx="35" fill="url(#g)"/><rect x="20" y="8" width="760" height="18" rx="9" fill="#fff" opacity="0.3"/>',
           '<linearGradient id="g" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#1377e6"/><stop offset="1" stop-color="#5fe8ff"/></linearGradient>')

# ------------------------------------------------------------------ shared pieces
def backdrop(heading_key=None, heading=None):
    kids = [obj('Background', STRETCH, [image('ui_bg.png', raycast=False)]),
            obj('TopBar', rect((0, 0), (0, 230), (0, 1), (1, 1), (0.5, 1)), [image('ui_topbar.png', raycast=False)])]
    return kids

def heading(label, key):
    return obj('Heading', rect((0, -85), (620, 100), (0.5, 1), (0.5, 1)), [text(label, 60, WHITE), c('tx_LOC', STRING=key)])

def top_button(name, x, icon, onclick):
    a = (0, 1) if x > 0 else (1, 1)
    return obj(name, rect((x, -95), (150, 150), a, a), [image('ui_round_button.png'), c('Button', onClick=onclick, targetGraphic='{PATH}')],
               [obj('Icon', rect((0, 0), (84, 84)), [image(icon, raycast=False)])])

def settings_panel():
    return modal('SettingsPanel', 'ui_card_settings.png', (940, 1000), [
        title('SETTINGS', 380),
        close_button((380, 410), [mos('SettingButton', 1)]),
        switch_row('Sound', 200, 'SOUND', 'ui_icon_sound_on.png', 'ui_icon_sound_off.png', [mos('SoundButton')]),
        switch_row('Vibration', 15, 'VIBRATION', 'ui_icon_vib_on.png', 'ui_icon_vib_off.png', [mos('VibrationButton')]),
        switch_row('Light', -170, 'LIGHT', 'ui_icon_light_on.png', 'ui_icon_light_off.png', [mos('LightButton')]),
        pill_button('OkButton', (0, -350), (420, 140), 'ui_btn_primary.png', 'OK', [mos('SettingButton', 1)]),
    ])

def permission_panel():
    return modal('LightPermisionPanel', 'ui_card_permission.png', (940, 900), [
        title('FLASHLIGHT', 340),
        obj('Badge', rect((0, 160), (210, 210)), [image('ui_round_button.png', raycast=False)], [
            obj('Icon', rect((0, 0), (120, 120)), [image('ui_icon_camera.png', raycast=False)])]),
        obj('Message', rect((0, -40), (800, 130)), [text('ALLOW CAMERA ACCESS TO FLASH THE LIGHT WHILE SHOCKING', 38, SOFT)]),
        pill_button('DenyButton', (-215, -270), (400, 134), 'ui_btn_secondary.png', 'DENY', [mos('AllowDenyForPermision', 0)],
                    dark=False, font=46),
        pill_button('AllowButton', (215, -270), (400, 134), 'ui_btn_primary.png', 'ALLOW', [mos('AllowDenyForPermision', 1)], font=46),
    ])

def manager_fields(**more):
    f = dict(
        SettingsPanel='Canvas/SettingsPanel',
        SoundOffImage='Canvas/SettingsPanel/Card/SoundRow/SoundOff',
        SoundOnImage='Canvas/SettingsPanel/Card/SoundRow/SoundOn',
        VibrationOffImage='Canvas/SettingsPanel/Card/VibrationRow/VibrationOff',
        VibrationOnImage='Canvas/SettingsPanel/Card/VibrationRow/VibrationOn',
        lightOnImage='Canvas/SettingsPanel/Card/LightRow/LightOn',
        lightOffImage='Canvas/SettingsPanel/Card/LightRow/LightOff',
        LightPermisionPanel='Canvas/LightPermisionPanel',
        cam='cam', InIF=True, InElse=True)
    f.update(more)
    return c('ManagerOfScene', **f)

def camera():
    return obj('cam', None, [c('Camera', orthographicSize=5, backgroundColor=[0.02, 0.035, 0.08, 1], rect=[0, 0, 1, 1], mainCamera=True)],
               position=[0, 0, -10])

def canvas(children, comps=()):
    return obj('Canvas', None, [c('Canvas', referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=0)] + list(comps), children)

def document(objects):
    doc = {'objects': objects}
    fill_paths(doc)
    return doc

# ------------------------------------------------------------------ LoadingScene
def loading_scene():
    gauge = obj('LoadingPanel', STRETCH, None, [
        obj('Label', rect((0, -300), (800, 90)), [text('LOADING', 50, SOFT), c('tx_LOC', STRING='Loading')]),
        obj('Gauge', rect((0, -400), (820, 90)), [image('ui_gauge_back.png', raycast=False)], [
            obj('Fill', rect((0, 0), (800, 70)), [image('ui_gauge_fill.png', raycast=False, type=3, fillMethod=0, fillOrigin=0, fillAmount=0)])]),
    ])
    cont = obj('ContinuePanel', STRETCH, None, [
        pill_button('ContinueButton', (0, -400), (640, 160), 'ui_btn_primary_wide.png', 'CONTINUE',
                    [bind('LoadingManager', 'LoadingManager', 'ContinueButton')], font=58)], active=False)
    cont['children'][0]['children'][-1]['components'].append(c('tx_LOC', STRING='Continue'))
    cv = canvas(backdrop() + [
        obj('Logo', rect((0, 380), (900, 500)), None, [
            obj('Bolt', rect((0, 60), (180, 360)), [image('ui_lightning.png', raycast=False)]),
            # between the background's circuit traces and clear of the bolt's tail in every
            # language (the longest words shrink)
            obj('Glow', rect((0, -204), (740, 130)), [text('SHOCKER', 120, [0.15, 0.77, 1, 0.55])]),
            obj('Title', rect((0, -200), (740, 130)), [text('SHOCKER', 112, WHITE)])]),
        gauge, cont])
    lm = obj('LoadingManager', None, [c('LoadingManager', fill='Canvas/LoadingPanel/Gauge/Fill',
                                        loadingPanel='Canvas/LoadingPanel', continuePanel='Canvas/ContinuePanel')])
    return document([camera(), lm, cv])

# ------------------------------------------------------------------ ChoseRegularOrSkin
def menu_row(name, y, icon, label, key, onclick):
    return obj(name, rect((0, y), (600, 130)), [image('ui_btn_menu_row.png'), c('Button', onClick=onclick, targetGraphic='{PATH}')], [
        obj('Icon', rect((-220, 4), (80, 80)), [image(icon, raycast=False)]),
        # the caption keeps inside the row's rim: the longest (de, pt privacy policy) shrink to fit
        obj('Label', rect((65, 4), (430, 100)), [text(label, 29, WHITE, align=3), c('tx_LOC', STRING=key)])])

def list_card(name, y, sprite, picture, tint, label, key, onclick):
    pic = [obj('Body', rect((-250, 0), (200, 450)), [image(picture[0], tint, False, preserveAspect=True)])]
    if picture[1]:
        pic[0]['children'] = [obj('Tip', STRETCH, [image(picture[1], raycast=False, preserveAspect=True)])]
    return obj(name, rect((0, y), (920, 560)), [image(sprite), c('Button', onClick=onclick, targetGraphic='{PATH}')], pic + [
        obj('Label', rect((130, 20), (560, 130)), [text(label, 76, WHITE), c('tx_LOC', STRING=key)]),
        obj('Go', rect((130, -120), (420, 120)), [image('ui_btn_primary.png', raycast=False)], [
            obj('Label', dict(STRETCH, sizeDelta=[-40, -20]), [text('PLAY', 50, INK), c('tx_LOC', STRING='Play')])])])

def main_menu_panel():
    # the drawer ends above the tray (30 + 560 from the bottom), so no part of its rim hides
    # behind the tray
    drawer = obj('Drawer', rect((0, -260), (700, 1050), (1, 1), (1, 1), (1, 1)), [image('ui_drawer.png')], [
        obj('Title', rect((0, 415), (560, 100)), [text('MENU', 58, WHITE), c('tx_LOC', STRING='Menu')]),
        close_button((250, 435), [mos('MainMenuPanelOnOff', 0)]),
        menu_row('RateButton', 245, 'ui_icon_star_line.png', 'RATE', 'Rate', [mos('Rate')]),
        menu_row('ShareButton', 95, 'ui_icon_share.png', 'SHARE', 'Share', [mos('Share')]),
        menu_row('MoreGamesButton', -55, 'ui_icon_games.png', 'MORE GAMES', 'MoreGames', [mos('MoreGames')]),
        menu_row('PrivacyButton', -205, 'ui_icon_shield.png', 'PRIVACY POLICY', 'PrivacyPolicy', [mos('PrivacyPolicy')]),
        obj('Hint', rect((0, -395), (620, 110)), [text('SWIPE LEFT TO CLOSE', 28, SOFT), c('tx_LOC', STRING='SwipeToClose')]),
    ])
    tray = obj('Tray', rect((0, 30), (1040, 560), (0.5, 0), (0.5, 0), (0.5, 0)), [image('ui_tray.png')], [
        menu_row('LanguageButton', 110, 'ui_icon_globe.png', 'LANGUAGE', 'Language', [mos('LanguageBtn', False)]),
        menu_row('ExitButton', -80, 'ui_icon_back.png', 'EXIT', 'Exit', ad_panels.exit_control()),
    ])
    return obj('MainMenuPanel', STRETCH, [image(None, [0.01, 0.02, 0.06, 0.55]), c('Animator', controller='main_menu_panel.controller'),
                                          c('AnimationEvent')], [obj('Slide', STRETCH, None, [drawer, tray])], active=False)

def language_panel():
    return obj('LanguagePanel', STRETCH, [image(None, [0.01, 0.02, 0.06, 0.8])], [
        {'name': 'Languages', 'prefab': 'LanguagePanel.json'},
        close_button((430, 430), [mos('LanguageBtn', True)])], active=False)

def menu_scene():
    exit_placement, exit_panel = ad_panels.exit_objects()
    bolts = [obj(f'Lightning{k}', rect(p, (120, 240)), [image('ui_lightning.png', raycast=False)]) for k, p in
             enumerate([(-420, 640), (430, 30), (-430, -560)])]
    promos = [obj(f'Promo{k}', rect(((k - 1) * 220, -14), (168, 168)),
                  [image(s), c('Button', onClick=[mos('CrossPromoLinks', k)], targetGraphic='{PATH}')])
              for k, s in enumerate(['ui_promo_saber.png', 'ui_promo_torch.png', 'ui_promo_razor.png'])]
    cv = canvas(backdrop() + [
        obj('Title', rect((0, -85), (620, 100), (0.5, 1), (0.5, 1)), [text('SHOCKER', 66, WHITE)]),
        top_button('MenuButton', 110, 'ui_icon_menu.png', [mos('MainMenuPanelOnOff', 1)]),
        top_button('SettingsButton', -110, 'ui_icon_gear.png', [mos('SettingButton', 0)]),
        obj('Lightning', STRETCH, None, bolts),
        list_card('RegularButton', 390, 'ui_list_card.png', ('shocker_00_body.png', 'shocker_00_tip.png'), None, 'REGULAR', 'Regular',
                  [mos('RegularOrSkinGunChose', 0)]),
        list_card('SkinButton', -210, 'ui_list_card_skin.png', ('skin_base.png', None), hexcol('#ffb0e8'), 'SKINS', 'Skins',
                  [mos('RegularOrSkinGunChose', 1)]),
        obj('CrossPromo', rect((0, 250), (1000, 240), (0.5, 0), (0.5, 0)), None, [
            obj('Label', rect((0, 102), (600, 40)), [text('MORE APPS', 28, SOFT)])] + promos),
        settings_panel(), permission_panel(), main_menu_panel(), language_panel(),
    ] + exit_panel, [manager_fields(MainMenuPanel='Canvas/MainMenuPanel', mainMenuAnimator='Canvas/MainMenuPanel',
                       LanguagePanel='Canvas/LanguagePanel', lightning=[f'Canvas/Lightning/Lightning{k}' for k in range(3)],
                       Commercials=[], shockersArray=[])])
    return document([camera(), obj('FlashManager', None, [c('FlashManager')]), exit_placement, cv])

# ------------------------------------------------------------------ ChoseGun1, ChoseGun2
def tile(t, model, slot, skin, models):
    # every tile's label is the play word: a locked one shows it once its lock is gone, whatever
    # the language (a stored language without a file keeps this scene text)
    label = ('PLAY', 'Play')
    m = models[model]
    if skin:
        # the model's own skin look, the picture its shocker screen opens
        picture = obj('Picture', rect((0, 36), (112, 252)), [image(f'shocker_{model:02d}_skin.png', raycast=False, preserveAspect=True)])
    else:
        picture = obj('Picture', rect((0, 36), (112, 252)), [image(f'shocker_{model:02d}_body.png', raycast=False, preserveAspect=True)], [
            obj('Tip', STRETCH, [image(f'shocker_{model:02d}_tip.png', raycast=False, preserveAspect=True)])])
    kids = [
        # the plate's dashes take the outer sixth of each side; the label keeps clear of them
        obj('LabelBar', rect((0, -128), (260, 64)), [image('ui_nameplate.png', raycast=False)], [
            obj('Label', dict(STRETCH, sizeDelta=[-110, -8]), [text(label[0], 26, WHITE), c('tx_LOC', STRING=label[1])])]),
        picture,
        obj('Halo', rect((0, 30), (240, 240)), [image('ui_spot.png', [1, 1, 1, 0.35], False)]),
        obj('ChooseButton', STRETCH, [image(None, [1, 1, 1, 0]), c('Button', onClick=[mos('GunChose', model)], targetGraphic='{PATH}')]),
    ]
    if slot is not None:
        kids.append(obj(LOCK_NAMES[slot], STRETCH, [image('ui_lock_overlay.png')], [
            obj('Icon', rect((0, 40), (120, 120)), [image('ui_icon_lock.png', raycast=False)]),
            # over the name plate: no dim word of the tile shows under WATCH AD
            obj('UnlockButton', rect((0, -124), (280, 96)), [image('ui_btn_unlock.png'),
                                                            c('Button', onClick=[mos('UnlockBtn', slot)], targetGraphic='{PATH}')], [
                obj('Label', dict(STRETCH, sizeDelta=[-30, -16]), [text('WATCH AD', 28, INK), c('tx_LOC', STRING='WatchAd')])])]))
    else:
        kids.append(obj('Shine', STRETCH, [image(None, [1, 1, 1, 0], False)]))
    return obj(f'Tile{t:02d}', rect((0, 0), TILE), [image('ui_tile.png', raycast=False)], kids)

def ad_tile(k):
    return ad_panels.list_tile(k, 'Canvas/ScrollView/Content', k)

def list_scene(skin, models):
    locks = SKIN_LOCKS if skin else REGULAR_LOCKS
    slot_of = {t: s for s, (t, _) in enumerate(locks)}
    chosen = tile_models(locks)
    templates = [tile(t, chosen[t], slot_of.get(t), skin, models) for t in range(TEMPLATES)]
    ads = [ad_tile(k) for k in range(AD_TILES)]
    content = obj('Content', rect((0, 0), (0, CONTENT_HEIGHT), (0, 1), (1, 1), (0.5, 1)),
                  [c('GridLayoutGroup', cellSize=list(TILE), spacing=list(GRID_SPACING), columns=3, paddingTop=20)], ads)
    view = obj('ScrollView', rect((0, -20), (0, -440), (0, 0), (1, 1), (0.5, 0.5)),
               [image(None, [1, 1, 1, 0]), c('ScrollRect', content='Canvas/ScrollView/Content', vertical=True)], [content])
    key, label = ('Skins', 'SKINS') if skin else ('Regular', 'REGULAR')
    labels = [f'Canvas/Templates/Tile{t:02d}/LabelBar/Label' for t, _ in locks]
    cv = canvas([obj('Background', STRETCH, [image('ui_bg.png', raycast=False)]), view,
                 # drawn over the list, so that tiles scrolled past the top slide under it
                 obj('TopMask', rect((0, 0), (0, 172), (0, 1), (1, 1), (0.5, 1)), [image(None, [0.035, 0.07, 0.16, 1])]),
                 obj('TopBar', rect((0, 0), (0, 230), (0, 1), (1, 1), (0.5, 1)), [image('ui_topbar.png')]),
                 heading(label, key),
                 top_button('BackButton', 110, 'ui_icon_back.png', [mos('BackButton')]),
                 top_button('SettingsButton', -110, 'ui_icon_gear.png', [mos('SettingButton', 0)]),
                 obj('BottomBar', rect((0, 0), (0, 200), (0, 0), (1, 0), (0.5, 0)), [image('ui_bottombar.png')]),
                 obj('Templates', STRETCH, None, templates, active=False),
                 settings_panel(), permission_panel()],
                [c('Animator', controller=ad_panels.LIST_IN), manager_fields(
                    skin=skin,
                    shockersArray=[f'Canvas/Templates/Tile{t:02d}' for t in range(TEMPLATES)],
                    Commercials=[f'Canvas/ScrollView/Content/AdTile{k}' for k in range(AD_TILES)],
                    content='Canvas/ScrollView/Content',
                    TextsSkinShockers=labels if skin else [],
                    TextsRegularShockers=[] if skin else labels)])
    return document([camera(), obj('FlashManager', None, [c('FlashManager')]), cv])

def animations(write, root):
    A = root + '/animations/'
    write(A + 'main_menu_panel_on.anim', {'length': 0.35, 'loop': False,
        'curves': [{'path': 'Slide', 'property': 'position', 'keys': [[0, 1100, 0], [0.28, -20, 0], [0.35, 0, 0]]}],
        'events': [{'time': 0.35, 'function': 'EventForAnimatio'}]})
    write(A + 'main_menu_panel_off.anim', {'length': 0.35, 'loop': False,
        'curves': [{'path': 'Slide', 'property': 'position', 'keys': [[0, 0, 0], [0.3, 1100, 0]]}]})
    write(A + 'main_menu_panel.controller', {'states': {'MainMenuPanelON': 'main_menu_panel_on.anim',
                                                        'MainMenuPanelAnimationOFF': 'main_menu_panel_off.anim'}})

def scenes(models):
    return {'LoadingScene': loading_scene(), 'ChoseRegularOrSkin': menu_scene(),
            'ChoseGun1': list_scene(False, models), 'ChoseGun2': list_scene(True, models)}

BRAND = {'SHOCKER', ''}  # the app's name and empty labels stay as they are in every language

def check_localized(name, doc):
    """Every text a person sees on these screens is a localized label."""
    def walk(o, path):
        here = f"{path}/{o.get('name')}"
        comps = o.get('components', [])
        for comp in comps:
            if comp.get('class') == 'Text' and comp.get('fields', {}).get('text', '') not in BRAND:
                assert any(x.get('class') == 'tx_LOC' for x in comps), f'{name}: {here} shows a text without a key'
        for ch in o.get('children', []):
            walk(ch, here)
    for o in doc['objects']:
        walk(o, '')
    return doc
