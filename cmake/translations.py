#!/usr/bin/python3
"""The translations of the suite's resources: catalogues in po/, one per program or library and language.

    translations.py build TARGET PREPROCESSED OUTPUT   writes the translated copies of TARGET's dialogs, menus and
                                                      string tables as a resource script; fails on a translation whose
                                                      % fields or & access keys differ from the English
    translations.py refresh BUILD_FOLDER              brings every catalogue in line with the resource scripts, as
                                                      preprocessed in the build folder, and lists what is untranslated
    translations.py check CATALOGUE...                only the test of % fields and access keys

A text is known by where it stands, so that one English text in two places may get two translations:
"dialog 130: 1001" (a control by its id), "dialog 130: static 2" (the second control without one), "dialog 130:
caption", "menu 103: 3009" (an item by its id), "menu 103: popup 1.2" (the second pop-up of the first), "string 45".
Texts from the shared layers (win/, common/) have a catalogue of their own, po/common, used by every program.

po/languages.txt says which programs carry which languages, and po/english.txt which texts stay English everywhere
because a file, another program or a logger reads them, or because the programs' own rules keep them English.
"""
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PO = ROOT / "po"
SHARED_DOMAIN = "common"
SHARED_FOLDERS = ("win/", "common/")

# The resource languages: neutral sublanguages where any country's user should get them.
LANGUAGE_IDS = {
    "nl": "LANG_DUTCH, SUBLANG_NEUTRAL",
    "pt_BR": "LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN",
    "fr": "LANG_FRENCH, SUBLANG_NEUTRAL",
    "es": "LANG_SPANISH, SUBLANG_NEUTRAL",
    "pl": "LANG_POLISH, SUBLANG_NEUTRAL",
}
LANGUAGE_NAMES = {"nl": "Dutch", "pt_BR": "Brazilian Portuguese", "fr": "French", "es": "Spanish", "pl": "Polish"}

DIALOG_TYPES = {"DIALOG", "DIALOGEX"}
MENU_TYPES = {"MENU", "MENUEX"}
# Dialog statements whose first argument is the control's text; ICON's is a picture's name.
TEXT_CONTROLS = {
    "LTEXT", "RTEXT", "CTEXT", "PUSHBUTTON", "DEFPUSHBUTTON", "PUSHBOX", "GROUPBOX", "CHECKBOX", "AUTOCHECKBOX",
    "RADIOBUTTON", "AUTORADIOBUTTON", "STATE3", "AUTO3STATE", "CONTROL",
}
NO_ID = {"-1", "(-1)", "65535", "0xffff", "0xFFFF"}

PRINTF_FIELD = re.compile(r"%(?:%|[-+ #0]*(?:\*|\d+)?(?:\.(?:\*|\d+))?(?:hh|h|ll|l|L|I64|I32|I|z|j|t)?[a-zA-Z])")


# ---------------------------------------------------------------------------------------------------------------------
# Resource scripts, as wrc's preprocessor leaves them


@dataclass
class Token:
    text: str
    start: int
    end: int
    file: str
    line: int

    @property
    def is_string(self):
        return self.text.startswith('"') or self.text.startswith('L"')


@dataclass
class Text:
    key: str
    english: str
    token: Token

    @property
    def source(self):
        return f"{self.token.file}:{self.token.line}"


@dataclass
class Resource:
    start: int
    end: int
    texts: list = field(default_factory=list)


def relative_to_root(path):
    path = Path(path)
    if path.is_absolute() and path.is_relative_to(ROOT):
        return path.relative_to(ROOT).as_posix()
    return path.as_posix()


def tokenize(source):
    """The tokens of the parts that come from resource scripts; headers hold only declarations and macros."""
    tokens = []
    position = 0
    current_file, line = "", 1
    in_script = False
    for raw_line in source.splitlines(keepends=True):
        marker = re.match(r'#\s*(\d+)\s+"([^"]*)"', raw_line)
        if marker:
            line, current_file = int(marker.group(1)), relative_to_root(marker.group(2))
            in_script = current_file.lower().endswith(".rc")
        elif in_script and not raw_line.lstrip().startswith("#"):
            for match in re.finditer(r'L?"(?:[^"\\\n]|\\.|"")*"|[A-Za-z0-9_]+|\S', raw_line):
                tokens.append(Token(match.group(), position + match.start(), position + match.end(), current_file, line))
            line += 1
        else:
            line += 1
        position += len(raw_line)
    return tokens


