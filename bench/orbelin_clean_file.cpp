// Cleans one subtitle file with the core alone, no window: load, clean every
// line, save. It exists so the whole path can be timed against command-line
// tools on large files.
//
//     orbelin_clean_file [--phases] INPUT OUTPUT
//
// --phases prints the time and the page faults of each step to stderr; fresh
// memory can cost as much as the work done in it.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "orbelin/cleaning.hpp"
#include "orbelin/line_file.hpp"
#include "orbelin/line_list.hpp"
#include "process.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using orbelin::bench::minorFaults;

struct Phase {
    double ms = 0;
    long faults = 0;
};

// Time and faults since the previous mark, which moves to now.
class Stopwatch {
public:
    Phase lap() {
        const Clock::time_point now = Clock::now();
        const long faults = minorFaults();
        const Phase phase{std::chrono::duration<double, std::milli>(now - time_).count(), faults - faults_};
        time_ = now;
        faults_ = faults;
        return phase;
    }

private:
    Clock::time_point time_ = Clock::now();
    long faults_ = minorFaults();
};

void print(const char* name, const Phase& phase) {
    std::fprintf(stderr, "%-6s %9.3f ms %8ld page faults\n", name, phase.ms, phase.faults);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = orbelin::bench::programArguments(argc, argv);
    bool phases = false;
    std::size_t first = 1;
    if (args.size() > 1 && args[1] == "--phases") {
        phases = true;
        first = 2;
    }
    if (args.size() - first != 2) {
        std::fprintf(stderr, "usage: %s [--phases] INPUT OUTPUT\n", argv[0]);
        return 2;
    }
    const std::string& input = args[first];
    const std::string& output = args[first + 1];

    try {
        Stopwatch watch;
        const orbelin::LineList source = orbelin::loadLineFile(input);
        const Phase load = watch.lap();

        orbelin::LineList cleaned;
        orbelin::cleanLines(source, cleaned);
        const Phase clean = watch.lap();

        orbelin::saveLineFile(cleaned, output);
        const Phase save = watch.lap();

        if (phases) {
            std::fprintf(stderr, "lines  %zu\n", source.size());
            print("load", load);
            print("clean", clean);
            print("save", save);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
