#!/usr/bin/env python3
"""Every relative link of README.md, docs/*.md and docs/manual.html leads somewhere: the file
exists and, when the link names a heading of a Markdown page (page.md#heading), the page has
that heading. Links to the web are not followed. Usage: links_test.py SOURCE_DIR"""

import html
import re
import sys
import unicodedata
from pathlib import Path

MARKDOWN_LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
HTML_LINK = re.compile(r"""(?:href|src)\s*=\s*["']([^"']+)["']""")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")


def without_code(text):
    """The text with fenced blocks and code spans blanked out: a link there is an example."""
    text = re.sub(r"^(```|~~~).*?^\1", "", text, flags=re.M | re.S)
    return re.sub(r"`[^`\n]*`", "", text)


def anchor(heading):
    """The id a Markdown renderer gives a heading, as GitHub makes it."""
    text = re.sub(r"[`*_]|<[^>]+>", "", heading).strip().lower()
    kept = []
    for c in text:
        if c in " -":
            kept.append("-" if c == " " else c)
        elif unicodedata.category(c)[0] in "LN":
            kept.append(c)
    return "".join(kept)


def anchors(page):
    seen = {}
    out = set()
    for line in without_code(page.read_text(encoding="utf-8")).splitlines():
        m = HEADING.match(line)
        if not m:
            continue
        base = anchor(m.group(2))
        n = seen.get(base, 0)
        seen[base] = n + 1
        out.add(base if n == 0 else f"{base}-{n}")
    return out


def links(page):
    text = page.read_text(encoding="utf-8")
    if page.suffix == ".html":
        return [html.unescape(t) for t in HTML_LINK.findall(text)]
    return MARKDOWN_LINK.findall(without_code(text))


def problems(source):
    pages = [source / "README.md", *sorted((source / "docs").glob("*.md")),
             source / "docs" / "manual.html"]
    for page in pages:
        for target in links(page):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I):
                continue  # https:, mailto:, data:
            path, _, fragment = target.partition("#")
            linked = (page.parent / path).resolve() if path else page
            where = f"{page.relative_to(source)}: {target}"
            if not linked.exists():
                yield f"{where}: no such file"
            elif fragment and linked.suffix == ".md" and fragment not in anchors(linked):
                yield f"{where}: no heading #{fragment} in {linked.name}"


def main():
    source = Path(sys.argv[1]).resolve()
    found = list(problems(source))
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