def decode(literal):
    body = literal[2:-1] if literal.startswith("L") else literal[1:-1]
    escapes = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "r": "\r", "a": "\a", "0": "\0"}
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            out.append(escapes.get(body[i + 1], "\\" + body[i + 1]))
            i += 2
        elif c == '"' and body[i + 1 : i + 2] == '"':
            out.append('"')
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def encode(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '""').replace("\n", "\\n").replace("\t", "\\t").replace(
        "\r", "\\r"
    ) + '"'


def matching_end(tokens, i):
    """The index of the END or } that closes the BEGIN or { at i."""
    depth = 0
    for j in range(i, len(tokens)):
        if tokens[j].text in ("BEGIN", "{"):
            depth += 1
        elif tokens[j].text in ("END", "}"):
            depth -= 1
            if depth == 0:
                return j
    raise SystemExit(f"{tokens[i].file}:{tokens[i].line}: a block without its END")


def next_block(tokens, i):
    while tokens[i].text not in ("BEGIN", "{"):
        i += 1
    return i


def argument(tokens, i):
    """The text of the argument that starts at i, and the index after its comma. The last argument of a menu item
    ends at the next statement."""
    parts = []
    while i < len(tokens) and tokens[i].text not in (",", "MENUITEM", "POPUP", "BEGIN", "END", "{", "}"):
        parts.append(tokens[i].text)
        i += 1
    return "".join(parts), i + 1


def dialog_texts(tokens, name, first, last):
    texts, statics, seen = [], 0, {}
    i = first
    while i < last and tokens[i].text not in ("BEGIN", "{"):
        if tokens[i].text == "CAPTION" and tokens[i + 1].is_string:
            texts.append(Text(f"dialog {name}: caption", decode(tokens[i + 1].text), tokens[i + 1]))
        i += 1
    while i < last:
        if tokens[i].text in TEXT_CONTROLS and tokens[i + 1].is_string:
            text = tokens[i + 1]
            control, _ = argument(tokens, i + 3)
            if control in NO_ID:
                statics += 1
                key = f"static {statics}"
            else:
                seen[control] = seen.get(control, 0) + 1
                key = control if seen[control] == 1 else f"{control}#{seen[control]}"
            texts.append(Text(f"dialog {name}: {key}", decode(text.text), text))
            i += 2
        else:
            i += 1
    return texts


def menu_texts(tokens, name, first, last):
    texts, seen = [], {}
    popups = [0]  # Pop-ups counted at each open level.
    path = []
    i = next_block(tokens, first) + 1
    while i < last:
        word = tokens[i].text
        if word == "POPUP" and tokens[i + 1].is_string:
            popups[-1] += 1
            path.append(popups[-1])
            texts.append(Text(f"menu {name}: popup {'.'.join(map(str, path))}", decode(tokens[i + 1].text),
                              tokens[i + 1]))
            i = next_block(tokens, i)
            popups.append(0)
            i += 1
        elif word == "MENUITEM" and tokens[i + 1].is_string:
            item, _ = argument(tokens, i + 3)
            seen[item] = seen.get(item, 0) + 1
            key = item if seen[item] == 1 else f"{item}#{seen[item]}"
            texts.append(Text(f"menu {name}: {key}", decode(tokens[i + 1].text), tokens[i + 1]))
            i += 2
        elif word in ("END", "}"):
            popups.pop()
            if path:
                path.pop()
            i += 1
        else:
            i += 1
    return texts


def string_texts(tokens, first, last):
    texts = []
    i = next_block(tokens, first) + 1
    while i < last:
        parts = []
        while not tokens[i].is_string:
            if tokens[i].text != ",":
                parts.append(tokens[i].text)
            i += 1
        expression = "".join(parts)
        if not re.fullmatch(r"[0-9xXa-fA-F()+\-*|<> ]+", expression):
            raise SystemExit(f"{tokens[i].file}:{tokens[i].line}: string id {expression!r} is not a number")
        number = eval(expression)  # Digits and operators only, as checked.
        texts.append(Text(f"string {number}", decode(tokens[i].text), tokens[i]))
        i += 1
    return texts


def read_resources(source):
    """The dialogs, menus and string tables of a preprocessed script, with their texts in order."""
    tokens = tokenize(source)
    resources = []
    i = 0
    while i < len(tokens):
        word = tokens[i].text
        following = tokens[i + 1].text if i + 1 < len(tokens) else ""
        if word == "LANGUAGE":
            i += 4
        elif word == "STRINGTABLE":
            last = matching_end(tokens, next_block(tokens, i))
            resources.append(Resource(tokens[i].start, tokens[last].end, string_texts(tokens, i, last)))
            i = last + 1
        elif following in DIALOG_TYPES or following in MENU_TYPES:
            last = matching_end(tokens, next_block(tokens, i))
            name = word.strip('"')
            texts = (dialog_texts if following in DIALOG_TYPES else menu_texts)(tokens, name, i + 2, last)
            resources.append(Resource(tokens[i].start, tokens[last].end, texts))
            i = last + 1
        elif word in ("BEGIN", "{"):
            i = matching_end(tokens, i) + 1  # Version blocks, accelerators and data hold no user texts.
        else:
            i += 1
    return resources


