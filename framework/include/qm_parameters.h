// The drawing-parameter record zeichnung with its text and hatch defaults:
// the in-memory records, the fixed byte layout of their file images (the
// .sss settings file, layer records, display surfaces) and their codecs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// One field of a record's byte image: `size` bytes at `offset`; an array
// field repeats `count` times, `stride` bytes apart.
struct ImageField {
  const char* name;
  std::size_t offset;
  std::size_t size;
  std::size_t count = 1;
  std::size_t stride = 0;
};

// Slots of DrawingParameters::workDirectory.
enum WorkDirectory : int {
  WORKDIR_PROJECTS = 0,   // QM_PRO
  WORKDIR_LIBRARY,        // QM_LIB, element library
  WORKDIR_OPENINGS,       // QM_MAU, wall-opening library
  WORKDIR_OPENINGS_ROOT,  // second copy of QM_MAU, root of the opening library
  WORKDIR_IMPORT_OUTPUT,  // QM_IOU
  WORKDIR_DATA_EXCHANGE,  // QM_DAT
  WORKDIR_AREA_TAKEOFF,   // QM_WOH
  WORKDIR_MAS,            // QM_MAS
  WORKDIR_RBU,            // QM_RBU
  WORKDIR_CUBATURE,       // QM_KUB
  WORKDIR_PICTURES,       // QM_PIC, rendered pictures
  WORKDIR_FAX,            // QM_FAX
  WORKDIR_LAYERS,         // "%s/lay" of QM_SHARE
  WORKDIR_PRINTERS,       // "%s/printer" of QM_QUM
  WORKDIR_COUNT
};

struct PenColorSlot {
  char name[64];
  std::uint32_t pixel;
};

// One DXF pen: pen number, colour name and its pixel.
struct DxfPenSlot {
  std::int16_t number;
  char color[64];
  std::uint32_t pixel;
};

struct HatchParameters;
struct TextParameters;

// Flags are bytes: 0 false, any other value true. Colour names are X11
// names; pixels are looked up from them. Lengths in metres, angles in
// radians unless a comment says otherwise. Fields named after their
// "system.ini" keys carry that key's meaning.
struct DrawingParameters {
  // Form-toolkit colours, in the order of their keys.
  char PassivFGC[20], PassivBGC[20], ActiveFGC[20], ActiveBGC[20];
  char WarningFGC[20], WarningBGC[20], MinusFGC[20], MinusBGC[20];
  char PlusFGC[20], PlusBGC[20], SelectFGC[20], SelectBGC[20];
  char UserSelectFGC[20], UserSelectBGC[20], ShellFGC[20], ShellBGC[20];
  char FormFGC[20], FormBGC[20], InfoFieldFGC[20], InfoFieldBGC[20];
  char ActiveTableFGC[20], ActiveTableBGC[20], PassivTableFGC[20], PassivTableBGC[20];
  char Order_Position_BGC[20], Order_Alternativ_BGC[20], Order_Eventual_BGC[20];
  char Order_Vorbemerkung_BGC[20], Order_Kommentar_BGC[20], Order_Nachtrag_BGC[20];
  char PassivPrintColor[6][20];  // position, alternative, contingent, remark, comment, supplement

  // Canvas colours (names and the pixels derived from the background).
  char checkerColor[20];
  char BackGround_ColorTop[20];
  char BackGround_ColorBottom[20];
  char backgroundColor[20];  // current background colour name
  char Selected_Color_DarkBackground[20];
  char Selected_Color_LightBackground[20];
  char Selected_Color_Surface_DarkBackground[20];
  char Selected_Color_Surface_LightBackground[20];
  std::uint32_t backgroundTopPixel;
  std::uint32_t backgroundBottomPixel;
  std::uint32_t checkerPixel;
  std::uint32_t layerForegroundPixel;
  std::uint32_t checkerGridPixel;
  std::uint32_t lineHighlightPixel;
  std::uint32_t surfaceHighlightPixel;
  std::uint32_t canvasBackgroundPixel;
  std::uint32_t canvasForegroundPixel;

