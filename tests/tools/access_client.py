#!/usr/bin/python3
"""A screen reader's view of the installer, for tests/scripts/access_xvfb.sh.

Reads the window's accessible tree over AT-SPI (roles, names, states, extents)
and drives the program through AT-SPI actions alone: no pointer, no key, except
in the "tab" part, which presses Tab with xdotool and checks that the focus
events follow the focus ring.

    access_client.py build|tab|picker|listen

"listen" stands in for a screen reader in the benchmarks (bench/lib.sh): it
reads the whole tree, prints "listening", and then takes the events a reader
takes until it is ended.

Settings come from the environment: APP (the application's name on the bus),
TITLE (the window's title), WIN, WX, WY (the window and its place on the
screen), GATE (the setup's gate files), BUILT (the build folder).
"""
import os
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

DEADLINE = 60  # seconds: generous, the machine may be loaded
env = os.environ
warnings.filterwarnings("ignore", category=DeprecationWarning)  # libatspi's older names


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def pump(seconds=0.05):
    """Runs the GLib main context (the events) for a while."""
    ctx = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while ctx.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def within(what, fn, seconds=DEADLINE):
    """Waits for fn() to give something true; fails naming `what` otherwise."""
    end = time.monotonic() + seconds
    while True:
        try:
            value = fn()
        except GLib.Error:  # an object that went with its screen
            value = None
        if value:
            return value
        if time.monotonic() > end:
            fail("%s: not within %d s" % (what, seconds))
        pump(0.1)


class Node:
    """One child of the window as a reader sees it at one moment."""

    def __init__(self, acc):
        self.acc = acc
        self.role = acc.get_role_name()
        self.name = acc.get_name()
        self.description = acc.get_description()
        self.states = {s.value_nick for s in acc.get_state_set().get_states()}
        e = acc.get_extents(Atspi.CoordType.SCREEN)
        self.extents = (e.x, e.y, e.width, e.height)

    def __repr__(self):
        return "%s %r %s" % (self.role, self.name, sorted(self.states))

    def text(self):
        t = self.acc.get_text_iface()
        return t.get_text(0, -1) if t else None

    def value(self):
        return self.acc.get_value_iface().get_current_value()

    def act(self, want):
        action = self.acc.get_action_iface()
        if action is None or action.get_n_actions() != 1:
            fail("%r has no single action" % self)
        if action.get_action_name(0) != want:
            fail("%r: action %s, not %s" % (self, action.get_action_name(0), want))
        if not action.do_action(0):
            fail("%r refused its action" % self)


def application():
    desk = Atspi.get_desktop(0)
    desk.clear_cache()
    for i in range(desk.get_child_count()):
        app = desk.get_child_at_index(i)
        if app is not None and app.get_name() == env["APP"]:
            return app
    return None


def window():
    app = within("the application on the accessibility bus", application)
    if app.get_child_count() != 1:
        fail("the application has %d children" % app.get_child_count())
    return app.get_child_at_index(0)


def read_once(frame):
    frame.clear_cache()  # what libatspi keeps goes: the reading asks the program
    out = []
    for i in range(frame.get_child_count()):
        child = frame.get_child_at_index(i)
        if child is None:
            return None
        out.append(Node(child))
    return out


def read(frame):
    """The window's nodes, or None while they change under the reading (two
    readings in a row must agree)."""
    first = read_once(frame)
    second = read_once(frame)
    if first is None or second is None or repr(first) != repr(second):
        return None
    return second


def steady(frame):
    return within("a steady reading of the window", lambda: read(frame))


def find(nodes, role, name):
    for n in nodes or []:
        if n.role == role and n.name == name:
            return n
    return None


def has(nodes, role, name, state):
    n = find(nodes, role, name)
    return n is not None and state in n.states


def screen(frame, label):
    """Waits for the screen that shows the label, and returns its nodes."""

    def shows():
        nodes = read(frame)
        return nodes if nodes and any(n.role == "label" and n.name == label for n in nodes) else None

    return within("the screen of %r" % label, shows)


def node(nodes, role, name=None):
    for n in nodes:
        if n.role == role and (name is None or n.name == name):
            return n
    fail("no %s %r among %r" % (role, name, nodes))


