#!/usr/bin/python3
"""Reads the copyright file of a Debian package (or a copyright file itself) with python3-debian's
parser in its strict mode, as a machine-readable file of the format it names, and checks that every
license it names has its text.
    copyright_check.py PACKAGE.deb | COPYRIGHT
Exits 1 naming what is wrong."""
import subprocess
import sys

from debian import copyright as dc


def text_of(path):
    if not path.endswith(".deb"):
        with open(path, encoding="utf-8") as f:
            return f.read()
    tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", path], check=True, capture_output=True).stdout
    return subprocess.run(["tar", "-xO", "./usr/share/doc/zolt-librarian/copyright"], input=tar,
                          check=True, capture_output=True).stdout.decode("utf-8")


def main():
    text = text_of(sys.argv[1])
    try:
        parsed = dc.Copyright(text.splitlines(keepends=True), strict=True)
    except Exception as e:  # the parser's own errors name the line
        print(f"FAULT: the copyright file is not in the machine-readable format: {e}")
        return 1
    faults = []
    texts = {p.license.synopsis: p.license.text for p in parsed.all_license_paragraphs()}
    for files in parsed.all_files_paragraphs():
        lic = files.license
        if not lic.text.strip() and not texts.get(lic.synopsis, "").strip():
            faults.append(f"Files: {' '.join(files.files)}: the license {lic.synopsis} has no text")
    if not list(parsed.all_files_paragraphs()):
        faults.append("no Files paragraph")
    for f in faults:
        print("FAULT: " + f)
    if not faults:
        print("copyright ok: machine-readable, every license with its text")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
