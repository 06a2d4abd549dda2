// Codecs of the drawing parameters and of their hatch and text defaults.
// Each record has one field list, walked by the encoder and the decoder
// alike; every offset comes from the record's layout table in the header.
#include "qm_bytes.h"
#include "qm_parameters.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace {

template <std::size_t N>
consteval const ImageField& layoutField(const ImageField (&table)[N], std::string_view name) {
  for (const ImageField& field : table)
    if (name == field.name) return field;
  throw "field missing from the layout table";
}

// True when every field lies inside the image and no two fields share a byte.
template <std::size_t N>
consteval bool layoutIsSound(const ImageField (&table)[N], std::size_t imageSize) {
  struct Range {
    std::size_t begin, end;
  };
  std::size_t count = 0;
  for (const ImageField& field : table) count += field.count;
  Range* ranges = new Range[count];
  std::size_t n = 0;
  bool sound = true;
  for (const ImageField& field : table) {
    if (field.size == 0 || field.count == 0) sound = false;
    if (field.count > 1 && field.stride < field.size) sound = false;
    for (std::size_t i = 0; i < field.count; ++i) {
      const std::size_t begin = field.offset + i * field.stride;
      ranges[n++] = {begin, begin + field.size};
    }
  }
  std::sort(ranges, ranges + n, [](Range a, Range b) { return a.begin < b.begin; });
  for (std::size_t i = 0; i < n; ++i) {
    if (ranges[i].end > imageSize) sound = false;
    if (i > 0 && ranges[i - 1].end > ranges[i].begin) sound = false;
  }
  delete[] ranges;
  return sound;
}

static_assert(layoutIsSound(kDrawingParametersLayout, kDrawingParametersSize));
static_assert(layoutIsSound(kHatchParametersLayout, kHatchParametersSize));
static_assert(layoutIsSound(kTextParametersLayout, kTextParametersSize));

// The walkers hand every member with its offset to one of these.
struct Writer {
  qm_bytes::Bytes out;

  template <typename T>
  void operator()(std::size_t offset, const T& value) {
    qm_bytes::store(out, offset, value);
  }
};

struct Reader {
  qm_bytes::ConstBytes in;

  template <typename T>
  void operator()(std::size_t offset, T& value) {
    qm_bytes::load(in, offset, value);
  }
};

// The walked record: `Plain` itself when decoding, const when encoding.
template <typename Record, typename Plain>
concept RecordOf = std::is_same_v<std::remove_const_t<Record>, Plain>;

