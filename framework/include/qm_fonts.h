// Fonts of the user interface: the render-table tags that name each font
// whenever a text is turned into a compound string.
#pragma once

// "FontNormal" and "FontBold".
char* qm_GetNormalFont();
char* qm_GetBoldFont();
