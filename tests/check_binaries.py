#!/usr/bin/python3
"""Checks what the built programs and DLLs import and export. Works on both builds, since it runs neither.

    check_binaries.py imports FOLDER    nothing there needs a DLL other than those of Windows 10 and the suite's own
    check_binaries.py exports DLL DEF   the DLL exports exactly the names that its .def file lists
"""
import re
import subprocess
import sys
from pathlib import Path

WINDOWS_DLLS = set("""advapi32 comctl32 comdlg32 gdi32 kernel32 msimg32 msvcrt ole32 oleaut32 shell32 shlwapi user32
                      uxtheme version winspool""".split())


def describe(binary):
    return subprocess.check_output(["x86_64-w64-mingw32-objdump", "-p", binary], text=True)


def import_faults(folder):
    binaries = [path for path in Path(folder).iterdir() if path.suffix.lower() in (".exe", ".dll")]
    known = WINDOWS_DLLS | {path.stem.lower() for path in binaries}
    if not binaries:
        yield f"There is nothing in {folder}."
    for binary in binaries:
        for dll in re.findall(r"DLL Name: (\S+)", describe(binary)):
            if Path(dll).stem.lower() not in known:
                yield f"{binary.name} needs {dll}."


def export_faults(dll, definition):
    listed = re.sub(r";.*", "", Path(definition).read_text()).split("EXPORTS")[1]
    wanted = set(re.findall(r'^\s*"?([\w@]+)', listed, re.MULTILINE))
    table = describe(dll).split("[Ordinal/Name Pointer] Table")[1].split("\n\n")[0]
    exported = set(re.findall(r"\] (\S+)", table))
    yield from (f"{name} is not exported." for name in wanted - exported)
    yield from (f"{name} is exported but not listed." for name in exported - wanted)


if __name__ == "__main__":
    faults = list({"imports": import_faults, "exports": export_faults}[sys.argv[1]](*sys.argv[2:]))
    sys.exit("\n".join(faults) or None)
