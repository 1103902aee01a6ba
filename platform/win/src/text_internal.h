// Character walking shared by the text sources.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/base.h"

namespace zw::text {

// Length of a valid UTF-8 sequence at p (1..4) with its code point in *cp,
// or minus the length of the invalid part to skip (at least 1).  Reads no
// further than avail bytes and stops at the first byte that does not fit,
// so a NUL-terminated string is never read past its NUL.
int Utf8Sequence(const unsigned char* p, std::size_t avail, char32_t* cp);

inline bool Is932Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool Is932Trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

bool IsLead(UINT cp, unsigned char b);   // cp already resolved
bool IsTrail(UINT cp, unsigned char b);  // cp already resolved

// Bytes of the character at p (at least 1 when avail > 0).  A lead byte
// counts alone when the byte after it is missing or NUL.
std::size_t CharLen(UINT cp, const unsigned char* p, std::size_t avail);

inline unsigned char LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
inline unsigned char UpperAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// Compares up to n bytes, folding single-byte ASCII letters to lower case;
// answers the difference of the first bytes that differ.
int CompareNoCase(const char* a, const char* b, std::size_t n);
// Folds the single-byte ASCII letters of up to n bytes (stops at a NUL when
// stopAtNul); answers the bytes processed.
std::size_t FoldCase(char* s, std::size_t n, bool upper, bool stopAtNul);

}  // namespace zw::text
