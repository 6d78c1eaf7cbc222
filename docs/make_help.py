#!/usr/bin/python3
"""Turns the user guide into HTML pages. A link or picture that leads nowhere is an error.

    make_help.py GUIDE_FOLDER HELP_FOLDER
"""
import html
import re
import shutil
import subprocess
import sys
from pathlib import Path
from string import Template

PAGE = Template(Path(__file__).with_name("help_page.html").read_text(encoding="utf-8"))


def anchor(heading):
    words = html.unescape(re.sub(r"<.*?>", "", heading)).lower()
    return re.sub(r"[^\w -]", "", words).replace(" ", "-")


def convert(source):
    body = subprocess.check_output(["cmark-gfm", "--extension", "table", source], encoding="utf-8")
    for target in re.findall(r'(?:href|src)="([^"#:]+)[#"]', body):
        if not (source.parent / target).exists():
            sys.exit(f"{source}: there is no {target}")
    body = re.sub(r'(href="[^":]+)\.md', r"\1.html", body)
    body = re.sub(r"<h([23])>(.*?)</h", lambda match: f'<h{match[1]} id="{anchor(match[2])}">{match[2]}</h', body)
    return PAGE.substitute(title=re.search(r"<h1>(.*?)</h1>", body)[1], body=body)


def main(guide, target):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(guide, target, ignore=shutil.ignore_patterns("*.md"))
    pages = {source.stem: convert(source) for source in guide.glob("*.md")}
    for name, page in pages.items():
        (target / f"{name}.html").write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main(*map(Path, sys.argv[1:]))
