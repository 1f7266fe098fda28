#!/usr/bin/python3
# A GTK 3 window that is not JUCE, for proving file drags across the plug-in window's edge:
# its upper half starts a drag of the given file as text/uri-list, its lower half takes drops
# and prints what it receives. While its own drag runs it prints the window the drag is over and
# whether that window accepts ("over <X window id> accepted|refused"), so that a driver can wait
# for the acceptance before it lets go; at the end "drag ended", after "drag failed: <reason>"
# when nothing took the drop. Arguments: file to offer, x, y of the window.
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GdkX11, GLib, Gtk  # noqa: E402,F401

offered, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
uris = [Gtk.TargetEntry.new("text/uri-list", 0, 0)]

window = Gtk.Window(title="peer")
window.set_decorated(False)
window.set_default_size(300, 300)
window.move(x, y)

box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
source = Gtk.EventBox()
source.add(Gtk.Label(label="drag from here"))
source.set_size_request(300, 100)
target = Gtk.EventBox()
target.add(Gtk.Label(label="drop here"))
target.set_size_request(300, 200)
box.pack_start(source, True, True, 0)
box.pack_start(target, True, True, 0)
window.add(box)

source.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, uris, Gdk.DragAction.COPY)
source.connect("drag-data-get", lambda w, ctx, data, info, time: data.set_uris([GLib.filename_to_uri(offered, None)]))



def began(widget, ctx):
    # The target's answers (XdndStatus) arrive as the pointer moves; a poll sees each change of
    # window or answer, including a refusal that keeps the action as it was.
    state = {"shown": None, "done": False}
    widget.drag_state = state

    def poll():
        dest = ctx.get_dest_window()
        now = (dest.get_xid() if dest is not None else 0, ctx.get_selected_action() != 0)
        if now != state["shown"]:
            state["shown"] = now
            print("over %d %s" % (now[0], "accepted" if now[1] else "refused"), flush=True)
        return not state["done"]

    GLib.timeout_add(20, poll)


def failed(widget, ctx, result):
    print("drag failed: " + result.value_nick, flush=True)
    return False


def ended(widget, ctx):
    widget.drag_state["done"] = True
    print("drag ended", flush=True)


source.connect("drag-begin", began)
source.connect("drag-failed", failed)
source.connect("drag-end", ended)

target.drag_dest_set(Gtk.DestDefaults.ALL, uris, Gdk.DragAction.COPY | Gdk.DragAction.MOVE)


def received(widget, ctx, px, py, data, info, time):
    for uri in data.get_uris():
        print("received " + GLib.filename_from_uri(uri)[0], flush=True)


target.connect("drag-data-received", received)
window.connect("map-event", lambda *a: print("ready", flush=True))
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
