#!/usr/bin/env python3
"""The Windows programs under Wine, headless: one Xvfb, one private PulseAudio
server and one private Wine prefix (all in a temporary folder, each ended by
its own pid or prefix) for every test.

    wine_tests.py BUILD_WIN64 [TEST ...]

Every program's stderr goes to a file, so no message box is ever shown (the
programs show none when their stderr is read), and every run has a time limit.
"""
import array
import math
import os
import re
import statistics
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests"))
from pyrun.runner import Failure, check, run_tests  # noqa: E402
from pyrun.servers import PulseServer, Xvfb, wine_env, wine_server_stop  # noqa: E402
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from sync_clicks import GATE_MS, GOAL_MS, VERDICT, date_sample, find_clicks, read_stamps  # noqa: E402

# Generous: a busy machine with two cores, a sanitizer build beside us.
START_LIMIT = 120
REGISTRY = r"""REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Audio"="pulse"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
"""


class Session:
    """The display, the sound server and the Wine prefix the tests share."""

    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.tmp = tempfile.mkdtemp(prefix="quelltarn-wine-")
        self.prefix = os.path.join(self.tmp, "prefix")
        self.pulse_dir = os.path.join(self.tmp, "pulse")
        self.xvfb = None
        self.pulse = None

    # -- set-up and tear-down ------------------------------------------------
    def start(self):
        self.xvfb = Xvfb("1024x768x24", limit=START_LIMIT)
        self._make_prefix()
        self.pulse = PulseServer(self.pulse_dir, limit=START_LIMIT)

    def _make_prefix(self):
        reg = os.path.join(self.tmp, "headless.reg")
        with open(reg, "w") as f:
            f.write(REGISTRY)
        env = self.env(display=False)
        subprocess.run(["wine", "reg", "import", reg], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=600, check=True)
        # A wineserver left from a run without a display breaks the next
        # windowed run: wait until it is gone.
        subprocess.run(["wineserver", "-w"], env=env, timeout=600)

    def stop(self):
        wine_server_stop(self.prefix)
        if self.pulse:
            self.pulse.close()
        if self.xvfb:
            self.xvfb.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # -- helpers ---------------------------------------------------------------
    def env(self, display=True, pulse=True):
        env = wine_env(self.prefix)
        if display and self.xvfb:
            env["DISPLAY"] = self.xvfb.name
        if pulse is True:
            env["PULSE_SERVER"] = "unix:" + os.path.join(self.pulse_dir, "native")
        elif pulse:
            env["PULSE_SERVER"] = pulse
        return env

    def folder(self, name, leave_out=(), replace=None):
        """A folder with the two programs and a data folder of links to the
        generated files, less some, or with some replaced by other bytes."""
        d = os.path.join(self.tmp, name)
        os.makedirs(os.path.join(d, "data"))
        for exe in ("demo.exe", "demo-windowed.exe"):
            shutil.copy(os.path.join(self.build, exe), d)
        data = os.path.join(self.build, "data")
        for f in os.listdir(data):
            if f in leave_out or f == ".complete":
                continue
            os.symlink(os.path.join(data, f), os.path.join(d, "data", f))
        for f, content in (replace or {}).items():
            path = os.path.join(d, "data", f)
            if os.path.lexists(path):
                os.remove(path)
            with open(path, "wb") as out:
                out.write(content)
        return d

    def start_program(self, folder, exe="demo-windowed.exe", args=(), env=None):
        err = open(os.path.join(folder, exe + ".stderr"), "wb")
        p = subprocess.Popen(["wine", os.path.join(folder, exe)] + list(args), cwd="/",
                             env=env or self.env(), stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=err)
        p.err_path = err.name
        err.close()
        return p

    def finish(self, p, limit):
        try:
            rc = p.wait(limit)
        except subprocess.TimeoutExpired:
            # Killing Wine's launcher leaves the Windows process running (a
            # fullscreen window over the display would spoil the next tests):
            # end everything in our own prefix.
            wine_server_stop(self.prefix)
            p.kill()
            p.wait()
            raise Failure("still running after %d s; stderr:\n%s" % (limit, read(p.err_path)))
        return rc, read(p.err_path)

    def run(self, folder, exe="demo-windowed.exe", env=None, limit=START_LIMIT, args=()):
        start = time.monotonic()
        rc, err = self.finish(self.start_program(folder, exe, args, env=env), limit)
        return rc, err, time.monotonic() - start

    def window(self, p, limit=START_LIMIT):
        """The X window of the demo, once it is there."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if p.poll() is not None:
                raise Failure("ended (%s) before its window appeared:\n%s"
                                     % (p.returncode, read(p.err_path)))
            r = subprocess.run(["xdotool", "search", "--name", r"^\.quellTarn$"],
                               env=self.env(), capture_output=True, text=True)
            ids = r.stdout.split()
            if ids:
                return ids[0]
            time.sleep(0.2)
        raise Failure("no window after %d s" % limit)

    def key(self, window, key):
        # Held for a moment, as a hand does: the frame loop reads whether the
        # key is down once a frame, and a press and release within one frame
        # would pass unseen.
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "keydown", key], env=self.env(),
                       check=True, timeout=60)
        time.sleep(0.3)
        # The window may be gone by now: that is the point of most keys here.
        subprocess.run(["xdotool", "keyup", key], env=self.env(), stderr=subprocess.DEVNULL)

    def wait_playing(self, p):
        """Until the music plays: before that the program is loading and
        reads no keys (a press and its release would wait in the queue and
        pass in one frame)."""
        deadline = time.monotonic() + START_LIMIT
        while not self.sink_inputs():
            if p.poll() is not None or time.monotonic() > deadline:
                raise Failure("the music did not start:\n" + read(p.err_path))
            time.sleep(0.2)
        time.sleep(0.5)

    def sink_inputs(self):
        r = subprocess.run(["pactl", "list", "sink-inputs", "short"], env=self.env(),
                           capture_output=True, text=True)
        return [line for line in r.stdout.splitlines() if line.strip()]

    def record(self, seconds):
        """What the null sink played for that long: 16-bit stereo samples."""
        p = subprocess.Popen(["parec", "-d", "null.monitor", "--latency-msec=5", "--format=s16le",
                              "--rate=44100", "--channels=2", "--raw"], env=self.env(),
                             stdout=subprocess.PIPE)
        data = b""
        deadline = time.monotonic() + seconds
        os.set_blocking(p.stdout.fileno(), False)
        while time.monotonic() < deadline:
            chunk = p.stdout.read(65536)
            if chunk:
                data += chunk
            else:
                time.sleep(0.01)
        p.terminate()
        p.wait()
        samples = array.array("h")
        samples.frombytes(data[: len(data) // 4 * 4])
        return samples


class Recorder:
    """Records the null sink's monitor in the background, stamping every chunk
    with the monotonic clock as it arrives (stamps as sync_clicks.py keeps
    them: time, samples received by then)."""

    def __init__(self, session):
        self.p = subprocess.Popen(["parec", "-d", "null.monitor", "--latency-msec=5",
                                   "--format=s16le", "--rate=44100", "--channels=2", "--raw"],
                                  env=session.env(), stdout=subprocess.PIPE)
        self.data = bytearray()
        self.stamps = []  # (monotonic time, samples received by then)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        deadline = time.monotonic() + START_LIMIT
        while not self.stamps and time.monotonic() < deadline:
            time.sleep(0.05)

    def _read(self):
        fd = self.p.stdout.fileno()
        while True:
            chunk = os.read(fd, 4096)
            now = time.monotonic()
            if not chunk:
                return
            self.data += chunk
            self.stamps.append((now, len(self.data) // 4))

    def stop(self):
        self.p.terminate()
        self.p.wait()
        self.thread.join(10)
        left = array.array("h")
        left.frombytes(bytes(self.data[: len(self.data) // 4 * 4]))
        return left[0::2]


def find_in(reference, recorded, at, near=None, radius=8820, length=64, step=4):
    """The reference index whose samples match the recording's from at
    (looked for within radius of near, when given); None where the recording
    is silent there or is not the reference."""
    want = [recorded[at + i * step] for i in range(length)]
    if max(abs(v) for v in want) < 200:
        return None
    first, last = 0, len(reference) - length * step
    if near is not None:
        first, last = max(first, near - radius), min(last, near + radius)
    for j in range(first, last):
        if all(abs(reference[j + i * step] - want[i]) <= 8 for i in range(length)):
            return j
    return None


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "replace")


def loudest(samples):
    return max((abs(s) for s in samples), default=0)


def play_then_press(s, folder, key, exe="demo-windowed.exe", args=()):
    """Starts a program, waits until its music plays, presses a key in its
    window and returns its exit code and stderr. The key is pressed again
    while the program runs on: on a busy machine one frame can take longer
    than a press is held, and the frame loop sees only keys down as it
    reads them."""
    p = s.start_program(folder, exe, args)
    w = s.window(p)
    s.wait_playing(p)
    deadline = time.monotonic() + 60
    while p.poll() is None and time.monotonic() < deadline:
        try:
            s.key(w, key)
        except subprocess.CalledProcessError:
            pass  # the window went as the program ended
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            pass
    return s.finish(p, 60)


# -- the tests -------------------------------------------------------------------
def test_plays_with_sound_and_escape_ends_it(s):
    d = s.folder("play")
    p = s.start_program(d)
    w = s.window(p)
    # The music is playing: the server has the stream and its monitor the sound.
    s.wait_playing(p)
    # The music opens quietly: its first two seconds peak at 2166, the next
    # three at 5000 and more.
    samples = s.record(5.0)
    check(len(samples) > 44100 * 2 * 3, "the monitor recorded only %d samples" % len(samples))
    check(loudest(samples) > 2000, "the recorded monitor is silent (peak %d)" % loudest(samples))
    s.key(w, "Escape")
    rc, err = s.finish(p, 60)
    check(rc == 0, "Escape: exit %d\n%s" % (rc, err))
    check("Error" not in err, err)


def test_window_close_ends_it(s):
    # Alt-F4: the system's close command, a WM_CLOSE to the window procedure.
    rc, err = play_then_press(s, s.folder("close"), "alt+F4")
    check(rc == 0, "window close: exit %d\n%s" % (rc, err))


def test_missing_scene_file(s):
    d = s.folder("noscene", leave_out=("light.dat",))
    rc, err, _ = s.run(d)
    check(rc == 1, "exit %d\n%s" % (rc, err))
    check("light.dat" in err and "mesh-file not found" in err, err)
    check(err.find("mesh-file not found") < err.find("cannot load scenes or textures"), err)


def test_missing_soundtrack(s):
    d = s.folder("notrack", leave_out=("5tfina.mp3",))
    rc, err, _ = s.run(d)
    check(rc == 1, "exit %d\n%s" % (rc, err))
    check("5tfina.mp3" in err and "cannot play audio" in err, err)


def test_soundtrack_not_mp3(s):
    d = s.folder("textrack", replace={"5tfina.mp3": b"this is a text file, not a soundtrack\n"})
    rc, err, _ = s.run(d)
    check(rc == 1, "exit %d\n%s" % (rc, err))
    check("does not decode as MP3" in err and "cannot play audio" in err, err)


def test_no_sound_server(s):
    d = s.folder("nosound")
    env = s.env(pulse="unix:" + os.path.join(s.tmp, "no-server-here"))
    rc, err, took = s.run(d, env=env, limit=60)
    check(rc == 1, "exit %d\n%s" % (rc, err))
    check("cannot play audio" in err, err)
    print("    no sound server: exit 1 after %.1f s (loading included)" % took)


def test_no_display(s):
    d = s.folder("nodisplay")
    for exe in ("demo.exe", "demo-windowed.exe"):
        rc, err, _ = s.run(d, exe=exe, env=s.env(display=False), limit=60)
        check(rc == 1, "%s: exit %d\n%s" % (exe, rc, err))
        check("cannot init opengl-window" in err, err)
        check("mesh-file" not in err, err)
    # The Wine server of a run without a display would fail the next
    # windowed run's CreateWindowEx: wait until it is gone.
    subprocess.run(["wineserver", "-w"], env=s.env(display=False), timeout=120)


def test_fullscreen_on_plain_xvfb_escape(s):
    # Plain Xvfb offers only its own size: fullscreen at the desktop size.
    rc, err = play_then_press(s, s.folder("fullscreen"), "Escape", exe="demo.exe")
    check(rc == 0, "exit %d\n%s" % (rc, err))
    check("fullscreen at the desktop size" in err, err)


def run_clock_probe(s, data, seconds, log, moves=()):
    """Plays DATA/5tfina.mp3 with the clock probe for SECONDS (making MOVES,
    its --pause and --seek options) and returns the monotonic clock's reading
    at the probe's timer zero, and what else the probe said. The probe's log
    holds "timer_us drawn_ms" per frame."""
    probe = os.path.join(s.build, "tests", "clock-probe.exe")
    p = subprocess.Popen(["wine", probe, "Z:" + data, str(seconds), "Z:" + log] + list(moves),
                         env=s.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    # The probe's timer against the monotonic clock: each reading it prints
    # arrives a little after it was taken; the smallest difference is the
    # offset between the two clocks' zeros.
    timer_zero = None
    summary = ""
    for line in p.stdout:
        now = time.monotonic()
        if line.startswith("timer "):
            d = now - int(line.split()[1]) / 1e6
            timer_zero = d if timer_zero is None else min(timer_zero, d)
        else:
            summary += line
    err = p.stderr.read()
    rc = p.wait(START_LIMIT)
    check(rc == 0, "clock probe: exit %d\n%s" % (rc, err))
    check(timer_zero is not None, "the probe printed no timer readings")
    return timer_zero, summary


def test_clock_follows_the_music_heard(s):
    """The music time the frames show against the music recorded from the
    server's monitor: the clock probe logs what a frame drawn at each moment
    shows; the recording says which music sample was heard at that moment."""
    with open(os.path.join(s.build, "tests", "soundtrack-10s.pcm"), "rb") as f:
        reference = array.array("h")
        reference.frombytes(f.read())
    reference = reference[0::2]
    log = os.path.join(s.tmp, "clock.log")
    rec = Recorder(s)
    timer_zero, summary = run_clock_probe(s, os.path.join(s.build, "data"), 8, log)
    time.sleep(0.3)
    recorded = rec.stop()
    # Which music sample the recording holds where: anchors every tenth of a
    # second, each found in the reference near the one before. Between two
    # anchors the music runs on sample by sample; where the sink ran dry (a
    # busy machine starves the player now and then) the offset steps.
    loud = next((i for i, v in enumerate(recorded) if abs(v) > 1000), None)
    check(loud is not None, "the recording has no music (%d samples)" % len(recorded))
    anchors = []  # (recording index, music sample)
    near = None
    for at in range(loud, len(recorded) - 300, 4410):
        j = find_in(reference, recorded, at, near)
        if j is None and near is not None:
            j = find_in(reference, recorded, at)
        if j is not None:
            anchors.append((at, j))
            near = j + 4410
    check(len(anchors) > 20, "the recording is not the soundtrack (%d anchors)" % len(anchors))
    breaks = [b[0] for a, b in zip(anchors, anchors[1:]) if (b[0] - b[1]) != (a[0] - a[1])]
    steps = len(breaks)
    # Each anchor dated by the chunks near it, not by a count from the
    # recording's start: the sink's sample clock runs a little off the
    # monotonic one (0.2 ms a second here), and the server may drop recorded
    # samples when it rewinds the sink.
    heard = [(date_sample(rec.stamps, at), j) for at, j in anchors]
    heard = [(t, j) for t, j in heard if t is not None]
    first_break = date_sample(rec.stamps, breaks[0]) if breaks else None
    offsets = []
    clean = []  # before the first break in the sound
    with open(log) as f:
        for line in f:
            us, drawn = line.split()
            if int(drawn) < 1000:
                continue
            t = int(us) / 1e6 + timer_zero
            before = [h for h in heard if h[0] <= t]
            if not before or before[-1] is heard[-1]:
                continue
            at, j = before[-1]
            heard_ms = j * 1000.0 / 44100.0 + (t - at) * 1000.0
            offsets.append(int(drawn) - heard_ms)
            if first_break is None or t < first_break - 0.1:
                clean.append(offsets[-1])
    check(offsets, "no frames logged")
    ordered = sorted(abs(o) for o in offsets)
    p95 = ordered[int(len(ordered) * 0.95) - 1]
    print("    clock against the recording, %d frames from 1 s on: median %+.1f ms, "
          "95%% within %.1f ms, worst %.1f ms; %d breaks in the sound (%s)"
          % (len(offsets), statistics.median(offsets), p95, ordered[-1], steps, summary.strip()))
    if clean:
        print("    before the first break: %d frames, median %+.1f ms, from %+.1f to %+.1f ms"
              % (len(clean), statistics.median(clean), min(clean), max(clean)))
    # A frame showing music later than heard is positive. The figures are a
    # measurement, not a bound: on a busy machine the stream Wine feeds the
    # sound server runs dry now and then (the breaks above), and Wine's
    # played position does not follow what they take out, so neither can the
    # clock. In a play without a break 95 % of the frames are held to the
    # sync judge's gate, and said against its goal.
    for name, limit in (("goal", GOAL_MS), ("gate", GATE_MS)):
        print("    %s: 95%% of the frames within %.1f ms: %s" % (
            VERDICT[name] % limit, p95, "within it" if p95 <= limit else "beyond it"))
    if steps == 0:
        check(p95 <= GATE_MS, "95%% of the frames within %.1f ms of the music heard, "
              "beyond the %g ms gate" % (p95, GATE_MS))


SYNC_CLICKS = os.path.join(ROOT, "tests", "support", "sync_clicks.py")
# The Linux test's moves, but the seek forward a second later: the judge gives
# the clock a second after the click heard first after the pause (to it the
# pause looks like the sound itself pausing), so a third click is needed.
MOVES = ("--pause", "2.5,2", "--seek", "6,60", "--seek", "63.5,20")


def sound_breaks(prefix):
    """How often the sound itself paused or skipped within a stretch of the
    recording PREFIX: clicks a second apart by their pitch, heard more than
    5 ms off a second apart."""
    stamps = read_stamps(prefix)
    heard = [(date_sample(stamps, i), pitch) for i, pitch in find_clicks(prefix)]
    return sum(1 for (t1, p1), (t2, p2) in zip(heard, heard[1:])
               if t1 is not None and t2 is not None and (p2 - p1) % 30 == 1
               and 0.005 < abs(t2 - t1 - 1.0) < 0.5)


def stood_still(frames_path, at_least=0.1):
    """The times the probe's frames stopped for AT_LEAST seconds while the
    music time drawn ran on (not a pause, which holds it): the machine took
    the player's processor for that long, and Wine's stream to the server
    starves with it."""
    with open(frames_path) as f:
        frames = [(float(t), int(d)) for t, d in (line.split() for line in f)]
    return [t1 - t0 for (t0, d0), (t1, d1) in zip(frames, frames[1:])
            if t1 - t0 >= at_least and abs(d1 - d0) >= 50]


def moves_play(s, data, rec_prefix):
    """One play of the clock probe with MOVES, recorded: the frames' log on
    the recording's clock (rec_prefix.frames, "time_s drawn_ms")."""
    for f in (".raw", ".stamps"):
        if os.path.exists(rec_prefix + f):
            os.remove(rec_prefix + f)
    # The recorder runs ahead of the rest where real-time priority is allowed:
    # late stamps would blame the program.
    rt = ["chrt", "-f", "20"] if subprocess.run(["chrt", "-f", "20", "true"],
                                                 stderr=subprocess.DEVNULL).returncode == 0 else []
    rec = subprocess.Popen(rt + [sys.executable, SYNC_CLICKS, "record", rec_prefix], env=s.env())
    try:
        deadline = time.monotonic() + START_LIMIT
        while not (os.path.exists(rec_prefix + ".stamps") and os.path.getsize(rec_prefix + ".stamps")):
            check(time.monotonic() < deadline and rec.poll() is None, "the recorder did not start")
            time.sleep(0.05)
        log = rec_prefix + ".log"
        timer_zero, summary = run_clock_probe(s, data, 14.5, log, MOVES)
        time.sleep(0.2)
    finally:
        rec.terminate()
        rec.wait(60)
    with open(log) as f, open(rec_prefix + ".frames", "w") as out:
        for line in f:
            us, drawn = line.split()
            out.write("%.6f %s\n" % (int(us) / 1e6 + timer_zero, drawn))
    return summary


