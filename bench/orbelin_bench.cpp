// Benchmarks of the cleaning core on generated subtitle text.
//
// Whole-text benchmarks run at 1k, 100k and 1M lines and report lines per
// second (items_per_second) and the time per line (per_line), so one can see
// whether the cost per line stays flat as the text grows. Each step has a
// baseline in the same run to read it against: splitting against a bare
// memchr scan for line breaks (with and without storing the lines), cleaning
// against the two cuts done with memchr and no editor, saving against one
// write of the same bytes with the same flush and rename.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "orbelin/cleaning.hpp"
#include "orbelin/line_editor.hpp"
#include "orbelin/line_file.hpp"
#include "orbelin/line_list.hpp"
#include "orbelin/line_split.hpp"
#include "orbelin/memory.hpp"
#include "subtitle_text.hpp"

namespace {

namespace fs = std::filesystem;

fs::path g_tempDir;  // removed when the run ends

// One generated text of a given number of lines, in memory, on disk and loaded.
struct Corpus {
    std::size_t lines = 0;
    orbelin::SharedText owner;  // the text, as splitLines wants it held
    std::string_view text;
    std::string path;
    orbelin::LineList loaded;
};

const Corpus& corpus(std::size_t lines) {
    // Built on first use, so filtering with --benchmark_filter skips the big ones.
    static std::map<std::size_t, std::unique_ptr<Corpus>> cache;
    auto& slot = cache[lines];
    if (slot) return *slot;

    auto c = std::make_unique<Corpus>();
    c->lines = lines;
    const std::string text = orbelin::bench::makeSubtitleText(lines);
    auto buffer = std::shared_ptr<char[]>(new char[text.size() + 1]);
    std::memcpy(buffer.get(), text.c_str(), text.size() + 1);  // with the NUL a loaded text ends in
    c->owner = buffer;
    c->text = {c->owner.get(), text.size()};

    c->path = (g_tempDir / ("subtitles-" + std::to_string(lines) + ".sub")).string();
    std::FILE* f = std::fopen(c->path.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
        throw std::runtime_error("cannot write " + c->path);
    }
    c->loaded = orbelin::loadLineFile(c->path);
    slot = std::move(c);
    return *slot;
}

void reportPerLine(benchmark::State& state, const Corpus& c) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * c.lines));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.text.size()));
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(c.lines),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// --- one line ------------------------------------------------------------------

constexpr std::string_view kTypicalLines[] = {
    "{1025}{1090}Good evening.",
    "{1613}{1727}I was out all night looking for you.|Come on.",
    "{1836}{1908}{y:i}She said she'd be here at nine, but nobody has seen her since.",
    "Où est-il passé ?",
    "{123725}{123802}",
};
constexpr const char* kTypicalLabels[] = {"frames+text", "two rows", "style tag", "no braces", "empty subtitle"};

void BM_CleanLine(benchmark::State& state) {
    const std::string_view line = kTypicalLines[state.range(0)];
    for (auto _ : state) {
        benchmark::DoNotOptimize(line.data());
        orbelin::LineEditor editor;
        editor.setText(line);
        orbelin::cleanInEditor(editor, {});
        benchmark::DoNotOptimize(editor.tail().data());
    }
    state.SetLabel(kTypicalLabels[state.range(0)]);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_CleanLine)->DenseRange(0, std::size(kTypicalLines) - 1);

// --- whole texts ---------------------------------------------------------------

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
}

// The floor for any splitter: find every LF with memchr and nothing else.
void BM_MemchrBaseline(benchmark::State& state) {
    const Corpus& c = corpus(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t breaks = 0;
        const char* p = c.text.data();
        const char* const end = p + c.text.size();
        while (const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            ++breaks;
            p = static_cast<const char*>(hit) + 1;
        }
        benchmark::DoNotOptimize(breaks);
    }
    reportPerLine(state, c);
}
BENCHMARK(BM_MemchrBaseline)->Apply(sizes);

// Where a line lies in its text, as a loaded list keeps it.
struct Piece {
    std::uint32_t offset;
    std::uint32_t length;
};

// The floor for a splitter that also stores its lines: one memchr per LF,
// each line kept as an offset and a length in an array reserved as a load
// reserves it, from the same allocator (fresh pages from the system each
// time, as in a user's run). It ignores CRs, so it does less than
// splitLines must.
void BM_MemchrSplitBaseline(benchmark::State& state) {
    const Corpus& c = corpus(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<Piece, orbelin::memory::LargeAllocator<Piece>> list;
        list.reserve(c.text.size() / 16 + 1);
        const char* const text = c.text.data();
        const char* p = text;
        const char* const end = p + c.text.size();
        while (p < end) {
            const char* hit = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (hit == nullptr) hit = end;
            list.push_back({static_cast<std::uint32_t>(p - text), static_cast<std::uint32_t>(hit - p)});
            p = hit + 1;
        }
        benchmark::DoNotOptimize(list.size());
    }
    reportPerLine(state, c);
}
BENCHMARK(BM_MemchrSplitBaseline)->Apply(sizes);

