/*
 * Reads the process's own fault count from getrusage and copies argv unchanged, program name
 * included.
 */
#include "../process.hpp"

#include <sys/resource.h>

namespace orbelin::bench {

long minorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

std::vector<std::string> programArguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace orbelin::bench
