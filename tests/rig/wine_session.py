#!/usr/bin/python3
"""Runs a Windows program in a Wine session of its own, and takes the session down afterwards.

    wine_session.py build/win64/test-bin/some_test.exe [ARGUMENTS...]

The session has a new Wine prefix, an X display with a window manager, and a copy of the built suite in a folder with
blanks in its path. A test reaches what lies outside Wine (ptys, the screen, Linux tools) through a loopback socket;
session.h is the other end.

    QARV_DPI=144          the screen's resolution
    QARV_LANG=nl_NL       the language of Windows
    QARV_DISPLAY=:0       use this display instead of a private one
    QARV_TIME_LIMIT=180   seconds after which a test counts as hung; 0 for none
    QARV_SUITE=FOLDER     copy the suite from this folder, such as an unpacked release, instead of the build's programs
"""
import contextlib
import fcntl
import os
import re
import secrets
import select
import shutil
import signal
import socketserver
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import tty
from pathlib import Path

from PIL import ImageGrab

# Wine maps the page of its shared user data at 0x7ffe0000, just above its loader's fixed place. With the address space
# randomised, the loader's heap begins anywhere in the hundreds of megabytes above it, and now and then it holds that
# page: the program does not start ("failed to map the shared user data", error 1359). Without randomisation the heap
# begins right after the loader, far below the page.
FIXED_LAYOUT = ["setarch", "x86_64", "--addr-no-randomize"]
WINE = [*FIXED_LAYOUT, "/usr/lib/wine/wine64"]  # The wrapper on the path only adds a complaint of no 32-bit Wine.
SUITE_FOLDER = "Field Software/QARV Lite"
DPI = int(os.environ.get("QARV_DPI", 96))
LANGUAGE = os.environ.get("QARV_LANG", "C")
BAUD_RATES = {getattr(termios, name): int(name[1:]) for name in dir(termios) if re.fullmatch(r"B\d+", name)}
QUIET = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}


def wine_environment(prefix):
    environment = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "LANGUAGE")}
    environment.setdefault("WINEDEBUG", "-all,err+all")  # Wine's own errors tell why a window or a process did not come.
    if LANGUAGE != "C":
        environment["LOCPATH"] = str(compiled_locales(prefix.parent, LANGUAGE))
    return environment | {
        "WINEPREFIX": str(prefix),
        "WINEDLLOVERRIDES": "mscoree,mshtml,winedbg.exe,winemenubuilder.exe=",
        "LC_ALL": LANGUAGE + ".UTF-8",
    }


def compiled_locales(folder, language):
    """A folder that holds the language's locale. Wine takes the language of Windows from the locale, and falls back on
    English when the C library does not have it; the build machines have only the locale sources."""
    locales = folder / "locales"
    target = locales / f"{language}.UTF-8"
    if not target.exists():
        locales.mkdir(parents=True, exist_ok=True)
        unfinished = Path(tempfile.mkdtemp(dir=locales))
        subprocess.run(["localedef", "-i", language, "-f", "UTF-8", unfinished / "locale"], check=True, **QUIET)
        with contextlib.suppress(OSError):  # Another session may have been quicker.
            (unfinished / "locale").rename(target)
        shutil.rmtree(unfinished, ignore_errors=True)
    return locales


def remove_server_folder(prefix):
    """Debian's Wine keeps its socket in a temporary folder, whose name it notes in the prefix."""
    note = prefix / "wineserver"
    if note.is_file() and (name := note.read_text().strip()).startswith("wine-"):
        shutil.rmtree(Path(tempfile.gettempdir(), name), ignore_errors=True)
        note.unlink()


