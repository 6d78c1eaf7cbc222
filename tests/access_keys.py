#!/usr/bin/python3
"""No two items that a user reaches at once answer the same access key, in any language.

    access_keys.py BUILD_FOLDER     checks every dialog and menu of every program and library, as preprocessed in
                                    the build folder, in English and in each language of its catalogues
    access_keys.py --self           the rules, on scripts made up for the purpose

Pressed with Alt (or alone where the focus takes no characters), a letter goes to the first control after the focus
that carries it: a button is pressed, a check box or radio button is ticked, a label or group box moves the focus to
the control that follows it. With two such controls the same key does one thing or the other by where the focus
happens to be, and a key meant for "Advanced" may overwrite a file. So within one dialog every key that a control's
text marks with & is its own, whatever the kind of control. A menu's keys are compared level by level: the items of
one pop-up, and the names on the menu bar.

And each labelled control has a letter of its own (access_keys.py --unlettered BUILD_FOLDER lists those that have
none, in English): a button, check box, radio button or group box whose text marks none, or an edit, list, combo box
or up-down whose label, the text just before it in the template, marks none; and a menu item, whose menu the keyboard
walks by letter as well. Buttons that Enter or Esc already answer (OK, Cancel, Close) need none, and neither does a
read-only field. The windows and menus in LEFT_UNLETTERED are known to lack some and are not yet mended.

Some windows are made of several templates and texts at once: a dialog with its pages in a tab control and the tabs'
own names from the string table. WINDOWS lists them, and their keys are compared together. RUN_TIME_TEXTS lists the
strings that a program puts in place of a control's text, each compared with the other controls of that dialog.
"""
import re
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "cmake"))
import translations  # noqa: E402

# Windows shown as one: (target, what it is, the dialogs and strings whose keys a user reaches together).
WINDOWS = [
    ("local", "the window on its Logger page", ["dialog 102", "dialog 129", "string 108", "string 109", "string 111"]),
    ("local", "the window on its Workabout page",
     ["dialog 102", "dialog 134", "string 103", "string 108", "string 109", "string 111"]),
    ("local", "the window on its Psion page", ["dialog 102", "dialog 131", "string 108", "string 109", "string 111"]),
    # Graph's line settings: each page with the sheet's "Sa&ve" button beside it.
    *(("Graph", f"the line settings on their {name} page", [f"dialog {page}", "string 57668"]) for name, page in (
        ("Line Style", 114), ("Std Dev", 115), ("Units", 116), ("Info", 117), ("Summary", 126), ("Locked", 127),
        ("Line Type", 128))),
]

# Texts that show the keys of other controls and answer none themselves, since their program tells the dialog manager
# that they are no label: (target, the text's place).
LEGENDS = [
    ("Wirehand", "dialog 234: 1203"),  # "Do you want to &Rename the files, &Cancel this exit or C&ontinue ...?"
]

