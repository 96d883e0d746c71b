"""Command line shared by the generators: where Unicode's data is, and where to write."""

import argparse
import os

UNICODE_DIR = "/usr/share/unicode"  # Debian package unicode-data


def parse(doc):
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--unicode-dir", default=UNICODE_DIR)
    parser.add_argument("--root", default=root, help="repository root to write into")
    return parser.parse_args()
