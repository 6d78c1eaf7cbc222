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

WINE = "/usr/lib/wine/wine64"  # The wrapper on the path only adds a complaint that there is no 32-bit Wine.
SUITE_FOLDER = "Field Software/QARV Lite"
DPI = int(os.environ.get("QARV_DPI", 96))
BAUD_RATES = {getattr(termios, name): int(name[1:]) for name in dir(termios) if re.fullmatch(r"B\d+", name)}
QUIET = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}


def wine_environment(prefix):
    environment = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "LANGUAGE")}
    environment.setdefault("WINEDEBUG", "-all")
    return environment | {
        "WINEPREFIX": str(prefix),
        "WINEDLLOVERRIDES": "mscoree,mshtml,winedbg.exe,winemenubuilder.exe=",
        "LC_ALL": os.environ.get("QARV_LANG", "C") + ".UTF-8",
    }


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
            subprocess.run(["wineboot", "--init"], env=environment, check=True, **QUIET)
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
    """Smooth 9-point text of about the size that it has on Windows, where Wine would use a smaller bitmap font."""
    font = struct.pack("<5i8B64s", -12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Liberation Sans".encode("utf-16-le"))
    lines = ["", r"[Control Panel\\Desktop]", '"FontSmoothing"="2"', '"FontSmoothingType"=dword:00000001',
             f'"LogPixels"=dword:{DPI:08x}', r"[Control Panel\\Desktop\\WindowMetrics]"]
    lines += [f'"{use}Font"=hex:{font.hex(",")}' for use in ("Message", "Menu", "Status", "Icon", "Caption")]
    return "\n".join(lines) + "\n"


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
        folder = self.build / "wine"
        folder.mkdir(exist_ok=True)
        template = template_prefix(folder)
        self.prefix = Path(tempfile.mkdtemp(prefix="session-", dir=folder))
        self.callback(shutil.rmtree, self.prefix, ignore_errors=True)
        copy_tree(template, self.prefix)
        copy_tree(self.build / "bin", self.prefix / "drive_c" / SUITE_FOLDER)
        with open(self.prefix / "user.reg", "a") as registry:
            registry.write(look_settings())

    def start_display(self):
        scale = DPI / 96
        screen = f"{round(1280 * scale)}x{round(1024 * scale)}x24"
        server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", screen],
                                  **QUIET | {"stdout": subprocess.PIPE})
        self.callback(stop, server)
        display = f":{int(server.stdout.readline())}"

        manager = subprocess.Popen(["openbox", "--sm-disable", "--startup", "echo ready"],
                                   env=os.environ | {"DISPLAY": display}, **QUIET | {"stdout": subprocess.PIPE})
        self.callback(stop, manager)
        manager.stdout.readline()
        return display

    def start_services(self):
        server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Request)
        server.daemon_threads = True
        server.session = self
        self.key = secrets.token_hex(16)  # Other users of the machine can reach the socket too.
        self.environment |= {"QARV_RIG_PORT": str(server.server_address[1]), "QARV_RIG_KEY": self.key}
        threading.Thread(target=server.serve_forever, daemon=True).start()

    def stop_wine(self):
        for action in ("--kill=9", "--wait"):
            subprocess.run(["wineserver", action], env=self.environment, **QUIET)
        # Wine's services can outlive their server, most often on a busy machine.
        for process in processes_in(self.prefix):
            with contextlib.suppress(ProcessLookupError):
                os.kill(process, signal.SIGKILL)
        remove_server_folder(self.prefix)

    def run(self, command):
        """Wine's own processes outlive the program and would hold a pipe open, so the output goes through a file."""
        log = self.prefix / "output.log"
        with open(log, "wb") as output, open(log, "rb") as reader:
            program = subprocess.Popen([WINE, *command], env=self.environment, cwd=self.prefix / "drive_c",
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
        left, top, right, bottom = map(int, edges)
        path = self.session.build / "screenshots" / f"{name}.png"
        path.parent.mkdir(exist_ok=True)
        screen.crop((max(left, 0), max(top, 0), min(right, screen.width), min(bottom, screen.height))).save(path)
        self.wfile.write(bytes(path))

    def serve_file(self, path):
        with contextlib.suppress(OSError), open(path.encode("latin-1"), "rb") as file:
            self.wfile.write(file.read())

    def serve_shell(self, command):
        self.wfile.write(subprocess.run(command, shell=True, cwd=self.session.prefix / "drive_c",
                                        env=self.session.environment, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout)

    def serve_cable(self, number):
        """Makes a pty the COM port of that number, and relays its far end until the test hangs up."""
        far, near = os.openpty()
        tty.setraw(near)
        link = self.session.prefix / "dosdevices" / f"com{int(number)}"
        link.unlink(missing_ok=True)
        link.symlink_to(os.ttyname(near))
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


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    program = Path(sys.argv[1]).resolve()
    with Session(program.parent.parent) as session:
        session.start()
        return session.run([program, *sys.argv[2:]])


if __name__ == "__main__":
    sys.exit(main())
