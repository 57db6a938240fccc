# The first dive site, "level1": the boat on the surface with the diver on deck, the sea over a generated seabed,
# the two dive cameras and the dive's UI. Written together with the menu scenes: python3 scripts/menu_scenes.py
# assets/scenes (or alone: python3 scripts/level1_scene.py assets/scenes).
import json

from menu_scenes import rect, comp, obj, services, label, dialog, cover

DIVER = "Boat/Diver"
FIRST_CAM = DIVER + "/FirstPersonCamera"
THIRD_CAM = DIVER + "/CameraPivot/ThirdPersonCamera"
# One colour is the haze of the sky over the boat and the blue of the water below; the water modes dim it with
# depth and with how far down the camera looks.
WATER_BLUE = [0.22, 0.56, 0.7, 1.0]


def world():
    return [
        obj("Seabed", [comp("SeabedTerrain", seed=1, size=400.0, resolution=161, depth=-36.0, hills=9.0,
                            roughness=1.2, clearingRadius=18.0, shelfRise=10.0, rocks=90, rockMinSize=0.8,
                            rockMaxSize=4.5, sandColor="#d4c096", rockColor="#6f6b60")]),
        obj("Sun", [comp("Light", color=[1.0, 0.96, 0.88], intensity=1.1)], rotation=[52, 30, 0]),
        obj("Environment", [comp("SceneLook", fog=False, fogColor=WATER_BLUE, fogMode="ExponentialSquared",
                                 fogDensity=0.03, ambientLight=[0.42, 0.55, 0.62, 1.0])]),
        obj("Ocean", [comp("OceanSurface", windSpeed=4.5, windDirection=30, choppiness=0.5, heightScale=0.8,
                           waveCount=10, seed=7, fieldResolution=48, fieldSpacing=1.0, surfaceCells=64,
                           surfaceInnerSpacing=0.75, surfaceInnerCells=16, surfaceExtent=1000,
                           waterColor=[0.05, 0.32, 0.42, 0.78])]),
        # The sea as a volume: its origin is the surface the diver floats up to; layer 2 keeps it out of rays.
        obj("Water", [comp("BoxCollider", isTrigger=True, center=[0, -40, 0], size=[400, 80, 400])],
            tag="Water", layer=2),
        obj("WaterModes", [comp("ScaleSwitch", sun="Sun", cameras=[FIRST_CAM, THIRD_CAM])]),
    ]


def boat():
    diver = obj("Diver", [
        comp("AnimationController", controller="diver_boat", applyRootMotion=True),
        comp("PhysicsBody", mass=80.0, drag=0.0, useGravity=False, isKinematic=True),
        {"type": "CapsuleCollider", "enabled": False, "fields": {"center": [0, 0.9, 0], "radius": 0.32,
                                                                 "height": 1.8}},
        comp("Floater", waterLevel=0.0, floatHeight=2.0, buoyancyCentreOffset=[0, 1.3, 0], bounceDamp=0.05),
        {"type": "ThirdPersonSwimmer", "enabled": False},
        {"type": "ThirdPersonSwimmerController", "enabled": False, "fields": {
            "camManager": "CameraManager", "leftJoystick": "Canvas/LeftStick", "rightJoystick": "Canvas/RightStick",
            "timeLeft": "Canvas/Hud/Time", "depth": "Canvas/Hud/Depth"}},
        comp("DiveOffBoat", movemenetController="diver"),
    ], [
        obj("Model", [comp("DiverModel")]),
        # Where a swimming diver's eyes are: the body lies forward in the water.
        obj("FirstPersonCamera", [comp("Camera", fieldOfView=65.0, nearClip=0.1, farClip=10000.0,
                                       clearMode="Color", backgroundColor=WATER_BLUE)],
            tag="MainCamera", position=[0, 1.05, 0.6], rotation=[15, 0, 0], active=False),
        obj("CameraPivot", [], [
            obj("ThirdPersonCamera", [comp("Camera", fieldOfView=60.0, nearClip=0.2, farClip=10000.0,
                                           clearMode="Color", backgroundColor=WATER_BLUE, lensFlare=True),
                                      comp("CameraDistanceSwitch")],
                tag="MainCamera", position=[0, 0, -11]),
        ], position=[0, 1.7, 0], rotation=[12, 0, 0]),
    ], position=[1.0, 0.75, -2.0], rotation=[0, 90, 0])
    return obj("Boat", [comp("PhysicsBody", mass=1500.0, useGravity=False, isKinematic=True), comp("BoatModel")],
               [diver])


