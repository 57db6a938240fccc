# Writes the menu scene and the dive-site placeholder scenes: python3 scripts/menu_scenes.py assets/scenes
# (the dive sites replace their placeholder with a hand-made scene once they get one; level1 has its own,
# scripts/level1_scene.py).
import json, copy

def rect(**kw):
    return {"type": "UiRect", "fields": kw}
def comp(t, **fields):
    c = {"type": t}
    if fields: c["fields"] = fields
    return c
def obj(name, comps=(), children=(), **kw):
    o = {"name": name}
    o.update(kw)
    if comps: o["components"] = list(comps)
    if children: o["children"] = list(children)
    return o

def services():
    snd = [obj(n, [comp("AudioSource", clip=n, volume=v)]) for n, v in
           [("button", 0.7), ("diving", 0.9), ("treasure", 0.9), ("bubble0", 0.6), ("bubble1", 0.6)]]
    mus = [obj(n, [comp("AudioSource", clip=n, loop=True, volume=v)]) for n, v in
           [("menu", 0.7), ("bg", 0.7), ("breath", 0.55), ("wind", 0.5)]]
    return [obj("GameState", [comp("LocalizedString")]),
            obj("Sounds", [comp("AudioManager")], snd),
            obj("Music", [comp("MusicManager")], mus)]

def label(name, text, size, align="MiddleCenter", color="#ffffff", localize=True, bold=False, **r):
    comps = [rect(**r), comp("TextLabel", text=text, fontSize=size, alignment=align, color=color,
                             shadowColor=[0, 0, 0, 0.55], shadowOffset=[2, -2], bold=bold)]
    if localize: comps.append(comp("Localize"))
    return obj(name, comps)

def dialog(path):
    p = path + "/Dialog"
    def btn(name, x, color, extra=()):
        return obj(name, [rect(anchoredPosition=[x, -190], sizeBeyondAnchors=[470, 130]),
                          comp("UiImage", sprite="rounded", color=color), comp("Button")],
                   [obj("Label", [rect(anchorBottomLeft=[0, 0], anchorTopRight=[1, 1], sizeBeyondAnchors=[-40, 0]),
                                  comp("TextLabel", fontSize=46, alignment="MiddleCenter", color="#ffffff",
                                       bestFit=True, minSize=24, maxSize=46, bold=True)])] + list(extra))
    ad = obj("AdIcon", [rect(anchorBottomLeft=[1, 0.5], anchorTopRight=[1, 0.5], anchoredPosition=[-52, 0], sizeBeyondAnchors=[60, 60]),
                        comp("UiImage", sprite="play", color="#ffd36e")])
    return obj("Dialog", [rect(anchoredPosition=[0, 0], sizeBeyondAnchors=[1320, 640]),
                          comp("UiImage", sprite="rounded", color=[0.04, 0.16, 0.25, 0.96], sliced=True),
                          comp("MessageBox", text=p + "/Text", okText=p + "/Ok/Label", cancelText=p + "/Cancel/Label",
                               ok=p + "/Ok", cancel=p + "/Cancel", close=p + "/Close", watchad=p + "/Cancel/AdIcon")],
               [obj("Text", [rect(anchoredPosition=[0, 95], sizeBeyondAnchors=[1160, 330]),
                             comp("TextLabel", fontSize=50, alignment="MiddleCenter", bestFit=True, minSize=26,
                                  maxSize=54, color="#ffffff", wrap=True)]),
                btn("Ok", -300, "#2f9e6e"), btn("Cancel", 300, "#b5553a", [ad]),
                obj("Close", [rect(anchorBottomLeft=[1, 1], anchorTopRight=[1, 1], anchoredPosition=[-56, -56], sizeBeyondAnchors=[76, 76]),
                              comp("UiImage", sprite="close", color="#d0d8e0"), comp("Button")])])

def cover():
    return obj("Cover", [rect(anchorBottomLeft=[0, 0], anchorTopRight=[1, 1], sizeBeyondAnchors=[0, 0]),
                         comp("UiImage", color="#021018"),
                         comp("UiGroup", interactable=True, blocksTaps=True),
                         comp("Fader", delay=0.25)],
               [label("Loading", "loading", 56, color="#9fd8f0", anchorBottomLeft=[1, 0], anchorTopRight=[1, 0], pivot=[1, 0],
                      anchoredPosition=[-60, 50], sizeBeyondAnchors=[700, 90], align="LowerRight")])