// A member at the place its layout entry of the same name gives; the entry
// must cover exactly the member's bytes.
#define IMAGE_FIELD(table, member)                                                  \
  do {                                                                              \
    constexpr const ImageField& field_ = layoutField(table, #member);               \
    static_assert(field_.size * field_.count == sizeof(record.member));             \
    static_assert(field_.count == 1 || field_.stride == field_.size);               \
    io(field_.offset, record.member);                                               \
  } while (0)

// One member of an array of slots: entry "slots.member" gives the offset of
// slot 0 and the stride.
#define IMAGE_SLOT_FIELD(table, slots, member)                                      \
  do {                                                                              \
    constexpr const ImageField& field_ = layoutField(table, #slots "." #member);    \
    static_assert(field_.count == std::extent_v<decltype(record.slots)>);           \
    static_assert(field_.size == sizeof(record.slots[0].member));                   \
    for (std::size_t i = 0; i < field_.count; ++i)                                  \
      io(field_.offset + i * field_.stride, record.slots[i].member);                \
  } while (0)

template <typename Io, RecordOf<DrawingParameters> Record>
void walkFields(Io& io, Record& record) {
#define F(member) IMAGE_FIELD(kDrawingParametersLayout, member)
  F(PassivFGC);
  F(PassivBGC);
  F(ActiveFGC);
  F(ActiveBGC);
  F(WarningFGC);
  F(WarningBGC);
  F(MinusFGC);
  F(MinusBGC);
  F(PlusFGC);
  F(PlusBGC);
  F(SelectFGC);
  F(SelectBGC);
  F(UserSelectFGC);
  F(UserSelectBGC);
  F(ShellFGC);
  F(ShellBGC);
  F(FormFGC);
  F(FormBGC);
  F(InfoFieldFGC);
  F(InfoFieldBGC);
  F(ActiveTableFGC);
  F(ActiveTableBGC);
  F(PassivTableFGC);
  F(PassivTableBGC);
  F(Order_Position_BGC);
  F(Order_Alternativ_BGC);
  F(Order_Eventual_BGC);
  F(Order_Vorbemerkung_BGC);
  F(Order_Kommentar_BGC);
  F(Order_Nachtrag_BGC);
  F(PassivPrintColor);

  F(checkerColor);
  F(BackGround_ColorTop);
  F(BackGround_ColorBottom);
  F(backgroundColor);
  F(Selected_Color_DarkBackground);
  F(Selected_Color_LightBackground);
  F(Selected_Color_Surface_DarkBackground);
  F(Selected_Color_Surface_LightBackground);
  F(backgroundTopPixel);
  F(backgroundBottomPixel);
  F(checkerPixel);
  F(layerForegroundPixel);
  F(checkerGridPixel);
  F(lineHighlightPixel);
  F(surfaceHighlightPixel);
  F(canvasBackgroundPixel);
  F(canvasForegroundPixel);

  F(Line_Pen);
  F(Layer);
  F(LineType);
  F(Line_Width);
  F(Surface_FillColor);
  F(OutlineColor);
  F(Dimension_Pen);
  F(Dimension_FillColor);
  F(Dimension_OutlineColor);
  F(Dimension_AreaColor);
  F(Dimension_Line_OutlineColor);
  F(helpLineColor);
  F(HelpLine_LineType);
  F(HelpLine_Length);
  F(Current_Font);

  F(Dimension_Size);
  F(Dim_LineDistance);
  F(Dimension_Alignment);
  F(Dimension_EdgeRatio);
  F(Dimension_Font);

  F(Wall_Alignment);
  F(Wall_AxialFlag);
  F(Use_DispHelpLine_in_Elements);
  F(Wall_Width);
  F(Wall_Height);
  F(Wall_Between);
  F(Wall_2Width);
  F(Wall_2Height);
  F(Wall_RestLimit);

  F(Cursor_Focus);
  F(CURSOR_CATCH_PARTS);
  F(CURSOR_CATCH_SEGMENT_LENGTH);
  F(Cursor_Form);
  F(Cursor_Angle);
  F(Scribble_Factor);
  F(Grid_Steps);
  F(Circle_Steps);
  F(Circle_Mode);
  F(Circle_2AreaQuery);

  F(workDirectory);

  F(Ortho_Angle);
  F(orthoLength);
  F(parameterDate);
  F(Flag_UseFullElements);
  F(Flag_Grid);
  F(Flag_UseOrtho);
  F(Flag_AutoBackup);
  F(Use_Detail_ViewMode);
  F(Detail_ViewMode);
  F(Flag_UseWall3D);
  F(Dimension_Fineness);
  F(Dimension_ReferenceScale);
  F(CAD_DrawingArea_Num);
  F(Layer_DetailMode);

  F(Wall_WindowVerticalOffset);
  F(Wall_WindowOffset);
  F(Wall_WindowWidth);
  F(Wall_WindowHeight);
  F(Dynamic_Dialogs);
  F(Cursor_ShowMode);
  F(Dimension_AutoAdd);
  F(Dimension_AutoRefresh);
  F(Use_QueryManip);
  F(Area_DetailMode);
  F(Area_NettoSum);
  F(Use_Masskettendarstellung);
  F(Use_Wandeckendarstellung);
  F(Dimension_AngleSize);
  F(Dimension_AngleOverlap);
  F(Dimension_3D);
  F(Dimension_EndSymbol);
  F(Area_UmfeldAuto);
  F(Area_Zerlegen);
  F(Area_DetailCode);
  F(Area_NettoSummen);

  F(OPENGL_ShadingMode);
  F(OPENGL_Fog);
  F(OPENGL_Opaque);
  F(OPENGL_Shininess);
  F(OPENGL_Ambient);
  F(OPENGL_Light);
  F(OPENGL_Cullface);
  F(OPENGL_Depthtest);
  F(OPENGL_USER_Light);
  F(OPENGL_Blending);
  F(OPENGL_Aliasing);
  F(OPENGL_ProzTex);
  F(OPENGL_Bitmaps);
  F(OPENGL_DepthtestLines);
  F(OPENGL_Surf_Opaque);
  F(OPENGL_Line_Opaque);
  F(OPENGL_Lightcolor);
  F(lightPixel);
  F(OPENGL_LightIntensity);
  F(OPENGL_LightAngle);

  F(Texture_Scale);
  F(Texture_Opaque);
  F(Texture_Depth);
  F(Texture_Ambient);
  F(Texture_IsTiled);
  F(Bump_Scale);
  F(Bump_Opaque);
  F(Bump_Depth);
  F(Bump_Ambient);
  F(Bump_IsTiled);

  F(LeftButtonCatchModellLines);
  F(Prefere2D);
  F(Selected_LineType);
  F(Checker_LineType);
  F(LineLength_DisplayLimit);
  F(TextSize_FillLimit);
  F(Plot_Papersize);
  F(Plot_Nums);
  F(Plot_ScaleSize);
  F(Plot_Opaque);
  F(Plot_Rotate);

  IMAGE_SLOT_FIELD(kDrawingParametersLayout, PEN_COLOR, name);
  IMAGE_SLOT_FIELD(kDrawingParametersLayout, PEN_COLOR, pixel);
  F(PEN_COLOR_FLAG);
  F(DXF_IMPORT_LAYERFLAG);
  IMAGE_SLOT_FIELD(kDrawingParametersLayout, dxfPen, number);
  IMAGE_SLOT_FIELD(kDrawingParametersLayout, dxfPen, color);
  IMAGE_SLOT_FIELD(kDrawingParametersLayout, dxfPen, pixel);

  F(DISPLAY_PEN_WIDTH);
  F(DISPLAY_LINE_MONOCHROM);
  F(DISPLAY_SURF_GREYSCALED);
  F(DISPLAY_2COLORED_SCREEN);
  F(DISPLAY_SURF_FILLED);
  F(DISPLAY_TEXTAREA_FILLED);
  F(Solid_AutoMode);

  F(layerVisible);
  F(drawingModified);
  F(creationDate);
  F(changeDate);
  F(currentWindow);
  F(windowCount);
  F(groupAddMode);
  F(hiddenLayersPassive);
  F(hiddenLayersCatch);
  F(parameterChangeMode);
  F(textChangeMode);
  F(dimensionChangeMode);

  F(orthoBaseAngle);
  F(cursorSizeFactor);
  F(pointerOffset);
  F(helpLinesOnly);
  F(helpLinesShown);
  F(referenceLinesShown);
  F(separationLinesScaled);
  F(surfaceAttributeFlag);
  F(circleChords);

  F(wallAxisOffset);
  F(openingName);
  F(openingKind);
  F(openingMaterial);
  F(openingWings);
  F(openingStopLeft);
  F(opening3D);

  F(dimensionPlacement);
  F(DimsWhich);
  F(dimensionTextAbove);
  F(dimensionTextBelow);

  F(helpLineAzimuth);
  F(helpLineElevation);
  F(lineAngle);
  F(lineAngleAdd);
  F(radius);
  F(roofAngleA);
  F(roofAngleB);
  F(roofPitch);
  F(planeAngle);
  F(stepWidth);
  F(roofThickness);
  F(sectionLength);
  F(filletRadius);
  F(divisions);

  F(manipAxis);
  F(manipAngle);
  F(manipCopies);
  F(manipDistance);
  F(manipRiseMode);
  F(manipRise);
  F(manipScale);
  F(manipScaleMode);
  F(manipScaleLength);

  F(elementDir);
  F(elementName);
  F(skyTextureDir);
  F(skyTextureName);
  F(floorTextureDir);
  F(floorTextureName);
  F(bitmapTextureDir);
  F(bitmapTextureName);
  F(bumpTextureDir);
  F(proceduralBitmapDir);
  F(proceduralTextureDir);

  F(areaFlat);
  F(areaFloor);
  F(areaRoom);
  F(areaFactor);
  F(areaComment);

  F(evalEntitySelection);
  F(evalGroupUse);
  F(evalFacadeOpenings);
  F(dxfImportFactor);
  // hatchParameters and textParameters stay out of the image.
#undef F
}

template <typename Io, RecordOf<HatchParameters> Record>
void walkFields(Io& io, Record& record) {
#define F(member) IMAGE_FIELD(kHatchParametersLayout, member)
  F(Hatch_AutoMode);
  F(Hatch_Offset);
  F(offsetFactor);
  F(Hatch_Angle);
  F(Hatch_Size);
  F(Hatch_Linetype);
  F(Hatch_Pen);
  F(Hatch_Width);
  F(Hatch_OutlineColor);
  F(Symbolhatch_Factor);
  F(libraryDir);
  F(alignment);
  F(showLineHatch);
  F(showSymbolHatch);
  F(showProceduralHatch);
  F(symbolName);
#undef F
}

template <typename Io, RecordOf<TextParameters> Record>
void walkFields(Io& io, Record& record) {
#define F(member) IMAGE_FIELD(kTextParametersLayout, member)
  F(Text_FillColor);
  F(Text_OutlineColor);
  F(Text_AreaColor);
  F(Text_LineDistance);
  F(Text_Alignment);
  F(Text_Font);
  F(Flag_UseText);
  F(Display_ReferenceScale);
  F(Text_ReferenceScale);
  F(Text_Size);
  F(Text_Area_Mode);
  F(Text_Area_Offset);
  F(TextSize_DisplayLimit);
  F(placement);
  F(backgroundForm);
  F(newText);
  F(alignmentDirection);
  F(straighten);
#undef F
}

#undef IMAGE_SLOT_FIELD
#undef IMAGE_FIELD

// The record's image: the first `size` bytes of `out`, cleared, then each
// field written where its layout entry says.
template <typename Record>
bool encodeImage(const Record& record, qm_bytes::Bytes out, std::size_t size) {
  if (!qm_bytes::begin(out, size)) return false;
  Writer io{out};
  walkFields(io, record);
  return true;
}

template <typename Record>
bool decodeImage(qm_bytes::ConstBytes in, Record& record, std::size_t size) {
  if (in.size() < size) return false;
  Reader io{in.first(size)};
  walkFields(io, record);
  return true;
}

}  // namespace

bool encodeRecord(const DrawingParameters& record, std::span<std::uint8_t> out) {
  return encodeImage(record, out, kDrawingParametersSize);
}

bool decodeRecord(std::span<const std::uint8_t> in, DrawingParameters& record) {
  return decodeImage(in, record, kDrawingParametersSize);
}

bool encodeRecord(const HatchParameters& record, std::span<std::uint8_t> out) {
  return encodeImage(record, out, kHatchParametersSize);
}

bool decodeRecord(std::span<const std::uint8_t> in, HatchParameters& record) {
  return decodeImage(in, record, kHatchParametersSize);
}

bool encodeRecord(const TextParameters& record, std::span<std::uint8_t> out) {
  return encodeImage(record, out, kTextParametersSize);
}

bool decodeRecord(std::span<const std::uint8_t> in, TextParameters& record) {
  return decodeImage(in, record, kTextParametersSize);
}