  // Settings new entities take.
  std::uint8_t Line_Pen;
  std::uint8_t Layer;
  std::uint8_t LineType;
  std::uint8_t Line_Width;
  char Surface_FillColor[20];
  char OutlineColor[20];
  std::uint8_t Dimension_Pen;
  char Dimension_FillColor[20];
  char Dimension_OutlineColor[20];
  char Dimension_AreaColor[20];
  char Dimension_Line_OutlineColor[20];
  char helpLineColor[20];  // help-line colour in use (from the background)
  std::uint8_t HelpLine_LineType;
  float HelpLine_Length;
  char Current_Font[255];

  // Dimensions.
  float Dimension_Size;
  float Dim_LineDistance;
  std::int16_t Dimension_Alignment;
  float Dimension_EdgeRatio;
  char Dimension_Font[255];

  // Walls.
  char Wall_Alignment[2];  // DY, MI, IN, AU, IA, AA
  std::uint8_t Wall_AxialFlag;
  std::uint8_t Use_DispHelpLine_in_Elements;
  float Wall_Width;
  float Wall_Height;
  float Wall_Between;
  float Wall_2Width;
  float Wall_2Height;
  float Wall_RestLimit;

  // Cursor, grid and circles.
  float Cursor_Focus;
  std::int16_t CURSOR_CATCH_PARTS;
  float CURSOR_CATCH_SEGMENT_LENGTH;
  std::uint8_t Cursor_Form;
  float Cursor_Angle;
  std::int16_t Scribble_Factor;
  float Grid_Steps;
  std::int16_t Circle_Steps;
  std::uint8_t Circle_Mode;
  std::uint8_t Circle_2AreaQuery;

  char workDirectory[WORKDIR_COUNT][1024];

  // Ortho, flags and detail view.
  float Ortho_Angle;
  float orthoLength;  // grid length of the ortho mode (second "Ortho_Angle" line)
  char parameterDate[8];
  std::uint8_t Flag_UseFullElements;
  std::uint8_t Flag_Grid;
  std::uint8_t Flag_UseOrtho;
  std::uint8_t Flag_AutoBackup;
  std::int16_t Use_Detail_ViewMode;  // detail number new entities get
  std::int16_t Detail_ViewMode;      // detail view shown, 0 all
  std::uint8_t Flag_UseWall3D;
  float Dimension_Fineness;
  float Dimension_ReferenceScale;
  std::int16_t CAD_DrawingArea_Num;  // window layout 1, 2, 22, 3, 4
  std::uint8_t Layer_DetailMode;

  // Openings, dialogs, dimension chains and area take-off.
  float Wall_WindowVerticalOffset;
  std::uint8_t Wall_WindowOffset;
  float Wall_WindowWidth;
  float Wall_WindowHeight;
  std::uint8_t Dynamic_Dialogs;
  std::int16_t Cursor_ShowMode;
  std::int16_t Dimension_AutoAdd;
  std::int16_t Dimension_AutoRefresh;
  std::uint8_t Use_QueryManip;
  std::uint8_t Area_DetailMode;
  std::uint8_t Area_NettoSum;
  std::int16_t Use_Masskettendarstellung;
  std::uint8_t Use_Wandeckendarstellung;
  float Dimension_AngleSize;
  float Dimension_AngleOverlap;
  std::uint8_t Dimension_3D;
  std::uint8_t Dimension_EndSymbol;  // key "Bemaßungslinien-Endsymbol"
  std::uint8_t Area_UmfeldAuto;
  std::uint8_t Area_Zerlegen;
  std::int8_t Area_DetailCode;  // second "Area_DetailMode" line
  std::int8_t Area_NettoSummen;