def check_screen(frame, nodes, want):
    """Roles, names and states the screen must hold; every node in sight lies
    inside the window, which lies where the window system put it."""
    fe = frame.get_extents(Atspi.CoordType.SCREEN)
    window_at = (fe.x, fe.y, fe.width, fe.height)
    if window_at != (int(env["WX"]), int(env["WY"]), 900, 580):
        fail("the window's extents are %r, the window is at %s,%s" % (window_at, env["WX"], env["WY"]))
    if frame.get_role_name() != "frame" or frame.get_name() != env["TITLE"]:
        fail("the window reads as %s %r" % (frame.get_role_name(), frame.get_name()))
    for role, name, states in want:
        n = node(nodes, role, name)
        must = {s for s in states if not s.startswith("-")}
        mustnt = {s[1:] for s in states if s.startswith("-")}
        if not must <= n.states:
            fail("%r lacks %s" % (n, must - n.states))
        if mustnt & n.states:
            fail("%r is %s" % (n, mustnt & n.states))
    for n in nodes:
        if "showing" not in n.states:
            continue
        x, y, w, h = n.extents
        if not (fe.x <= x and fe.y <= y and x + w <= fe.x + fe.width and y + h <= fe.y + fe.height):
            fail("%r at %r lies outside the window %r" % (n, n.extents, window_at))
        if w <= 0 or h <= 0:
            fail("%r has no size: %r" % (n, n.extents))


def no(*states):
    return {"-" + s for s in states}


ON = {"enabled", "sensitive", "showing", "visible"}


class Events:
    """AT-SPI events of one kind, as they arrive."""

    def __init__(self, kind):
        self.got = []
        self.listener = Atspi.EventListener.new(lambda e: self.got.append(e))
        self.listener.register(kind)

    def names(self):
        return [e.source.get_name() for e in self.got if e.detail1 == 1]


def build():
    frame = window()
    focus = Events("object:state-changed:focused")
    texts = Events("object:text-changed:insert")

    # The start screen.
    nodes = screen(frame, "YOUR GAME")
    check_screen(frame, nodes, [
        ("label", "Choice Window Test", ON),
        ("label", "The folder you chose before", ON),
        ("push button", "Choose folder\u2026", ON | {"focusable"}),
        ("push button", "Change\u2026", ON | {"focusable"}),
        ("push button", "Choose what to build", ON | {"focusable", "focused"}),
        ("status bar", "", {"enabled"}),
    ])
    node(nodes, "push button", "Choose what to build").act("click")

    # The choice screen: tick Gamma.
    nodes = screen(frame, "What to build")
    check_screen(frame, nodes, [
        ("check box", "Alpha", ON | {"checkable", "focusable"} | no("checked")),
        ("check box", "Beta", ON | {"checkable"} | no("checked")),
        ("check box", "Gamma", ON | {"checkable"} | no("checked")),
        ("push button", "Back", ON),
        ("push button", "Select all", ON),
        ("push button", "Build", {"showing"} | no("enabled")),
    ])
    if node(nodes, "check box", "Alpha").description != "The first target":
        fail("Alpha's note is not its description")
    node(nodes, "check box", "Gamma").act("toggle")
    within("Gamma ticked", lambda: has(read(frame), "check box", "Gamma", "checked"))
    nodes = within("Build 1", lambda: [n for n in read(frame) or [] if n.name == "Build 1"])
    if "enabled" not in nodes[0].states:
        fail("Build 1 is not enabled")
    within("the focus event of the toggled card", lambda: "Gamma" in focus.names())
    nodes[0].act("click")

    # The progress screen: the bar's value rises with the steps.
    frame_nodes = screen(frame, "Building your zemblo")
    check_screen(frame, frame_nodes, [
        ("push button", "Show details", ON | {"focused"}),
        ("push button", "Cancel", ON),
    ])
    bar1 = within("step 1", lambda: [n for n in read(frame) or [] if n.role == "progress bar"
                                       and n.name.startswith("Step 1 of 3:")])[0]
    if not bar1.description.endswith("so far. The first build is long; you can leave it running."):
        fail("the bar's description is %r" % bar1.description)
    v1 = bar1.value()
    open(env["GATE"] + ".1", "w").close()
    bar2 = within("step 2", lambda: [n for n in read(frame) or [] if n.role == "progress bar"
                                       and n.name.startswith("Step 2 of 3:")])[0]
    v2 = bar2.value()
    if not (abs(v1 - 0.02) < 1e-9 and abs(v2 - 1 / 3) < 1e-9):
        fail("the bar's value went %r, %r" % (v1, v2))
    node(steady(frame), "push button", "Show details").act("click")
    out = within("the output panel", lambda: [n for n in read(frame) or [] if n.role == "text"])[0]
    if "[2/3] Building the targets" not in out.text():
        fail("the output panel holds %r" % out.text())
    open(env["GATE"] + ".2", "w").close()

    # The done screen: Play runs the launcher.
    nodes = screen(frame, "Ready to play")
    play = node(nodes, "push button", "Play Target gamma")
    check_screen(frame, nodes, [
        ("push button", "Play Target gamma", ON | {"focused"}),
        ("push button", "Rebuild", ON),
    ])
    play.act("click")
    played = os.path.join(env["BUILT"], "played-gamma")
    within("the launcher to run", lambda: os.path.exists(played) and os.path.getsize(played) > 0)

    # A failing build: beta in place of gamma.
    node(nodes, "push button", "Rebuild").act("click")
    node(screen(frame, "YOUR GAME"), "push button", "Choose what to build").act("click")
    nodes = screen(frame, "What to build")
    if "checked" not in node(nodes, "check box", "Gamma").states:
        fail("the tick of the last build is gone")
    node(nodes, "check box", "Gamma").act("toggle")
    node(nodes, "check box", "Beta").act("toggle")
    def beta_alone(nodes):
        return (has(nodes, "check box", "Beta", "checked") and find(nodes, "check box", "Gamma")
                and not has(nodes, "check box", "Gamma", "checked")
                and has(nodes, "push button", "Build 1", "enabled"))

    within("Beta alone ticked", lambda: beta_alone(read(frame)))
    node(steady(frame), "push button", "Build 1").act("click")
    nodes = screen(frame, "The build stopped")
    reason = [n for n in nodes if n.name == "The beta target needs a toolchain that is missing"]
    if not reason or reason[0].role != "label":
        fail("the reason is not in the tree: %r" % nodes)
    check_screen(frame, nodes, [
        ("push button", "Back", ON),
        ("push button", "Try again", ON | {"focused"}),
        ("text", "Build output", ON),
    ])
    if "Setup stopped: the beta target" not in node(nodes, "text", "Build output").text():
        fail("the output panel does not end with the setup's words")

    # The message line is announced when it changes.
    texts.got.clear()
    node(nodes, "push button", "Copy report").act("click")
    within("the message line's text event",
           lambda: [e for e in texts.got if e.source.get_role_name() == "status bar"
                    and "report" in e.any_data.lower()])
    print("build through AT-SPI: ok")