def backdrop(seed, depth, fog, density, camPos, camRot, rocks=30, size=200.0, extra_cam=()):
    return [
        obj("Seabed", [comp("SeabedTerrain", seed=seed, size=size, resolution=121, depth=depth, hills=6.0,
                            clearingRadius=12.0, shelfRise=6.0, rocks=rocks)]),
        obj("Sun", [comp("Light", color="#cfe9ff", intensity=1.05)], rotation=[55, 35, 0]),
        obj("Environment", [comp("SceneLook", fog=True, fogColor=fog, fogDensity=density,
                                 ambientLight="#3b6f86")]),
        obj("Main Camera", [comp("Camera", fieldOfView=60.0, nearClip=0.3, farClip=160.0, clearMode="Color",
                                 backgroundColor=fog)] + list(extra_cam),
            tag="MainCamera", position=camPos, rotation=camRot),
    ]

def site_button(i, key, op, y):
    base = "Canvas/Sites/Site%d" % i
    children = [
        obj("Fill", [rect(anchorBottomLeft=[0, 0], anchorTopRight=[0, 1], pivot=[0, 0.5], sizeBeyondAnchors=[0, 0]),
                     comp("UiImage", sprite="rounded", color=[1.0, 0.83, 0.43, 0.9], sliced=True)]),
        obj("Label", [rect(anchorBottomLeft=[0, 0], anchorTopRight=[1, 1], sizeBeyondAnchors=[-150, 0], anchoredPosition=[-10, 0]),
                      comp("TextLabel", text=key, fontSize=50, alignment="MiddleCenter", color="#ffffff",
                           bestFit=True, minSize=26, maxSize=50, bold=True, shadowColor=[0, 0, 0, 0.5],
                           shadowOffset=[2, -2])]),
        obj("Marker", [rect(anchorBottomLeft=[0, 0.5], anchorTopRight=[0, 0.5], anchoredPosition=[62, 0], sizeBeyondAnchors=[62, 62]),
                       comp("UiImage", sprite="marker", color="#ffd36e", raycastTarget=False)]),
    ]
    if i > 1:
        children.append(obj("Padlock", [rect(anchorBottomLeft=[1, 0.5], anchorTopRight=[1, 0.5], anchoredPosition=[-62, 0],
                                             sizeBeyondAnchors=[54, 54]),
                                        comp("UiImage", sprite="padlock", color=[1, 1, 1, 0.85], raycastTarget=False)]))
    return obj("Site%d" % i, [rect(anchoredPosition=[0, y], sizeBeyondAnchors=[820, 138]),
                              comp("UiImage", sprite="rounded", color=[0.07, 0.36, 0.5, 0.88], sliced=True),
                              comp("Button"),
                              comp("AnimatedButton", animatedElement=base + "/Fill", text=base + "/Label",
                                   delay=0.35 + 0.18 * i,
                                   activate=[{"target": "Menu", "component": "Menu", "op": op}])],
               children)

def icon_button(name, sprite, anchor, pos, target, op, size=110):
    return obj(name, [rect(anchorBottomLeft=anchor, anchorTopRight=anchor, pivot=anchor, anchoredPosition=pos,
                           sizeBeyondAnchors=[size, size]),
                      comp("UiImage", sprite="circle", color=[0.05, 0.25, 0.36, 0.85]),
                      comp("Button", onClick=[{"target": target, "component": "Menu", "op": op}])],
               [obj("Icon", [rect(anchorBottomLeft=[0, 0], anchorTopRight=[1, 1], sizeBeyondAnchors=[-34, -34]),
                             comp("UiImage", sprite=sprite, color="#ffffff", raycastTarget=False)])])