# Texts that a program puts in place of a control's text as it runs: (target, the control's place, the strings). Each
# answers a key that no other control of the dialog answers, as the template's text does.
RUN_TIME_TEXTS = [
    ("Wirehand", "dialog 3011: 1001", ["string 3158"]),  # "Set&up %s", with the logger's device name.
    ("Wirehand", "dialog 3015: 1257", ["string 3122", "string 3123"]),  # "S&tart Logger" or "S&top Logger".
    ("Wirehand", "dialog 3030: 1364", ["string 7004"]),  # The channel's name and " (c&h. %u of %u)".
    ("Wirehand", "dialog 3030: 1358", ["string 7012", "string 7013"]),  # "C&urrent" and a name, "C&urrent Value".
    ("Wirehand", "dialog 3030: 1353", ["string 7015", "string 7016"]),  # "&Read Input", "Cancel &Read".
    ("Wirehand", "dialog 3031: 1126", ["string 7012", "string 7013"]),
    ("Wirehand", "dialog 3051: 1163", ["string 7938"]),  # "&Baud Rate = " and the rate.
    ("Wirehand", "dialog 3051: 1161", ["string 7944", "string 7945"]),  # "&Cancel (Enter)" or "&Exit (F9)".
    ("Wirehand", "dialog 174: 1076", ["string 104", "string 110"]),  # "&Show Details >>", "<< H&ide Details".
    # "&Selected Channel Alarm Settings", or the channel's name and "Alarm &Settings".
    ("Wirehand", "dialog 3040: 1326", ["string 7328", "string 7327"]),
    ("local", "dialog 134: 1011", ["string 102", "string 103"]),  # "&Select Loggers >>", "<< &Hide Loggers ".
    ("local", "dialog 134: 1004", ["string 104", "string 105"]),  # "&Read All Data", "&Read".
    ("local", "dialog 134: 1003", ["string 106", "string 107"]),  # "&Delete All Data", "&Delete".
    ("local", "dialog 163: 1062", ["string 132", "string 133"]),  # "&Show Details >>", "<< &Hide Details".
    ("local", "dialog 163: 1064", ["string 137", "string 163"]),  # "&Download Details:", "&Deletion Details:".
]

# Dialogs, or single texts in them, whose labelled controls still lack a letter: (target, dialog, text or None for
# all of the dialog's).
LEFT_UNLETTERED = [
    # Advanced dial-out settings hold 43 labelled controls, and the letters and digits in their English texts give 31
    # keys at most. The group boxes go without, as the first control in each has a letter of its own, and so do the
    # choices of Check For Messages, whose group box's letter leads to the first of them.
    *(("Wirehand", "dialog 3041", text) for text in (
        "Send Data", "Hourly", "Daily", "Sync with Midnight", "Sync with Regular dial-out time",
        "Only when sending data", "Dial Out Retry Mode", "Auto-Answer Configuration", "GPRS APN Configuration",
        "Modem Configuration", "Dial Out Communications Mode")),
    # "..." holds no letter.
    ("QARVLiteSumFileEditor", "dialog 147", "..."),
    ("QARVLiteSumFileEditor", "dialog 149", "..."),
    # Zoom Out's "X&Y" stands beside "&X" and "&Y", which hold both of its letters.
    *(("Graph", f"menu {menu}", "X&&Y") for menu in (2, 5, 118)),
    # Shown, greyed, only while no file is recent; the files take its place as "&1 ..." to "&4 ...".
    ("Graph", "menu 2", "Recent File"),
    # The names of context menus' pop-ups, which no one sees.
    ("QARVlite2QARVplus", "menu 138", "Tray"),
    ("QARVlite2QARVplus", "menu 103", "Transfer List"),
    # The digits 0 to 7 answer the eight "Channel N Set..." items, and "Channel N Clear" holds seven letters more.
    ("KIVODS19", "menu 102", "Channel 7 Clear..."),
]
# A panel library paints the labels of its fields, and a label leads to its field by the letter that its text marks:
# the panel's sources name the label's string where they call AddFieldLabel. Each library's windows show its texts
# together, so every text of its string table that marks a key, a label or a control's own, must answer one of its own.
PANELS = Path(__file__).resolve().parent.parent / "panels"
FIELD_LABEL = re.compile(r"\bAddFieldLabel\((.*?)\);", re.S)

SS_NOPREFIX = 0x80
ES_READONLY = 0x800
STATIC_STATEMENTS = {"LTEXT", "RTEXT", "CTEXT"}
BUTTON_STATEMENTS = {"PUSHBUTTON", "DEFPUSHBUTTON", "PUSHBOX", "GROUPBOX", "CHECKBOX", "AUTOCHECKBOX", "RADIOBUTTON",
                     "AUTORADIOBUTTON", "STATE3", "AUTO3STATE"}
