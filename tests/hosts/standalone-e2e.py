#!/usr/bin/python3
# The Standalone as a new user meets it, on JACK's dummy backend under its own Xvfb, with the
# real X pointer and keyboard (xdotool): a folder of a few thousand tones is dropped in from a
# GTK window, then the user checks a tag, narrows the list to one type, types a search, rates, renames,
# deletes, undoes and arrows through the results. The library file tells what was stored; a
# recording of the app's output tells what was heard (each tone has its own pitch).
# Usage: standalone-e2e.py <Standalone binary> [folder for the screenshots]
import ctypes
import importlib.util
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
S = 18
FILES = 2000
# JACK keeps its servers in a table of eight in shared memory. The entry of a server that died
# without leaving is taken back only by a server of the same name, so the names come from this
# small set rather than from the process id.
JACK_NAMES = ["corvane-e2e-%d" % i for i in range(8)]

_spec = importlib.util.spec_from_file_location("e2e_audio", os.path.join(HERE, "e2e-audio.py"))
audio = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(audio)


def die_with_parent():
    # Run in each child before it starts: a run killed outright (no handler runs) still stops
    # its server, display and app instead of leaving them running without it.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class Failure(Exception):
    pass


def wait_for(condition, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


class Session:
    def __init__(self, app, shots):
        self.app, self.shots = app, shots
        self.work = tempfile.mkdtemp(prefix="corvane-e2e-")
        self.home = os.path.join(self.work, "home")
        self.folder = os.path.join(self.work, "tones")
        self.procs = []
        self.heard = []  # what was heard at its pitch
        self.shot_number = 0
        self.began = time.time()
        self.env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_DATA_HOME=os.path.join(self.home, ".local/share"),
                        JACK_NO_START_SERVER="1", JACK_NO_AUDIO_RESERVATION="1")

    # -- processes -------------------------------------------------------------------------
    def start(self, args, log, **kwargs):
        out = open(os.path.join(self.work, log), "w")
        p = subprocess.Popen(args, stdout=out, stderr=subprocess.STDOUT, env=self.env, preexec_fn=die_with_parent,
                             **kwargs)
        self.procs.append(p)
        return p

    def log(self, name):
        with open(os.path.join(self.work, name)) as f:
            return f.read()

    def run(self, *args):
        return subprocess.run(args, env=self.env, check=True, capture_output=True, text=True).stdout

    def close(self, keep_logs=False):
        # Newest first: the app and the recorder leave JACK before its server stops, and the
        # server is given time to take its entry out of JACK's table.
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(30)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        if keep_logs and self.shots:
            os.makedirs(self.shots, exist_ok=True)
            for name in os.listdir(self.work):
                if name.endswith(".log"):
                    shutil.copy(os.path.join(self.work, name), self.shots)
        shutil.rmtree(self.work, ignore_errors=True)

    # -- the display -----------------------------------------------------------------------
    def start_display(self):
        r, w = os.pipe()
        self.start(["Xvfb", "-displayfd", str(w), "-screen", "0", "1440x900x24", "-nolisten", "tcp"],
                   "xvfb.log", pass_fds=(w,))
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                raise Failure("Xvfb did not start: " + self.log("xvfb.log"))
            number += chunk
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def xdo(self, *args):
        return self.run("xdotool", *[str(a) for a in args])

    def shot(self, name):
        self.shot_number += 1
        print("%5.1f s  %s" % (time.time() - self.began, name))
        if self.shots:
            os.makedirs(self.shots, exist_ok=True)
            self.run("import", "-window", "root", os.path.join(self.shots, "%02d-%s.png" % (self.shot_number, name)))

    # -- the app ---------------------------------------------------------------------------
    def start_app(self):
        config = os.path.join(self.home, ".config")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "Corvane.settings"), "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n <VALUE name="audioSetup">\n'
                    '  <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioDeviceRate="48000.0"'
                    ' audioDeviceBufferSize="512"/>\n </VALUE>\n</PROPERTIES>\n')
        self.start_jack()
        self.start([self.app], "app.log")
        wait_for(lambda: "Corvane:out_1" in self.run("jack_lsp"), 60, "the app's JACK ports")
        wait_for(lambda: self.find_window() is not None, 60, "the app's window")
        self.window = int(self.find_window())
        # The window is made small at the screen's origin and only then sized and centred; a
        # loaded machine can show it there for seconds. Its place counts once it has moved and
        # stayed put.
        placed = []

        def settled():
            placed.append(self.window_geometry())
            x, y, w, h, viewable = placed[-1]
            return viewable and (x, y) != (0, 0) and placed[-3:] == [placed[-1]] * 3

        wait_for(settled, 60, "the app's window in its place")
        x, y = placed[-1][:2]
        # JUCE's own title bar and border, then the frame's toolbar: the panel starts below.
        self.panel = (x + 4, y + 30 + S)
        self.database = os.path.join(self.home, ".config/Qwel/Corvane/default.db")
        wait_for(lambda: os.path.exists(self.database), 30, "the library file")

    def start_jack(self):
        for name in JACK_NAMES:
            self.env["JACK_DEFAULT_SERVER"] = name
            if self.jack_answers():
                continue  # another run's server
            jackd = self.start(["jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "512"], "jackd.log")
            end = time.time() + 60
            while time.time() < end and jackd.poll() is None and not self.jack_answers():
                time.sleep(0.1)
            if jackd.poll() is None and self.jack_answers():
                return
            if jackd.poll() is None:
                raise Failure("jackd did not answer: " + self.log("jackd.log"))
        raise Failure("no JACK server could start (JACK's table of servers may be full of entries of "
                      "servers that were killed: they go with /dev/shm/jack-shm-registry when no jackd "
                      "runs): " + self.log("jackd.log"))

    def jack_answers(self):
        return subprocess.run(["jack_lsp"], env=self.env, capture_output=True).returncode == 0

    def window_geometry(self):
        info = self.run("xwininfo", "-id", str(self.window))

        def field(name):
            return int(re.search(name + r":\s+(-?\d+)", info).group(1))

        return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"),
                "IsViewable" in info)

    def find_window(self):
        found = subprocess.run(["xdotool", "search", "--name", "^Corvane$"], env=self.env, capture_output=True, text=True)
        ids = found.stdout.split()
        return ids[0] if ids else None

    def start_recording(self, seconds):
        self.recording = os.path.join(self.work, "out.wav")
        self.recorder = self.start(["jack_rec", "-f", self.recording, "-d", str(seconds), "-b", "16",
                                    "Corvane:out_1", "Corvane:out_2"], "rec.log")
        self.heard_so_far = audio.Recording(self.recording)
        wait_for(lambda: self.heard_so_far.frames() > 0, 30, "the recording")

    # -- the user's hands ------------------------------------------------------------------
    def at(self, x, y):
        return self.panel[0] + x, self.panel[1] + y

    def click(self, x, y, button=1, repeat=1):
        px, py = self.at(x, y)
        self.xdo("mousemove", px, py)
        time.sleep(0.1)
        self.xdo("click", "--repeat", repeat, "--delay", 80, button)
        time.sleep(0.3)

    def key(self, *keys):
        for k in keys:
            self.xdo("key", "--delay", 60, k)
            time.sleep(0.15)

    def type(self, text):
        self.xdo("type", "--delay", 80, text)
        time.sleep(0.3)

    def row(self, index):
        # Result rows start one control below the grid's rating row.
        return 144, self.list_top + index * S + S // 2

    # -- what the library stored -----------------------------------------------------------
    def query(self, sql, *args):
        with sqlite3.connect("file:%s?mode=ro" % self.database, uri=True, timeout=10) as db:
            return db.execute(sql, args).fetchall()

    def listed(self, where="", *args):
        return [r[0] for r in self.query("SELECT path FROM data WHERE deleted = 0 %s ORDER BY id DESC" % where, *args)]

    def expect_heard(self, path, what, action, tries=1, seconds=15):
        """Does what the user does and waits until the recording has the file's tone. A click
        that came before the list showed its new rows is given again, as a user would."""
        pitch, blocks = pitch_of(path), []
        for attempt in range(tries):
            start = self.heard_so_far.frames()
            action()
            end = time.time() + seconds
            while time.time() < end:
                blocks = [b for b in self.heard_so_far.blocks(start) if b[1] > 0.01]
                if sum(1 for b in blocks if abs(b[2] - pitch) <= 1.5) >= 2:
                    self.heard.append(what)
                    return
                time.sleep(0.2)
            if attempt < tries - 1:
                print("%s: not heard yet (heard %s), once more" % (what, sorted({round(b[2]) for b in blocks})))
        raise Failure("%s: expected %d Hz, heard %s" % (what, pitch, sorted({round(b[2]) for b in blocks})))

    def drop_from(self, peer_log, source, target):
        """Drags from the GTK window at `source` to `target` and lets go once the app's window
        accepts the drag: GTK drops only where the last answer was yes. A drag lost on the way
        is tried again, as a user would."""
        accepted = "over %d accepted" % self.window
        for attempt in range(5):
            mark = len(self.log(peer_log))
            self.xdo("mousemove", *source)
            time.sleep(0.3)
            self.xdo("mousedown", 1)
            path = [(source[0] - 4 * i, source[1] + 4 * i) for i in range(1, 6)]
            start = path[-1]
            path += [(int(start[0] + (target[0] - start[0]) * t / 16), int(start[1] + (target[1] - start[1]) * t / 16))
                     for t in range(1, 17)]
            for x, y in path:
                self.xdo("mousemove", x, y)
                time.sleep(0.05)
            # Each move asks the window under the pointer again; small ones stay on the target.
            end, step = time.time() + 30, 0
            while time.time() < end:
                over = [line for line in self.log(peer_log)[mark:].splitlines() if line.startswith("over ")]
                if over and over[-1] == accepted:
                    break
                step += 1
                self.xdo("mousemove", target[0] + step % 3, target[1] + step % 3)
                time.sleep(0.2)
            self.xdo("mouseup", 1)
            wait_for(lambda: "drag ended" in self.log(peer_log)[mark:], 30, "the end of the drag")
            said = self.log(peer_log)[mark:]
            if "drag failed" not in said:
                return
            print("drag %d not taken: %s" % (attempt + 1, " | ".join(said.splitlines())))
            self.shot("drop-missed")
        raise Failure("the app's window never took the drop")


def pitch_of(path):
    return int(os.path.basename(path).split("_")[1].split(".")[0])


def stopped(number, frame):
    # A run stopped from outside still stops its server, display and app, and tells where it was.
    raise Failure("stopped by signal %d" % number)


def main():
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, stopped)
    app = sys.argv[1]
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    s = Session(app, shots)
    try:
        s.start_display()
        # The tones are written while the app starts; the folder is needed only for the drop.
        tones = s.start(["/usr/bin/python3", os.path.join(HERE, "e2e-audio.py"), "make", s.folder, str(FILES)], "tones.log")
        s.start_app()
        s.start_recording(1800)
        s.shot("start")

        # The grid shows 15 rows of 18 pixels below the search bar and the type row.
        rows = 15
        s.list_top = 3 * S + rows * S + S

        # A folder dropped from a GTK window onto the result list is added with its subfolders.
        if tones.wait(300) != 0:
            raise Failure("the tones were not written: " + s.log("tones.log"))
        peer = s.start(["/usr/bin/python3", os.path.join(HERE, "xdnd-peer.py"), s.folder, "1000", "100"], "peer.log")
        wait_for(lambda: "ready" in s.log("peer.log"), 30, "the GTK peer")
        time.sleep(1.0)
        s.drop_from("peer.log", (1100, 140), s.at(140, 480))
        wait_for(lambda: len(s.listed()) == FILES, 120, "the dropped folder's %d files" % FILES)
        peer.terminate()
        time.sleep(1.5)
        s.shot("folder-added")
        # The list shows the added files as they came; "refresh" lists the library newest first.
        s.click(S // 2, S // 2)
        time.sleep(1.5)

        # A click on the first row selects and, with listen on, plays it.
        newest = s.listed()
        s.expect_heard(newest[0], "first row clicked", lambda: s.click(*s.row(0)), tries=3)

        # Arrow keys walk down the list and play each file as it becomes selected.
        for i in (1, 2, 3):
            s.expect_heard(newest[i], "down to row %d" % i, lambda: s.key("Down"))
        s.shot("arrowed")

        # The selected file (row 3) is tagged "Kick" with the tag's check box.
        chosen = newest[3]
        s.click(144 - S // 2, 3 * S + S // 2)
        kick = s.query("SELECT id FROM tags WHERE name = 'Kick'")[0][0]
        wait_for(lambda: s.query("SELECT count(*) FROM tags_files t JOIN data d ON d.id = t.file WHERE t.tag = ? AND d.path = ?",
                                 kick, chosen)[0][0] == 1, 10, "the Kick tag stored")
        s.shot("tagged")

        # Checking the tag's name narrows the list to that file: its first row plays it.
        s.click(80, 3 * S + S // 2)
        time.sleep(1.0)
        s.expect_heard(chosen, "the only Kick file", lambda: s.click(*s.row(0)), tries=3)
        s.shot("kick-checked")
        s.click(80, 3 * S + S // 2, button=3)  # right-click unchecks it again
        time.sleep(1.0)

        # With no type switched on every type is listed; switching AIFF on lists only AIFF files
        # (every tenth tone).
        aiff_toggle = (S + S, S + S)
        s.click(*aiff_toggle)
        time.sleep(1.5)
        aiffs = [p for p in newest if p.endswith(".aiff")]
        s.expect_heard(aiffs[0], "first AIFF with only AIFF on", lambda: s.click(*s.row(0)), tries=3)
        s.shot("aiff-only")
        s.click(*aiff_toggle)
        time.sleep(1.5)

        # A typed search finds one tone by its name.
        s.click(S + 40, S // 2)
        s.type("tone_1000.")
        time.sleep(1.5)
        target = [p for p in newest if os.path.basename(p) == "tone_1000.wav"][0]
        s.expect_heard(target, "the searched file", lambda: s.click(*s.row(0)), tries=3)
        s.shot("searched")

        # Rating: a click at four fifths of the rating control rates the selected file.
        s.click(int(0.8 * (288 - 2 * S)), 3 * S + rows * S + S // 2)
        wait_for(lambda: s.query("SELECT quality FROM data WHERE path = ?", target)[0][0] > 0.5, 10, "the rating stored")
        s.shot("rated")

        # Rename: a double-click on the name opens its editor.
        s.click(*s.row(0), repeat=2)
        s.key("ctrl+a")
        s.type("thousand")
        s.key("Return")
        wait_for(lambda: s.query("SELECT name FROM data WHERE path = ?", target)[0][0] == "thousand", 10, "the new name stored")
        s.shot("renamed")

        # Delete, then undo with ctrl+z: the file comes back with its rating.
        s.click(*s.row(0))
        s.key("Delete")
        wait_for(lambda: s.query("SELECT deleted FROM data WHERE path = ?", target)[0][0] == 1, 10, "the deletion stored")
        s.shot("deleted")
        s.key("ctrl+z")
        wait_for(lambda: s.query("SELECT deleted FROM data WHERE path = ?", target)[0][0] == 0, 10, "the undo stored")
        s.shot("undone")

        print("end to end: %d files added, tagged, filtered, searched, rated, renamed, deleted and restored; "
              "%d previews heard at their pitch" % (FILES, len(s.heard)))
        return 0
    except Failure as failure:
        print("FAILED: %s" % failure)
        for name in ("app.log", "jackd.log", "peer.log", "rec.log"):
            if os.path.exists(os.path.join(s.work, name)):
                print("--- %s\n%s" % (name, s.log(name)[-3000:]))
        s.shot("failure")
        s.close(keep_logs=True)
        return 1
    finally:
        s.close()


if __name__ == "__main__":
    sys.exit(main())