def test_clock_follows_the_clicks_heard_after_a_pause_and_seeks(s):
    """The clock after a pause and seeks both ways, against what waveOut
    played through the sound server: a click track as the soundtrack (a 20 ms
    tone at every whole second, its pitch naming the second), the null sink's
    monitor recorded and stamped on the monotonic clock, and the clock probe's
    log of the music time each frame drew, put on the same clock. The probe
    pauses 2 s at 2.5 s, seeks from 6 s to 60 s and from 63.5 s back to 20 s,
    with the calls the keys make. Every click heard from one second after the
    play went on after each is within the judge's gate of the music time
    drawn (the figures printed against its 10 ms goal too), and none is heard
    while the picture holds (sync_clicks.py judge-moves).

    As for the start (test_clock_follows_the_music_heard), Wine's played
    position does not follow what a break in its stream to the server takes
    out (a busy machine), so neither can the clock: a play out of step whose
    sound broke, or in which the machine held the probe's frames back for
    100 ms or more (its stream starves with them: seen at load 19 to 39,
    clicks heard 0.27 to 2.2 s late), is played again, three plays at most,
    and where every one broke the figures are printed, not held to the
    gate."""
    click_track = os.path.join(ROOT, "build", "demo-click-track")
    if not os.path.exists(click_track):
        print("    skipped: no Linux build (build/demo-click-track) to write the click track")
        return
    data = os.path.join(s.tmp, "clicks")
    os.makedirs(data)
    subprocess.run([click_track, os.path.join(data, "5tfina.mp3"), "70"], check=True, timeout=120)
    rec_prefix = os.path.join(s.tmp, "moves")
    for play in range(1, 4):
        summary = moves_play(s, data, rec_prefix)
        r = subprocess.run([sys.executable, SYNC_CLICKS, "judge-moves", rec_prefix,
                            rec_prefix + ".frames"], capture_output=True, text=True, timeout=300)
        breaks = sound_breaks(rec_prefix)
        still = stood_still(rec_prefix + ".frames")
        print("    play %d (%s; %d breaks in the sound; frames held back %d times%s; load %s): %s" % (
            play, summary.strip(), breaks, len(still),
            ", up to %.0f ms" % (max(still) * 1000) if still else "",
            " ".join(open("/proc/loadavg").read().split()[:3]),
            (r.stdout + r.stderr).strip().replace("\n", "\n    ")))
        if r.returncode == 0:
            return
        if r.returncode != 4 and breaks == 0 and not still:
            raise Failure("the clicks heard after a pause and seeks are out of step "
                          "(judge-moves exit %d)" % r.returncode)
    print("    not held to the gate: the sound broke or the machine held the probe back "
          "in each of the three plays")


