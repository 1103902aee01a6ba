#include "projhub/textutils.h"

#include <cstdio>
#include <cstring>

#include "logpane/service.h"
#include "oleaut/bstr.h"
#include "projhub/pathhelpers.h"
#include "projinternal.h"
#include "win/filesys.h"

namespace projhub {

namespace {

logpane::IService* g_output = nullptr;
int g_lastPercent = 0;

std::string TabName() { return LoadResourceText(5072); }

bool FileExistsByPattern(const std::string& pattern) {
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

}  // namespace

void SetOutputService(logpane::IService* output) { g_output = output; }
logpane::IService* OutputService() { return g_output; }

int WriteOutputLine(const char* text, LONG type) {
  if (g_output) g_output->OutputLine(CComBSTR(TabName()), nullptr, 0, type, CComBSTR(Str(text)), 0);
  return 1;
}

int WriteOutputMessage(const char* file, LONG line, const char* message, const char* prefix, LONG type) {
  if (!g_output) return 1;
  const std::string text = std::string(Str(prefix)) + Str(file) + "(" + std::to_string(line) + "):" + Str(message);
  g_output->OutputLine(CComBSTR(TabName()), CComBSTR(Str(file)), line, type, CComBSTR(text), 0);
  return 1;
}

int ShowOutputTab() {
  if (g_output) g_output->ActivateTab(CComBSTR(TabName()));
  return 1;
}

int ClearOutputTab() {
  if (g_output) g_output->BeginOutput(CComBSTR(TabName()), FALSE, FALSE);
  return 1;
}

void ResetScanProgress() { g_lastPercent = 0; }

int ReportScanProgress(const char* value, long done, long total) {
  if (total == 0) return 0;
  const int percent = static_cast<int>(static_cast<long long>(done) * 100 / total);
  if (percent == g_lastPercent) return 0;
  g_lastPercent = percent;
  ClearOutputTab();
  std::string line = LoadResourceText(5087);
  const std::size_t s = line.find("%s");
  if (s != std::string::npos) line.replace(s, 2, Str(value));
  const std::size_t d = line.find("%d");
  if (d != std::string::npos) line.replace(d, 2, std::to_string(percent));
  for (std::size_t p = line.find("%%"); p != std::string::npos; p = line.find("%%", p + 1)) line.erase(p, 1);
  if (g_output) g_output->OutputLine(CComBSTR(TabName()), CComBSTR(""), 0, 0, CComBSTR(line), 0);
  return 0;
}

BOOL IsMacroSectionName(const char* section) {
  return std::string(Str(section)).compare(0, 14, "PROJECT!MACRO!") == 0 ? TRUE : FALSE;
}

std::string SectionConfigurationPart(const char* section) {
  const std::string text = Str(section);
  const std::size_t bang = text.rfind('!');
  return bang == std::string::npos ? std::string() : text.substr(0, bang);
}

std::string SectionFilePart(const char* section) {
  const std::string text = Str(section);
  const std::size_t bang = text.rfind('!');
  return bang == std::string::npos ? std::string() : text.substr(bang + 1);
}

std::string TakeQuotedWord(const std::string& text, std::size_t& at, bool commaEnds) {
  std::string word;
  bool quoted = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && (IsBlankOrTab(c) || (commaEnds && c == ','))) break;
    word += c;
  }
  return word;
}

BOOL ExtractLibraryOptions(std::string& options, std::string& file) {
  const std::string text = options;
  std::size_t at = 0;
  while ((at = text.find("-l", at)) != std::string::npos) {
    std::size_t end = at;
    const std::string word = TakeQuotedWord(text, end);
    options = word;
    const std::size_t f = word.find('f');
    if (f != std::string::npos) {
      file = word.substr(f + 1);
      if (file.empty()) {
        while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
        file = TakeQuotedWord(text, end);
      }
      return TRUE;
    }
    at = end;
  }
  return FALSE;
}

std::string GetFourthOptionField(const char* text) {
  std::string t = Str(text);
  t.erase(0, t.find_first_not_of(' '));
  int field = 0;
  std::string current;
  bool quoted = false;
  for (char c : t) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ',' || c == ' ')) {
      if (field == 3) return current;
      ++field;
      current.clear();
    } else {
      current += c;
    }
  }
  return field == 3 ? current : std::string();
}

BOOL EndsWithBackslash(const char* text) { return text && *text && text[std::strlen(text) - 1] == '\\'; }

std::string ToMakePath(const char* path) {
  std::string text = Str(path);
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

std::string ToMakePathEscaped(const char* path) {
  std::string text = ToMakePath(path);
  for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 2)) text.insert(at, "\\");
  return text;
}

BOOL FindOldWorkspaceFiles(const char* folder) { return FileExistsByPattern(std::string(Str(folder)) + "*.zws"); }
BOOL FindOldProjectFiles(const char* folder) { return FileExistsByPattern(std::string(Str(folder)) + "*.zpr"); }
BOOL FindProfileFiles(const char* folder) { return FileExistsByPattern(std::string(Str(folder)) + "*.zbp"); }

}  // namespace projhub