  // OpenGL.
  std::int16_t OPENGL_ShadingMode;
  float OPENGL_Fog;
  std::uint8_t OPENGL_Opaque;
  std::uint8_t OPENGL_Shininess;
  std::uint8_t OPENGL_Ambient;
  std::uint8_t OPENGL_Light;
  std::uint8_t OPENGL_Cullface;
  std::uint8_t OPENGL_Depthtest;
  std::uint8_t OPENGL_USER_Light;
  std::uint8_t OPENGL_Blending;
  std::uint8_t OPENGL_Aliasing;
  std::uint8_t OPENGL_ProzTex;
  std::uint8_t OPENGL_Bitmaps;
  std::uint8_t OPENGL_DepthtestLines;
  float OPENGL_Surf_Opaque;
  float OPENGL_Line_Opaque;
  char OPENGL_Lightcolor[128];
  std::uint32_t lightPixel;
  std::int16_t OPENGL_LightIntensity;
  std::int16_t OPENGL_LightAngle;

  // Bitmap and bump textures.
  float Texture_Scale;
  float Texture_Opaque;
  float Texture_Depth;
  float Texture_Ambient;
  std::int16_t Texture_IsTiled;
  float Bump_Scale;
  float Bump_Opaque;
  float Bump_Depth;
  float Bump_Ambient;
  std::int16_t Bump_IsTiled;

  // Catch, display limits and plot.
  std::uint8_t LeftButtonCatchModellLines;
  std::uint8_t Prefere2D;
  std::uint8_t Selected_LineType;
  std::uint8_t Checker_LineType;
  float LineLength_DisplayLimit;
  std::int16_t TextSize_FillLimit;
  char Plot_Papersize[4];
  std::int16_t Plot_Nums;
  std::int16_t Plot_ScaleSize;
  std::int16_t Plot_Opaque;
  std::uint8_t Plot_Rotate;

  // Pens and DXF pens.
  PenColorSlot PEN_COLOR[8];
  std::uint8_t PEN_COLOR_FLAG;
  std::uint8_t DXF_IMPORT_LAYERFLAG;
  DxfPenSlot dxfPen[8];

  // Display switches.
  std::uint8_t DISPLAY_PEN_WIDTH;
  std::uint8_t DISPLAY_LINE_MONOCHROM;
  std::uint8_t DISPLAY_SURF_GREYSCALED;
  std::uint8_t DISPLAY_2COLORED_SCREEN;
  std::uint8_t DISPLAY_SURF_FILLED;
  std::uint8_t DISPLAY_TEXTAREA_FILLED;
  std::int16_t Solid_AutoMode;

  // Fields without a "system.ini" key.
  // Drawing state.
  std::uint8_t layerVisible[256];  // by layer number, entry 0 unused; non-zero shown
  std::int16_t drawingModified;    // -1 changed since the last save
  char creationDate[8];            // raw date form
  char changeDate[8];
  std::int16_t currentWindow;  // 1..4
  std::int16_t windowCount;
  std::uint8_t groupAddMode;         // 1 picked entries are selected, 0 unselected
  std::uint8_t hiddenLayersPassive;  // hidden layers shown passively ("Passiv")
  std::uint8_t hiddenLayersCatch;    // hidden layers can be caught ("Fangen")
  std::int16_t parameterChangeMode;  // assignment range of line and surface parameters
  std::int16_t textChangeMode;
  std::int16_t dimensionChangeMode;

  // Cursor and display working values.
  float orthoBaseAngle;
  float cursorSizeFactor;
  float pointerOffset;  // set-down point from the pointer
  std::uint8_t helpLinesOnly;
  std::uint8_t helpLinesShown;
  std::uint8_t referenceLinesShown;
  std::uint8_t separationLinesScaled;
  std::uint8_t surfaceAttributeFlag;  // written into surface attributes as "nclw="
  std::int16_t circleChords;

  // Walls and openings.
  float wallAxisOffset;
  char openingName[255];  // chosen opening drawing
  std::int16_t openingKind;  // generator: 1 door, 2 IV68, 3 IV92
  std::int16_t openingMaterial;
  std::int16_t openingWings;
  std::uint8_t openingStopLeft;
  std::uint8_t opening3D;

  // Dimension texts.
  std::int16_t dimensionPlacement;  // text placement bits
  std::int16_t DimsWhich;           // text to edit: 1 above, 2 below the line
  char dimensionTextAbove[1280];
  char dimensionTextBelow[1280];

