# The app's own full-screen ad panels and the no-connection cover, all in the persistent set:
# the native rewarded panel (Rewarded), the native open-up panel (OpenUpAd) and the offline
# panel (InternetManager). Each sits on a screen canvas of its own, sorted above every scene's
# interface, so that it covers whatever scene is loaded and takes its touches.
#
# scene.py calls objects() for the autoload set, add_sprites() with the other sprites and
# animations() with the other clips.
import builders, ui

# Sort orders above any scene canvas: the ad panels, then the offline cover over everything.
REWARDED_ORDER, OPEN_UP_ORDER, OFFLINE_ORDER = 900, 910, 950

WHITE = [0.93, 0.97, 1, 1]
SOFT = [0.56, 0.7, 0.88, 1]
INK = [0.01, 0.12, 0.25, 1]
GOLD = [1, 0.84, 0.3, 1]
STRETCH = {'anchorMin': [0, 0], 'anchorMax': [1, 1], 'anchoredPosition': [0, 0], 'sizeDelta': [0, 0]}
BACKDROP = [0.01, 0.02, 0.06, 0.93]

# The keys of this module's labels, with their texts in each language file.
KEYS = {
    'AdTag': {'en': 'AD', 'es': 'ANUNCIO', 'de': 'ANZEIGE', 'pt': 'ANÚNCIO'},
    'RewardCue': {'en': 'CLOSE THE AD TO UNLOCK YOUR SHOCKER', 'es': 'CIERRA EL ANUNCIO PARA DESBLOQUEAR TU TÁSER',
                  'de': 'SCHLIESSE DIE ANZEIGE, UM DEINEN SCHOCKER FREIZUSCHALTEN',
                  'pt': 'FECHE O ANÚNCIO PARA DESBLOQUEAR O SEU ELETROCHOQUE'},
    'RewardTitle': {'en': 'REWARD', 'es': 'RECOMPENSA', 'de': 'BELOHNUNG', 'pt': 'RECOMPENSA'},
    'LoadingAd': {'en': 'LOADING AD...', 'es': 'CARGANDO ANUNCIO...', 'de': 'ANZEIGE WIRD GELADEN...',
                  'pt': 'CARREGANDO ANÚNCIO...'},
    'NoConnectionMessage': {'en': 'TURN ON WI-FI OR MOBILE DATA TO KEEP PLAYING',
                            'es': 'ACTIVA EL WI-FI O LOS DATOS MÓVILES PARA SEGUIR JUGANDO',
                            'de': 'SCHALTE WLAN ODER MOBILE DATEN EIN, UM WEITERZUSPIELEN',
                            'pt': 'LIGUE O WI-FI OU OS DADOS MÓVEIS PARA CONTINUAR JOGANDO'},
    'WaitingForConnection': {'en': 'WAITING FOR CONNECTION...', 'es': 'ESPERANDO CONEXIÓN...',
                             'de': 'WARTE AUF VERBINDUNG...', 'pt': 'AGUARDANDO CONEXÃO...'},
}

# The building blocks are the generator's own (builders.py); only the defaults this module's
# panels use are set here.
def obj(name, rect=None, comps=None, children=None, active=None):
    return builders.obj(name, rect, comps, children, active)

def c(cls, **fields):
    return builders.c(cls, **fields)

def rect(pos, size, anchor=None):
    return builders.rect(pos, size, amin=anchor)

def image(sprite=None, color=None, raycast=None):
    return builders.image(sprite, color, raycast)

def text(t, size, color=WHITE, align=4, bold=True):
    return builders.text(t, size, color, align, bold)

# Keys this module uses that the language files already have, with their English texts.
SHARED_KEYS = {'Ok': 'OK', 'NoConnection': 'NO CONNECTION'}

def label(key, size, color=WHITE, align=4):
    """A localized label: the English text, and the key its language follows."""
    english = KEYS[key]['en'] if key in KEYS else SHARED_KEYS[key]
    return [text(english, size, color, align), c('tx_LOC', STRING=key)]

def bind(target, cls, op, arg=None):
    return builders.bind(target, cls, op, arg)

def canvas(order):
    return c('Canvas', referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=order)

def button(name, r, sprite, onclick, path, children):
    return obj(name, r, [image(sprite), c('Button', onClick=onclick, targetGraphic=path)], children)

def close_control(name, path, onclick):
    return button(name, rect((-96, -96), (150, 150), (1, 1)), 'ui_round_button.png', onclick, path,
                  [obj('Icon', rect((0, 0), (80, 80)), [image('ui_icon_close.png', raycast=False)])])

