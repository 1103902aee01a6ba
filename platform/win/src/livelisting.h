// Case-insensitive name look-ups in native folders, answered from folder
// listings that change notices keep up to date.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zw {

// A name with its single-byte letters in lower case: names that compare
// equal without case have the same key.
std::string NoCaseKey(std::string_view name);

// The name in the native folder `dir` equal to `name` but for case (the
// first the folder gives), "" when there is none.  `dirStat` is the stat
// of `dir` the caller took just before.  A folder looked in again and again
// is kept as a listing that the kernel's notices of every creation,
// removal and rename in it keep current, on local file systems; any other
// folder is read at each call.
std::string LiveFindNoCase(const std::string& dir, const struct stat& dirStat, const std::string& name);

// The folder read by every look-up of LiveFindNoCase that keeps no listing.
std::string ReadFindNoCase(const std::string& dir, const std::string& name);

// For tests: listings kept at all (on by default), after how many reads of
// one folder a listing is kept, how many times a folder was read, and
// dropping every listing as a lost notice would.
void SetLiveListingsForTests(bool on, int readsBeforeKept = 3);
std::size_t LiveListingFolderReadsForTests();
void DropLiveListingsForTests();

}  // namespace zw
