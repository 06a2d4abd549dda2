// The formula evaluator of libqum: every number the user types may be a
// formula ("2.4*3+0.115", "SQR(2)/2", "MB*2"); it is computed on its text,
// each intermediate result written back with 8 significant digits.
#pragma once

typedef struct _WidgetRec* Widget;

// The value of the formula. Every "," of `text` becomes "." in place. *ok
// becomes -1 when a value was computed, 0 when the formula was refused
// (result 0); an empty or all-blank text gives 0 and leaves *ok as it was.
// The widget is not used.
double functionevaluate_dbl(Widget widget, char* text, short* ok);

// Splits `text` at the one-character operator at the 1-based *position:
// the text in front of the left operand, the left operand's value, the text
// behind the right operand and its value. Text buffers hold 1280 bytes.
void termblock(short* position, const char* text, char* leftText, double* leftValue,
               char* restText, double* rightValue);
// Reads the number behind the 1-based *position (the last character of an
// operator or function name): its value and the text behind it (1280 bytes).
void termblockr(const char* text, short* position, char* restText, double* value);
// Folds the sign pairs "++", "+-", "-+" and "--" of the text in place; a
// scratch-ring copy of the result.
char* functiondoublesign_str(char* text);

// sqrt(|x|) and ln(|x|).
double functionquadrat_dbl(double* value);
double functionlogarithm_dbl(double* value);
