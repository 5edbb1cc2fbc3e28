// Writes a generated subtitle file for the benchmark scripts, the same text
// the in-process benchmarks use.
//
//     orbelin_make_subtitles OUTPUT LINES [SEED]
#include <cstdio>
#include <fstream>
#include <string>

#include "subtitle_text.hpp"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s OUTPUT LINES [SEED]\n", argv[0]);
        return 2;
    }
    const std::size_t lines = std::stoul(argv[2]);
    const std::uint64_t seed = argc == 4 ? std::stoull(argv[3]) : 1;
    std::ofstream out(argv[1], std::ios::binary);
    out << orbelin::bench::makeSubtitleText(lines, seed);
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