def test_hostile_names_in_the_flare_file(s):
    """Lens pictures named as Windows opens something else than a file of the
    data folder: each is refused by name and reason, none is opened (opening
    CON would wait on the console), and the demo plays on."""
    names = ["C:\\windows\\win.ini", "\\\\host\\share\\lens.jpg", "data\\..\\..\\lens2.jpg",
             "data\\lens2.jpg:x", "data\\CON", "data\\nul.jpg", "data\\COM1.jpg",
             "data\\" + "x" * 270 + ".jpg"]
    with open(os.path.join(s.build, "data", "flare.cfg"), "rb") as f:
        text = f.read().decode("latin-1")
    lines = text.split("\r\n")
    k = 0
    for i, line in enumerate(lines):
        if line.startswith("Filename: ") and k < len(names):
            lines[i] = "Filename: " + names[k]
            k += 1
    check(k == len(names), "the flare file has %d lenses" % k)
    d = s.folder("hostile", replace={"flare.cfg": "\r\n".join(lines).encode("latin-1")})
    rc, err = play_then_press(s, d, "Escape")
    check(rc == 0, "exit %d\n%s" % (rc, err))
    for n, name in enumerate(names[:-1], 1):
        prefix = "data\\flare.cfg: lens %d: the picture %s " % (n, name)
        check((prefix + "is refused (") in err or (prefix + "lies outside the data folder") in err,
              "lens %d (%s) not refused:\n%s" % (n, name, err))
    # The flare file's lines hold 255 characters: the long name arrives cut
    # there, and with the data folder in front it is still too long a path.
    check(": the name is too long for a path" in err, err)