  // Construction dialog values.
  float helpLineAzimuth;
  float helpLineElevation;
  float lineAngle;     // angle to a line
  float lineAngleAdd;  // angle added to a line's direction
  float radius[2];
  float roofAngleA;
  float roofAngleB;
  float roofPitch;  // degrees
  float planeAngle;  // angle to the defined plane
  float stepWidth;
  float roofThickness;
  float sectionLength;
  float filletRadius;
  std::int16_t divisions;

  // Manipulation dialog values.
  std::int16_t manipAxis;  // 0 x, 1 y, 2 z
  float manipAngle;
  std::int32_t manipCopies;
  float manipDistance;
  std::int16_t manipRiseMode;  // 0 none, 1 per copy, 2 divided by the copies
  float manipRise;
  float manipScale[3];
  std::int16_t manipScaleMode;
  float manipScaleLength;

  // Files and textures of the dialogs.
  char elementDir[1024];
  char elementName[255];
  char skyTextureDir[1024];
  char skyTextureName[128];
  char floorTextureDir[1024];
  char floorTextureName[128];
  char bitmapTextureDir[1024];
  char bitmapTextureName[128];
  char bumpTextureDir[1024];
  char proceduralBitmapDir[1024];
  char proceduralTextureDir[1024];

  // Area take-off texts ("Wohnung", "Etage", "Raum", "Faktor", "Kommentar").
  char areaFlat[1280];
  char areaFloor[1280];
  char areaRoom[1280];
  char areaFactor[1280];
  char areaComment[1280];

  // Evaluation dialog options and the DXF import factor.
  std::int32_t evalEntitySelection;  // 1-4
  std::int32_t evalGroupUse;         // 1-3
  std::int32_t evalFacadeOpenings;   // 1-2
  float dxfImportFactor;

  // The attached defaults; memory only (zeros in the image, kept on reading).
  HatchParameters* hatchParameters;
  TextParameters* textParameters;
};

struct HatchParameters {
  std::int16_t Hatch_AutoMode;  // 0 none, 1 line hatch, 2 and 3 symbol hatches
  std::int8_t Hatch_Offset;     // code 0..5
  float offsetFactor;           // from the code: 0, 0.25, 0.333, 0.5, 0.666, 0.75
  float Hatch_Angle;
  float Hatch_Size;  // line distance
  std::uint8_t Hatch_Linetype;
  std::uint8_t Hatch_Pen;
  std::uint8_t Hatch_Width;
  char Hatch_OutlineColor[20];
  float Symbolhatch_Factor;
  char libraryDir[1024];  // copy of the element library directory
  std::uint8_t alignment;  // 'A' or 'L'; non-zero: own origin and plane
  std::uint8_t showLineHatch;
  std::uint8_t showSymbolHatch;
  std::uint8_t showProceduralHatch;
  char symbolName[255];
};

struct TextParameters {
  char Text_FillColor[20];
  char Text_OutlineColor[20];
  char Text_AreaColor[20];
  float Text_LineDistance;
  std::int16_t Text_Alignment;
  char Text_Font[255];
  std::uint8_t Flag_UseText;
  float Display_ReferenceScale;
  float Text_ReferenceScale;
  float Text_Size;
  std::int16_t Text_Area_Mode;  // 132 aligned frame, 133 bounding frame
  float Text_Area_Offset;
  std::int16_t TextSize_DisplayLimit;
  std::int16_t placement;       // placement bits
  std::int16_t backgroundForm;
  char newText[1280];           // text of a new text
  std::int32_t alignmentDirection;  // command 436 or 437
  std::uint8_t straighten;          // straighten slanted texts
};

extern DrawingParameters zeichnung;

// Byte images. Every field keeps its offset for good: a field added later
// takes bytes of a reserved range. Bytes outside the fields are zero.
inline constexpr std::size_t kDrawingParametersSize = 39300;
inline constexpr std::size_t kHatchParametersSize = 1380;
inline constexpr std::size_t kTextParametersSize = 1696;

