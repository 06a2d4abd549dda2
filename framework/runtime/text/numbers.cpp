// Pure number functions of the runtime: the kernel's tolerance comparisons,
// rounding half away from zero, bits, the point-index sort, BASIC-style
// random numbers and busy-waiting timers on the process's processor time.
#include "qm_numbers.h"

#include <cassert>
#include <climits>
#include <cmath>
#include <deque>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

constexpr double kEqual = 0.00001;
constexpr double kEqual0001 = 0.0001;
constexpr double kCoarse = 0.001;
constexpr double kNear5mm = 0.005;

// All bits set, so a bitwise NOT turns true into false and back. qm_isCurrencyZero, sign_ne and
// qm_isTimeOver answer 1 instead, so test results against zero, not against a fixed true value.
constexpr short kTrue = -1;
constexpr short kFalse = 0;

short truth(bool condition) { return condition ? kTrue : kFalse; }

// The difference is formed in double and compared strictly. NaN is within no tolerance, so
// functionnotequal_short reports it as unequal.
bool within(double a, double b, double tolerance) {
  return std::fabs(a - b) < tolerance;
}

// Half away from zero, then truncation towards zero.
double roundHalfAway(double value) {
  return value >= 0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5);
}

// The steps are counted in double and narrowed to float at the end: 1.236 with 100 steps gives
// 123.6, then 124, then 1.24.
float roundToStep(float value, double stepsPerUnit) {
  return static_cast<float>(roundHalfAway(value * stepsPerUnit) / stepsPerUnit);
}

// The point array of the running isortt.
const ModelPoint* sortPoints = nullptr;

double rememberedRandom = 0.0;

// Deadlines in seconds of processor time.
float timeOverDeadline = 0.0f;
// Kept apart from timeOverDeadline, so both kinds of period can run side by side; a new start
// replaces the earlier deadline of its own kind.
float waitMaxDeadline = 0.0f;

bool clockAvailable() { return std::clock() != static_cast<std::clock_t>(-1); }

// Processor time stands still while the process sleeps or waits for input, so these periods can
// last longer than the same span on a wall clock.
float processorSeconds() {
  return static_cast<float>(static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
}

void busyWaitUntil(float deadline) {
  // Without a clock the reading would stay constant and the loop below might never end.
  if (!clockAvailable()) return;
  // The spinning itself moves this clock on; a sleep in the loop body would hold it back.
  while (processorSeconds() <= deadline) {
  }
}

}  // namespace

short functionequal_short(const float* a, const float* b) { return truth(within(*a, *b, kEqual)); }
short qm_Equal(float a, float b) { return truth(within(a, b, kEqual)); }
short functionequal_dbl_short(const double* a, const double* b) { return truth(within(*a, *b, kEqual)); }
short functionequal0001_short(const float* a, const float* b) { return truth(within(*a, *b, kEqual0001)); }
short functionnahe0k1mm_short(const float* a, const float* b) { return truth(within(*a, *b, kEqual0001)); }
short functionequalgrob_short(float a, float b) { return truth(within(a, b, kCoarse)); }
short functionnahe5mm_short(float a, float b) { return truth(within(a, b, kNear5mm)); }
short functionnotequal_short(const float* a, const float* b) { return truth(!within(*a, *b, kEqual)); }
short functionequalzero_short(const float* a) { return truth(within(*a, 0.0, kEqual)); }
short functionequalzerodbl_short(const double* a) { return truth(within(*a, 0.0, kEqual)); }
short functionequalzero001_short(const float* a) { return truth(within(*a, 0.0, kCoarse)); }
// Written with its own comparison rather than as a negated functionequalzero_short, so NaN yields
// 0 here as well as there.
short functionnotzero_short(const float* a) { return truth(std::fabs(static_cast<double>(*a)) > kEqual); }
// No tolerance applies: 1.000001 against 1.0 counts as greater although functionequal_short calls
// the two equal.
short functiongreater_short(const float* a, const float* b) {
  return truth(static_cast<double>(*a) - static_cast<double>(*b) > 0.0);
}
// The tolerance favours the first value: 0.999995 still passes against 1.0, 0.9999 does not.
short functiongreaterequal_short(const float* a, const float* b) {
  return truth(static_cast<double>(*a) - static_cast<double>(*b) > -kEqual);
}

int qm_isCurrencyZero(float a) { return within(a, 0.0, kCoarse) ? 1 : 0; }

// Zero has no sign here: -2 and 3 give 1, 0 and -3 give 0.
int sign_ne(double a, double b) { return ((a > 0 && b < 0) || (a < 0 && b > 0)) ? 1 : 0; }

