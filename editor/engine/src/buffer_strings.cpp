// The engine's message table, English and Japanese.  The resource module
// of the library may take its place later; the ids stay.
#include <string>

#include "engine/strings.h"
#include "win/text.h"

namespace {

struct EngineText {
  UINT id;
  const char* english;
  const char* japanese;  // UTF-8; nullptr: the English text
};

constexpr EngineText kTexts[] = {
    {22575, "The file is read only.", "このファイルは読み取り専用です"},
    {22576, "The clipboard is empty.", nullptr},
    {22577, "Can't read data.", "読み取りが出来ません"},
    {22578, "Cannot complete operation.  Maximum line length would be exceeded.", "1行の最大長を超えました"},
    {22579, "Out of memory.", "メモリが足りません"},
    {22580, "End of file.", nullptr},
    {22581, "There is no selection.", nullptr},
    {22583, "Top of file.", nullptr},
    {22584, "There is no text.", nullptr},
    {22585, "Stream Only.", nullptr},
    {22586, "The string '%s' was not found.", "文字列 '%s' が見つかりません"},
    {22588, "Finished searching for '%s'.", "'%s'の検索は終了しました"},
    {22589, "Join line.", nullptr},
    {22590, "Delete line.", nullptr},
    {22609, "Nulls encountered in file.  Use another editor to edit this file.",
     "ファイルの途中にNULLが見つかりました。他のエディタで修正してください。"},
    {22615, "'%s' This file is not found.",
     "'%s' ファイルが見つかりません。正しいパスとファイル名を入力してください。"},
    {22616, "There are multiple types of line break code.", "複数種類の改行コードが混在しています。"},
};

constexpr LANGID kLangJapanese = 0x11;
LANGID g_language = 0;

bool IsJapanese(LANGID language) { return (language & 0x3FF) == kLangJapanese; }

}  // namespace

std::string LoadEngineStringLang(UINT id, LANGID language) {
  for (const EngineText& t : kTexts) {
    if (t.id != id) continue;
    if (!IsJapanese(language) || !t.japanese) return t.english;
    // The table is UTF-8; answer in the active code page.
    if (GetACP() == CP_UTF8) return t.japanese;
    return zw::FromWide(zw::ToWide(t.japanese, CP_UTF8), CP_ACP);
  }
  return std::string();
}

std::string LoadEngineString(UINT id) {
  LANGID language = g_language;
  if (language == 0) language = GetACP() == 932 ? 0x0411 : 0x0409;
  return LoadEngineStringLang(id, language);
}

void SetEngineLanguage(LANGID language) { g_language = language; }
