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

// How a formula was read: a value; a value that is NaN or infinite (typed
// as "NAN" or "INF", or an operation's result such as 9^999); or no formula
// at all (unequal parentheses, a division by zero, letters or operators
// left over, an exponent without digits), with the message, if any, shown.
enum class FormulaOutcome : short { Value, NotFinite, Refused };
struct FormulaResult {
  double value;  // NaN or an infinity when NotFinite, 0 when Refused
  FormulaOutcome outcome;
};
// functionevaluate_dbl with its two kinds of refusal told apart; an empty or
// all-blank text is the value 0. Every "," of `text` becomes "." in place.
FormulaResult qm_EvaluateFormula(Widget widget, char* text);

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
