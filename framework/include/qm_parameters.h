// The drawing-parameter record zeichnung with its text and hatch defaults:
// the in-memory records, the sizes of their file images (the .sss settings
// file, layer records, display surfaces) and their codecs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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
  std::int16_t catchMode;  // cursor catching: 0 grid, 1 catch lines, 2 free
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
  // Dimension chains after a manipulation: 0 never updated, 1 updated, 2 asked.
  std::int16_t autoDimUpdate;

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

// The fraction of the line distance that hatch offset code 0..5 gives
// (0, 0.25, 0.333, 0.5, 0.666, 0.75); 0 for any other code.
float hatchOffsetFraction(int code);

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

// Byte images; their layouts stand in the codecs' field lists.
inline constexpr std::size_t kDrawingParametersSize = 39300;
inline constexpr std::size_t kHatchParametersSize = 1380;
inline constexpr std::size_t kTextParametersSize = 1696;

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
