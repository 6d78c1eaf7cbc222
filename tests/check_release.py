#!/usr/bin/python3
"""Checks a release zip: one folder named as the zip, holding every program and DLL of the suite for the zip's build,
the data files and help that come with them, and an empty "data" folder; nothing else, so nothing of the tests.

    check_release.py ZIP...     lists each zip and says what is wrong with it
    check_release.py --self     tries the check on small zips that are wrong in one way each
"""
import struct
import sys
import tempfile
import zipfile
from pathlib import Path, PurePosixPath

PROGRAMS = """Wirehand qvcommon32 local Tunebench Graph Values QARVLiteSumFileEditor QARVlite2QARVplus
              QARVLite""".split()
LIBRARIES = """Verscribe qvdata_ex QVDATA32 KIVODS00 KIVODS02 KIVODS11 KIVODS19 KIVODS21 KIVODS41 KIVODS42 KIVODS43
               KIVOGX00 KIVOGX02 KIVOGX04 KIVOGX05""".split()
DELIVERABLES = [f"{name}.exe" for name in PROGRAMS] + [f"{name}.dll" for name in LIBRARIES]
DATA_FILES = ["Verscribe.DEF", "APPBAR.INI", "convert.ini"]
HELP = "help"
HELP_FIRST_PAGE = "help/index.html"
DATA = "data"

# What a PE file's header says it runs on.
MACHINES = {"32bit": 0x014C, "64bit": 0x8664}


def pe_machine(content):
    if len(content) < 0x40 or content[:2] != b"MZ":
        return None
    offset = struct.unpack_from("<I", content, 0x3C)[0]
    if content[offset:offset + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<H", content, offset + 4)[0]


def faults(path):
    """Yields what is wrong with the zip at path."""
    top = Path(path).stem
    bits = top.rsplit("-", 1)[-1]
    if bits not in MACHINES:
        yield f"The name {Path(path).name} does not end in -32bit.zip or -64bit.zip."
    with zipfile.ZipFile(path) as archive:
        entries = {}
        for info in archive.infolist():
            parts = PurePosixPath(info.filename).parts
            if not parts or parts[0] != top:
                yield f"{info.filename} lies outside the folder {top}."
                continue
            inner = "/".join(parts[1:])
            if inner:
                entries[inner] = info
        for name in DELIVERABLES + DATA_FILES + [HELP_FIRST_PAGE]:
            if name not in entries:
                yield f"{name} is missing."
            elif name in DELIVERABLES and bits in MACHINES:
                if pe_machine(archive.read(entries[name])) != MACHINES[bits]:
                    yield f"{name} is not a {bits} Windows binary."
        data = entries.get(DATA)
        if data is None or not data.is_dir():
            yield "The empty data folder is missing."
        expected = set(DELIVERABLES + DATA_FILES + [DATA, HELP])
        for name in sorted(entries):
            if name.startswith(DATA + "/"):
                yield f"{name} lies in the data folder, which ships empty."
            elif name not in expected and not name.startswith(HELP + "/"):
                yield f"{name} is not part of the product."


def check(paths):
    ok = True
    for path in paths:
        with zipfile.ZipFile(path) as archive:
            names = sorted(archive.namelist())
        print(f"{path}: {len(names)} entries")
        for name in names:
            print(f"    {name}")
        for fault in faults(path):
            print(f"{path}: {fault}", file=sys.stderr)
            ok = False
    return ok


def fake_binary(machine):
    header = bytearray(0x80)
    header[:2] = b"MZ"
    struct.pack_into("<I", header, 0x3C, 0x40)
    header[0x40:0x44] = b"PE\0\0"
    struct.pack_into("<H", header, 0x44, machine)
    return bytes(header)


def self_test():
    """The check passes a whole zip and names the one fault of each broken copy."""
    def whole():
        files = {name: fake_binary(MACHINES["64bit"]) for name in DELIVERABLES}
        files |= {name: b"[x]\r\n" for name in DATA_FILES}
        files |= {HELP_FIRST_PAGE: b"<html></html>", "help/images/bar.png": b"png"}
        return files

    cases = [  # (what is done to a whole 64-bit zip, the fault expected, or None)
        (lambda files, dirs: None, None),
        (lambda files, dirs: files.pop("KIVOGX05.dll"), "KIVOGX05.dll is missing."),
        (lambda files, dirs: files.pop("convert.ini"), "convert.ini is missing."),
        (lambda files, dirs: files.pop(HELP_FIRST_PAGE), "help/index.html is missing."),
        (lambda files, dirs: files.update({"graph_journey.exe": b"MZ"}),
         "graph_journey.exe is not part of the product."),
        (lambda files, dirs: files.update({"rig_call_hook.dll": b"MZ"}),
         "rig_call_hook.dll is not part of the product."),
        (lambda files, dirs: dirs.remove(DATA), "The empty data folder is missing."),
        (lambda files, dirs: files.update({"data/site.dat": b""}),
         "data/site.dat lies in the data folder, which ships empty."),
        (lambda files, dirs: files.update({"Graph.exe": fake_binary(MACHINES["32bit"])}),
         "Graph.exe is not a 64bit Windows binary."),
    ]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for number, (change, expected) in enumerate(cases):
            top = "QARVLite-1.0-64bit"
            files, dirs = whole(), [DATA]
            change(files, dirs)
            path = Path(folder) / f"{number}" / f"{top}.zip"
            path.parent.mkdir()
            with zipfile.ZipFile(path, "w") as archive:
                for name in dirs:
                    archive.writestr(f"{top}/{name}/", b"")
                for name, content in files.items():
                    archive.writestr(f"{top}/{name}", content)
            found = list(faults(path))
            if found != ([expected] if expected else []):
                print(f"Case {number}: expected {expected!r}, found {found!r}", file=sys.stderr)
                failures += 1
        path = Path(folder) / "QARVLite-1.0.zip"
        with zipfile.ZipFile(path, "w") as archive:
            archive.writestr("QARVLite-1.0/data/", b"")
        if not any("does not end in" in fault for fault in faults(path)):
            print("A zip without 32bit or 64bit in its name passed", file=sys.stderr)
            failures += 1
    return failures == 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self"]:
        sys.exit(0 if self_test() else 1)
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(0 if check(sys.argv[1:]) else 1)
