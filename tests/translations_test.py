#!/usr/bin/python3
"""The catalogues' machinery: where texts are found, what the build takes, and what it refuses."""
import contextlib
import io
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "cmake"))
import translations  # noqa: E402

# A script as wrc's preprocessor leaves it: the marker lines say which file each part comes from.
SCRIPT = textwrap.dedent('''\
    # 1 "build/x/Probe_resources.rc"
    LANGUAGE 0x09, 0x01
    # 1 "win/res/win.rc" 1
    STRINGTABLE
    BEGIN
        65008 "Enter an integer."
    END
    # 3 "build/x/Probe_resources.rc" 2
    # 1 "probe/res/probe.rc" 1
    130 DIALOGEX 0, 0, 200, 100
    STYLE 0x00000040
    CAPTION "Export"
    FONT 9, "Segoe UI"
    BEGIN
        LTEXT "&Decimals:", (-1), 7, 9, 40, 8
        EDITTEXT 1001, 50, 7, 30, 12
        LTEXT "Separator:", (-1), 7, 25, 40, 8
        CONTROL "Include &time", 1002, "Button", 0x3, 7, 40, 80, 10
        DEFPUSHBUTTON "OK", 1, 35, 79, 50, 14
    END
    131 MENU
    BEGIN
        POPUP "&File"  BEGIN  MENUITEM "&Open...", 100  MENUITEM SEPARATOR  POPUP "Recent"  BEGIN  MENUITEM "None", 101  END  END
        POPUP "&Help"
        BEGIN
            MENUITEM "&About...", 108
        END
    END
    1 24 "cmake/program.manifest"
    1 VERSIONINFO
    BEGIN
        BLOCK "StringFileInfo"
        BEGIN
            VALUE "CompanyName", "Brindmoor Ltd"
        END
    END
    STRINGTABLE
    BEGIN
        (100 + 1) "%d of %s ""quoted""\\n"
        45, "Site Name"
    END
''')

KEYS = [
    ("string 65008", "Enter an integer."),
    ("dialog 130: caption", "Export"),
    ("dialog 130: static 1", "&Decimals:"),
    ("dialog 130: static 2", "Separator:"),
    ("dialog 130: 1002", "Include &time"),
    ("dialog 130: 1", "OK"),
    ("menu 131: popup 1", "&File"),
    ("menu 131: 100", "&Open..."),
    ("menu 131: popup 1.1", "Recent"),
    ("menu 131: 101", "None"),
    ("menu 131: popup 2", "&Help"),
    ("menu 131: 108", "&About..."),
    ("string 101", '%d of %s "quoted"\n'),
    ("string 45", "Site Name"),
]


def catalogue(entries):
    lines = ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', ""]
    for context, english, translation in entries:
        lines += [f"msgctxt {translations.po_quote(context)}", f"msgid {translations.po_quote(english)}",
                  f"msgstr {translations.po_quote(translation)}", ""]
    return "\n".join(lines)


class Catalogues(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.po = Path(folder.name)
        self.addCleanup(setattr, translations, "PO", translations.PO)
        translations.PO = self.po
        (self.po / "languages.txt").write_text("Probe nl\n")
        (self.po / "english.txt").write_text("Probe string 45  # a file reads it\n")
        (self.po / "Probe").mkdir()
        (self.po / "common").mkdir()
        (self.po / "common" / "nl.po").write_text(catalogue([("string 65008", "Enter an integer.", "Geef een geheel getal.")]))
        self.preprocessed = self.po / "probe.i"
        self.preprocessed.write_text(SCRIPT)
        self.output = self.po / "probe_languages.rc"

    def build(self, entries):
        (self.po / "Probe" / "nl.po").write_text(catalogue(entries))
        translations.build("Probe", self.preprocessed, self.output)
        return self.output.read_text()

    def test_texts_are_known_by_their_place_and_shared_layers_by_their_own_catalogue(self):
        texts = [text for resource in translations.read_resources(SCRIPT) for text in resource.texts]
        self.assertEqual([(text.key, text.english) for text in texts], KEYS)
        self.assertEqual([translations.domain_of(text, "Probe") for text in texts[:2]], ["common", "Probe"])

    def test_the_build_takes_current_translations_and_keeps_the_english_elsewhere(self):
        script = self.build([
            ("dialog 130: caption", "Export", "Exporteren"),
            ("dialog 130: static 2", "Separator:", "Scheidingsteken:"),
            ("dialog 130: static 1", "&Decimal places:", "&Decimalen:"),  # Its English has changed since.
            ("string 101", '%d of %s "quoted"\n', '%d van %s "tussen aanhalingstekens"\n'),
            ("string 45", "Site Name", "Meetpuntnaam"),  # Kept English by english.txt.
        ])
        self.assertIn("LANGUAGE LANG_DUTCH, SUBLANG_NEUTRAL", script)
        self.assertIn('CAPTION "Exporteren"', script)
        self.assertIn('LTEXT "Scheidingsteken:", (-1)', script)
        self.assertIn('LTEXT "&Decimals:", (-1)', script)
        self.assertIn('(100 + 1) "%d van %s ""tussen aanhalingstekens""\\n"', script)
        self.assertIn('45, "Site Name"', script)
        self.assertIn('65008 "Geef een geheel getal."', script)
        self.assertNotIn("VERSIONINFO", script)
        self.assertNotIn("# 1 ", script)

    def test_the_build_fails_on_fields_or_access_keys_that_differ(self):
        for english, translation in [('%d of %s "quoted"\n', '%s van %d "x"\n'), ("%d of %s", "%d van"),
                                     ("&Export", "Exporteren"), ("Export", "&Ex&porteren")]:
            with self.subTest(translation=translation), contextlib.redirect_stderr(io.StringIO()) as errors:
                key = "string 101" if "%" in english else "dialog 130: caption"
                with self.assertRaises(SystemExit):
                    self.build([(key, english, translation)])
                self.assertIn("Probe/nl.po:", errors.getvalue())

    def test_fields_and_access_keys_compared(self):
        cases = [
            ("%d of %s", "%d van %s", True),
            ("%02d:%02d %3.3s", "%02d:%02d %3.3s", True),
            ("%02d:%02d", "%2d:%02d", False),
            ("100%% done", "100%% klaar", True),
            ("100%% done", "100% klaar", False),
            ("Save && &Exit", "Opslaan && &sluiten", True),
            ("Save && &Exit", "Opslaan && sluiten", False),
            ("&Open", "&Openen", True),
        ]
        for english, translation, sound in cases:
            with self.subTest(english=english, translation=translation):
                self.assertEqual(not translations.field_faults(english, translation), sound)


if __name__ == "__main__":
    unittest.main()