def menu():
    sites = [site_button(1, "level_1", "Level_1", 170), site_button(2, "level_2", "Level_2", 10),
             site_button(3, "level_3", "Level_3", -150), site_button(4, "level_4", "Level_4", -310)]
    canvas = obj("Canvas", [comp("Canvas", referenceResolution=[1920, 1080], matchWidthOrHeight=0.5)], [
        label("Title", "Reef Dive", 120, localize=False, bold=True, color="#e8f7ff",
              anchorBottomLeft=[0.5, 1], anchorTopRight=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -70], sizeBeyondAnchors=[1400, 150]),
        obj("Hint", [rect(anchorBottomLeft=[0.5, 1], anchorTopRight=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -215],
                          sizeBeyondAnchors=[1200, 80]),
                     comp("TextLabel", text="taptostart", fontSize=44, alignment="MiddleCenter", color="#bfe8ff",
                          shadowColor=[0, 0, 0, 0.5], shadowOffset=[2, -2]),
                     comp("Localize")]),
        obj("Sites", [rect(anchorBottomLeft=[0.5, 0.5], anchorTopRight=[0.5, 0.5], anchoredPosition=[0, -40],
                           sizeBeyondAnchors=[900, 700])], sites),
        obj("DivesLeft", [rect(anchorBottomLeft=[0.5, 0], anchorTopRight=[0.5, 0], pivot=[0.5, 0], anchoredPosition=[0, 40],
                               sizeBeyondAnchors=[1000, 70]),
                          comp("TextLabel", text="divesleft", fontSize=40, alignment="MiddleCenter",
                               color="#ffffff"), comp("Localize")]),
        icon_button("SoundButton", "speaker", [1, 0], [-40, 40], "Menu", "Sound"),
        icon_button("QuitButton", "close", [1, 1], [-40, -40], "Menu", "Quit", size=96),
        dialog("Canvas"),
        cover(),
    ])
    menu_obj = obj("Menu", [comp("Menu",
        buttons=["Canvas/Sites/Site%d" % i for i in range(1, 5)],
        padlocks=["Canvas/Sites/Site%d/Padlock" % i for i in range(2, 5)],
        divesleft="Canvas/DivesLeft", sound="Canvas/SoundButton/Icon")])
    objs = services() + backdrop(11, -16.0, "#0e5a78", 0.028, [0, -8, -26], [14, 0, 0], rocks=28,
                                 extra_cam=[comp("MenuDrift")]) + [menu_obj, canvas]
    return {"objects": objs}

def stub_site(name, seed, depth, fog, title_key):
    canvas = obj("Canvas", [comp("Canvas", referenceResolution=[1920, 1080], matchWidthOrHeight=0.5)], [
        label("Title", title_key, 64, anchorBottomLeft=[0.5, 1], anchorTopRight=[0.5, 1], pivot=[0.5, 1],
              anchoredPosition=[0, -40], sizeBeyondAnchors=[1400, 100]),
        obj("BackButton", [rect(anchorBottomLeft=[0, 1], anchorTopRight=[0, 1], pivot=[0, 1], anchoredPosition=[40, -40],
                                sizeBeyondAnchors=[110, 110]),
                           comp("UiImage", sprite="circle", color=[0.05, 0.25, 0.36, 0.85]),
                           comp("Button", onClick=[{"target": "Back", "component": "QuitDemo", "op": "Back"}])],
            [obj("Icon", [rect(anchorBottomLeft=[0, 0], anchorTopRight=[1, 1], sizeBeyondAnchors=[-36, -36]),
                          comp("UiImage", sprite="arrow", color="#ffffff", raycastTarget=False)],
                 rotation=[0, 0, 180])]),
        dialog("Canvas"),
        cover(),
    ])
    objs = services() + backdrop(seed, depth, fog, 0.035, [0, depth + 6, -20], [18, 0, 0], rocks=60, size=300.0,
                                 extra_cam=[comp("MenuDrift")]) + [
        obj("Back", [comp("QuitDemo", menuSceneName="menu")]), canvas]
    return {"objects": objs}

if __name__ == "__main__":
    import sys
    out = sys.argv[1]
    json.dump(menu(), open(out + "/menu.json", "w"), indent=1)
    # The first site is a real dive site with a generator of its own.
    import level1_scene
    json.dump(level1_scene.level1(), open(out + "/level1.json", "w"), indent=1, ensure_ascii=False)
    for n, seed, depth, fog, key in [("level2", 2, -30, "#0f5d63", "level_2"),
                                     ("level4", 4, -28, "#19557a", "level_4"), ("level5", 5, -26, "#0a6a80", "level_3")]:
        json.dump(stub_site(n, seed, depth, fog, key), open(out + "/%s.json" % n, "w"), indent=1)