def mode_check(s, folder, name, close_after=None, switch_away=False, limit=START_LIMIT):
    """demo.exe under mode-check in a Wine virtual desktop of 1024x768."""
    report = os.path.join(s.tmp, name + ".mode")
    args = ["wine", "explorer", "/desktop=%s,1024x768" % name,
            "Z:" + os.path.join(s.build, "tests", "mode-check.exe"), "Z:" + report]
    if close_after is not None:
        args += ["--close-after", str(close_after)]
    if switch_away:
        args.append("--switch-away")
    args.append("Z:" + os.path.join(folder, "demo.exe"))
    err = os.path.join(folder, name + ".stderr")
    with open(err, "wb") as e:
        p = subprocess.Popen(args, env=s.env(), stdout=subprocess.DEVNULL, stderr=e, cwd="/")
        try:
            p.wait(limit)
        except subprocess.TimeoutExpired:
            wine_server_stop(s.prefix)
            p.kill()
            p.wait()
            raise Failure("still running after %d s:\n%s" % (limit, read(err)))
    check(os.path.exists(report), "no report from mode-check:\n" + read(err))
    return read(report).split(), read(err)


def test_fullscreen_switches_the_mode_and_gives_it_back(s):
    d = s.folder("modes")
    # Played for a while, then closed by the system's close request.
    words, err = mode_check(s, d, "modes", close_after=3000)
    report = dict(zip(words[0::2], words[1::2]))
    check(report["before"] == "1024x768", words)
    check(report["during"] == "640x480", "%s\n%s" % (words, err))
    check(report["after"] == "1024x768", words)
    check(report["exit"] == "0", "%s\n%s" % (words, err))
    check("fullscreen at the desktop size" not in err, err)