# ------------------------------------------------------------------ the ad card
def ad_card(root, y=60):
    """The native ad's parts on a card: tag, choices logo, icon, headline, advertiser, main image.
    Returns the card and the widget fields a native placement takes."""
    P = root + '/Card'
    card = obj('Card', rect((0, y), (960, 1180)), [image('ui_ad_card.png')], [
        # wide enough for the longest word (ANZEIGE, ANÚNCIO) inside the tag's rim
        obj('AdTag', rect((-352, 532), (190, 60)), [image('ui_ad_tag.png', raycast=False)], [
            obj('Label', dict(STRETCH, sizeDelta=[-28, -12]), label('AdTag', 30, INK))]),
        obj('Choices', rect((404, 516), (60, 60)), [c('RawImage', raycastTarget=True)]),  # clear of the rounded corner
        obj('Icon', rect((-320, 370), (190, 190)), [c('RawImage', raycastTarget=True)]),
        obj('Headline', rect((110, 400), (600, 96)), [text('', 48, WHITE, 3)]),
        obj('Advertiser', rect((110, 320), (600, 60)), [text('', 32, SOFT, 3, False)]),
        obj('MainImageFrame', rect((0, -40), (900, 520)), [image('ui_ad_frame.png', raycast=False)]),
        obj('MainImage', rect((0, -40), (872, 491)), [c('RawImage', raycastTarget=True)]),
    ])
    widgets = {
        'adSecondImage': P + '/Icon',
        'adChoices': P + '/Choices',
        'adHeadline': P + '/Headline',
        'adAdvertiser': P + '/Advertiser',
        'adMainImage': P + '/MainImage',
    }
    return card, widgets

def call_to_action(root, y):
    """The ad's action button, a sibling of the panel shown and hidden with it (`button`)."""
    path = root + '/CallToAction'
    b = button('CallToAction', rect((0, y), (720, 160)), 'ui_btn_cta.png', [], path,
               [obj('Label', dict(STRETCH, sizeDelta=[-60, -30]), [text('', 54, INK)])])
    b['active'] = False
    return b, path + '/Label'

# ------------------------------------------------------------------ the three covers
def rewarded(iron_source):
    root = 'Rewarded/Canvas'
    card, widgets = ad_card(root + '/NativeRewardedPanel')
    cue = obj('Reward', rect((0, -620), (900, 170)), [image('ui_reward_cue.png', raycast=False)], [
        obj('Gift', rect((-360, 6), (120, 120)), [image('ui_icon_gift.png', raycast=False)]),
        obj('Title', rect((60, 36), (640, 56)), label('RewardTitle', 40, GOLD)),
        obj('Message', rect((60, -26), (660, 70)), label('RewardCue', 28, WHITE))])
    panel = obj('NativeRewardedPanel', STRETCH, [image(None, BACKDROP, True)], [
        card, cue, close_control('Close', root + '/NativeRewardedPanel/Close', [bind('Rewarded', 'Rewarded', 'CloseNativeRewarded')])],
        active=False)
    cta, cta_text = call_to_action(root, -400)
    fields = dict(widgets, ironSource=iron_source, adNativePanel=root + '/NativeRewardedPanel',
                  adCallToActionTextInButton=cta_text, button=root + '/CallToAction')
    return obj('Rewarded', None, [c('Rewarded', **fields)], [obj('Canvas', None, [canvas(REWARDED_ORDER)], [panel, cta])])

def open_up():
    root = 'OpenUpAd/Canvas'
    P = root + '/NativeOpenUpPanel'
    card, widgets = ad_card(P)
    load = obj('Load', rect((0, -690), (600, 150)), None, [
        obj('Spinner', rect((-210, 0), (110, 110)), [image('ui_spinner.png', raycast=False)]),
        obj('Label', rect((60, 0), (440, 80)), label('LoadingAd', 36, SOFT, 3))])
    arrow = obj('Arrow', rect((-250, -180), (150, 150), (1, 1)), [image('ui_arrow.png', raycast=False)], active=False)
    close = close_control('Close', P + '/Close', [bind('OpenUpAd', 'OpenUpAd', 'ButtonForClose')])
    close['active'] = False
    panel = obj('NativeOpenUpPanel', STRETCH, [image(None, BACKDROP, True), c('Animator', controller='open_up.controller')],
                [card, load, arrow, close], active=False)
    cta, cta_text = call_to_action(root, -440)
    fields = dict(widgets, adNativePanel=P, adCallToActionTextInButton=cta_text, button=root + '/CallToAction',
                  animator=P, arrow=P + '/Arrow', load=P + '/Load', Btn=P + '/Close')
    return obj('OpenUpAd', None, [c('OpenUpAd', **fields)], [obj('Canvas', None, [canvas(OPEN_UP_ORDER)], [panel, cta])])

