// The DXF export (release 12 text form, "AC1009"): the file front and
// trailer that the drawing export and the solid export write around their
// entities, the conversions of line-type names, layer names, pens and texts
// into DXF values, the LINE and TEXT writers, and the export of the
// displayed drawing. Every group is a code line and a value line, each
// ended by "\n".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

typedef struct _WidgetRec* Widget;
struct ArrayDescriptor;

// --- Frame -------------------------------------------------------------------------

// Writes the comment block, HEADER (extents in the caller's units), the
// LTYPE, STYLE and LAYER tables, an empty BLOCKS section and opens
// ENTITIES. The widget is not used.
void schreibedxfvorspann(Widget widget, std::FILE* file, double xmin, double ymin, double zmin,
                         double xmax, double ymax, double zmax);
// Closes ENTITIES and writes "EOF".
void schreibedxfabspann(std::FILE* file);

// --- Conversions ---------------------------------------------------------------------

// The dash (positive) and gap (negative) lengths in steps of line type
// `lineType`'s 16-step mask into elements[1 .. *count] (a DIM array of i16
// with indexes 0 to 256); no bits give no elements.
void _getltypeinfos(short lineType, const ArrayDescriptor* elements_ad, std::int16_t* elements,
                    std::int16_t* count);
// The DXF colour 0 to 7 of a pen through the DXF pen slots; a pen no slot
// holds gets the result of the call before (1 at first).
short ConvertTALVOStift2DXFStift(short pen);
// Names and texts for DXF (scratch ring). The name conversions take
// ISO-8859-15 bytes: letters and digits stay, umlauts and ß are spelled
// out, every other byte becomes "_"; an empty (blank) name gives
// "LEERLTYPE" or "LEERLAYER". The text conversion writes "." as "," and a
// raised digit (bytes 201 to 209) as a plain one behind a decimal comma.
char* _converttalvoltypenamen2dxf_str(const char* name);
char* _converttalvolayernamen2dxf_str(const char* name);
char* _converttalvotext2dxftext_str(const char* text);
// The DXF names of line type `lineType` (its name, not its display name)
// and of layer `layer` from their UTF-8 tables, through the conversions
// above (scratch ring).
char* qmDXF_LineTypeName(short lineType);
char* qmDXF_LayerName(short layer);

// --- Entities -------------------------------------------------------------------------

// The rotation in degrees schreibedxftext writes; the export sets it
// before each text.
extern double qmDXF_TextAngle;

// Groups 8 (layer), 6 (line type, "BYLAYER" for one the LTYPE table leaves
// out) and 62 (colour of the pen), in this order.
void schreibedxfgruppen(std::FILE* file, short pen, short lineType, short layer);
// One TEXT of one line of the current text record on the layer of the current
// display entry, at (x, y, z);
// a dimension text is converted by _converttalvotext2dxftext_str.
void schreibedxftext(std::FILE* file, const char* line, double x, double y, double z);
// One LINE, its points rounded to Dimension_Fineness when that is not 0;
// nothing when the rounded line is shorter than 0.00001.
// The colour as schreibedxfgruppen writes it, unless `colour` (the line's
// colour name) is one no DXF pen slot holds: then the DXF colour number the
// import names so, where there is one.
void schreibedxflinie(std::FILE* file, short pen, short lineType, float x1, float y1, float z1,
                      float x2, float y2, float z2, short layer, std::string_view colour = {});
