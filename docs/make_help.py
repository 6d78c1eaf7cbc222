#!/usr/bin/python3
"""Turns the user guide into HTML pages. A link, a heading named by a link, or a picture that leads nowhere is an
error, and so is a picture that no page shows, or a page that the programs' table of help contexts names but the
guide lacks.

    make_help.py GUIDE_FOLDER HELP_FOLDER HELP_TABLE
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


class Page:
    """One page of the guide as HTML, with what it links to and the headings that a link may name."""

    def __init__(self, source):
        self.source = source
        body = subprocess.check_output(["cmark-gfm", "--extension", "table", source], encoding="utf-8")
        for target in re.findall(r'(?:href|src)="([^"#:]+)[#"]', body):
            if not (source.parent / target).exists():
                sys.exit(f"{source}: there is no {target}")
        self.pictures = {Path(target).name for target in re.findall(r'src="([^":]+)"', body)}
        self.headings = [(target or source.name, heading) for target, heading in
                         re.findall(r'href="([^":#]*)#([^"]+)"', body)]
        body = re.sub(r'(href="[^":]+)\.md', r"\1.html", body)
        body = re.sub(r"<h([23])>(.*?)</h", lambda match: f'<h{match[1]} id="{anchor(match[2])}">{match[2]}</h', body)
        self.anchors = set(re.findall(r'<h[23] id="([^"]+)"', body))
        self.html = PAGE.substitute(title=re.search(r"<h1>(.*?)</h1>", body)[1], body=body)


def check(pages, pictures, table):
    for page in re.findall(r'^\s*\{Program::\w+, [^,]+, "([^"]+)"\}', table.read_text(encoding="utf-8"), re.M):
        if page not in pages:
            sys.exit(f"{table}: the guide has no page {page}")
    for page in pages.values():
        for target, heading in page.headings:
            if heading not in pages[Path(target).stem].anchors:
                sys.exit(f"{page.source}: {target} has no heading #{heading}")
    shown = set().union(*(page.pictures for page in pages.values()))
    for picture in sorted(pictures):
        if picture.name not in shown:
            sys.exit(f"{picture}: no page shows it")


def main(guide, target, table):
    pages = {source.stem: Page(source) for source in guide.glob("*.md")}
    check(pages, guide.glob("images/*"), table)
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(guide, target, ignore=shutil.ignore_patterns("*.md"))
    for name, page in pages.items():
        (target / f"{name}.html").write_text(page.html, encoding="utf-8")


if __name__ == "__main__":
    main(*map(Path, sys.argv[1:]))