def offline():
    root = 'InternetManager/Canvas/InternetBG'
    ok = button('OkButton', rect((0, -300), (520, 150)), 'ui_btn_primary.png', [bind('InternetManager', 'InternetManager', 'OK')],
                root + '/Panel/OkButton', [obj('Label', dict(STRETCH, sizeDelta=[-40, -20]), label('Ok', 56, INK))])
    panel = obj('Panel', rect((0, 40), (940, 900)), [image('ui_card_offline.png')], [
        obj('Icon', rect((0, 200), (260, 260)), [image('ui_icon_wifi_off.png', raycast=False)]),
        obj('Title', rect((0, 20), (820, 90)), label('NoConnection', 62, WHITE)),
        obj('Message', rect((0, -110), (800, 130)), label('NoConnectionMessage', 36, SOFT)),
        ok])
    # Shown during the re-check after the Wi-Fi settings, in the panel's place.
    loading = obj('Loading', rect((0, 120), (220, 220)), [image('ui_spinner.png', raycast=False),
                                                           c('Animator', controller='internet_wait.controller')])
    waiting = obj('Text', rect((0, -80), (860, 90)), label('WaitingForConnection', 44, SOFT))
    # The panel lies inside the background, so a re-check that ends after the network came
    # back shows the panel inside a hidden cover.
    bg = obj('InternetBG', STRETCH, [image('ui_offline_bg.png', [1, 1, 1, 1], True)], [panel, loading, waiting], active=False)
    fields = {'InternetBG': root, 'Loading': root + '/Loading', 'Text': root + '/Text', 'Panel': root + '/Panel',
              'Anim': root + '/Loading'}
    return obj('InternetManager', None, [c('InternetManager', **fields)], [obj('Canvas', None, [canvas(OFFLINE_ORDER)], [bg])])

def objects(iron_source):
    return [rewarded(iron_source), open_up(), offline()]

# ------------------------------------------------------------------ clips
def animations(write, A):
    # The open-up panel: the card pops in (whole: its face and the ad on it together, so no face
    # fades in behind an ad already drawn) while the loading dots pulse until the close control
    # shows at 2.8 s.
    pulses = []
    for k in range(8):
        t = round(k * 0.35, 2)
        pulses += [[t, 1], [round(t + 0.175, 3), 0.35]]
    write(A + 'open_up_load.anim', {'length': 2.8, 'loop': False, 'curves': [
        {'path': 'Card', 'property': 'scale', 'keys': [[0, 0.86], [0.22, 1.03], [0.34, 1]]},
        {'path': 'Load/Spinner', 'property': 'alpha', 'keys': pulses + [[2.8, 1]]},
        {'path': 'Load/Spinner', 'property': 'scale', 'keys': [[0, 0.9], [0.7, 1.1], [1.4, 0.9], [2.1, 1.1], [2.8, 0.9]]}]})
    write(A + 'open_up.controller', {'states': {'LoadOpenUp': 'open_up_load.anim'}})
    write(A + 'internet_wait.anim', {'length': 1.0, 'loop': True, 'curves': [
        {'path': '', 'property': 'scale', 'keys': [[0, 0.85], [0.5, 1.1], [1.0, 0.85]]},
        {'path': '', 'property': 'alpha', 'keys': [[0, 0.45], [0.5, 1], [1.0, 0.45]]}]})
    write(A + 'internet_wait.controller', {'states': {'LoadingForInternet': 'internet_wait.anim'}})

# ------------------------------------------------------------------ pictures
def add_sprites():
    ui.card('ui_ad_card', 960, 1180, '#7dffb8')
    ui.card('ui_card_offline', 940, 900, '#ff5d73')
    ui.pill('ui_btn_cta', 720, 160, '#7dffb8', '#10b86a', '#c4ffe0')
    ui.pill('ui_ad_tag', 150, 60, '#ffe27a', '#ffb23f', '#fff0b0', outline_only=True)
    ui.svg('ui_reward_cue', 900, 170, '''
<rect x="10" y="10" width="880" height="150" rx="40" fill="#2a1d05" stroke="#ffd23f" stroke-width="6"/>
<rect x="40" y="22" width="820" height="40" rx="20" fill="#fff" opacity="0.10"/>''')
    ui.svg('ui_ad_frame', 900, 520, '''
<rect x="4" y="4" width="892" height="512" rx="18" fill="#050b1a" stroke="#2a78c9" stroke-width="6"/>''')
    ui.icon('ui_icon_gift', '<rect x="18" y="46" width="84" height="60" rx="6"/><rect x="12" y="32" width="96" height="18" rx="4"/>'
                            '<path d="M60 32 V106"/><path d="M60 32 C40 8 20 20 36 32 M60 32 C80 8 100 20 84 32"/>', color='#ffd23f')
    ui.icon('ui_icon_wifi_off', '<path d="M14 44 Q60 4 106 44"/><path d="M30 62 Q60 36 90 62"/><path d="M46 80 Q60 68 74 80"/>'
                                '<circle cx="60" cy="96" r="5"/><path d="M18 14 L102 106"/>', color='#ff8a9a')
    ui.icon('ui_arrow', '<path d="M24 96 L92 28"/><path d="M50 26 H94 V70"/>', color='#7dffb8')
    dots = ''.join(f'<circle cx="{60 + 40 * x:.1f}" cy="{60 + 40 * y:.1f}" r="{4 + k}" fill="#5fe8ff" opacity="{0.3 + k * 0.1:.1f}"/>'
                   for k, (x, y) in enumerate([(0, -1), (0.707, -0.707), (1, 0), (0.707, 0.707), (0, 1), (-0.707, 0.707),
                                               (-1, 0), (-0.707, -0.707)]))
    ui.svg('ui_spinner', 120, 120, dots)
    ui.svg('ui_offline_bg', 90, 160, '''
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#0a1430"/>
<stop offset="1" stop-color="#02040b"/></linearGradient></defs>
<rect width="90" height="160" fill="url(#g)"/>''')
