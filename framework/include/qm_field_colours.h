// Field colours by role: the state colours of fields from the settings
// (DrawingParameters) and the colours of the line kinds of an order from
// the current client's row. Each returns the stored text itself: the
// caller must not change or free it.
#pragma once

const char* qmVw_PassivForegroundColor();
const char* qmVw_PassivBackgroundColor();
const char* qmVw_ActiveForegroundColor();
const char* qmVw_ActiveBackgroundColor();
const char* qmVw_WarningForegroundColor();
const char* qmVw_WarningBackgroundColor();
const char* qmVw_MinusForegroundColor();
const char* qmVw_MinusBackgroundColor();
const char* qmVw_PlusForegroundColor();
const char* qmVw_PlusBackgroundColor();
const char* qmVw_SelectForegroundColor();
const char* qmVw_SelectBackgroundColor();
const char* qmVw_UserSelectForegroundColor();
const char* qmVw_UserSelectBackgroundColor();
const char* qmVw_InfoFieldForegroundColor();
const char* qmVw_InfoFieldBackgroundColor();

// The current value of the client table's column ("" before a client row
// is loaded or without the column).
const char* qmVw_Order_Position_BackgroundColor();
const char* qmVw_Order_Alternativ_BackgroundColor();
const char* qmVw_Order_Eventual_BackgroundColor();
const char* qmVw_Order_Vorbemerkung_BackgroundColor();
const char* qmVw_Order_Kommentar_BackgroundColor();
const char* qmVw_Order_Nachtrag_BackgroundColor();
const char* qmVw_Order_Position_PrintColor();
const char* qmVw_Order_Alternativ_PrintColor();
const char* qmVw_Order_Eventual_PrintColor();
const char* qmVw_Order_Vorbemerkung_PrintColor();
const char* qmVw_Order_Kommentar_PrintColor();
const char* qmVw_Order_Nachtrag_PrintColor();
const char* qmVw_Order_Header_PrintColor();
const char* qmVw_Order_Footer_PrintColor();