def domain_of(text, target):
    return SHARED_DOMAIN if text.token.file.startswith(SHARED_FOLDERS) else target


# ---------------------------------------------------------------------------------------------------------------------
# Catalogues


@dataclass
class Entry:
    context: str
    english: str
    translation: str = ""
    sources: list = field(default_factory=list)
    fuzzy: bool = False
    line: int = 0

    @property
    def translated(self):
        return bool(self.translation) and not self.fuzzy


def po_quote(text):
    quoted = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t").replace("\r", "\\r")
    lines = quoted.split("\n")
    if len(lines) == 1:
        return f'"{quoted}"'
    pieces = [piece + "\\n" for piece in lines[:-1]] + ([lines[-1]] if lines[-1] else [])
    return '""\n' + "\n".join(f'"{piece}"' for piece in pieces)


def po_unquote(literal):
    escapes = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"'}
    return re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), "\\" + m.group(1)), literal[1:-1])


def read_catalogue(path):
    entries, header = [], ""
    if not path.exists():
        return entries, header
    current, field_name, flags, sources = {}, None, [], []

    def finish():
        nonlocal current, flags, sources, header
        if "msgid" in current:
            if current["msgid"] == "" and "msgctxt" not in current:
                header = current.get("msgstr", "")
            else:
                entries.append(Entry(current.get("msgctxt", ""), current["msgid"], current.get("msgstr", ""),
                                     sources, "fuzzy" in flags, current["line"]))
        current, flags, sources = {}, [], []

    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line:
            finish()
        elif line.startswith("#,"):
            flags += [flag.strip() for flag in line[2:].split(",")]
        elif line.startswith("#:"):
            sources += line[2:].split()
        elif line.startswith("#"):
            continue
        elif line.startswith('"'):
            current[field_name] += po_unquote(line)
        else:
            field_name, _, value = line.partition(" ")
            if field_name in current and field_name == "msgctxt":
                finish()
            if field_name == "msgstr":
                current["line"] = number
            current[field_name] = po_unquote(value.strip())
    finish()
    return entries, header


def write_catalogue(path, language, domain, entries):
    header = (f"Project-Id-Version: QARV Lite {domain}\\n\"\n\"Language: {language}\\n\"\n"
              "\"MIME-Version: 1.0\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
              "\"Content-Transfer-Encoding: 8bit\\n")
    lines = [f"# {LANGUAGE_NAMES[language]} texts of {domain}. Refreshed by scripts/translations.",
             'msgid ""', 'msgstr ""', f'"{header}"', ""]
    for entry in entries:
        lines.append("#: " + " ".join(entry.sources))
        if entry.fuzzy:
            lines.append("#, fuzzy")
        lines += [f"msgctxt {po_quote(entry.context)}", f"msgid {po_quote(entry.english)}",
                  f"msgstr {po_quote(entry.translation)}", ""]
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("\n".join(lines), encoding="utf-8")


def read_languages():
    """Program or library -> the languages that it carries besides English."""
    languages = {}
    for line in (PO / "languages.txt").read_text().splitlines():
        line = line.split("#")[0].split()
        if line:
            languages[line[0]] = line[1:]
    return languages


def read_english_only():
    """(domain, context) of the texts that stay English in every language."""
    kept = set()
    for line in (PO / "english.txt").read_text().splitlines():
        line = line.split("#")[0].strip()
        if line:
            domain, _, context = line.partition(" ")
            kept.add((domain, context.strip()))
    return kept


def field_faults(english, translation):
    faults = []
    if PRINTF_FIELD.findall(english) != PRINTF_FIELD.findall(translation):
        faults.append(f"% fields {PRINTF_FIELD.findall(translation)} where the English has "
                      f"{PRINTF_FIELD.findall(english)}")

    def access_keys(text):
        return len(re.findall(r"&(?!&)", text.replace("&&", "")))

    if access_keys(english) != access_keys(translation):
        faults.append(f"{access_keys(translation)} access keys (&) where the English has {access_keys(english)}")
    return faults


def check(paths):
    faults = 0
    for path in paths:
        entries, _ = read_catalogue(Path(path))
        for entry in entries:
            if entry.translated:
                for fault in field_faults(entry.english, entry.translation):
                    print(f"{path}:{entry.line}: {entry.context}: {fault}", file=sys.stderr)
                    faults += 1
    return faults


