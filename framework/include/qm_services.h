// Small services of the program frame that other parts of libqum rely on:
// copies of the program's directories and the supplier's contact block.
// Every text is returned as a scratch-ring copy.
#pragma once

typedef struct _WidgetRec* Widget;

// The QM_QUM directory (printer definitions, sounds, translation files).
char* qm_progDevice();
// The QM_USE directory (icons, fonts, translation files).
char* qm_userDevice();
// The user's program directory "<home>/.Talvo".
char* qm_homeDevice();
// Its temporary directory "<home>/.Talvo/tmp".
char* qm_tmpDevice();

// The supplier's contact block, starting and ending with a line feed; the
// widget is not used.
char* qm_getAuthorHeadline(Widget widget);