void BM_SplitLines(benchmark::State& state) {
    const Corpus& c = corpus(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        orbelin::LineList list;
        orbelin::splitLines(c.text.data(), c.text.size(), c.owner, list);  // as a load does
        benchmark::DoNotOptimize(list.size());
    }
    reportPerLine(state, c);
}
BENCHMARK(BM_SplitLines)->Apply(sizes);

void BM_CleanLines(benchmark::State& state) {
    const Corpus& c = corpus(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        orbelin::LineList result;
        orbelin::cleanLines(c.loaded, result);
        benchmark::DoNotOptimize(result.size());
    }
    reportPerLine(state, c);
}
BENCHMARK(BM_CleanLines)->Apply(sizes);

// The two cuts with no editor: a memchr for each "}" straight on the line's
// view, the length cut kept per line as a cleaned list keeps it, in memory
// from the same allocator. What cleanLines costs beyond this is the
// editor's bookkeeping.
void BM_MemchrCleanBaseline(benchmark::State& state) {
    const Corpus& c = corpus(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::uint32_t, orbelin::memory::LargeAllocator<std::uint32_t>> result;
        result.reserve(c.loaded.size());
        for (std::size_t i = 0; i < c.loaded.size(); ++i) {
            std::string_view line = c.loaded[i];
            const std::size_t whole = line.size();
            for (int cut = 0; cut < 2; ++cut) {
                const void* close = line.empty() ? nullptr : std::memchr(line.data(), '}', line.size());
                if (close != nullptr) line.remove_prefix(static_cast<const char*>(close) - line.data() + 1);
            }
            result.push_back(static_cast<std::uint32_t>(whole - line.size()));
        }
        benchmark::DoNotOptimize(result.size());
    }
    reportPerLine(state, c);
}
BENCHMARK(BM_MemchrCleanBaseline)->Apply(sizes);

// Reads from the page cache: the file was just written.
void BM_LoadLineFile(benchmark::State& state) {
    const Corpus& c = corpus(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const orbelin::LineList list = orbelin::loadLineFile(c.path);
        benchmark::DoNotOptimize(list.size());
    }
    reportPerLine(state, c);
}
BENCHMARK(BM_LoadLineFile)->Apply(sizes)->UseRealTime();

// The save flushes to disk, so wall time is what counts here, not CPU time.
void BM_SaveLineFile(benchmark::State& state) {
    const Corpus& c = corpus(static_cast<std::size_t>(state.range(0)));
    orbelin::LineList cleaned;
    orbelin::cleanLines(c.loaded, cleaned);
    const std::string out = (g_tempDir / "saved.sub").string();
    for (auto _ : state) orbelin::saveLineFile(cleaned, out);
    reportPerLine(state, c);
}
BENCHMARK(BM_SaveLineFile)->Apply(sizes)->UseRealTime();

// The same flush-and-rename save done with one write of an already joined
// text: what saving costs when the lines need no gathering.
void BM_WriteFileBaseline(benchmark::State& state) {
    const Corpus& c = corpus(static_cast<std::size_t>(state.range(0)));
    const std::string out = (g_tempDir / "written.sub").string();
    const std::string temp = out + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        const char* p = c.text.data();
        std::size_t left = c.text.size();
        while (fd >= 0 && left > 0) {
            const ssize_t put = ::write(fd, p, left);
            if (put <= 0) break;
            p += put;
            left -= static_cast<std::size_t>(put);
        }
        if (fd < 0 || left != 0 || ::fdatasync(fd) != 0 || ::close(fd) != 0 ||
            ::rename(temp.c_str(), out.c_str()) != 0) {
            state.SkipWithError("write failed");
            break;
        }
    }
    reportPerLine(state, c);
}
BENCHMARK(BM_WriteFileBaseline)->Apply(sizes)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Flags first: a run refused for a bad flag must leave no folder behind.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::string pattern = (fs::temp_directory_path() / "orbelin-bench.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    g_tempDir = pattern;
    int status = 0;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    benchmark::Shutdown();

    std::error_code ignored;
    fs::remove_all(g_tempDir, ignored);
    return status;
}