FIELD_CLASSES = {"edit", "listbox", "combobox", "msctls_updown32", "syslistview32", "systreeview32"}
CONTROL_STATEMENTS = translations.TEXT_CONTROLS | {"EDITTEXT", "LISTBOX", "COMBOBOX", "ICON", "SCROLLBAR"}
ANSWERED_BY_ENTER_OR_ESC = {"ok", "cancel", "close"}


def access_key(text):
    """The letter that & marks in a text, lower case, or None; && is a plain ampersand."""
    match = re.search(r"&([^&])", text.replace("&&", ""))
    return match.group(1).lower() if match else None


def style_of(tokens, first, last):
    """The value of a style expression of numbers, | and NOT, as the preprocessor leaves it."""
    value, negate = 0, False
    for token in tokens[first:last]:
        if token.text == "NOT":
            negate = True
        elif re.fullmatch(r"0[xX][0-9a-fA-F]+|\d+", token.text):
            number = int(token.text, 0)
            value = value & ~number if negate else value | number
            negate = False
    return value


def statement_arguments(tokens, i):
    """The (first, last) token ranges of the arguments of the statement whose keyword is at i, on its line."""
    line, ranges, start, depth = tokens[i].line, [], i + 1, 0
    j = i + 1
    while j < len(tokens) and tokens[j].line == line and tokens[j].file == tokens[i].file:
        if tokens[j].text == "(":
            depth += 1
        elif tokens[j].text == ")":
            depth -= 1
        elif tokens[j].text == "," and depth == 0:
            ranges.append((start, j))
            start = j + 1
        j += 1
    ranges.append((start, j))
    return ranges


def marks_key(tokens, i):
    """Whether the control of the statement at i shows an & as an access key: not a label with SS_NOPREFIX."""
    word = tokens[i].text
    arguments = statement_arguments(tokens, i)
    if word in STATIC_STATEMENTS:
        return not (len(arguments) > 6 and style_of(tokens, *arguments[6]) & SS_NOPREFIX)
    if word == "CONTROL" and len(arguments) > 3:
        window_class = tokens[arguments[2][0]].text.strip('"').lower()
        if window_class == "static":
            return not style_of(tokens, *arguments[3]) & SS_NOPREFIX
    return True


def groups_of(source):
    """Each text's token start -> the group whose keys must differ: ("dialog N",) or ("menu N", level path)."""
    tokens = translations.tokenize(source)
    groups = {}
    i = 0
    while i < len(tokens):
        word = tokens[i].text
        following = tokens[i + 1].text if i + 1 < len(tokens) else ""
        if word in ("BEGIN", "{") or word == "STRINGTABLE":
            i = translations.matching_end(tokens, translations.next_block(tokens, i)) + 1
        elif following in translations.DIALOG_TYPES:
            last = translations.matching_end(tokens, translations.next_block(tokens, i))
            name = f"dialog {word.strip(chr(34))}"
            for j in range(translations.next_block(tokens, i), last):
                if tokens[j].text in translations.TEXT_CONTROLS and tokens[j + 1].is_string and marks_key(tokens, j):
                    groups[tokens[j + 1].start] = (name,)
            i = last + 1
        elif following in translations.MENU_TYPES:
            last = translations.matching_end(tokens, translations.next_block(tokens, i))
            name, path, counts = f"menu {word.strip(chr(34))}", [], [0]
            j = translations.next_block(tokens, i) + 1
            while j < last:
                if tokens[j].text in ("POPUP", "MENUITEM") and tokens[j + 1].is_string:
                    groups[tokens[j + 1].start] = (name, ".".join(map(str, path)))
                    if tokens[j].text == "POPUP":
                        counts[-1] += 1
                        path.append(counts[-1])
                        counts.append(0)
                        j = translations.next_block(tokens, j)
                elif tokens[j].text in ("END", "}"):
                    counts.pop()
                    if path:
                        path.pop()
                j += 1
            i = last + 1
        else:
            i += 1
    return groups


