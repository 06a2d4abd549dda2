#!/usr/bin/python3
"""Reads a DXF file with ezdxf, an outside reader, and prints every entity
of model space with the world points ezdxf finds on it: "entity KIND n
LINETYPE", then n lines "x y z" (%.9f). Circles, arcs and ellipses are flattened by
ezdxf's own exact flattening to within 0.00001, polylines through their
lines and arcs; SOLIDs give their corners. An INSERT gives the entities of
its block as placed, each as an entity of its own."""
import sys

import ezdxf
import ezdxf.math

TOLERANCE = 0.00001


def curve_points(e):
    kind = e.dxftype()
    if kind == "SOLID":
        return list(e.wcs_vertices())
    if kind in ("CIRCLE", "ARC", "ELLIPSE"):
        return list(e.flattening(TOLERANCE))
    if kind in ("LWPOLYLINE", "POLYLINE"):
        points = []
        for part in e.virtual_entities():
            if part.dxftype() == "LINE":
                piece = [ezdxf.math.Vec3(part.dxf.start), ezdxf.math.Vec3(part.dxf.end)]
            else:
                piece = list(part.flattening(TOLERANCE))
            # An arc runs counter-clockwise: it may end where the
            # polyline goes on.
            if points and (piece[-1] - points[-1]).magnitude < (piece[0] - points[-1]).magnitude:
                piece.reverse()
            points.extend(piece[1:] if points else piece)
        return points
    if kind == "LINE":
        return [e.dxf.start, e.dxf.end]
    return []


def print_entity(e):
    if e.dxftype() == "INSERT":
        for part in e.virtual_entities():
            print_entity(part)
        return
    points = curve_points(e)
    print("entity %s %d %s" % (e.dxftype(), len(points), e.dxf.get("linetype", "BYLAYER")))
    for p in points:
        print("%.9f %.9f %.9f" % (p[0], p[1], p[2]))


doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    print_entity(e)
