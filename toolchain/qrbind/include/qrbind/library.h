// Libraries: the header and module index of a library file, read at its
// first search, and the members read on demand.
#pragma once

#include <cstdint>

#include "qrbind/records.h"

namespace qrbind {

class LinkRun;
struct InputFile;

inline constexpr unsigned kLibraryBuckets = 1024;
inline constexpr std::uint32_t kMaxLibraryMembers = 0xFFFF;

struct LibraryMember {
  std::uint32_t entryOffset;   // of its module-index entry
  std::uint32_t memberOffset;  // of its MB record
  LinkModule* module;          // once read
  bool read;
};

struct LibraryIndexEntry {
  const char* name;
  PublicSymbol* definition;  // once the member is read
  LibraryMember* member;
  LibraryIndexEntry* next;  // in its bucket
};

struct LibraryIndex {
  LibraryMember* members;
  std::uint32_t memberCount;
  LibraryIndexEntry* buckets[kLibraryBuckets];
};

// h = 4h + c over the signed bytes of the name, 16 bits; the bucket is h
// modulo 1024.
unsigned libraryNameHash(const char* name);

// Reads the header and module index of a library (once).
LibraryIndex& loadLibrary(LinkRun& run, InputFile& library);
// The definition of a name that the libraries offer, in the order they were
// named; the member that lists it is read first (once).  None when no
// library offers it.
PublicSymbol* searchLibraries(LinkRun& run, const char* name);
// The module reader's note of a public name that the member being read
// defines.
void noteMemberDefinition(LinkRun& run, PublicSymbol* definition);

// The resolution pass repeated until every reference was looked at, with
// the library search behind it; the number of passes that left a reference
// unresolved.
int resolveAllReferences(LinkRun& run);

}  // namespace qrbind