def kind_of(tokens, i):
    """What the control of the statement at i is to a user: "label", "button", "field", "read-only field" or None."""
    word = tokens[i].text
    arguments = statement_arguments(tokens, i)
    if word in STATIC_STATEMENTS:
        return "label"
    if word in BUTTON_STATEMENTS:
        return "button"
    if word == "EDITTEXT":
        readonly = len(arguments) > 5 and style_of(tokens, *arguments[5]) & ES_READONLY
        return "read-only field" if readonly else "field"
    if word in ("LISTBOX", "COMBOBOX"):
        return "field"
    if word == "CONTROL" and len(arguments) > 3:
        window_class = tokens[arguments[2][0]].text.strip('"').lower()
        style = style_of(tokens, *arguments[3])
        if window_class == "static":
            return "label"
        if window_class == "button":
            return None if style & 0xF == 0xB else "button"  # An owner-drawn button shows no text of its own.
        if window_class in FIELD_CLASSES:
            return "read-only field" if window_class == "edit" and style & ES_READONLY else "field"
    return None


def blocks_of(tokens, types):
    """(the resource's name, the first and last token of its block) of each resource of the script of those types."""
    i = 0
    while i < len(tokens):
        word = tokens[i].text
        following = tokens[i + 1].text if i + 1 < len(tokens) else ""
        if word in ("BEGIN", "{", "STRINGTABLE") or following in translations.MENU_TYPES | translations.DIALOG_TYPES:
            first = translations.next_block(tokens, i)
            last = translations.matching_end(tokens, first)
            if word not in ("BEGIN", "{", "STRINGTABLE") and following in types:
                yield word.strip('"'), first, last
            i = last + 1
        else:
            i += 1


def unlettered(source):
    """(dialog, the text's token) of each labelled control of the script whose label marks no access key."""
    tokens = translations.tokenize(source)
    found = []
    for number, first, last in blocks_of(tokens, translations.DIALOG_TYPES):
        name = f"dialog {number}"
        label = None  # The token of the label just before, if it can show a key.
        for j in range(first + 1, last):
            if tokens[j].text not in CONTROL_STATEMENTS or tokens[j - 1].line == tokens[j].line:
                continue
            kind = kind_of(tokens, j)
            text = tokens[j + 1] if tokens[j + 1].is_string else None
            english = translations.decode(text.text) if text else ""
            if kind == "button":
                control = tokens[statement_arguments(tokens, j)[1][0]].text
                answered = control in ("1", "2") or english.strip(" .").lower() in ANSWERED_BY_ENTER_OR_ESC
                if english.strip() and access_key(english) is None and not answered:
                    found.append((name, text))
            elif kind == "field" and label is not None:
                if access_key(translations.decode(label.text)) is None:
                    found.append((name, label))
            shows_key = kind == "label" and text and english.strip() and marks_key(tokens, j)
            label = text if shows_key else None
    return found


def unlettered_menu_items(source):
    """(menu, the text's token) of each menu item of the script that marks no access key; a separator shows no text."""
    tokens = translations.tokenize(source)
    found = []
    for number, first, last in blocks_of(tokens, translations.MENU_TYPES):
        for j in range(first, last):
            text = tokens[j + 1]
            # A context menu's pop-up has an empty name that no one sees.
            if tokens[j].text in ("POPUP", "MENUITEM") and text.is_string:
                words = translations.decode(text.text)
                if words.strip() and access_key(words) is None:
                    found.append((f"menu {number}", text))
    return found


def unlettered_in(target, source):
    """(dialog or menu, the text's token) of each labelled control and menu item of a target without a letter."""
    return unlettered(source) + unlettered_menu_items(source)


def is_left(target, dialog, text):
    if text.file.startswith(translations.SHARED_FOLDERS):
        return True
    english = translations.decode(text.text)
    return any(owner == target and place == dialog and words in (None, english)
               for owner, place, words in LEFT_UNLETTERED)


