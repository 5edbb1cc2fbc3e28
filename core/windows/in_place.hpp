#pragma once
// Rewriting an existing output in place, for outputs a replacement would
// damage: one reached through a link, and one with a second hard link.
#include <cstdint>
#include <string>

namespace orbelin::system {

// Whether the file `path` names, open as `file` (the link followed), must be
// rewritten in place rather than replaced: `attributesOfName` (the name's
// own, not its target's) mark a symbolic link, junction or other reparse
// point; the file has a second hard link; or the file the handle reached is
// not the folder's entry of that name, as with a symbolic link made on
// Linux, which Wine shows as the plain file it points to. `folder` holds
// `path`. Where that cannot be told, true: a rewrite in place loses
// nothing, a replacement of a link could.
bool needsRewriteInPlace(const std::wstring& path, const std::wstring& folder, void* file,
                         unsigned long attributesOfName);

// Waits for a lock another program holds on any byte of `file` (the wait of
// held_files.hpp), and takes the whole file; false if it stays locked.
bool lockWholeFile(void* file);

// Puts the `newSize` bytes of `staged` over `output` (open for reading and
// writing, locked), `kept` (an empty temporary) holding the old content
// meanwhile. Before the first byte of `output` changes, room is made sure
// for the kept copy, the new bytes and the old ones' return: on a volume
// that overwrites a file's clusters where they are, growth is reserved;
// on any other (copy-on-write, block cloning, compressed or sparse files,
// or an answer that cannot be trusted, as under Wine) the free space must
// hold all three. If anything fails after that, the old content is
// written back. False on any failure; `output` then holds its old bytes,
// as far as the disk lets them be written back.
bool rewriteInPlace(void* output, void* staged, std::uint64_t newSize, void* kept);

// Copies the first `size` bytes of `from` to the start of `to`; false if
// any read or write fell short.
bool copyBytes(void* from, void* to, std::uint64_t size);

}  // namespace orbelin::system
