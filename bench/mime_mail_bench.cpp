// The mailer's transfer encodings over a 20 MB attachment, fed in the
// mailer's 64 KB pieces: quoted-printable and base64, each beside a plain
// table-driven encoder over the same bytes in the same iteration; and the
// split of a 20 MB message into its parts, each written to a work file as
// the sender does, beside a plain read and write of the same bytes in
// chunks of the part size. Counter "ratio" is mailer / plain (goal: at most
// 1.5 each).
#include "../framework/documents/mail/mime_encoding.h"

#include "bench_ratio.h"
#include "bench_scratch.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kAttachment = 20u << 20;
constexpr std::size_t kPiece = 1u << 16;

// Text-like bytes with line ends, blanks before them, dots and umlauts.
const std::vector<unsigned char>& attachment() {
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> data(kAttachment);
    std::mt19937 random(7);
    for (std::size_t i = 0; i < data.size(); ++i) {
      const unsigned roll = random() % 100;
      data[i] = roll < 2 ? '\n' : roll < 4 ? ' ' : roll < 5 ? '.' : roll < 6 ? 0xC3
                : static_cast<unsigned char>('a' + roll % 26);
    }
    return data;
  }();
  return bytes;
}

// The plain quoted-printable encoder: one table says which bytes are
// quoted, lines break at 73 characters.
std::size_t plainQuotedPrintable(const std::vector<unsigned char>& data, std::string& out) {
  static const auto quoted = [] {
    std::vector<bool> table(256);
    for (int b = 0; b < 256; ++b) table[b] = (b < 32 && b != '\t' && b != '\n') || b == '=' || b > '~';
    return table;
  }();
  static const char hex[] = "0123456789ABCDEF";
  out.clear();
  int line = 0;
  unsigned char previous = '\n';
  for (unsigned char b : data) {
    if (b == '\n') {
      if (previous == ' ') out += "=\n";
      out += '\n';
      line = 0;
    } else if (quoted[b] || (b == '.' && line == 0)) {
      out += '=';
      out += hex[b >> 4];
      out += hex[b & 15];
      line += 3;
    } else {
      out += static_cast<char>(b);
      ++line;
    }
    if (line >= 73) {
      out += "=\n";
      line = 0;
    }
    previous = b;
  }
  return out.size();
}

std::size_t plainBase64(const std::vector<unsigned char>& data, std::string& out) {
  static const char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out.clear();
  int column = 0;
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
    if ((column += 4) >= 72) {
      out += '\n';
      column = 0;
    }
  }
  if (column > 0 || i < data.size()) out += '\n';
  return out.size();
}

// The mailer's encoder over the attachment in its pieces.
template <typename Encoder>
std::size_t mailerEncoding(const std::vector<unsigned char>& data, std::string& out) {
  Encoder encoder;
  out.clear();
  for (std::size_t at = 0; at < data.size(); at += kPiece)
    encoder.add(data.data() + at, std::min(kPiece, data.size() - at), out);
  encoder.finish(out);
  return out.size();
}

void BM_QuotedPrintable(benchmark::State& state) {
  const auto& data = attachment();
  std::string mailer, plain;
  talvo_bench::PairedTimer timer;
  for (auto _ : state)
    timer.run(state, [&] { benchmark::DoNotOptimize(mailerEncoding<qm_mime::QuotedPrintable>(data, mailer)); },
              [&] { benchmark::DoNotOptimize(plainQuotedPrintable(data, plain)); });
  timer.report(state);
}
BENCHMARK(BM_QuotedPrintable)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Base64(benchmark::State& state) {
  const auto& data = attachment();
  std::string mailer, plain;
  talvo_bench::PairedTimer timer;
  for (auto _ : state)
    timer.run(state, [&] { benchmark::DoNotOptimize(mailerEncoding<qm_mime::Base64>(data, mailer)); },
              [&] { benchmark::DoNotOptimize(plainBase64(data, plain)); });
  timer.report(state);
}
BENCHMARK(BM_Base64)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr std::size_t kPartSize = 5119000;

// A 20 MB message: its headers, then the attachment's text.
const std::string& messageFile() {
  static const std::string path = [] {
    const std::string file = talvo_bench::scratchFolder("mime_split") + "/sendmail.tmp";
    std::ofstream out(file, std::ios::binary);
    out << "From: buero@example.com\nTo: kunde@example.com\nSubject: Plan\n"
           "MIME-Version: 1.0\n\n";
    const auto& data = attachment();
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return file;
  }();
  return path;
}

// Writes one part as the sender does: the part's headers, then its text.
bool writePart(const std::string& path, const qm_mime::MessagePart& part) {
  std::FILE* out = std::fopen(path.c_str(), "we");
  if (out == nullptr) return false;
  std::fputs(part.commonHeaders.c_str(), out);
  std::fprintf(out, "Message-Id: <%d.%s.talvo>\nSubject: %s (part %d of %d)\n\n", part.number,
               part.messageId.c_str(), part.subject.c_str(), part.number, part.count);
  std::fwrite(part.content.data(), 1, part.content.size(), out);
  return std::fclose(out) == 0;
}

// The plain copy: the file in chunks of the part size, each into the work
// file.
std::size_t plainSplit(const std::string& path, const std::string& work, std::vector<char>& buffer) {
  buffer.resize(kPartSize);
  std::FILE* in = std::fopen(path.c_str(), "rbe");
  std::size_t total = 0, n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
    std::FILE* out = std::fopen(work.c_str(), "we");
    std::fwrite(buffer.data(), 1, n, out);
    std::fclose(out);
    total += n;
  }
  std::fclose(in);
  return total;
}

void BM_SplitMessage(benchmark::State& state) {
  const std::string& message = messageFile();
  const std::string work = talvo_bench::scratchFolder("mime_split") + "/part";
  std::vector<char> buffer;
  int parts = 0;
  talvo_bench::PairedTimer timer;
  for (auto _ : state)
    timer.run(
        state,
        [&] {
          parts = 0;
          qm_mime::splitMessage(message, [&](const qm_mime::MessagePart& part) {
            ++parts;
            return writePart(work, part);
          });
        },
        [&] { benchmark::DoNotOptimize(plainSplit(message, work, buffer)); });
  timer.report(state);
  state.counters["parts"] = parts;
}
BENCHMARK(BM_SplitMessage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