def texts_in(target, source, language):
    """(key, text) of each text of the script, in the language given (None for English)."""
    texts = [text for resource in translations.read_resources(source) for text in resource.texts]
    if language is None:
        return [(text, text.english) for text in texts]
    kept = translations.read_english_only()
    catalogues = {}
    for domain in (target, translations.SHARED_DOMAIN):
        entries, _ = translations.read_catalogue(translations.PO / domain / f"{language}.po")
        catalogues[domain] = {(e.context, e.english): e.translation for e in entries if e.translated}
    shown = []
    for text in texts:
        domain = translations.domain_of(text, target)
        translation = None if (domain, text.key) in kept else catalogues[domain].get((text.key, text.english))
        shown.append((text, text.english if translation is None else translation))
    return shown


def panel_folder(target):
    folder = PANELS / target.lower()
    return folder if target.startswith("KIVO") and folder.is_dir() else None


def panel_window(target, source):
    """The window of a panel library, as WINDOWS lists windows: all the texts of its string table; or none."""
    if panel_folder(target) is None:
        return []
    strings = [text.key for resource in translations.read_resources(source) for text in resource.texts
               if text.key.startswith("string ")]
    return [("its panel window", strings)]


def unlettered_field_labels(target, source):
    """(the source's place, the string) of each label of a field whose text marks no access key, in English. A label
    chosen from a run of strings (IDS_..._FIRST + n) is checked by the first of them."""
    folder = panel_folder(target)
    if folder is None:
        return []
    names = {}
    for header in folder.glob("*.h"):
        names.update(re.findall(r"^#define\s+(IDS_\w+)\s+(\d+)", header.read_text(), re.M))
    english = {text.key: text.english for resource in translations.read_resources(source) for text in resource.texts}
    found = []
    for code in sorted(folder.glob("*.cpp")):
        for call in FIELD_LABEL.finditer(code.read_text()):
            for name in re.findall(r"\bIDS_\w+", call.group(1)):
                text = english.get(f"string {names.get(name)}")
                if text is None or access_key(text) is None:
                    line = code.read_text()[: call.start()].count("\n") + 1
                    found.append((f"{code.relative_to(PANELS.parent)}:{line}", name, text))
    return found


def place_of(group):
    if group[0] == "window":
        return group[1]
    if group[0].startswith("menu"):
        return f"{group[0]}, {'the menu bar' if not group[1] else 'pop-up ' + group[1]}"
    return group[0]


def clashes(target, source, language, windows=(), legends=(), run_time_texts=()):
    """Each pair of items within one group, or one of the windows given, that share a key: (place, item, item),
    where an item is (key, the text shown, the Text of the script). A run-time text is paired with each control of
    its dialog but the one whose text it replaces."""
    groups = groups_of(source)
    members = {}  # group -> [(key, shown, text)]
    by_part = {}  # "dialog N" or "string N" -> the same
    for text, shown in texts_in(target, source, language):
        key = access_key(shown)
        if key is None or not key.isalnum() or text.key in legends:
            continue
        item = (key, shown, text)
        if text.token.start in groups:
            members.setdefault(groups[text.token.start], []).append(item)
            by_part.setdefault(part_of(text), []).append(item)
        elif text.key.startswith("string "):
            by_part.setdefault(part_of(text), []).append(item)
    for name, parts in windows:
        members[("window", name)] = [item for part in parts for item in by_part.get(part, [])]
    found = []
    for place, strings in run_time_texts:
        dialog = place.split(":")[0]
        for item in (item for string in strings for item in by_part.get(string, [])):
            found += [(dialog, item, other) for other in by_part.get(dialog, [])
                      if other[0] == item[0] and other[2].key != place]
    for group, items in members.items():
        for n, first in enumerate(items):
            for second in items[n + 1 :]:
                # A window of several parts adds only the pairs across them; each part's own are found alone.
                if first[0] == second[0] and not (group[0] == "window" and part_of(first[2]) == part_of(second[2])):
                    found.append((place_of(group), first, second))
    return found