def tab():
    frame = window()
    screen(frame, "The build stopped")
    ring = ["Back", "Open the log", "Copy report", "Try again"]
    at = ring.index(within("the focus", lambda: [n.name for n in read(frame) or []
                                                 if "focused" in n.states])[0])
    want = [ring[(at + i) % len(ring)] for i in range(1, 6)]
    focus = Events("object:state-changed:focused")
    for i in range(5):
        subprocess.run(["xdotool", "windowfocus", "--sync", env["WIN"], "key", "Tab"], check=True)
        within("the focus event of Tab %d" % (i + 1), lambda: len(focus.names()) > i)
    if focus.names() != want:
        fail("the focus went %r, the ring is %r" % (focus.names(), want))
    print("focus events in the ring's order: ok")


def picker():
    frame = window()
    nodes = within("the picker", lambda: find(read(frame), "list item", "Built Before") and read(frame))
    check_screen(frame, nodes, [
        ("radio button", "All games", ON | {"checkable", "checked"}),
        ("radio button", "DOS", ON | {"checkable"} | no("checked")),
        ("list item", "Picked Window Test", ON | {"focused"}),
        ("list item", "Built Before", ON),
    ])
    if node(nodes, "list item", "Built Before").description != "Built before":
        fail("the game built before is not described so")
    node(nodes, "radio button", "Amiga").act("click")
    within("the Amiga filter", lambda: has(read(frame), "radio button", "Amiga", "checked"))
    games = [n.name for n in steady(frame) if n.role == "list item"]
    if games != ["Built Before"]:
        fail("the Amiga games are %r" % games)
    print("picker through AT-SPI: ok")


def listen():
    frame = window()
    steady(frame)
    listeners = []  # kept: a listener that is collected stops listening
    for kind in ["object:state-changed", "object:text-changed", "object:property-change",
                 "object:children-changed", "object:bounds-changed", "window:activate"]:
        listener = Atspi.EventListener.new(lambda e: None)
        listener.register(kind)
        listeners.append(listener)
    print("listening", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    {"build": build, "tab": tab, "picker": picker, "listen": listen}[sys.argv[1]]()
