// Text builders, translation-file look-ups and the language setting of
// libqum. All texts are returned in the scratch ring (qm_strings.h); a
// look-up never fails, its worst case is a copy of the German text.
#pragma once

typedef struct _WidgetRec* Widget;
struct ViewRecord;

// The formatted text, cut to 1279 characters, in a ring block of 1280 bytes.
char* _gtprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The texts up to the null pointer joined without separator.
char* _gtmerge(const char* first, ...) __attribute__((sentinel));
// The texts up to the null pointer joined with a line feed between each two.
char* _gtconcat(const char* first, ...) __attribute__((sentinel));
// A copy of the text with a line feed appended.
char* _gtaddcr(const char* text);

// Translations of a German text by family: dialogs, reference and tutor,
// errors, short tips and system messages. The text itself when there is
// no translation or the language is German ("de_D...").
char* qm_LangTrans(const char* text);
char* qm_DocMsgTrans(const char* text);
char* qm_ErrMsgTrans(const char* text);
char* qm_TipMsgTrans(const char* text);
char* qm_SysMsgTrans(const char* text);

// Looks the text up in the framework's files ("Quilmer" below QM_QUM/.lan),
// then in the program's (below QM_USE/.lan), learning new texts there.
char* _doLangTransFiles(const char* extension, const char* text);
// Looks the text up in one pair of files "<directory>/<base><extension>.txt"
// and "<directory>/<base><extension>_<language>.txt". With learning set, a
// text not found is appended to both. *found tells whether it was found.
char* _doLangTrans(const char* extension, const char* text,
                   const char* directory, const char* baseName, int learning,
                   int* found);

// Button routine of the language selection (widget, view, call data).
typedef void (*qmLanguageSelectRoutine)(Widget widget, ViewRecord* view,
                                        void* callData);

// Opens the language selection view and returns its widget.
Widget qm_SelectLanguage(Widget parent, void* owner);
void qm_SetLanguageSelectOKRoutine(qmLanguageSelectRoutine routine);
void qm_SetLanguageSelectCancelRoutine(qmLanguageSelectRoutine routine);
qmLanguageSelectRoutine qm_GetLanguageSelectOKRoutine();
qmLanguageSelectRoutine qm_GetLanguageSelectCancelRoutine();

// Sets the language of the system record (cut to 31 characters).
void qm_setUsedLanguage(const char* language);
// The language kept in "qum_predefined_language.tmp" of the user's
// temporary directory; "de_DE" when there is none.
char* qm_ReadPredefinedLanguage();
// Writes the language and a line feed as the whole file (mode 0600, links
// are not followed). 0 when it cannot be opened, else the result of
// closing it.
int qm_WritePredefinedLanguage(Widget widget, const char* language);