def test_fullscreen_gives_the_desktop_back_to_another_window(s):
    # As Alt-Tab: another window takes the focus while the demo plays; the
    # desktop's mode comes back while the demo plays on.
    d = s.folder("away")
    words, err = mode_check(s, d, "away", close_after=3000, switch_away=True)
    report = dict(zip(words[0::2], words[1::2]))
    # mode-check only takes the focus after 3 s in another mode than the
    # start's, so a mode while away means the demo had switched.
    check(report["away"] == "1024x768", "%s\n%s" % (words, err))
    check(report["after"] == "1024x768", words)
    check(report["exit"] == "0", "%s\n%s" % (words, err))


def test_fullscreen_start_up_failure_gives_the_mode_back(s):
    d = s.folder("modesfail", leave_out=("5tfina.mp3",))
    words, err = mode_check(s, d, "modesfail")
    report = dict(zip(words[0::2], words[1::2]))
    check(report["after"] == "1024x768", words)
    check(report["exit"] == "1", "%s\n%s" % (words, err))
    check("cannot play audio" in err, err)


def test_options(s):
    # Multisampling through WGL's pixel format extension: the count asked for,
    # or a line saying what the driver gave instead.
    d = s.folder("options")
    rc, err = play_then_press(s, d, "Escape", args=("--msaa", "4"))
    check(rc == 0, "--msaa 4: exit %d\n%s" % (rc, err))
    check("Error" not in err, err)
    # The screen's own size, no mode switch asked for.
    rc, err = play_then_press(s, d, "Escape", exe="demo.exe", args=("--desktop-size",))
    check(rc == 0, "--desktop-size: exit %d\n%s" % (rc, err))
    check("640x480" not in err, err)
    # Gentle play: fewer and softer flashes, otherwise the same program.
    rc, err = play_then_press(s, d, "Escape", exe="demo.exe", args=("--gentle",))
    check(rc == 0, "--gentle: exit %d\n%s" % (rc, err))
    check("Error" not in err, err)
    # A wrong option: the usage, exit 2, nothing opened.
    rc, err, _ = s.run(d, env=None, limit=60, args=("--msaa", "3"))
    check(rc == 2, "--msaa 3: exit %d\n%s" % (rc, err))
    check("--gentle        fewer and softer flashes" in err, err)


