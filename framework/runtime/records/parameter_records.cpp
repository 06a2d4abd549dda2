// Codecs of the drawing parameters and of their hatch and text defaults.
// Each record has one field list with its byte layout, walked by the
// encoder and the decoder alike. Every field keeps its offset for good: a
// field added later takes bytes of a reserved range; bytes outside the
// fields are zero.
#include "qm_bytes.h"
#include "qm_parameters.h"

#include <iterator>

// Fields of DrawingParameters at their offsets. Reserved: 35028 to 39291.
constexpr auto drawingParametersFields = [](const auto& io, auto& r) {
  // Form-toolkit colours.
  io(0, r.PassivFGC);
  // Colour names lie 20 bytes apart, so the n-th name of this group, counted from 0, starts at 20
  // * n. These are offsets in the image only; the settings table reaches the same members in
  // memory through offsetof and does not depend on them.
  io(20, r.PassivBGC);
  io(40, r.ActiveFGC);
  io(60, r.ActiveBGC);
  io(80, r.WarningFGC);
  io(100, r.WarningBGC);
  io(120, r.MinusFGC);
  io(140, r.MinusBGC);
  io(160, r.PlusFGC);
  io(180, r.PlusBGC);
  io(200, r.SelectFGC);
  io(220, r.SelectBGC);
  io(240, r.UserSelectFGC);
  io(260, r.UserSelectBGC);
  io(280, r.ShellFGC);
  io(300, r.ShellBGC);
  io(320, r.FormFGC);
  io(340, r.FormBGC);
  io(360, r.InfoFieldFGC);
  io(380, r.InfoFieldBGC);
  io(400, r.ActiveTableFGC);
  io(420, r.ActiveTableBGC);
  io(440, r.PassivTableFGC);
  io(460, r.PassivTableBGC);
  io(480, r.Order_Position_BGC);
  io(500, r.Order_Alternativ_BGC);
  io(520, r.Order_Eventual_BGC);
  io(540, r.Order_Vorbemerkung_BGC);
  io(560, r.Order_Kommentar_BGC);
  io(580, r.Order_Nachtrag_BGC);
  // An array of six 20-byte names, one for each PassivPrintColor row of the settings table. It
  // fills 600 to 719, and the canvas colours follow at 720.
  io(600, r.PassivPrintColor);
  // Canvas colours.
  io(720, r.checkerColor);
  io(740, r.BackGround_ColorTop);
  io(760, r.BackGround_ColorBottom);
  io(780, r.backgroundColor);
  io(800, r.Selected_Color_DarkBackground);
  io(820, r.Selected_Color_LightBackground);
  io(840, r.Selected_Color_Surface_DarkBackground);
  io(860, r.Selected_Color_Surface_LightBackground);
  // From here to 912 the entries are 4 bytes apart: nine pixel values, ending at 916 where the
  // entity settings begin.
  io(880, r.backgroundTopPixel);
  io(884, r.backgroundBottomPixel);
  io(888, r.checkerPixel);
  io(892, r.layerForegroundPixel);
  io(896, r.checkerGridPixel);
  io(900, r.lineHighlightPixel);
  io(904, r.surfaceHighlightPixel);
  io(908, r.canvasBackgroundPixel);
  io(912, r.canvasForegroundPixel);
  // Current entity settings.
  io(916, r.Line_Pen);
  io(917, r.Layer);
  io(918, r.LineType);
  io(919, r.Line_Width);
  io(920, r.Surface_FillColor);
  io(940, r.OutlineColor);
  io(960, r.Dimension_Pen);
  // Text needs no alignment, so this 20-byte name may start at the odd offset right behind the
  // one-byte pen.
  io(961, r.Dimension_FillColor);
  io(981, r.Dimension_OutlineColor);
  io(1001, r.Dimension_AreaColor);
  io(1021, r.Dimension_Line_OutlineColor);
  io(1041, r.helpLineColor);
  io(1061, r.HelpLine_LineType);
  // Numbers return to a multiple of four here; the unused bytes between the helper line type and
  // this field stay zero in the image.
  io(1064, r.HelpLine_Length);
  io(1068, r.Current_Font);
  // Dimensions.
  io(1324, r.Dimension_Size);
  io(1328, r.Dim_LineDistance);
  io(1332, r.Dimension_Alignment);
  io(1336, r.Dimension_EdgeRatio);
  // The font name has 255 bytes, up to 1594, one less than the 256 of Current_Font. The next field
  // therefore starts at the odd offset 1595.
  io(1340, r.Dimension_Font);
  // Walls.
  io(1595, r.Wall_Alignment);
  io(1597, r.Wall_AxialFlag);
  io(1598, r.Use_DispHelpLine_in_Elements);
  io(1600, r.Wall_Width);
  io(1604, r.Wall_Height);
  io(1608, r.Wall_Between);
  io(1612, r.Wall_2Width);
  io(1616, r.Wall_2Height);
  io(1620, r.Wall_RestLimit);
  // Cursor, grid and circles.
  io(1624, r.Cursor_Focus);
  io(1628, r.CURSOR_CATCH_PARTS);
  io(1632, r.CURSOR_CATCH_SEGMENT_LENGTH);
  io(1636, r.Cursor_Form);
  io(1640, r.Cursor_Angle);
  io(1644, r.Scribble_Factor);
  io(1648, r.Grid_Steps);
  io(1652, r.Circle_Steps);
  io(1654, r.Circle_Mode);
  io(1655, r.Circle_2AreaQuery);
  // Work directories.
  io(1656, r.workDirectory);
  // Ortho, flags and detail view.
  io(15992, r.Ortho_Angle);
  io(15996, r.orthoLength);
  io(16000, r.parameterDate);
  io(16008, r.Flag_UseFullElements);
  io(16009, r.Flag_Grid);
  io(16010, r.Flag_UseOrtho);
  io(16011, r.Flag_AutoBackup);
  io(16012, r.Use_Detail_ViewMode);
  io(16014, r.Detail_ViewMode);
  io(16016, r.Flag_UseWall3D);
  io(16020, r.Dimension_Fineness);
  io(16024, r.Dimension_ReferenceScale);
  io(16028, r.CAD_DrawingArea_Num);
  io(16030, r.Layer_DetailMode);
  // Openings and dialogs.
  io(16032, r.Wall_WindowVerticalOffset);
  io(16036, r.Wall_WindowOffset);
  io(16040, r.Wall_WindowWidth);
  io(16044, r.Wall_WindowHeight);
  io(16048, r.Dynamic_Dialogs);
  io(16050, r.Cursor_ShowMode);
  io(16052, r.Dimension_AutoAdd);
  io(16054, r.Dimension_AutoRefresh);
  io(16056, r.Use_QueryManip);
  io(16057, r.Area_DetailMode);
  io(16058, r.Area_NettoSum);
  io(16060, r.Use_Masskettendarstellung);
  io(16062, r.Use_Wandeckendarstellung);
  io(16064, r.Dimension_AngleSize);
  io(16068, r.Dimension_AngleOverlap);
  io(16072, r.Dimension_3D);
  io(16073, r.Dimension_EndSymbol);
  io(16074, r.Area_UmfeldAuto);
  io(16075, r.Area_Zerlegen);
  io(16076, r.Area_DetailCode);
  io(16077, r.Area_NettoSummen);
  // OpenGL.
  io(16078, r.OPENGL_ShadingMode);
  io(16080, r.OPENGL_Fog);
  io(16084, r.OPENGL_Opaque);
  io(16085, r.OPENGL_Shininess);
  io(16086, r.OPENGL_Ambient);
  io(16087, r.OPENGL_Light);
  io(16088, r.OPENGL_Cullface);
  io(16089, r.OPENGL_Depthtest);
  io(16090, r.OPENGL_USER_Light);
  io(16091, r.OPENGL_Blending);
  io(16092, r.OPENGL_Aliasing);
  io(16093, r.OPENGL_ProzTex);
  io(16094, r.OPENGL_Bitmaps);
  io(16095, r.OPENGL_DepthtestLines);
  io(16096, r.OPENGL_Surf_Opaque);
  io(16100, r.OPENGL_Line_Opaque);
  io(16104, r.OPENGL_Lightcolor);
  // The pixel for the colour name stored just before it. After a settings load it is worked out
  // again from that name, so the name is the value that counts there.
  io(16232, r.lightPixel);
  io(16236, r.OPENGL_LightIntensity);
  io(16238, r.OPENGL_LightAngle);
  // Textures.
  io(16240, r.Texture_Scale);
  io(16244, r.Texture_Opaque);
  io(16248, r.Texture_Depth);
  io(16252, r.Texture_Ambient);
  io(16256, r.Texture_IsTiled);
  io(16260, r.Bump_Scale);
  io(16264, r.Bump_Opaque);
  io(16268, r.Bump_Depth);
  io(16272, r.Bump_Ambient);
  io(16276, r.Bump_IsTiled);
  // Catch, display limits and plot.
  io(16278, r.LeftButtonCatchModellLines);
  io(16279, r.Prefere2D);
  io(16280, r.Selected_LineType);
  io(16281, r.Checker_LineType);
  io(16284, r.LineLength_DisplayLimit);
  io(16288, r.TextSize_FillLimit);
  io(16290, r.Plot_Papersize);
  io(16294, r.Plot_Nums);
  io(16296, r.Plot_ScaleSize);
  io(16298, r.Plot_Opaque);
  io(16300, r.Plot_Rotate);
  // Pens: 84-byte entries, the pen colour switch behind the first pixel.
  for (std::size_t i = 0; i < std::size(r.PEN_COLOR); ++i) {
    // Each entry has a 64-byte name followed by its pixel. Pen 7 has its name at 16304 + 588 =
    // 16892 and its pixel at 16956, and the eight entries end at 16976.
    io(16304 + 84 * i, r.PEN_COLOR[i].name);
    io(16368 + 84 * i, r.PEN_COLOR[i].pixel);
  }
  // This offset lies inside the first pen's 84 bytes, directly behind its pixel; pen 1 starts at
  // 16388. The loop above leaves these bytes alone, so the two do not collide.
  io(16372, r.PEN_COLOR_FLAG);
  // DXF pens: 72-byte entries.
  io(16976, r.DXF_IMPORT_LAYERFLAG);
  // In an entry the number takes bytes 0 and 1, the colour name 2 to 65 and the pixel 68 to 71;
  // bytes 66 and 67 are a gap. Eight entries of 72 bytes end at 17556, where the display switches
  // start.
  for (std::size_t i = 0; i < std::size(r.dxfPen); ++i) {
    io(16980 + 72 * i, r.dxfPen[i].number);
    io(16982 + 72 * i, r.dxfPen[i].color);
    io(17048 + 72 * i, r.dxfPen[i].pixel);
  }
  // Display switches.
  io(17556, r.DISPLAY_PEN_WIDTH);
  io(17557, r.DISPLAY_LINE_MONOCHROM);
  io(17558, r.DISPLAY_SURF_GREYSCALED);
  io(17559, r.DISPLAY_2COLORED_SCREEN);
  io(17560, r.DISPLAY_SURF_FILLED);
  io(17561, r.DISPLAY_TEXTAREA_FILLED);
  io(17562, r.Solid_AutoMode);
  // Fields without a "system.ini" key. Drawing state.
  io(17564, r.layerVisible);
  io(17820, r.drawingModified);
  // Two date fields of 8 bytes each, 17822 to 17829 and 17830 to 17837.
  io(17822, r.creationDate);
  io(17830, r.changeDate);
  io(17838, r.currentWindow);
  io(17840, r.windowCount);
  io(17842, r.groupAddMode);
  io(17843, r.hiddenLayersPassive);
  io(17844, r.hiddenLayersCatch);
  io(17846, r.parameterChangeMode);
  io(17848, r.textChangeMode);
  io(17850, r.dimensionChangeMode);
  // Cursor and display working values.
  io(17852, r.orthoBaseAngle);
  io(17856, r.cursorSizeFactor);
  io(17860, r.pointerOffset);
  io(17864, r.helpLinesOnly);
  io(17865, r.helpLinesShown);
  io(17866, r.referenceLinesShown);
  io(17867, r.separationLinesScaled);
  io(17868, r.surfaceAttributeFlag);
  io(17870, r.circleChords);
  // Walls and openings.
  io(17872, r.wallAxisOffset);
  io(17876, r.openingName);
  io(18132, r.openingKind);
  io(18134, r.openingMaterial);
  io(18136, r.openingWings);
  io(18138, r.openingStopLeft);
  io(18139, r.opening3D);
  // Dimension texts.
  io(18140, r.dimensionPlacement);
  io(18142, r.DimsWhich);
  io(18144, r.dimensionTextAbove);
  // The two text blocks have 1280 bytes each: 18144 + 1280 = 19424, and this one ends at 20704.
  io(19424, r.dimensionTextBelow);
  // Construction values.
  io(20704, r.helpLineAzimuth);
  io(20708, r.helpLineElevation);
  io(20712, r.lineAngle);
  io(20716, r.lineAngleAdd);
  // An array of two floats, hence the step of 8 to the next field.
  io(20720, r.radius);
  io(20728, r.roofAngleA);
  io(20732, r.roofAngleB);
  io(20736, r.roofPitch);
  io(20740, r.planeAngle);
  io(20744, r.stepWidth);
  io(20748, r.roofThickness);
  io(20752, r.sectionLength);
  io(20756, r.filletRadius);
  io(20760, r.divisions);
  // Manipulation.
  io(20762, r.manipAxis);
  io(20764, r.manipAngle);
  io(20768, r.manipCopies);
  io(20772, r.manipDistance);
  io(20776, r.manipRiseMode);
  io(20780, r.manipRise);
  // Three floats, one scale for each axis index, ending at 20796.
  io(20784, r.manipScale);
  io(20796, r.manipScaleMode);
  io(20800, r.manipScaleLength);
  // Files and textures.
  io(20804, r.elementDir);
  // Folder fields here take 1024 bytes. This name has 255, so the folder after it starts at the
  // odd offset 22083; the texture names have 128.
  io(21828, r.elementName);
  io(22083, r.skyTextureDir);
  io(23107, r.skyTextureName);
  io(23235, r.floorTextureDir);
  io(24259, r.floorTextureName);
  io(24387, r.bitmapTextureDir);
  io(25411, r.bitmapTextureName);
  io(25539, r.bumpTextureDir);
  io(26563, r.proceduralBitmapDir);
  io(27587, r.proceduralTextureDir);
  // Area take-off.
  io(28611, r.areaFlat);
  // The five area texts are 1280 bytes apart; the last one ends at 35010, one byte before the next
  // aligned field at 35012.
  io(29891, r.areaFloor);
  io(31171, r.areaRoom);
  io(32451, r.areaFactor);
  io(33731, r.areaComment);
  // Evaluation and exchange.
  io(35012, r.evalEntitySelection);
  io(35016, r.evalGroupUse);
  io(35020, r.evalFacadeOpenings);
  io(35024, r.dxfImportFactor);
  io(35028, r.autoDimUpdate);
  // 39292 and 39296: the block pointers, memory only, zero in the image.
};