def template_prefix(folder):
    """The prefix that sessions are copied from. The first session to need it makes it while the others wait."""
    template = folder / "template"
    with open(folder / "lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not template.exists():
            unfinished = folder / "unfinished"
            shutil.rmtree(unfinished, ignore_errors=True)
            environment = wine_environment(unfinished) | {"LC_ALL": "C.UTF-8"}
            subprocess.run([*FIXED_LAYOUT, "wineboot", "--init"], env=environment, check=True, **QUIET)
            # Menu entries for the desktop are switched off, and each start would complain that they cannot be made.
            subprocess.run([*WINE, "reg", "delete", r"HKLM\Software\Microsoft\Windows\CurrentVersion\RunServices",
                            "/v", "winemenubuilder", "/f"], env=environment, **QUIET)
            subprocess.run(["wineserver", "--wait"], env=environment, check=True, **QUIET)
            remove_server_folder(unfinished)
            for link in unfinished.glob("drive_c/users/*/*"):
                if link.is_symlink():  # "Documents" and the like lead to the real home folder.
                    link.unlink()
                    link.mkdir()
            unfinished.rename(template)
    return template


def copy_tree(source, target):
    """Programs and libraries, which are nearly all of the bytes and never change, are linked instead of copied."""
    def link_or_copy(old, new):
        unchanging = Path(old).suffix.lower() in (".dll", ".exe", ".sys", ".drv", ".ocx", ".cpl", ".acm", ".ax", ".nls")
        (os.link if unchanging else shutil.copy2)(old, new)

    shutil.copytree(source, target, symlinks=True, copy_function=link_or_copy, dirs_exist_ok=True)


def look_settings():
    """Smooth text of about the size that it has on Windows, where Wine would use a smaller bitmap font. At 12 pixels
    Wine draws some letters of this font a pixel further on than it measures them, so that a control which clips a
    text to its measure loses the text's last letter; at 13 the two agree."""
    font = struct.pack("<5i8B64s", -13, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Liberation Sans".encode("utf-16-le"))
    lines = ["", r"[Control Panel\\Desktop]", '"FontSmoothing"="2"', '"FontSmoothingType"=dword:00000001',
             f'"LogPixels"=dword:{DPI:08x}', r"[Control Panel\\Desktop\\WindowMetrics]"]
    lines += [f'"{use}Font"=hex:{font.hex(",")}' for use in ("Message", "Menu", "Status", "Icon", "Caption")]
    return "\n".join(lines) + "\n"


def add_symbol_font(prefix):
    """Debian's Wine does not find the font of its own that draws the buttons of frames that it draws itself, such as a
    document window's; from the prefix's font folder it takes it."""
    font = Path("/usr/share/wine/fonts/marlett.ttf")
    target = prefix / "drive_c" / "windows" / "Fonts" / font.name
    if font.is_file() and not target.exists():
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(font, target)


def stop(process):
    process.terminate()
    process.wait()


def processes_in(prefix):
    """The processes that run in the prefix, known by the variable in their environment."""
    entry = f"WINEPREFIX={prefix}".encode()
    for folder in Path("/proc").iterdir():
        with contextlib.suppress(OSError):
            if folder.name.isdigit() and entry in (folder / "environ").read_bytes().split(b"\0"):
                yield int(folder.name)


def new_prefix(build):
    """A prefix of its own with a copy of the built suite."""
    folder = build / "wine"
    folder.mkdir(exist_ok=True)
    template = template_prefix(folder)
    prefix = Path(tempfile.mkdtemp(prefix="session-", dir=folder))
    copy_tree(template, prefix)
    copy_tree(Path(os.environ.get("QARV_SUITE") or build / "bin"), prefix / "drive_c" / SUITE_FOLDER)
    add_symbol_font(prefix)
    with open(prefix / "user.reg", "a") as registry:
        registry.write(look_settings())
    return prefix


def stop_wine(prefix, environment):
    for action in ("--kill=9", "--wait"):
        subprocess.run(["wineserver", action], env=environment, **QUIET)
    # Wine's services can outlive their server, most often on a busy machine.
    for process in processes_in(prefix):
        with contextlib.suppress(ProcessLookupError):
            os.kill(process, signal.SIGKILL)
    remove_server_folder(prefix)


def start_display(stack):
    """A screen of its own with a window manager, which go when the stack closes."""
    scale = DPI / 96
    screen = f"{round(1280 * scale)}x{round(1024 * scale)}x24"
    server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", screen],
                              **QUIET | {"stdout": subprocess.PIPE})
    stack.callback(stop, server)
    display = f":{int(server.stdout.readline())}"

    manager = subprocess.Popen(["openbox", "--sm-disable", "--startup", "echo ready"],
                               env=os.environ | {"DISPLAY": display}, **QUIET | {"stdout": subprocess.PIPE})
    stack.callback(stop, manager)
    manager.stdout.readline()
    return display


def pty_port(prefix, number):
    """A pty that is the COM port of that number in the prefix; returns its far end."""
    far, near = os.openpty()
    tty.setraw(near)
    link = prefix / "dosdevices" / f"com{int(number)}"
    link.unlink(missing_ok=True)
    link.symlink_to(os.ttyname(near))
    return far, near, link


# A test asks for a window with a margin around it, for the frame that the window manager draws. A frame may lie
# anywhere in that margin, or a little inside what Windows knows, and what shows around it belongs to other windows.
FRAME_MARGIN = 12
X_WINDOW = re.compile(r"^\s+(0x[0-9a-f]+) .*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+-?\d+\+-?\d+$", re.M)


def window_frame(environment, area):
    """The area of the screen that the top-level X window nearest to the area asked for covers, with its border, or
    the area itself when no such window lies within the margin of each of its edges."""
    listing = subprocess.run(["xwininfo", "-root", "-children"], env=environment, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True).stdout
    best, best_distance = None, None
    for window, width, height, x, y in X_WINDOW.findall(listing):
        frame = (int(x), int(y), int(x) + int(width), int(y) + int(height))
        distances = [abs(edge - asked) for edge, asked in zip(frame, area)]
        if max(distances) <= FRAME_MARGIN and (best is None or sum(distances) < best_distance):
            best, best_distance = (window, frame), sum(distances)
    if best is None:
        return area
    window, (left, top, right, bottom) = best
    details = subprocess.run(["xwininfo", "-id", window], env=environment, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True).stdout
    border = re.search(r"Border width: (\d+)", details)
    width = int(border.group(1)) if border else 0
    return left, top, right + 2 * width, bottom + 2 * width


class FrameSpoiler:
    """Passes one side's bytes on, and spoils the first frame that holds a given run of bytes: a byte of it is
    flipped, or, when the cable is to be cut there, it and all that follows are lost."""
    TRAILER = b"ZCZCZC"

    def __init__(self, marker, cut):
        self.marker = marker
        self.cut = cut
        self.held = b""
        self.spoilt = False

    def pass_on(self, data):
        if self.spoilt and self.cut:
            return b""
        if not self.marker:
            return data
        self.held += data
        end = self.held.find(self.TRAILER)
        if end < 0:
            return b""
        frame, self.held = self.held[:end + len(self.TRAILER)], self.held[end + len(self.TRAILER):]
        if (at := frame.find(self.marker)) >= 0:
            frame = b"" if self.cut else frame[:at] + bytes([frame[at] ^ 0x5A]) + frame[at + 1:]
            self.marker, rest, self.held, self.spoilt = b"", self.held, b"", True
            return b"" if self.cut else frame + rest
        return frame + self.pass_on(b"")


class Session(contextlib.ExitStack):
    def __init__(self, build):
        super().__init__()
        self.build = build

    def start(self):
        self.create_prefix()
        self.environment = wine_environment(self.prefix)
        self.environment["DISPLAY"] = os.environ.get("QARV_DISPLAY") or self.start_display()
        self.start_services()
        self.callback(self.stop_wine)

    def create_prefix(self):
        self.prefix = new_prefix(self.build)
        self.callback(shutil.rmtree, self.prefix, ignore_errors=True)

    def start_display(self):
        return start_display(self)

    def start_services(self):
        server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Request)
        server.daemon_threads = True
        server.session = self
        self.key = secrets.token_hex(16)  # Other users of the machine can reach the socket too.
        self.environment |= {"QARV_RIG_PORT": str(server.server_address[1]), "QARV_RIG_KEY": self.key}
        threading.Thread(target=server.serve_forever, daemon=True).start()

    def stop_wine(self):
        stop_wine(self.prefix, self.environment)

    def run(self, command):
        """Wine's own processes outlive the program and would hold a pipe open, so the output goes through a file."""
        log = self.prefix / "output.log"
        with open(log, "wb") as output, open(log, "rb") as reader:
            program = subprocess.Popen([*WINE, *command], env=self.environment, cwd=self.prefix / "drive_c",
                                       stdin=subprocess.DEVNULL, stdout=output, stderr=output)
            while True:
                with contextlib.suppress(subprocess.TimeoutExpired):
                    program.wait(0.2)
                sys.stdout.buffer.write(reader.read().replace(b"\r", b""))
                sys.stdout.flush()
                if program.returncode is not None:
                    return program.returncode


