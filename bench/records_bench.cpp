// Cost of the display-entry, display-line and pick-record codecs, which run
// once per entity drawn, against a plain memcpy of the same number of bytes.
// The codecs work on caller buffers and allocate nothing.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "qm_display_records.h"

#include "bench_ratio.h"

namespace {

// The unnamed parameter only selects the overload, so the templates below can call
// sample(Record{}) for whichever record type they get; its value is ignored.
DisplayIndexRecord sample(DisplayIndexRecord) {
  DisplayIndexRecord r{};
  r.geometryKind = 1;
  r.applicationType = 7;
  r.displayKind = DISPLAY_KIND_TEXT;
  r.flags = 0x80;
  r.layer = 3;
  r.modelIndex = 4711;
  r.record = 12;
  r.attributeOffset = 1024;
  r.attributeLength = 40;
  return r;
}

DisplayLineRecord sample(DisplayLineRecord) {
  DisplayLineRecord r{};
  // Six bytes are the five letters and the terminating zero; the rest of the field is already zero
  // from r{}.
  std::memcpy(r.colorName, "black", 6);
  r.opacity = 100;
  r.pen = 1;
  r.width = 1;
  r.lineType = 1;
  r.x1 = 1.0f, r.y1 = 2.0f, r.z1 = 3.0f;
  r.x2 = 4.0f, r.y2 = 5.0f, r.z2 = 6.0f;
  r.textPosition = 1776;
  return r;
}

PickRecord sample(PickRecord) {
  PickRecord r{};
  r.x1 = 10, r.y1 = 20, r.x2 = 300, r.y2 = 400;
  r.entryFlags = 0x80;
  r.application = 0x81;
  r.entry = 4711;
  r.segmentTag = 1;
  return r;
}

template <typename Record, std::size_t N>
void BM_Encode(benchmark::State& state) {
  Record record = sample(Record{});
  std::array<std::uint8_t, N> bytes{};
  const talvo_bench::LoopUsage usage;
  for (auto _ : state) {
    // Handing out the address makes the compiler assume that ClobberMemory may have changed the
    // record, so it must encode again in each round instead of reusing one result.
    benchmark::DoNotOptimize(&record);
    benchmark::DoNotOptimize(encodeRecord(record, bytes));
    benchmark::ClobberMemory();
  }
  usage.report(state);
  // Counts the N encoded bytes, not sizeof(Record), so the rate compares directly with BM_Memcpy
  // of the same N.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * N));
}

template <typename Record, std::size_t N>
void BM_Decode(benchmark::State& state) {
  std::array<std::uint8_t, N> bytes{};
  // Runs once before the loop, so that the decoder reads the sample's field values rather than
  // zeros and the encoding is not timed.
  encodeRecord(sample(Record{}), bytes);
  Record record{};
  const talvo_bench::LoopUsage usage;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bytes.data());
    benchmark::DoNotOptimize(decodeRecord(bytes, record));
    benchmark::ClobberMemory();
  }
  usage.report(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * N));
}

template <std::size_t N>
void BM_Memcpy(benchmark::State& state) {
  std::array<std::uint8_t, N> from{};
  std::array<std::uint8_t, N> to{};
  const talvo_bench::LoopUsage usage;
  for (auto _ : state) {
    benchmark::DoNotOptimize(from.data());
    std::memcpy(to.data(), from.data(), N);
    // The target is never read afterwards; exposing its address before ClobberMemory keeps the
    // copy from being removed as a dead store.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  usage.report(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * N));
}

// Encode, decode and memcpy share one N per record type, so results compare within such a group of
// three.
BENCHMARK_TEMPLATE(BM_Encode, DisplayIndexRecord, kDisplayIndexRecordSize);
BENCHMARK_TEMPLATE(BM_Decode, DisplayIndexRecord, kDisplayIndexRecordSize);
BENCHMARK_TEMPLATE(BM_Memcpy, kDisplayIndexRecordSize);
BENCHMARK_TEMPLATE(BM_Encode, DisplayLineRecord, kDisplayLineRecordSize);
BENCHMARK_TEMPLATE(BM_Decode, DisplayLineRecord, kDisplayLineRecordSize);
BENCHMARK_TEMPLATE(BM_Memcpy, kDisplayLineRecordSize);
BENCHMARK_TEMPLATE(BM_Encode, PickRecord, kPickRecordSize);
BENCHMARK_TEMPLATE(BM_Decode, PickRecord, kPickRecordSize);
BENCHMARK_TEMPLATE(BM_Memcpy, kPickRecordSize);

}  // namespace