def stick(name, anchor, pos, vertical):
    base = "Canvas/" + name
    children = [obj("Handle", [rect(sizeBeyondAnchors=[118, 118]),
                               comp("UiImage", sprite="circle", color=[1, 1, 1, 0.55], raycastTarget=False)])]
    if vertical:
        # The up / down stick is a slot with its two ends marked.
        for i, (y, glyph) in enumerate([(112, "+"), (-112, "\u2013")]):
            children.append(obj("Mark%d" % i, [rect(anchoredPosition=[0, y], sizeBeyondAnchors=[60, 60]),
                                               comp("TextLabel", text=glyph, fontSize=52, alignment="MiddleCenter",
                                                    color=[1, 1, 1, 0.6], bold=True)]))
        size, sprite, axes, pad, reach = [150, 330], "rounded", "Vertical", "Right", 1.5
    else:
        size, sprite, axes, pad, reach = [300, 300], "ring", "Both", "Left", 1.0
    return obj(name, [rect(anchorBottomLeft=anchor, anchorTopRight=anchor, pivot=[0.5, 0.5], anchoredPosition=pos,
                           sizeBeyondAnchors=size),
                      comp("UiImage", sprite=sprite, color=[1, 1, 1, 0.3], sliced=True),
                      comp("Joystick", handle=base + "/Handle", handleRange=reach, deadZone=0.12, axes=axes,
                           gamepadStick=pad)], children)


def menu_button(name, y, op, en, ru, sprite, icon_extra=()):
    return obj(name, [rect(anchoredPosition=[0, y], sizeBeyondAnchors=[640, 112]),
                      comp("UiImage", sprite="rounded", color=[0.07, 0.36, 0.5, 0.92], sliced=True),
                      comp("Button", onClick=[{"target": "GameUI", "component": "GameUI", "op": op}])],
               [obj("Icon", [rect(anchorBottomLeft=[0, 0.5], anchorTopRight=[0, 0.5], anchoredPosition=[64, 0],
                                  sizeBeyondAnchors=[64, 64]),
                             comp("UiImage", sprite=sprite, color="#ffffff", raycastTarget=False)] + list(icon_extra)),
                obj("Label", [rect(anchorBottomLeft=[0, 0], anchorTopRight=[1, 1], sizeBeyondAnchors=[-170, 0], anchoredPosition=[40, 0]),
                              comp("TextLabel", fontSize=44, alignment="MiddleLeft", color="#ffffff", bestFit=True,
                                   minSize=24, maxSize=44, bold=True),
                              comp("BilingualLabel", en=en, ru=ru)])])


def dive_cover():
    # The jump starts with the scene: the cover clears at once so the player sees the boat.
    c = cover()
    next(k for k in c["components"] if k["type"] == "Fader")["fields"]["delay"] = 0.0
    return c


