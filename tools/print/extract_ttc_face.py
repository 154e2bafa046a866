#!/usr/bin/env python3
"""Writes one face of a TrueType collection (.ttc) as a font file of its own,
for the outline filter, which reads single fonts.

Usage: extract_ttc_face.py COLLECTION INDEX OUTPUT
"""
import os
import sys

from fontTools.ttLib import TTCollection


def main():
    collection, index, output = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    face = TTCollection(collection, lazy=True).fonts[index]
    if "glyf" not in face:
        sys.exit("extract_ttc_face.py: face %d of %s has no TrueType outlines" % (index, collection))
    os.makedirs(os.path.dirname(output), exist_ok=True)
    face.save(output + ".tmp")
    os.replace(output + ".tmp", output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
