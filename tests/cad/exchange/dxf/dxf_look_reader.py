#!/usr/bin/python3
"""Reads a DXF file with ezdxf, an outside reader, and prints the look each
entity of model space is drawn with, as DXF gives it: its own line type and
colour, or its layer's where it has none or names BYLAYER (in any case):
"entity KIND LAYER LINETYPE COLOUR", the line type in upper case. The
entities of an INSERT are left out."""
import sys

import ezdxf


def look(doc, e):
    layer = doc.layers.get(e.dxf.layer)
    linetype = e.dxf.get("linetype", "BYLAYER")
    if linetype.upper() == "BYLAYER":
        linetype = layer.dxf.linetype
    colour = e.dxf.get("color", 256)
    if colour == 256:
        colour = layer.dxf.color
    return linetype.upper(), colour


doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    if e.dxftype() == "INSERT":
        continue
    linetype, colour = look(doc, e)
    print("entity %s %s %s %d" % (e.dxftype(), e.dxf.layer, linetype, colour))