// Reserved: 35028 to 39291.
inline constexpr ImageField kDrawingParametersLayout[] = {
    // Form-toolkit colours
    {"PassivFGC", 0, 20},
    {"PassivBGC", 20, 20},
    {"ActiveFGC", 40, 20},
    {"ActiveBGC", 60, 20},
    {"WarningFGC", 80, 20},
    {"WarningBGC", 100, 20},
    {"MinusFGC", 120, 20},
    {"MinusBGC", 140, 20},
    {"PlusFGC", 160, 20},
    {"PlusBGC", 180, 20},
    {"SelectFGC", 200, 20},
    {"SelectBGC", 220, 20},
    {"UserSelectFGC", 240, 20},
    {"UserSelectBGC", 260, 20},
    {"ShellFGC", 280, 20},
    {"ShellBGC", 300, 20},
    {"FormFGC", 320, 20},
    {"FormBGC", 340, 20},
    {"InfoFieldFGC", 360, 20},
    {"InfoFieldBGC", 380, 20},
    {"ActiveTableFGC", 400, 20},
    {"ActiveTableBGC", 420, 20},
    {"PassivTableFGC", 440, 20},
    {"PassivTableBGC", 460, 20},
    {"Order_Position_BGC", 480, 20},
    {"Order_Alternativ_BGC", 500, 20},
    {"Order_Eventual_BGC", 520, 20},
    {"Order_Vorbemerkung_BGC", 540, 20},
    {"Order_Kommentar_BGC", 560, 20},
    {"Order_Nachtrag_BGC", 580, 20},
    {"PassivPrintColor", 600, 20, 6, 20},
    // Canvas colours
    {"checkerColor", 720, 20},
    {"BackGround_ColorTop", 740, 20},
    {"BackGround_ColorBottom", 760, 20},
    {"backgroundColor", 780, 20},
    {"Selected_Color_DarkBackground", 800, 20},
    {"Selected_Color_LightBackground", 820, 20},
    {"Selected_Color_Surface_DarkBackground", 840, 20},
    {"Selected_Color_Surface_LightBackground", 860, 20},
    {"backgroundTopPixel", 880, 4},
    {"backgroundBottomPixel", 884, 4},
    {"checkerPixel", 888, 4},
    {"layerForegroundPixel", 892, 4},
    {"checkerGridPixel", 896, 4},
    {"lineHighlightPixel", 900, 4},
    {"surfaceHighlightPixel", 904, 4},
    {"canvasBackgroundPixel", 908, 4},
    {"canvasForegroundPixel", 912, 4},
    // Current entity settings
    {"Line_Pen", 916, 1},
    {"Layer", 917, 1},
    {"LineType", 918, 1},
    {"Line_Width", 919, 1},
    {"Surface_FillColor", 920, 20},
    {"OutlineColor", 940, 20},
    {"Dimension_Pen", 960, 1},
    {"Dimension_FillColor", 961, 20},
    {"Dimension_OutlineColor", 981, 20},
    {"Dimension_AreaColor", 1001, 20},
    {"Dimension_Line_OutlineColor", 1021, 20},
    {"helpLineColor", 1041, 20},
    {"HelpLine_LineType", 1061, 1},
    {"HelpLine_Length", 1064, 4},
    {"Current_Font", 1068, 255},
    // Dimensions
    {"Dimension_Size", 1324, 4},
    {"Dim_LineDistance", 1328, 4},
    {"Dimension_Alignment", 1332, 2},
    {"Dimension_EdgeRatio", 1336, 4},
    {"Dimension_Font", 1340, 255},
    // Walls
    {"Wall_Alignment", 1595, 2},
    {"Wall_AxialFlag", 1597, 1},
    {"Use_DispHelpLine_in_Elements", 1598, 1},
    {"Wall_Width", 1600, 4},
    {"Wall_Height", 1604, 4},
    {"Wall_Between", 1608, 4},
    {"Wall_2Width", 1612, 4},
    {"Wall_2Height", 1616, 4},
    {"Wall_RestLimit", 1620, 4},
    // Cursor, grid and circles
    {"Cursor_Focus", 1624, 4},
    {"CURSOR_CATCH_PARTS", 1628, 2},
    {"CURSOR_CATCH_SEGMENT_LENGTH", 1632, 4},
    {"Cursor_Form", 1636, 1},
    {"Cursor_Angle", 1640, 4},
    {"Scribble_Factor", 1644, 2},
    {"Grid_Steps", 1648, 4},
    {"Circle_Steps", 1652, 2},
    {"Circle_Mode", 1654, 1},
    {"Circle_2AreaQuery", 1655, 1},
    // Work directories
    {"workDirectory", 1656, 1024, 14, 1024},
    // Ortho, flags and detail view
    {"Ortho_Angle", 15992, 4},
    {"orthoLength", 15996, 4},
    {"parameterDate", 16000, 8},
    {"Flag_UseFullElements", 16008, 1},
    {"Flag_Grid", 16009, 1},
    {"Flag_UseOrtho", 16010, 1},
    {"Flag_AutoBackup", 16011, 1},
    {"Use_Detail_ViewMode", 16012, 2},
    {"Detail_ViewMode", 16014, 2},
    {"Flag_UseWall3D", 16016, 1},
    {"Dimension_Fineness", 16020, 4},
    {"Dimension_ReferenceScale", 16024, 4},
    {"CAD_DrawingArea_Num", 16028, 2},
    {"Layer_DetailMode", 16030, 1},
    // Openings and dialogs
    {"Wall_WindowVerticalOffset", 16032, 4},
    {"Wall_WindowOffset", 16036, 1},
    {"Wall_WindowWidth", 16040, 4},
    {"Wall_WindowHeight", 16044, 4},
    {"Dynamic_Dialogs", 16048, 1},
    {"Cursor_ShowMode", 16050, 2},
    {"Dimension_AutoAdd", 16052, 2},
    {"Dimension_AutoRefresh", 16054, 2},
    {"Use_QueryManip", 16056, 1},
    {"Area_DetailMode", 16057, 1},
    {"Area_NettoSum", 16058, 1},
    {"Use_Masskettendarstellung", 16060, 2},
    {"Use_Wandeckendarstellung", 16062, 1},
    {"Dimension_AngleSize", 16064, 4},
    {"Dimension_AngleOverlap", 16068, 4},
    {"Dimension_3D", 16072, 1},
    {"Dimension_EndSymbol", 16073, 1},
    {"Area_UmfeldAuto", 16074, 1},
    {"Area_Zerlegen", 16075, 1},
    {"Area_DetailCode", 16076, 1},
    {"Area_NettoSummen", 16077, 1},
    // OpenGL
    {"OPENGL_ShadingMode", 16078, 2},
    {"OPENGL_Fog", 16080, 4},
    {"OPENGL_Opaque", 16084, 1},
    {"OPENGL_Shininess", 16085, 1},
    {"OPENGL_Ambient", 16086, 1},
    {"OPENGL_Light", 16087, 1},
    {"OPENGL_Cullface", 16088, 1},
    {"OPENGL_Depthtest", 16089, 1},
    {"OPENGL_USER_Light", 16090, 1},
    {"OPENGL_Blending", 16091, 1},
    {"OPENGL_Aliasing", 16092, 1},
    {"OPENGL_ProzTex", 16093, 1},
    {"OPENGL_Bitmaps", 16094, 1},
    {"OPENGL_DepthtestLines", 16095, 1},
    {"OPENGL_Surf_Opaque", 16096, 4},
    {"OPENGL_Line_Opaque", 16100, 4},
    {"OPENGL_Lightcolor", 16104, 128},
    {"lightPixel", 16232, 4},
    {"OPENGL_LightIntensity", 16236, 2},
    {"OPENGL_LightAngle", 16238, 2},
    // Textures
    {"Texture_Scale", 16240, 4},
    {"Texture_Opaque", 16244, 4},
    {"Texture_Depth", 16248, 4},
    {"Texture_Ambient", 16252, 4},
    {"Texture_IsTiled", 16256, 2},
    {"Bump_Scale", 16260, 4},
    {"Bump_Opaque", 16264, 4},
    {"Bump_Depth", 16268, 4},
    {"Bump_Ambient", 16272, 4},
    {"Bump_IsTiled", 16276, 2},
    // Catch, display limits and plot
    {"LeftButtonCatchModellLines", 16278, 1},
    {"Prefere2D", 16279, 1},
    {"Selected_LineType", 16280, 1},
    {"Checker_LineType", 16281, 1},
    {"LineLength_DisplayLimit", 16284, 4},
    {"TextSize_FillLimit", 16288, 2},
    {"Plot_Papersize", 16290, 4},
    {"Plot_Nums", 16294, 2},
    {"Plot_ScaleSize", 16296, 2},
    {"Plot_Opaque", 16298, 2},
    {"Plot_Rotate", 16300, 1},
    // Pens: 84-byte entries, the pen colour switch behind the first pixel
    {"PEN_COLOR.name", 16304, 64, 8, 84},
    {"PEN_COLOR.pixel", 16368, 4, 8, 84},
    {"PEN_COLOR_FLAG", 16372, 1},
    // DXF pens: 72-byte entries
    {"DXF_IMPORT_LAYERFLAG", 16976, 1},
    {"dxfPen.number", 16980, 2, 8, 72},
    {"dxfPen.color", 16982, 64, 8, 72},
    {"dxfPen.pixel", 17048, 4, 8, 72},
    // Display switches
    {"DISPLAY_PEN_WIDTH", 17556, 1},
    {"DISPLAY_LINE_MONOCHROM", 17557, 1},
    {"DISPLAY_SURF_GREYSCALED", 17558, 1},
    {"DISPLAY_2COLORED_SCREEN", 17559, 1},
    {"DISPLAY_SURF_FILLED", 17560, 1},
    {"DISPLAY_TEXTAREA_FILLED", 17561, 1},
    {"Solid_AutoMode", 17562, 2},
    // Fields without a "system.ini" key. Drawing state
    {"layerVisible", 17564, 1, 256, 1},
    {"drawingModified", 17820, 2},
    {"creationDate", 17822, 8},
    {"changeDate", 17830, 8},
    {"currentWindow", 17838, 2},
    {"windowCount", 17840, 2},
    {"groupAddMode", 17842, 1},
    {"hiddenLayersPassive", 17843, 1},
    {"hiddenLayersCatch", 17844, 1},
    {"parameterChangeMode", 17846, 2},
    {"textChangeMode", 17848, 2},
    {"dimensionChangeMode", 17850, 2},
    // Cursor and display working values
    {"orthoBaseAngle", 17852, 4},
    {"cursorSizeFactor", 17856, 4},
    {"pointerOffset", 17860, 4},
    {"helpLinesOnly", 17864, 1},
    {"helpLinesShown", 17865, 1},
    {"referenceLinesShown", 17866, 1},
    {"separationLinesScaled", 17867, 1},
    {"surfaceAttributeFlag", 17868, 1},
    {"circleChords", 17870, 2},
    // Walls and openings
    {"wallAxisOffset", 17872, 4},
    {"openingName", 17876, 255},
    {"openingKind", 18132, 2},
    {"openingMaterial", 18134, 2},
    {"openingWings", 18136, 2},
    {"openingStopLeft", 18138, 1},
    {"opening3D", 18139, 1},
    // Dimension texts
    {"dimensionPlacement", 18140, 2},
    {"DimsWhich", 18142, 2},
    {"dimensionTextAbove", 18144, 1280},
    {"dimensionTextBelow", 19424, 1280},
    // Construction values
    {"helpLineAzimuth", 20704, 4},
    {"helpLineElevation", 20708, 4},
    {"lineAngle", 20712, 4},
    {"lineAngleAdd", 20716, 4},
    {"radius", 20720, 4, 2, 4},
    {"roofAngleA", 20728, 4},
    {"roofAngleB", 20732, 4},
    {"roofPitch", 20736, 4},
    {"planeAngle", 20740, 4},
    {"stepWidth", 20744, 4},
    {"roofThickness", 20748, 4},
    {"sectionLength", 20752, 4},
    {"filletRadius", 20756, 4},
    {"divisions", 20760, 2},
    // Manipulation
    {"manipAxis", 20762, 2},
    {"manipAngle", 20764, 4},
    {"manipCopies", 20768, 4},
    {"manipDistance", 20772, 4},
    {"manipRiseMode", 20776, 2},
    {"manipRise", 20780, 4},
    {"manipScale", 20784, 4, 3, 4},
    {"manipScaleMode", 20796, 2},
    {"manipScaleLength", 20800, 4},
    // Files and textures
    {"elementDir", 20804, 1024},
    {"elementName", 21828, 255},
    {"skyTextureDir", 22083, 1024},
    {"skyTextureName", 23107, 128},
    {"floorTextureDir", 23235, 1024},
    {"floorTextureName", 24259, 128},
    {"bitmapTextureDir", 24387, 1024},
    {"bitmapTextureName", 25411, 128},
    {"bumpTextureDir", 25539, 1024},
    {"proceduralBitmapDir", 26563, 1024},
    {"proceduralTextureDir", 27587, 1024},
    // Area take-off
    {"areaFlat", 28611, 1280},
    {"areaFloor", 29891, 1280},
    {"areaRoom", 31171, 1280},
    {"areaFactor", 32451, 1280},
    {"areaComment", 33731, 1280},
    // Evaluation and exchange
    {"evalEntitySelection", 35012, 4},
    {"evalGroupUse", 35016, 4},
    {"evalFacadeOpenings", 35020, 4},
    {"dxfImportFactor", 35024, 4},
    // Block pointers: memory only, written as zeros
    {"hatchParameters", 39292, 4},
    {"textParameters", 39296, 4},
};