int round_long(double value) {
  const double rounded = roundHalfAway(value);
  // NaN would slip through both range checks below and reach an undefined conversion.
  if (std::isnan(rounded)) return 0;
  if (rounded >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (rounded <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int>(rounded);
}

short round_short(double value) {
  const double rounded = roundHalfAway(value);
  // The bound lies just under 2^63, so the conversion to long long stays defined. Smaller values
  // wrap: 40000 becomes -25536.
  if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2e18) return 0;
  // Keep the low 16 bits, as a 16-bit store of the integer would.
  return static_cast<short>(static_cast<std::uint16_t>(static_cast<long long>(rounded)));
}

float round01(float value) { return roundToStep(value, 100.0); }
float round001(float value) { return roundToStep(value, 1000.0); }
float round0001(float value) { return roundToStep(value, 10000.0); }

float functionrunde_sng(float value) {
  if (value == 0.0f) return 0.0f;
  return roundToStep(value, 1000.0);
}

double deg2rad(float degrees) { return degrees * 0.017453292519943295; }
double rad2deg(const double* radians) { return *radians * 57.29577951; }

int int_sqrt(int value) {
  if (value < 0) return 0;
  const long long target = value;
  // From 2^30 on the root has bit 15 set, since 0x8000 squared is 2^30; the loop settles the lower
  // 15 bits.
  long long root = target >= 0x40000000 ? 0x8000 : 0;
  for (long long bit = 0x4000; bit > 0; bit >>= 1) {
    const long long trial = root | bit;
    // A bit stays if the square still fits: for 10, bits 8 and 4 fail, 2 and then 3 pass, giving
    // 3.
    if (trial * trial <= target) root = trial;
  }
  return static_cast<int>(root);
}

double factorial_dbl(short n) {
  if (n < 0) return n;
  if (n == 0) return 0.0;
  // 170! is the largest factorial a double can hold.
  if (n > 170) return -1.0;
  double product = 1.0;
  for (int i = 2; i <= n; ++i) product *= i;
  return product;
}

short getbit_short(const unsigned char* bytes, int n) {
  assert(n >= 0);
  // Bits count from the lowest of byte 0: n = 10 is bit 2 of byte 1.
  return (bytes[n / 8] >> (n % 8)) & 1;
}

// Returns the mask it applied, not the new byte: for n = 10 setting gives 4, clearing gives 251.
unsigned char sh_setbit(unsigned char* bytes, int n, short flag) {
  assert(n >= 0);
  const unsigned char mask = static_cast<unsigned char>(1u << (n % 8));
  if (flag != 0) {
    bytes[n / 8] |= mask;
    return mask;
  }
  const unsigned char inverted = static_cast<unsigned char>(~mask);
  bytes[n / 8] &= inverted;
  return inverted;
}

void qm_SwapFloat(float* a, float* b) { const float t = *a; *a = *b; *b = t; }
void qm_SwapDbl(double* a, double* b) { const double t = *a; *a = *b; *b = t; }
void qm_SwapShort(short* a, short* b) { const short t = *a; *a = *b; *b = t; }

void destroy_dialog(void* /*unused*/, void** pointer) {
  if (pointer != nullptr) *pointer = nullptr;
}

void sh_initint(short* array, const short* start, const short* count) {
  for (int i = 0; i < *count; ++i) array[i] = static_cast<short>(*start + i);
}

// qsort passes no context, so the points come through sortPoints. Exact comparisons keep the order
// consistent; a tolerance could make it contradictory.
int isortt_compare(const void* a, const void* b) {
  assert(sortPoints != nullptr);
  const ModelPoint& p = sortPoints[*static_cast<const short*>(a)];
  const ModelPoint& q = sortPoints[*static_cast<const short*>(b)];
  if (p.x != q.x) return p.x < q.x ? -1 : 1;
  if (p.y != q.y) return p.y < q.y ? -1 : 1;
  if (p.z != q.z) return p.z < q.z ? -1 : 1;
  return 0;
}

// Rearranges the indexes and leaves the points alone; equal points end up in no particular order.
// The shared sortPoints rules out two sorts at once.
void isortt(const ModelPoint* points, short* indexes, const short* count) {
  if (*count <= 1) return;
  sortPoints = points;
  std::qsort(indexes, static_cast<std::size_t>(*count), sizeof(short), isortt_compare);
  sortPoints = nullptr;
}

void b_randomize() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

void b_2randomize(double seed) {
  // Out-of-range seeds would make the conversion undefined.
  const double bounded = std::isfinite(seed) ? std::fmod(std::trunc(seed), 4294967296.0) : 0.0;
  // The step through long long lets negative seeds wrap: -1 becomes 4294967295.
  std::srand(static_cast<unsigned>(static_cast<long long>(bounded)));
}

namespace {

std::deque<double>& queuedRandoms() {
  static std::deque<double> randoms;
  return randoms;
}

}  // namespace

void qm_QueueRandom(double value) { queuedRandoms().push_back(value); }

void qm_ClearRandoms() { queuedRandoms().clear(); }

// Queued values come out first, in the order they were queued and without a range check; rand()
// serves once the queue is empty.
double b_rnd() {
  std::deque<double>& randoms = queuedRandoms();
  if (!randoms.empty()) {
    const double value = randoms.front();
    randoms.pop_front();
    return value;
  }
  return std::rand() / 2147483647.0;
}

double b_2rnd(short flag) {
  if (flag != 0) rememberedRandom = b_rnd();
  return rememberedRandom;
}

// A nonzero start sets the deadline; later calls with 0 ignore `seconds` and just compare.
short qm_isTimeOver(float seconds, short start) {
  if (start != 0) {
    timeOverDeadline = processorSeconds() + seconds;
    return 0;
  }
  return processorSeconds() > timeOverDeadline ? 1 : 0;
}

// The second call waits only for what is left: after a start with 2 seconds and 1.5 seconds of
// computing, it spins for 0.5.
void qm_WaitMaxSeconds(float seconds, short start) {
  if (start != 0) {
    waitMaxDeadline = processorSeconds() + seconds;
    return;
  }
  busyWaitUntil(waitMaxDeadline);
}

void qm_WaitSeconds(float seconds) { busyWaitUntil(processorSeconds() + seconds); }

void warte_millisekunden(int milliseconds) {
  // The float divisor keeps fractions: 250 becomes 0.25, where an integer division would give 0.
  busyWaitUntil(processorSeconds() + milliseconds / 1000.0f);
}