def dropped_letters(target, source, run_time_texts):
    """(the control's place, the string's Text) of each run-time text without a letter, in English, whose control's
    text in the template has one: in its place the control would lose its key."""
    english = {text.key: text for text, _ in texts_in(target, source, None)}
    found = []
    for place, strings in run_time_texts:
        if place in english and access_key(english[place].english) is not None:
            found += [(place, english[string]) for string in strings
                      if string in english and access_key(english[string].english) is None]
    return found


def part_of(text):
    return text.key.split(":")[0]


def describe(clash):
    place, (key, shown, text), (_, other, other_text) = clash
    return (f"{text.source} ({text.key}): {place}: {shown!r} and {other!r} ({other_text.source} ({other_text.key})) "
            f"both answer {key.upper()}")


def sources(build_folder):
    """(target, its languages, its preprocessed resources) of every program and library."""
    for target, languages in translations.read_languages().items():
        note = Path(build_folder) / "translations" / f"{target}.txt"
        if not note.exists():
            raise SystemExit(f"{build_folder}: no preprocessed resources of {target}")
        source = Path(note.read_text().strip()).read_text(encoding="utf-8", errors="surrogateescape")
        yield target, languages, source


def list_unlettered(build_folder):
    for target, _, source in sources(build_folder):
        for dialog, text in unlettered_in(target, source):
            left = " (left)" if is_left(target, dialog, text) else ""
            print(f"{target}: {text.file}:{text.line}: {dialog}: {translations.decode(text.text)!r}{left}")
    return 0


def check(build_folder):
    faults = []
    checked = 0
    unmarked = 0
    for target, languages, source in sources(build_folder):
        for dialog, text in unlettered_in(target, source):
            if not is_left(target, dialog, text):
                faults.append(f"{target}: {text.file}:{text.line}: {dialog}: {translations.decode(text.text)!r} marks "
                              "no access key")
                unmarked += 1
        for place, name, text in unlettered_field_labels(target, source):
            faults.append(f"{target}: {place}: the label of a field, {name} {text!r}, marks no access key")
            unmarked += 1
        windows = [(name, parts) for owner, name, parts in WINDOWS if owner == target] + panel_window(target, source)
        legends = {place for owner, place in LEGENDS if owner == target}
        run_time_texts = [(place, strings) for owner, place, strings in RUN_TIME_TEXTS if owner == target]
        for place, text in dropped_letters(target, source, run_time_texts):
            faults.append(f"{target}: {text.source} ({text.key}): {text.english!r} takes the place of {place}'s text "
                          "and marks no access key")
            unmarked += 1
        for language in [None] + languages:
            for clash in clashes(target, source, language, windows, legends, run_time_texts):
                faults.append(f"{target} {language or 'en'}: {describe(clash)}")
            checked += 1
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{checked} scripts checked, {len(faults) - unmarked} keys shared, {unmarked} labelled controls without one")
    return 1 if faults else 0


# ---------------------------------------------------------------------------------------------------------------------
# The rules, on made-up scripts

SCRIPT = textwrap.dedent('''\
    # 1 "probe/res/probe.rc" 1
    130 DIALOGEX 0, 0, 200, 100
    CAPTION "&Export"
    BEGIN
        LTEXT "&Decimals:", (-1), 7, 9, 40, 8
        EDITTEXT 1001, 50, 7, 30, 12
        LTEXT "", 1003, 7, 25, 40, 8, 0x00000080
        CONTROL "D&rawn", 1004, "Static", 0x00000080 | 0x1, 7, 30, 40, 8
        CONTROL "Include &time", 1002, "Button", 0x3, 7, 40, 80, 10
        GROUPBOX "&Totals", (-1), 7, 50, 80, 30
        PUSHBUTTON "Copy && &Done", 1005, 35, 79, 50, 14
        DEFPUSHBUTTON "&Export", 1, 35, 79, 50, 14
    END
    131 MENU
    BEGIN
        POPUP "&File"  BEGIN  MENUITEM "&Open...", 100  POPUP "&Recent"  BEGIN  MENUITEM "&Open all", 101  END  END
        POPUP "&Help"
        BEGIN
            MENUITEM "&Help Topics", 108
            MENUITEM "&About...", 109
        END
        POPUP "&Options"  BEGIN  MENUITEM "&Always", 110  END
    END
    132 DIALOGEX 0, 0, 100, 50
    BEGIN
        PUSHBUTTON "&Page", 1, 7, 7, 50, 14
    END
    STRINGTABLE
    BEGIN
        45 "&Probe tab"
    END
''')