class Request(socketserver.StreamRequestHandler):
    """One line, "KEY SERVICE ARGUMENTS", and then whatever that service says."""
    disable_nagle_algorithm = True

    def handle(self):
        self.session = self.server.session
        key, service, arguments = self.rfile.readline().decode("latin-1").rstrip("\n").split(" ", 2)
        if key == self.session.key:
            with contextlib.suppress(ConnectionError):
                getattr(self, "serve_" + service)(arguments)

    def serve_unplug(self, _):
        """Wine has made ports for the machine's own serial devices."""
        for link in (self.session.prefix / "dosdevices").glob("com*"):
            link.unlink()

    def serve_screenshot(self, arguments):
        *edges, name = arguments.split(" ", 4)
        screen = ImageGrab.grab(xdisplay=self.session.environment["DISPLAY"])
        left, top, right, bottom = window_frame(self.session.environment, tuple(map(int, edges)))
        # Those of another screen or language each have a folder of their own.
        folder = self.session.build / "screenshots"
        if DPI != 96:
            folder /= f"{DPI}dpi"
        if LANGUAGE != "C":
            folder /= LANGUAGE
        path = folder / f"{name}.png"
        path.parent.mkdir(parents=True, exist_ok=True)
        screen.crop((max(left, 0), max(top, 0), min(right, screen.width), min(bottom, screen.height))).save(path)
        self.wfile.write(bytes(path))

    def serve_file(self, path):
        with contextlib.suppress(OSError), open(path.encode("latin-1"), "rb") as file:
            self.wfile.write(file.read())

    def serve_shell(self, command):
        self.wfile.write(subprocess.run(command, shell=True, cwd=self.session.prefix / "drive_c",
                                        env=self.session.environment, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout)

    def serve_peer(self, arguments):
        """A second PC: a prefix and a screen of its own, and a C:\\ that starts as a copy of a folder of this one's,
        with the .reg files at its top imported; it runs a command line of the suite. A null-modem cable joins a COM
        port here to one there. "HERE THERE FOLDER SPOIL COMMAND": SPOIL is "-", or the hex of bytes in the first frame
        from the peer, which arrives damaged; after "cut:" the cable is cut before that frame. When the test hangs up,
        it hears whether a frame was spoilt, and the peer goes."""
        here, there, folder, spoil, command = arguments.split(" ", 4)
        prefix = new_prefix(self.session.build)
        drive = prefix / "drive_c"
        with contextlib.ExitStack() as stack:
            stack.callback(shutil.rmtree, prefix, ignore_errors=True)
            environment = wine_environment(prefix) | {"DISPLAY": start_display(stack)}
            stack.callback(stop_wine, prefix, environment)
            copy_tree(self.session.prefix / "drive_c" / folder, drive)
            for registry in sorted(drive.glob("*.reg")):
                subprocess.run([*WINE, "regedit", "/S", f"C:\\{registry.name}"], env=environment, cwd=drive, **QUIET)
            for port in (prefix / "dosdevices").glob("com*"):
                port.unlink()
            ends = []
            for owner, number in ((self.session.prefix, here), (prefix, there)):
                far, near, link = pty_port(owner, number)
                stack.callback(os.close, far)
                stack.callback(os.close, near)
                stack.callback(link.unlink, missing_ok=True)
                ends.append(far)
            program, _, rest = command.partition(" ")
            peer = subprocess.Popen([*WINE, f"C:\\{SUITE_FOLDER}\\{program}".replace("/", "\\"), *rest.split()],
                                    env=environment, cwd=drive, **QUIET)
            stack.callback(stop, peer)
            self.wfile.write(b"ready\n")
            self.wfile.flush()
            cut = spoil.startswith("cut:")
            spoiler = FrameSpoiler(bytes.fromhex(spoil.removeprefix("cut:")) if spoil != "-" else b"", cut)
            self.bridge(*ends, spoiler)
            self.wfile.write(b"spoilt\n" if spoiler.spoilt else b"whole\n")

    def bridge(self, near_end, far_end, spoiler):
        """Carries bytes both ways between two ports until the test hangs up."""
        for end in (near_end, far_end):
            os.set_blocking(end, False)
        unsent = {near_end: b"", far_end: b""}
        while True:
            writable = [end for end, data in unsent.items() if data]
            readable, writable, _ = select.select([near_end, far_end, self.connection], writable, [])
            if self.connection in readable and not self.connection.recv(4096):
                return
            for end in readable:
                if end != self.connection:
                    with contextlib.suppress(BlockingIOError):
                        data = os.read(end, 4096)
                        if end == far_end:
                            unsent[near_end] += spoiler.pass_on(data)
                        else:
                            unsent[far_end] += data
            for end in writable:
                with contextlib.suppress(BlockingIOError):
                    unsent[end] = unsent[end][os.write(end, unsent[end]):]

    def serve_cable(self, number):
        """Makes a pty the COM port of that number, and relays its far end until the test hangs up."""
        far, near, link = pty_port(self.session.prefix, number)
        try:
            self.send_chunk(far, b"")
            self.relay(far)
        finally:
            link.unlink(missing_ok=True)
            os.close(near)
            os.close(far)

    def relay(self, far):
        os.set_blocking(far, False)
        unsent = b""
        while True:
            readable, writable, _ = select.select([far, self.connection], [far] if unsent else [], [])
            if far in readable:
                with contextlib.suppress(BlockingIOError):  # The port may have been purged meanwhile.
                    self.send_chunk(far, os.read(far, 4096))
            if writable:
                with contextlib.suppress(BlockingIOError):
                    unsent = unsent[os.write(far, unsent):]
            if self.connection in readable:
                received = self.connection.recv(65536)
                if not received:
                    return
                unsent += received

    def send_chunk(self, far, data):
        baud = BAUD_RATES.get(termios.tcgetattr(far)[5], 0)
        self.connection.sendall(struct.pack("<IH", baud, len(data)) + data)


# What a test program answers when Wine's desktop did not come up in its session, before any test ran.
NO_DESKTOP = 125


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    program = Path(sys.argv[1]).resolve()
    for attempt in range(2):
        with Session(program.parent.parent) as session:
            session.start()
            code = session.run([program, *sys.argv[2:]])
        if code != NO_DESKTOP or attempt > 0:
            return code
        # It happened once in a full run under a heavy load, cause unknown; nothing had been tested yet.
        print("The session is started afresh.", flush=True)


if __name__ == "__main__":
    sys.exit(main())
