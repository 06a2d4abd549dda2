#!/usr/bin/python3
"""Reads DXF files with ezdxf, an outside reader, and prints per file what
the export tests check: tables, and every entity of model space with its
layer, colour and coordinates (%.6f), then what ezdxf's audit finds: "audit
ERRORS FIXES" and a line "fix MESSAGE" for each fix. A file ezdxf refuses
gives "error"."""
import sys

import ezdxf


def xyz(p):
    return "%.6f %.6f %.6f" % (p[0], p[1], p[2])


for path in sys.argv[1:]:
    print("file " + path)
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:  # the test names the reason
        print("error " + type(error).__name__ + " " + str(error).replace("\n", " "))
        continue
    print("version " + doc.dxfversion)
    for layer in doc.layers:
        print("layer %s %d %s" % (layer.dxf.name, layer.dxf.color, layer.dxf.linetype))
    for ltype in doc.linetypes:
        print("ltype %s %s" % (ltype.dxf.name, ltype.dxf.get("description", "")))
    for style in doc.styles:
        print("style " + style.dxf.name)
    for e in doc.modelspace():
        kind = e.dxftype()
        head = "%s %s %d" % (kind, e.dxf.layer, e.dxf.get("color", 256))
        if kind == "LINE":
            print(head + " " + xyz(e.dxf.start) + " " + xyz(e.dxf.end))
        elif kind == "TEXT":
            # "\\U+XXXX" read as the character, as CAD programs show it.
            print(head + " %s %.6f %.6f |%s|" % (xyz(e.dxf.insert), e.dxf.height,
                                                e.dxf.get("rotation", 0.0),
                                                ezdxf.decode_dxf_unicode(e.dxf.text)))
        elif kind == "POLYLINE":
            points = ";".join(xyz(v.dxf.location) for v in e.vertices)
            print(head + " closed=%d n=%d %s" % (int(e.is_closed), len(e.vertices), points))
        else:
            print(head)
    auditor = doc.audit()
    print("audit %d %d" % (len(auditor.errors), len(auditor.fixes)))
    for fix in auditor.fixes:
        print("fix " + fix.message.replace("\n", " "))