// Fields of HatchParameters at their offsets. Reserved: 1327 to 1379.
constexpr auto hatchParametersFields = [](const auto& io, auto& r) {
  // Offsets start again at 0, because the hatch block is a record with an image of its own and not
  // a part of the drawing parameters' image.
  io(0, r.Hatch_AutoMode);
  io(2, r.Hatch_Offset);
  // Holds the fraction that belongs to the code in Hatch_Offset. Both are stored, so code that
  // changes one must bring the other into line, as the settings reader does through
  // hatchOffsetFraction.
  io(4, r.offsetFactor);
  io(8, r.Hatch_Angle);
  io(12, r.Hatch_Size);
  io(16, r.Hatch_Linetype);
  io(17, r.Hatch_Pen);
  io(18, r.Hatch_Width);
  io(19, r.Hatch_OutlineColor);
  io(40, r.Symbolhatch_Factor);
  // 1024 bytes, up to 1067, the same room as the folder fields in the drawing parameters.
  io(44, r.libraryDir);
  io(1068, r.alignment);
  io(1069, r.showLineHatch);
  io(1070, r.showSymbolHatch);
  io(1071, r.showProceduralHatch);
  io(1072, r.symbolName);
};

// Fields of TextParameters at their offsets. Reserved: 1637 to 1695.
constexpr auto textParametersFields = [](const auto& io, auto& r) {
  // Again a separate image starting at 0. In memory the drawing parameters reach this block
  // through the pointer textParameters, which may be null before start-up has allocated it.
  io(0, r.Text_FillColor);
  io(20, r.Text_OutlineColor);
  io(40, r.Text_AreaColor);
  io(60, r.Text_LineDistance);
  io(64, r.Text_Alignment);
  // 255 bytes, so the flag behind it sits at the odd offset 321, and the reals continue at 324.
  io(66, r.Text_Font);
  io(321, r.Flag_UseText);
  io(324, r.Display_ReferenceScale);
  io(328, r.Text_ReferenceScale);
  io(332, r.Text_Size);
  io(336, r.Text_Area_Mode);
  io(340, r.Text_Area_Offset);
  io(344, r.TextSize_DisplayLimit);
  io(346, r.placement);
  io(348, r.backgroundForm);
  io(350, r.newText);
  io(1632, r.alignmentDirection);
  io(1636, r.straighten);
};