// Reserved: 1327 to 1379.
inline constexpr ImageField kHatchParametersLayout[] = {
    {"Hatch_AutoMode", 0, 2},
    {"Hatch_Offset", 2, 1},
    {"offsetFactor", 4, 4},
    {"Hatch_Angle", 8, 4},
    {"Hatch_Size", 12, 4},
    {"Hatch_Linetype", 16, 1},
    {"Hatch_Pen", 17, 1},
    {"Hatch_Width", 18, 1},
    {"Hatch_OutlineColor", 19, 20},
    {"Symbolhatch_Factor", 40, 4},
    {"libraryDir", 44, 1024},
    {"alignment", 1068, 1},
    {"showLineHatch", 1069, 1},
    {"showSymbolHatch", 1070, 1},
    {"showProceduralHatch", 1071, 1},
    {"symbolName", 1072, 255},
};

// Reserved: 1637 to 1695.
inline constexpr ImageField kTextParametersLayout[] = {
    {"Text_FillColor", 0, 20},
    {"Text_OutlineColor", 20, 20},
    {"Text_AreaColor", 40, 20},
    {"Text_LineDistance", 60, 4},
    {"Text_Alignment", 64, 2},
    {"Text_Font", 66, 255},
    {"Flag_UseText", 321, 1},
    {"Display_ReferenceScale", 324, 4},
    {"Text_ReferenceScale", 328, 4},
    {"Text_Size", 332, 4},
    {"Text_Area_Mode", 336, 2},
    {"Text_Area_Offset", 340, 4},
    {"TextSize_DisplayLimit", 344, 2},
    {"placement", 346, 2},
    {"backgroundForm", 348, 2},
    {"newText", 350, 1280},
    {"alignmentDirection", 1632, 4},
    {"straighten", 1636, 1},
};

// Codecs: encodeRecord writes the image into out (false when out is shorter
// than the image; otherwise the image's bytes are cleared first);
// decodeRecord reads it (false when in is shorter, reading nothing). The
// block pointers of DrawingParameters are written as zeros and keep their
// memory values on reading.
bool encodeRecord(const DrawingParameters& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, DrawingParameters& record);
bool encodeRecord(const HatchParameters& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, HatchParameters& record);
bool encodeRecord(const TextParameters& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, TextParameters& record);