def dive_ui():
    hud = obj("Hud", [rect(anchorBottomLeft=[0, 1], anchorTopRight=[0, 1], pivot=[0, 1], anchoredPosition=[36, -30],
                           sizeBeyondAnchors=[330, 150])], [
        obj("Time", [rect(anchorBottomLeft=[0, 1], anchorTopRight=[0, 1], pivot=[0, 1], anchoredPosition=[0, 0],
                          sizeBeyondAnchors=[330, 80]),
                     comp("TextLabel", text="", fontSize=64, alignment="MiddleLeft", color="#ffffff", bold=True,
                          shadowColor=[0, 0, 0, 0.6], shadowOffset=[3, -3])]),
        obj("Depth", [rect(anchorBottomLeft=[0, 1], anchorTopRight=[0, 1], pivot=[0, 1], anchoredPosition=[4, -78],
                           sizeBeyondAnchors=[330, 60]),
                      comp("TextLabel", text="", fontSize=46, alignment="MiddleLeft", color="#bfe8ff",
                           shadowColor=[0, 0, 0, 0.6], shadowOffset=[2, -2])]),
    ])
    menu_open = obj("MenuButton", [rect(anchorBottomLeft=[1, 1], anchorTopRight=[1, 1], pivot=[1, 1], anchoredPosition=[-36, -36],
                                        sizeBeyondAnchors=[112, 112]),
                                   comp("UiImage", sprite="circle", color=[0.05, 0.25, 0.36, 0.85]),
                                   comp("Button", onClick=[{"target": "GameUI", "component": "GameUI",
                                                            "op": "ShowMenu"}])],
                    [obj("Icon", [rect(anchorBottomLeft=[0, 0], anchorTopRight=[1, 1], sizeBeyondAnchors=[-40, -40]),
                                  comp("UiImage", sprite="menu", color="#ffffff", raycastTarget=False)])])
    panel = obj("DiveMenu", [rect(anchoredPosition=[0, 10], sizeBeyondAnchors=[760, 720]),
                             comp("UiImage", sprite="rounded", color=[0.03, 0.13, 0.2, 0.94], sliced=True)], [
        obj("Title", [rect(anchorBottomLeft=[0.5, 1], anchorTopRight=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -34],
                           sizeBeyondAnchors=[560, 80]),
                      comp("TextLabel", fontSize=50, alignment="MiddleCenter", color="#e8f7ff", bold=True),
                      comp("BilingualLabel", en="Dive", ru="Погружение")]),
        obj("Close", [rect(anchorBottomLeft=[1, 1], anchorTopRight=[1, 1], anchoredPosition=[-58, -58], sizeBeyondAnchors=[76, 76]),
                      comp("UiImage", sprite="close", color="#d0d8e0"),
                      comp("Button", onClick=[{"target": "GameUI", "component": "GameUI", "op": "ShowMenu"}])]),
        menu_button("View", 150, "SwitchView", "Switch view", "Сменить вид", "ring"),
        # The sound button's icon shows the switch.
        menu_button("Sound", 20, "Sound", "Sound", "Звук", "speaker", [comp("SoundIcon")]),
        menu_button("Quality", -110, "SelectQuality", "Graphics", "Графика", "menu"),
        menu_button("End", -240, "Exit", "End dive", "Завершить погружение", "arrow"),
    ])
    return obj("Canvas", [comp("Canvas", referenceResolution=[1920, 1080], matchWidthOrHeight=0.5)], [
        hud,
        stick("LeftStick", [0, 0], [250, 250], False),
        stick("RightStick", [1, 0], [-220, 250], True),
        menu_open,
        panel,
        dialog("Canvas"),
        dive_cover(),
    ])


def level1():
    objs = services() + world() + [
        boat(),
        obj("CameraManager", [comp("CameraManager", primaryCamera=FIRST_CAM, secondaryCamera=THIRD_CAM,
                                   playerController=DIVER, currentCameraInput="ThirdPersonCamera",
                                   diver=DIVER + "/Model")]),
        obj("GameUI", [comp("GameUI", menu="Canvas/DiveMenu")]),
        dive_ui(),
    ]
    return {"objects": objs}


if __name__ == "__main__":
    import sys
    json.dump(level1(), open(sys.argv[1] + "/level1.json", "w"), indent=1, ensure_ascii=False)