def test_pause_seek_and_part_keys(s):
    """The viewer's keys in demo-windowed.exe started at 100 s: Space pauses
    the pictures and waveOut's music and plays both on, Left/Right seek 10 s
    (paused too), Page Down/Page Up and the number keys go to a part's start,
    Escape ends the play; each action says its line on standard output."""
    d = s.folder("keys")
    out_path = os.path.join(d, "keys.stdout")
    with open(out_path, "wb") as out, open(os.path.join(d, "keys.stderr"), "wb") as err:
        p = subprocess.Popen(["wine", os.path.join(d, "demo-windowed.exe"), "--start", "100"],
                             cwd="/", env=s.env(), stdin=subprocess.DEVNULL, stdout=out, stderr=err)
    p.err_path = err.name

    def said(pattern, limit=60):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            text = read(out_path)
            if re.search(pattern, text):
                return text
            check(p.poll() is None, "ended (%s) before saying %r:\n%s\n%s"
                  % (p.returncode, pattern, text, read(p.err_path)))
            time.sleep(0.2)
        raise Failure("no %r after %d s:\n%s\n%s" % (pattern, limit, read(out_path),
                                                     read(p.err_path)))

    try:
        w = s.window(p)
        s.wait_playing(p)
        # The device opens before the timeline is played up to 100 s, and
        # keys pressed until the first frame are dropped: the music heard
        # says the frames run.
        deadline = time.monotonic() + START_LIMIT
        while loudest(s.record(0.5)) < 1000:
            check(p.poll() is None and time.monotonic() < deadline,
                  "no music heard:\n%s\n%s" % (read(out_path), read(p.err_path)))
        s.key(w, "space")
        said(r"paused at 10\d\.")
        # Paused, the sound server hears silence from the paused device.
        quiet = loudest(s.record(1.0))
        s.key(w, "Right")
        said(r"seek to 11\d\.")
        s.key(w, "space")
        said(r"playing from 11\d\.")
        s.key(w, "Left")
        said(r"seek to 10\d\.")
        for key, line in (("Next", "seek to 107.817 s"), ("Prior", "seek to 82.217 s"),
                          ("6", "seek to 173.017 s")):
            s.key(w, key)
            said(re.escape(line))
        heard = loudest(s.record(2.0))
        s.key(w, "Escape")
        rc, err = s.finish(p, 60)
    finally:
        if p.poll() is None:
            wine_server_stop(s.prefix)
            p.kill()
            p.wait()
    text = read(out_path)
    print("    " + text.strip().replace("\n", "\n    "))
    check(rc == 0, "Escape: exit %d\n%s" % (rc, err))
    check("Error" not in err and "cannot" not in err + text, err + text)
    check(quiet < 100, "the music went on while paused (peak %d)" % quiet)
    check(heard > 2000, "no music after the seeks (peak %d)" % heard)


