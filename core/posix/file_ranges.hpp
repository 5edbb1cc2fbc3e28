#pragma once
// Copying parts of files as the file system stores them: holes stay holes,
// and a file system that can share blocks between files shares them.
#include <sys/types.h>

#include <vector>

namespace orbelin::ranges {

struct Range {
    off_t start;
    off_t length;
};

// The parts of the first `size` bytes of `fd` that hold data, in order; the
// rest are holes. Where the file system cannot tell, all of it is data.
// False if the file cannot be looked at.
bool dataOf(int fd, off_t size, std::vector<Range>& data);

// The parts of [0, size) that `data` leaves out.
std::vector<Range> holesBetween(const std::vector<Range>& data, off_t size);

// Copies `range` of `from` to the same place in `to`.
bool copy(int from, int to, Range range);

// Makes `range` of `fd` read as zeros, as a hole where the file system has them.
bool zero(int fd, Range range);

}  // namespace orbelin::ranges
