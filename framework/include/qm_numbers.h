// Numbers of the runtime: the tolerance comparisons the kernel measures
// coordinates with (metres), rounding, angles, bits, the point-index sort,
// BASIC-style random numbers and the processor-time timers.
// Truth values are -1 (true) and 0 (false) unless noted.
#pragma once

#include "qm_work_records.h"  // ModelPoint

// Tolerance comparisons; single-precision values are widened to double
// before the subtraction.
short functionequal_short(const float* a, const float* b);         // |a-b| < 0.00001
short qm_Equal(float a, float b);                                   // |a-b| < 0.00001
short functionequal_dbl_short(const double* a, const double* b);   // |a-b| < 0.00001
short functionequal0001_short(const float* a, const float* b);     // |a-b| < 0.0001
short functionnahe0k1mm_short(const float* a, const float* b);     // |a-b| < 0.0001
short functionequalgrob_short(float a, float b);                    // |a-b| < 0.001
short functionnahe5mm_short(float a, float b);                      // |a-b| < 0.005
short functionnotequal_short(const float* a, const float* b);      // |a-b| >= 0.00001
short functionequalzero_short(const float* a);                      // |a| < 0.00001
short functionequalzerodbl_short(const double* a);                  // |a| < 0.00001
short functionequalzero001_short(const float* a);                   // |a| < 0.001
short functionnotzero_short(const float* a);                        // |a| > 0.00001
short functiongreater_short(const float* a, const float* b);        // a-b > 0
short functiongreaterequal_short(const float* a, const float* b);   // a-b > -0.00001
// 1 (not -1) when |a| < 0.001, else 0.
int qm_isCurrencyZero(float a);
// 1 (not -1) when a and b have opposite signs; zero has no sign.
int sign_ne(double a, double b);

// Rounding half away from zero.
int round_long(double value);     // nearest 32-bit integer (clamped to its range)
short round_short(double value);  // nearest integer, truncated to 16 bits
float round01(float value);       // to 0.01
float round001(float value);      // to 0.001
float functionrunde_sng(float value);  // to 0.001; exactly 0 for 0
float round0001(float value);     // to 0.0001

double deg2rad(float degrees);
double rad2deg(const double* radians);
// The largest r with r * r <= value; 0 for a negative value.
int int_sqrt(int value);
// n! for 1..170; 0 for 0; -1 above 170; a negative n gives n.
double factorial_dbl(short n);

// Bit n of a byte array: bit n % 8 of byte n / 8.
short getbit_short(const unsigned char* bytes, int n);
// Sets (flag != 0) or clears bit n; returns the bit's mask when set, the
// inverted mask (within the byte) when cleared.
unsigned char sh_setbit(unsigned char* bytes, int n, short flag);

void qm_SwapFloat(float* a, float* b);
void qm_SwapDbl(double* a, double* b);
void qm_SwapShort(short* a, short* b);
// Sets *pointer to null; the first argument is not used.
void destroy_dialog(void* unused, void** pointer);

// Fills array[0 .. *count-1] with *start, *start + 1, ...
void sh_initint(short* array, const short* start, const short* count);
// Sorts the point numbers indexes[0 .. *count-1] by their points in
// `points`: x ascending, ties by y, then z (exact, no tolerance). Not
// reentrant: the point array is held process-wide during the sort.
void isortt(const ModelPoint* points, short* indexes, const short* count);
// The comparison of isortt on two addresses of 16-bit point numbers.
int isortt_compare(const void* a, const void* b);

// Random numbers of the C library generator.
void b_randomize();
void b_2randomize(double seed);
double b_rnd();  // rand() / 2147483647, or the oldest queued number
// Random-number seam: b_rnd takes queued numbers first, oldest first.
void qm_QueueRandom(double value);
void qm_ClearRandoms();
// A new number (remembered) when flag != 0, else the remembered one.
double b_2rnd(short flag);

// Timers on the processor time of the process (clock()); they busy-wait.
// With start: set the deadline to now + seconds, return 0; without: 1
// once the deadline has passed, else 0.
short qm_isTimeOver(float seconds, short start);
// With start: set its deadline; without: wait until it has passed.
void qm_WaitMaxSeconds(float seconds, short start);
void qm_WaitSeconds(float seconds);
void warte_millisekunden(int milliseconds);