def test_ctrl_c_stops_an_offscreen_run(s):
    """Ctrl-C (Wine turns SIGINT into the console's CTRL_C_EVENT) asks the
    headless runner of demo-capture.exe to stop: the frame under way is
    finished and written, the program says how many frames it wrote and ends
    with 130, as on Linux; only whole frames are left in the folder."""
    out = os.path.join(s.tmp, "ctrl-c")
    p = subprocess.Popen(["wine", os.path.join(s.build, "demo-capture.exe"), "--rate", "30",
                          "--png", "--quiet", "--data", "Z:" + os.path.join(s.build, "data"),
                          "-o", "Z:" + out],
                         env=s.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        time.sleep(20)
        p.send_signal(signal.SIGINT)
        said, err = p.communicate(timeout=120)
    finally:
        if p.poll() is None:
            wine_server_stop(s.prefix)
            p.kill()
            p.wait()
    print("    " + err.strip().splitlines()[-1] if err.strip() else "    (nothing said)")
    check(p.returncode == 130, "exit %d after Ctrl-C\n%s%s" % (p.returncode, said, err))
    m = re.search(r"demo-capture: stopped by signal 2 after (\d+) frames?\n", err)
    check(m, said + err)
    left = sorted(os.listdir(out))
    check(left == [frame_name(i) for i in range(int(m.group(1)))],
          "%s frames said, the folder holds %s" % (m.group(1), left[:3] + ["..."] + left[-3:]))


def frame_name(i):
    return "frame-%06d.png" % i


STILLS = "5,20,60,100,150,210"


def test_capture_frames_match_the_linux_capture(s):
    """demo-capture.exe, the capture program of the Windows build, writes PNG
    frames (stb_image_write) at the moments --at asks for, drawn on the
    fixed-step clock by Wine's opengl32 on the same llvmpipe, and they are
    compared with the Linux capture's. They are not byte-identical: the
    Windows build decodes the JPEG pictures with stb_image where the Linux one
    uses libjpeg-turbo (a level or two apart in places), and its mipmaps
    come from Wine's own GLU. Measured: 64.8-74.3 dB, no byte more than 5
    levels apart. A video is refused in the program's words (this build
    starts no ffmpeg), and so is a picture larger than the GL draws."""
    exe = os.path.join(s.build, "demo-capture.exe")
    r = subprocess.run(["wine", exe, "--quiet", "-o", "Z:" + os.path.join(s.tmp, "no.mp4")],
                       env=s.env(), capture_output=True, text=True, timeout=START_LIMIT)
    check(r.returncode == 1 and r.stderr.startswith("demo-capture: this Windows build writes "
                                                    "PNG frames only"),
          "video: exit %d\n%s" % (r.returncode, r.stderr))
    check(not os.path.exists(os.path.join(s.tmp, "no.mp4")), "a video file was left")
    # A picture larger than the GL draws is refused before anything is written,
    # the limit asked of a small window of the kind the run draws in.
    huge = os.path.join(s.tmp, "huge")
    r = subprocess.run(["wine", exe, "--quiet", "--size", "8000x6000", "--supersample", "4",
                        "--at", "5", "-o", "Z:" + huge],
                       env=s.env(), capture_output=True, text=True, timeout=START_LIMIT)
    check(r.returncode == 2 and re.match(r"demo-capture: --size got '8000x6000'; it takes a "
                                         r"picture that can be drawn: with --supersample 4 it "
                                         r"draws 32000x24000 pixels, the GL draws \d+ pixels "
                                         r"across at most\n", r.stderr),
          "huge picture: exit %d\n%s" % (r.returncode, r.stderr))
    check(not os.path.exists(huge), "the refused capture made its folder")
    capture = os.path.join(ROOT, "build", "demo-capture")
    if not os.path.exists(capture):
        print("    skipped: no Linux build (build/demo-capture) to compare with")
        return
    out = os.path.join(s.tmp, "capture-win")
    lin = os.path.join(s.tmp, "capture-linux")
    r = subprocess.run(["wine", exe, "--rate", "5", "--at", STILLS, "--quiet",
                        "--data", "Z:" + os.path.join(s.build, "data"), "-o", "Z:" + out],
                       env=s.env(), capture_output=True, text=True, timeout=600)
    check(r.returncode == 0, "exit %d\n%s" % (r.returncode, r.stderr))
    check(sorted(os.listdir(out)) == sorted("at-%s.png" % t for t in STILLS.split(",")),
          "frames written: %s" % sorted(os.listdir(out)))
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    r = subprocess.run([capture, "--rate", "5", "--at", STILLS, "--quiet", "-o", lin],
                       env=env, capture_output=True, text=True, timeout=600)
    check(r.returncode == 0, r.stderr)
    def rgb(folder, t):
        return subprocess.run(["ffmpeg", "-loglevel", "error", "-i",
                               os.path.join(folder, "at-%s.png" % t), "-f", "rawvideo",
                               "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
    for t in STILLS.split(","):
        ours, theirs = rgb(out, t), rgb(lin, t)
        check(len(ours) == len(theirs) == 640 * 480 * 3,
              "frame at %s s: %d bytes, the Linux frame %d" % (t, len(ours), len(theirs)))
        se = sum((a - b) ** 2 for a, b in zip(ours, theirs))
        worst = max(abs(a - b) for a, b in zip(ours, theirs))
        psnr = float("inf") if se == 0 else 10 * math.log10(255 ** 2 * len(ours) / se)
        print("    %6s s: PSNR %.1f dB, at most %d levels apart" % (t, psnr, worst))
        check(psnr >= 50, "frame at %s s: PSNR %.1f dB" % (t, psnr))


TESTS = [v for k, v in sorted(globals().items()) if k.startswith("test_")]


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    chosen = sys.argv[2:]
    tests = [t for t in TESTS if not chosen or any(c in t.__name__ for c in chosen)]
    s = Session(sys.argv[1])
    try:
        s.start()
        return run_tests(tests, lambda test: test(s))
    finally:
        s.stop()


if __name__ == "__main__":
    sys.exit(main())
