// The language settings of a source document: comment delimiters, quote
// and extra word characters, keywords and operators from the keyword file
// that the keyword index "VuzuDidIver.INI" names for the file's extension,
// and the user type names of "USERTYPE.DAT" beside the program.
#pragma once

#include <vector>

#include "mfc/cstring.h"

namespace textdesk {

struct LanguageSettings {
  CString commentStart1, commentEnd1, commentStart2, commentEnd2;
  CString extraWordChars;
  CString quote1, quote2;
  std::vector<CString> keywords, operators, userTypes;
  CString keywordFile;
  // The registry subkey of the file type's tab settings.
  CString tabRegKey;
};

// The colour entries of the six keyword groups, in the order they are made.
inline constexpr int kKeywordGroupEntries[] = {4, 8, 10, 11, 13, 9};

// "34,39" -> the characters of the codes' low bytes; a code whose byte is
// 0 ends the text.
CString DecodeCharacterCodes(const CString& list);

// Reads the keyword file of the extension (without dot) into the record;
// a missing keyword file leaves the record as it was (but its path).
void LoadLanguageSettings(LanguageSettings& record, const CString& extension);
// "USERTYPE.DAT" in the program's folder: one name a line, empty lines
// skipped; a file that cannot be opened leaves the list as it was.
void LoadUserTypes(LanguageSettings& record);
void LoadUserTypesFrom(LanguageSettings& record, const CString& path);

// The folder of the running program, with its trailing backslash.
CString ProgramFolder();

}  // namespace textdesk