def pairs_in(found):
    return sorted((first[1], second[1]) for _, first, second in found)


class Rules(unittest.TestCase):
    def test_shared_keys_within_a_dialog(self):
        found = clashes("Probe", SCRIPT, None)
        self.assertEqual(pairs_in(found), [
            ("&Decimals:", "Copy && &Done"),  # Label and button; the caption's key is no control's.
            ("Include &time", "&Totals"),  # Check box and group box.
        ])
        self.assertTrue(all(describe(clash).startswith("probe/res/probe.rc:") for clash in found))

    def test_a_window_of_templates_compares_its_parts_with_each_other(self):
        found = clashes("Probe", SCRIPT, None, [("the window", ["dialog 130", "dialog 132", "string 45"])])
        self.assertEqual(pairs_in(found), [
            ("&Decimals:", "Copy && &Done"), ("&Page", "&Probe tab"), ("Include &time", "&Totals")])

    def test_a_text_put_in_place_of_a_controls_answers_a_key_of_its_own(self):
        strings = '45 "&Probe tab"\n        46 "Copy && &Stop"\n        47 "&Export again"'
        script = SCRIPT.replace('45 "&Probe tab"', strings)
        found = clashes("Probe", script, None, run_time_texts=[("dialog 130: 1005", ["string 46", "string 47"])])
        # Not "Copy && &Done", whose place the two take; the button beside them answers E.
        self.assertEqual(pairs_in(found), [
            ("&Decimals:", "Copy && &Done"), ("&Export again", "&Export"), ("Include &time", "&Totals")])

    def test_a_text_put_in_place_of_a_controls_keeps_a_letter(self):
        script = SCRIPT.replace('45 "&Probe tab"', '45 "Copy && Stop"\n        46 "&Stop"')
        found = [(place, text.english) for place, text in dropped_letters(
            "Probe", script, [("dialog 130: 1005", ["string 45", "string 46"]), ("dialog 130: 1003", ["string 45"])])]
        # Not for the label whose template text marks no key either.
        self.assertEqual(found, [("dialog 130: 1005", "Copy && Stop")])

    def test_menus_compare_one_level_at_a_time(self):
        found = "\n".join(map(describe, clashes("Probe", SCRIPT, None)))
        self.assertNotIn("&Open all", found)  # Another level than "&Open...".
        self.assertNotIn("&Help Topics", found)  # Inside "&Help", not beside it.
        self.assertNotIn("&Options", found)  # "&Open..." is one level down.

    def test_a_translation_is_checked_with_its_own_keys(self):
        with tempfile.TemporaryDirectory() as folder:
            po = Path(folder)
            (po / "Probe").mkdir()
            (po / "common").mkdir()
            (po / "english.txt").write_text("")
            (po / "common" / "nl.po").write_text("")
            (po / "Probe" / "nl.po").write_text(textwrap.dedent('''\
                msgctxt "dialog 130: 1"
                msgid "&Export"
                msgstr "E&xporteren"

                msgctxt "dialog 130: 1005"
                msgid "Copy && &Done"
                msgstr "Kopiëren && &Totaal"
                '''))
            old, translations.PO = translations.PO, po
            try:
                found = "\n".join(map(describe, clashes("Probe", SCRIPT, "nl")))
            finally:
                translations.PO = old
        self.assertNotIn("'&Decimals:' and", found)  # No longer with the button, which now answers T...
        self.assertIn("'Include &time' and 'Kopiëren && &Totaal'", found)  # ... as the check box does,
        self.assertIn("'&Totals' and 'Kopiëren && &Totaal'", found)  # and the group box.

    def test_a_labelled_control_without_a_letter(self):
        script = textwrap.dedent('''\
            # 1 "probe/res/probe.rc" 1
            140 DIALOGEX 0, 0, 200, 100
            BEGIN
                LTEXT "Name", (-1), 7, 9, 40, 8
                EDITTEXT 1001, 50, 7, 30, 12
                LTEXT "&Place", (-1), 7, 25, 40, 8
                COMBOBOX 1002, 50, 23, 30, 60, 0x3
                LTEXT "Version", (-1), 7, 40, 40, 8
                EDITTEXT 1003, 50, 38, 30, 12, 0x00000800
                LTEXT "Shown", (-1), 7, 55, 40, 8
                LTEXT "A note", (-1), 7, 60, 40, 8, 0x00000080
                EDITTEXT 1004, 50, 60, 30, 12
                GROUPBOX "Totals", (-1), 7, 70, 80, 30
                CONTROL "Include time", 1005, "Button", 0x3, 7, 80, 80, 10
                CONTROL "", 1006, "Button", 0xB, 7, 85, 80, 10
                PUSHBUTTON "&Browse...", 1007, 7, 90, 50, 14
                PUSHBUTTON "Help", 1008, 7, 90, 50, 14
                DEFPUSHBUTTON "OK", 1, 35, 90, 50, 14
                PUSHBUTTON "Cancel", 1009, 90, 90, 50, 14
            END
            ''')
        found = [translations.decode(text.text) for _, text in unlettered(script)]
        # Not "&Place", a read-only field's "Version", "Shown" before no field, a label that cannot show a key, an
        # owner-drawn button, nor OK and Cancel.
        self.assertEqual(found, ["Name", "Totals", "Include time", "Help"])

    def test_a_menu_item_without_a_letter(self):
        script = textwrap.dedent('''\
            # 1 "probe/res/probe.rc" 1
            150 MENU
            BEGIN
                POPUP ""
                BEGIN
                    MENUITEM "&Read", 100
                    MENUITEM "Delete ", 101
                    MENUITEM SEPARATOR
                    POPUP "More"  BEGIN  MENUITEM "Copy && Paste", 102  MENUITEM "&Open", 103  END
                END
            END
            151 DIALOGEX 0, 0, 100, 50
            BEGIN
                PUSHBUTTON "&Page", 1001, 7, 7, 50, 14
            END
            ''')
        found = [(menu, translations.decode(text.text)) for menu, text in unlettered_menu_items(script)]
        # Not the context menu's nameless pop-up, the separator, nor a dialog's text; && marks no key.
        self.assertEqual(found, [("menu 150", "Delete "), ("menu 150", "More"), ("menu 150", "Copy && Paste")])
        # A pinned item is left.
        old = list(LEFT_UNLETTERED)
        LEFT_UNLETTERED.append(("Probe", "menu 150", "More"))
        try:
            left = [translations.decode(text.text) for menu, text in unlettered_in("Probe", script)
                    if is_left("Probe", menu, text)]
        finally:
            LEFT_UNLETTERED[:] = old
        self.assertEqual(left, ["More"])


if __name__ == "__main__":
    if sys.argv[1:] == ["--self"]:
        unittest.main(argv=sys.argv[:1])
    elif len(sys.argv) == 3 and sys.argv[1] == "--unlettered":
        sys.exit(list_unlettered(sys.argv[2]))
    elif len(sys.argv) == 2:
        sys.exit(check(sys.argv[1]))
    else:
        sys.exit(__doc__)
