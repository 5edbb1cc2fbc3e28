#pragma once
// What the headless driver asks of the operating system about itself.
#include <string>
#include <vector>

namespace orbelin::bench {

// Page faults served without reading a disk, so far (Windows counts all faults).
long minorFaults();

// The command line's arguments as the core takes paths: the bytes given on
// Linux, UTF-8 on Windows, whatever the system's code page.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace orbelin::bench