# ---------------------------------------------------------------------------------------------------------------------
# Commands


def build(target, preprocessed, output):
    languages = read_languages().get(target, [])
    kept = read_english_only()
    source = Path(preprocessed).read_text(encoding="utf-8", errors="surrogateescape")
    resources = read_resources(source)
    catalogues = {}
    for language in languages:
        for domain in (target, SHARED_DOMAIN):
            path = PO / domain / f"{language}.po"
            if check([path]):
                raise SystemExit(f"{path}: translations whose fields differ from the English")
            entries, _ = read_catalogue(path)
            catalogues[(domain, language)] = {(e.context, e.english): e.translation for e in entries if e.translated}

    script = ["#pragma code_page(65001)", "// Made from the catalogues in po/ by cmake/translations.py.", ""]
    for language in languages:
        script += [f"LANGUAGE {LANGUAGE_IDS[language]}", ""]
        for resource in resources:
            pieces, position = [], resource.start
            for text in resource.texts:
                domain = domain_of(text, target)
                if (domain, text.key) in kept:
                    continue
                translation = catalogues[(domain, language)].get((text.key, text.english))
                if translation is not None:
                    pieces += [source[position : text.token.start], encode(translation)]
                    position = text.token.end
            pieces.append(source[position : resource.end])
            body = "".join(pieces)
            script.append(re.sub(r'^#\s*\d+\s+"[^"]*".*$', "", body, flags=re.M))
            script.append("")
    Path(output).write_text("\n".join(script) + "\n", encoding="utf-8", errors="surrogateescape")


def refresh(build_folder):
    """Rewrites every catalogue from the preprocessed scripts and lists what is untranslated. A text whose English
    changed keeps its old translation, marked fuzzy; a new text that has the English of a translated one elsewhere is
    offered that translation, fuzzy too. Fuzzy texts are not used until someone removes the mark."""
    languages = read_languages()
    kept = read_english_only()
    wanted = {}  # domain -> {context: Text}
    domain_languages = {SHARED_DOMAIN: set()}
    for target, target_languages in languages.items():
        note = Path(build_folder) / "translations" / f"{target}.txt"
        found = [Path(note.read_text().strip())] if note.exists() else []
        if not found or not found[0].exists():
            raise SystemExit(f"{build_folder}: no preprocessed resources of {target}")
        domain_languages.setdefault(target, set()).update(target_languages)
        domain_languages[SHARED_DOMAIN].update(target_languages)
        for resource in read_resources(found[0].read_text(encoding="utf-8", errors="surrogateescape")):
            for text in resource.texts:
                domain = domain_of(text, target)
                if (domain, text.key) not in kept and text.english.strip():
                    wanted.setdefault(domain, {}).setdefault(text.key, text)

    memory = {}  # (language, english) -> translation, from every catalogue
    old = {}
    for domain, domain_langs in domain_languages.items():
        for language in domain_langs:
            entries, _ = read_catalogue(PO / domain / f"{language}.po")
            old[(domain, language)] = {entry.context: entry for entry in entries}
            for entry in entries:
                if entry.translated:
                    memory.setdefault((language, entry.english), entry.translation)

    untranslated = 0
    for domain, domain_langs in sorted(domain_languages.items()):
        for language in sorted(domain_langs):
            entries = []
            for key, text in wanted.get(domain, {}).items():
                before = old[(domain, language)].get(key)
                entry = Entry(key, text.english, sources=[text.source])
                if before and before.english == text.english:
                    entry.translation, entry.fuzzy = before.translation, before.fuzzy
                elif before and before.translation:
                    entry.translation, entry.fuzzy = before.translation, True
                elif (language, text.english) in memory:
                    entry.translation, entry.fuzzy = memory[(language, text.english)], True
                entries.append(entry)
                if not entry.translated:
                    untranslated += 1
                    state = "fuzzy" if entry.fuzzy else "untranslated"
                    print(f"po/{domain}/{language}.po: {key}: {state}: {text.english!r}")
            write_catalogue(PO / domain / f"{language}.po", language, domain, entries)
    faults = check(sorted(PO.glob("*/*.po")))
    print(f"{untranslated} texts untranslated" if untranslated else "Every text is translated.")
    return 1 if faults else 0


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "build" and len(sys.argv) == 5:
        build(*sys.argv[2:])
    elif command == "refresh" and len(sys.argv) == 3:
        sys.exit(refresh(sys.argv[2]))
    elif command == "check" and len(sys.argv) > 2:
        sys.exit(1 if check(sys.argv[2:]) else 0)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
