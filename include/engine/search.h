// Text search requests and the character helpers that the search and the
// editor share.  SECEdit::FindText and the bracket scanners are members of
// the buffer (engine/secedit.h).
#pragma once

#include "win/base.h"

enum : DWORD {
  SEC_FIND_MATCHCASE = 0x4,
  SEC_FIND_FORWARD = 0x8,
  SEC_FIND_REGEX = 0x40,
  SEC_FIND_WHOLEWORD = 0x80,
};

// The longest pattern a search takes, in bytes.
constexpr int kMaxFindPattern = 16384;

struct SEC_FIND_SPEC {
  DWORD flags;       // SEC_FIND_*; other bits are ignored
  LONG matchLength;  // out: byte length of the match found
  const char* pattern;
};

// -1 when index is negative or beyond the text; else the type of the byte
// at index: 0 single-byte character, 1 lead byte, 2 trail byte, -1 invalid.
int GetMBCharType(const char* text, int index);
// Bytes of the first `chars` characters (stops at the end); -1 for null.
int CharsToBytes(const char* text, int chars);
// 1 when length is at least 2 and the last byte is CR or LF.
int EndsWithLineBreak(const char* text, int length);
// 1 when the text holds any of $ * + . ? [ \ ] ^.
int HasRegexSpecials(const char* text);

// The first match of spec.pattern (ECMAScript syntax, case-sensitive,
// single-line) in text: a pointer into text, with spec.matchLength set to
// the match's byte length (an empty match counts as one character); null
// when there is none or the pattern is not a valid expression.
const char* RegexFirstMatch(SEC_FIND_SPEC& spec, const char* text);
