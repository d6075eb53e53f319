// Micro-benchmarks of the per-line work a code page adds: the ASCII test that keeps a line on
// the byte-wise path, against decoding a line, measuring its columns and cutting its fields.
// Each runs over a block of ledger-like lines; bytes_per_second is input bytes, items are lines.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/report_generator.h"
#include "text/ascii_text.h"
#include "text/line_columns.h"
#include "text/text_case.h"
#include "text/text_decoder.h"
#include "convert/value_copy.h"

namespace colsift::bench {
namespace {

struct Field {
  size_t offset;
  size_t length;
};
constexpr std::array<Field, 6> kFields = {{{0, 6}, {8, 24}, {34, 12}, {48, 10}, {60, 12}, {74, 6}}};

// 256 lines of about 80 columns; `kind` chooses what their names are written in (in one line
// of ten, accented and CJK names by turns, for kOneInTen).
enum Kind { kAscii, kAccented, kCjk, kCp437, kOneInTen };

std::vector<std::string> Lines(Kind kind) {
  const char* const ascii[] = {"Mueller, Zoe           ", "Jose Garcia             ",
                               "Dorothea Oberg          ", "Francois Lefevre        "};
  const char* const accented[] = {"Müller, Zoë             ", "José García             ",
                                  "Đorđević, Ærøskøbing    ", "François Lefèvre        "};
  const char* const cjk[] = {"山田太郎 株式会社        ", "中文名字 有限公司        ",
                             "김민준 주식회사          ",
                             "Zoë 東京 ╔═╗             "};
  const char* const cp437[] = {"M\x81ller, Zo\x89             ",
                               "Jos\x82 Garc\xA1" "a             ",
                               "\xC9\xCD\xCD\xBB Stra\xE1" "e         ",
                               "Fran\x87ois Lef\x8Avre        "};
  std::vector<std::string> lines;
  for (int i = 0; i < 256; ++i) {
    const int k = i % 4;
    const char* name = ascii[k];
    if (kind == kAccented) name = accented[k];
    if (kind == kCjk) name = cjk[k];
    if (kind == kCp437) name = cp437[k];
    if (kind == kOneInTen && i % 10 == 0) name = (i / 10) % 2 == 0 ? accented[k] : cjk[k];
    lines.push_back(std::to_string(100000 + i) + "  " + name + "  Hamburg       " +
                    std::to_string(1000 + 7 * i) + ",50    2024-03-" +
                    std::to_string(10 + i % 18) + "  EUR   ");
  }
  return lines;
}

size_t TotalBytes(const std::vector<std::string>& lines) {
  size_t n = 0;
  for (const std::string& line : lines) n += line.size();
  return n;
}

void Report(benchmark::State& state, const std::vector<std::string>& lines) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes(lines)));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}

// Every field cut by bytes, as the engine does for a line of bytes as they are.
void BM_ByteCuts(benchmark::State& state) {
  const std::vector<std::string> lines = Lines(kAscii);
  for (auto _ : state) {
    for (const std::string& line : lines) {
      for (const Field& f : kFields) benchmark::DoNotOptimize(CutAt(line, f.offset, f.length));
    }
  }
  Report(state, lines);
}
BENCHMARK(BM_ByteCuts);

// The same with the ASCII test before: what an all-ASCII report pays for a code page.
void BM_AsciiCheckThenByteCuts(benchmark::State& state) {
  const std::vector<std::string> lines = Lines(kAscii);
  for (auto _ : state) {
    for (const std::string& line : lines) {
      if (!IsAscii(line)) state.SkipWithError("not ASCII");
      for (const Field& f : kFields) benchmark::DoNotOptimize(CutAt(line, f.offset, f.length));
    }
  }
  Report(state, lines);
}
BENCHMARK(BM_AsciiCheckThenByteCuts);

// Decoding, measuring and cutting every line, ASCII or not: the cost the test saves.
void DecodeMeasureCut(benchmark::State& state, Kind kind, CodePage page, bool ascii_check) {
  const std::vector<std::string> lines = Lines(kind);
  TextDecoder decoder(page);
  LineColumns columns;
  std::string text;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      if (ascii_check && IsAscii(line)) {
        for (const Field& f : kFields) benchmark::DoNotOptimize(CutAt(line, f.offset, f.length));
        continue;
      }
      text.clear();
      decoder.Decode(line, text);
      decoder.Flush(text);
      columns.Measure(text);
      for (const Field& f : kFields) benchmark::DoNotOptimize(columns.Cut(f.offset, f.length));
    }
  }
  Report(state, lines);
}

void BM_Utf8Decoded(benchmark::State& state) {
  DecodeMeasureCut(state, static_cast<Kind>(state.range(0)), CodePage::kUnicode, false);
}
BENCHMARK(BM_Utf8Decoded)->Arg(kAscii)->Arg(kAccented)->Arg(kCjk)->ArgName("kind");

void BM_Utf8WithAsciiCheck(benchmark::State& state) {
  DecodeMeasureCut(state, static_cast<Kind>(state.range(0)), CodePage::kUnicode, true);
}
BENCHMARK(BM_Utf8WithAsciiCheck)->Arg(kAscii)->Arg(kAccented)->Arg(kOneInTen)->ArgName("kind");

void BM_Cp437Decoded(benchmark::State& state) {
  DecodeMeasureCut(state, kCp437, CodePage::kCp437, true);
}
BENCHMARK(BM_Cp437Decoded);

// The lines as UTF-16LE after its mark.
std::string Utf16Report(const std::vector<std::string>& lines) {
  std::string utf8;
  for (const std::string& line : lines) utf8 += line + "\r\n";
  return Utf16LeReport(utf8);
}

// A whole UTF-16 report of about 1 MiB decoded in 64 KiB blocks, as a reader feeds it.
void BM_Utf16Report(benchmark::State& state) {
  std::vector<std::string> lines;
  while (lines.size() < 4096) {
    for (std::string& line : Lines(kOneInTen)) lines.push_back(std::move(line));
  }
  const std::string report = Utf16Report(lines);
  TextDecoder decoder(CodePage::kUnicode);
  std::string text;
  for (auto _ : state) {
    decoder.Restart();
    text.clear();
    for (size_t at = 0; at < report.size(); at += 65536) {
      decoder.Decode(std::string_view(report).substr(at, 65536), text);
    }
    decoder.Flush(text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * report.size()));
}
BENCHMARK(BM_Utf16Report)->Unit(benchmark::kMicrosecond);

// Upper-casing a group value with accents.
void BM_UpperCase(benchmark::State& state) {
  const std::vector<std::string> lines = Lines(kAccented);
  std::string out;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      out.clear();
      AppendUpperCase(line, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  Report(state, lines);
}
BENCHMARK(BM_UpperCase);

}  // namespace
}  // namespace colsift::bench

BENCHMARK_MAIN();