// The field list takes the record as `auto&`, so the same list serves a const record here and a
// writable one in decodeRecord. A changed offset therefore changes both directions at once, and
// images written before it no longer match.
bool encodeRecord(const DrawingParameters& record, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kDrawingParametersSize>(record, out, drawingParametersFields);
}

// The result of decodeFields is handed on unchanged; a caller has to look at it before using the
// record.
bool decodeRecord(std::span<const std::uint8_t> in, DrawingParameters& record) {
  return qm_bytes::decodeFields<kDrawingParametersSize>(in, record, drawingParametersFields);
}

bool encodeRecord(const HatchParameters& record, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kHatchParametersSize>(record, out, hatchParametersFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, HatchParameters& record) {
  return qm_bytes::decodeFields<kHatchParametersSize>(in, record, hatchParametersFields);
}

bool encodeRecord(const TextParameters& record, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kTextParametersSize>(record, out, textParametersFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, TextParameters& record) {
  return qm_bytes::decodeFields<kTextParametersSize>(in, record, textParametersFields);
}

// Turns the hatch offset code into a fraction: code 1 gives 0.25, code 3 gives 0.5. Codes outside
// 0 to 5, such as -1 or 6, give 0. The thirds are the rounded values 0.333 and 0.666.
float hatchOffsetFraction(int code) {
  static constexpr float kFractions[] = {0.0f, 0.25f, 0.333f, 0.5f, 0.666f, 0.75f};
  // The test for a negative code comes first, so the table is indexed only with 0 to 5.
  return code >= 0 && code < static_cast<int>(std::size(kFractions)) ? kFractions[code] : 0.0f;
}
