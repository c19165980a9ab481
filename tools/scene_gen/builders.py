# The building blocks of every scene document: objects, components, rects, images, texts,
# control bindings, colours, and the screen widgets made of them (buttons, modals, titles,
# switch rows). Every other module of the generator builds with these; this one imports none
# of them.

def obj(name, rect=None, comps=None, children=None, active=None, position=None, scale=None):
    o = {'name': name}
    if active is not None: o['active'] = active
    if position is not None: o['position'] = list(position)
    if scale is not None: o['scale'] = list(scale)
    if rect is not None: o['rect'] = rect
    if comps: o['components'] = comps
    if children: o['children'] = children
    return o

def c(cls, **fields):
    d = {'class': cls}
    if fields: d['fields'] = fields
    return d

def rect(pos=(0, 0), size=(100, 100), amin=None, amax=None, pivot=None):
    r = {}
    if amin is not None: r['anchorMin'] = list(amin)
    if amax is not None: r['anchorMax'] = list(amax if amax is not None else amin)
    elif amin is not None: r['anchorMax'] = list(amin)
    r['anchoredPosition'] = list(pos)
    r['sizeDelta'] = list(size)
    if pivot is not None: r['pivot'] = list(pivot)
    return r

STRETCH = {'anchorMin': [0, 0], 'anchorMax': [1, 1], 'anchoredPosition': [0, 0], 'sizeDelta': [0, 0]}

def image(sprite=None, color=None, raycast=None, **more):
    f = {}
    if sprite: f['sprite'] = sprite
    if color: f['color'] = color
    if raycast is not None: f['raycastTarget'] = raycast
    f.update(more)
    return c('Image', **f)

def text(t, size, color=(0.92, 0.97, 1, 1), align=4, bold=True):
    return c('Text', text=t, fontSize=size, color=list(color), alignment=align, bold=bold)

def bind(target, cls, op, arg=None):
    b = {'target': target, 'class': cls, 'op': op}
    if arg is not None: b['arg'] = arg
    return b

def mgr(op, arg=None):
    return bind('Manager', 'Manager', op, arg)

def hexcol(h, a=1.0):
    h = h.lstrip('#')
    return [round(int(h[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [a]

WHITE = [0.93, 0.97, 1, 1]
INK = [0.01, 0.12, 0.25, 1]
SOFT = [0.56, 0.7, 0.88, 1]
CYAN = [0.37, 0.91, 1, 1]

# ------------------------------------------------------------------ screen widgets
def round_button(name, pos, icon, onclick, amin, label=None, extra=None, size=150):
    kids = [obj('Icon', rect((0, 0), (size * 0.54, size * 0.54)), [image(icon, raycast=False)])]
    if label:
        kids.append(obj('Label', rect((0, -size / 2 - 26), (220, 44)), [text(label, 26, SOFT)]))
    comps = [image('ui_round_button.png'), c('Button', onClick=onclick, targetGraphic=f'{{PATH}}')]
    if extra: comps += extra
    return obj(name, rect(pos, (size, size), amin, amin), comps, kids)

def pill_button(name, pos, size, sprite, label, onclick, dark=True, icon=None, font=48):
    kids = []
    if icon:
        kids.append(obj('Icon', rect((-size[0] / 2 + 80, 4), (70, 70)), [image(icon, INK if dark else None, False)]))
    kids.append(obj('Label', dict(STRETCH, anchoredPosition=[30 if icon else 0, 4], sizeDelta=[-40, -20]),
                    [text(label, font, INK if dark else WHITE)]))
    return obj(name, rect(pos, size), [image(sprite), c('Button', onClick=onclick, targetGraphic='{PATH}')], kids)

def close_button(pos, onclick):
    return obj('Close', rect(pos, (112, 112)), [image('ui_round_button.png'), c('Button', onClick=onclick, targetGraphic='{PATH}')],
               [obj('Icon', rect((0, 0), (62, 62)), [image('ui_icon_close.png', raycast=False)])])

def modal(name, card_sprite, card_size, card_children, card_pos=(0, 60), extra=None):
    kids = [obj('Card', rect(card_pos, card_size), [image(card_sprite), c('Animator', controller='panel_pop.controller')], card_children)]
    if extra: kids += extra
    return obj(name, STRETCH, [image(None, [0.01, 0.02, 0.06, 0.8])], kids, active=False)

def title(t, y, color=WHITE, size=64):
    return obj('Title', rect((0, y), (820, 100)), [text(t, size, color)])

def switch_row(name, y, label, icon_on, icon_off, onclick):
    on = obj(f'{name}On', STRETCH, None, [
        obj('Icon', rect((-290, 0), (96, 96)), [image(icon_on, raycast=False)]),
        obj('Toggle', rect((250, 0), (190, 95)), [image('ui_toggle_on.png', raycast=False)])])
    off = obj(f'{name}Off', STRETCH, None, [
        obj('Icon', rect((-290, 0), (96, 96)), [image(icon_off, raycast=False)]),
        obj('Toggle', rect((250, 0), (190, 95)), [image('ui_toggle_off.png', raycast=False)])], active=False)
    lab = obj('Label', rect((-50, 0), (360, 100)), [text(label, 46, WHITE, align=3)])
    return obj(f'{name}Row', rect((0, y), (760, 160)), [image('ui_row.png'), c('Button', onClick=onclick, targetGraphic='{PATH}')],
               [lab, on, off])

# ------------------------------------------------------------------ target paths
def fill_paths(doc):
    """A button's own image is its target graphic: write the button's path where '{PATH}' stands."""
    def walk(o, prefix):
        path = o['name'] if not prefix else prefix + '/' + o['name']
        for comp in o.get('components', []):
            for k, v in comp.get('fields', {}).items():
                if v == '{PATH}':
                    comp['fields'][k] = path
        for ch in o.get('children', []):
            walk(ch, path)
    for o in doc['objects']:
        walk(o, '')
