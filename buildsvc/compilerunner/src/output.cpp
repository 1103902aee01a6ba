#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "addin/addin.h"
#include "buildstate.h"
#include "compilerunner/notify.h"
#include "kitbag/convert.h"
#include "kitbag/pathutil.h"
#include "oleaut/bstr.h"
#include "res/res.h"
#include "ui/msgbox.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/text.h"
#include "win/textfile.h"
#include "win/threaddir.h"

namespace compilerunner {

namespace {

HINSTANCE g_resources;

bool IsLinkedExtension(const std::string& target) {
  const std::string ext = kbg::ExtensionOf(target);
  return zw::EqualNoCase(ext, "abs") || zw::EqualNoCase(ext, "abf") || zw::EqualNoCase(ext, "lib");
}

// The programs after whose errors the summary names the failing program,
// and whose start is the link step: the compiler drivers, the librarian,
// and the linker, which the families' makefiles run by itself.
bool IsReportedProgram(const std::string& program, bool withConverter) {
  static const char* const kPrograms[] = {"qrdrive",       "qrdriveQuorI",  "qrdriveQuorIP", "qrdriveKavel",
                                          "qrdriveKavelc", "qrdriveKavelx", "qrdriveQuor",   "qrarch",
                                          "verOvidida1",   "qrbind"};
  const std::string base = kbg::StemOf(program);
  for (const char* name : kPrograms) {
    if (zw::EqualNoCase(base, name)) return true;
  }
  return withConverter && zw::EqualNoCase(base, "qrhex");
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

bool ReadCapture(const char* path, std::vector<std::string>& lines) {
  if (!path || !*path) return false;
  return zw::ReadTextLines(path, lines) && !lines.empty();
}

}  // namespace

void SetResourceModule(HINSTANCE module) { g_resources = module; }

std::string ResourceText(UINT id) {
  if (g_resources) {
    std::string text;
    zres::LoadText(g_resources, id, text);
    return text;
  }
  return zaddin::LoadAddinString(id);
}

std::string FormatText(UINT id, const std::vector<std::string>& args) {
  const std::string format = ResourceText(id);
  // %s and %d (or %u) take the arguments in order; %% stays one "%".
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    const char kind = format[i + 1];
    if (kind == '%') {
      out += '%';
    } else if (kind == 's' || kind == 'd' || kind == 'u') {
      if (next < args.size()) out += args[next++];
    } else {
      out += format[i];
      continue;
    }
    ++i;
  }
  return out;
}

// ---------------------------------------------------------------- lines

void OutputBuildLine(const std::string& text, LONG type) {
  if (text.empty()) return;
  BuildState& s = State();
  const std::string line = text + "\r\n";
  if (s.setup.output) {
    BSTR tab = zo::BstrFromAnsi(s.setup.tabName), file = zo::BstrFromAnsi(""), body = zo::BstrFromAnsi(line);
    s.setup.output->OutputLine(tab, file, 0, type, body, s.setup.cookie);
    SysFreeString(tab);
    SysFreeString(file);
    SysFreeString(body);
  }
  s.kept.push_back(line);
}

std::string AbsoluteFileName(const std::string& file) {
  if (file.size() <= 1 || file[1] == ':' || file.rfind("\\\\", 0) == 0 || file[0] == '/') return file;
  std::string folder = State().buildFolder;
  if (folder.empty()) folder = zw::CurrentDirectoryNative();
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  CString full;
  if (!KbgGetFullPathName((folder + file).c_str(), full)) return folder + file;
  return static_cast<const char*>(full);
}

void OutputBuildMessageLine(const std::string& file, LONG line, const std::string& text, LONG type) {
  BuildState& s = State();
  const std::string name = AbsoluteFileName(file);
  if (s.setup.output) {
    BSTR tab = zo::BstrFromAnsi(s.setup.tabName), path = zo::BstrFromAnsi(name), body = zo::BstrFromAnsi(text);
    s.setup.output->OutputLine(tab, path, line, type, body, s.setup.cookie);
    SysFreeString(tab);
    SysFreeString(path);
    SysFreeString(body);
  }
  s.kept.push_back(text);
}

void ClearBuildTab() {
  BuildState& s = State();
  if (s.setup.output) {
    BSTR tab = zo::BstrFromAnsi(s.setup.tabName);
    s.setup.output->BeginOutput(tab, 0, 0);
    SysFreeString(tab);
  }
  s.kept.clear();
}

void ActivateBuildTab() {
  BuildState& s = State();
  if (!s.setup.output) return;
  BSTR tab = zo::BstrFromAnsi(s.setup.tabName);
  s.setup.output->ActivateTab(tab);
  SysFreeString(tab);
}

void ResetBuildMarks() {
  BuildState& s = State();
  s.errors = s.warnings = s.errorsBefore = s.warningsBefore = 0;
  s.compileBanner = s.linkBanner = s.converterBanner = s.cleanMark = false;
}

void BeginBuildSequence(const std::string& project, const std::string& configuration) {
  BuildState& s = State();
  ResetBuildMarks();
  s.warningErrorFiles.RemoveAll();
  s.firstFailing.clear();
  s.lastSource.clear();
  OutputBuildLine("I-008-1400:" + FormatText(5101, {project, configuration}), 18);
}

void WriteBuildSummary(const std::string& path) {
  BuildState& s = State();
  const size_t slash = path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  OutputBuildLine(" ", 0);
  OutputBuildLine("I-008-1100:" + FormatText(5102, {name, std::to_string(s.errors), std::to_string(s.warnings)}), 18);
  WriteBuildLog();
}

void WriteBuildLog() {
  BuildState& s = State();
  // The build options sheet may have changed the switch since connection.
  if (s.setup.reloadSwitches) s.setup.reloadSwitches();
  if (!s.setup.buildLog) return;
  std::string folder = s.buildFolder;
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  CString log;
  if (!ChangeExtend((folder + s.project).c_str(), "plg", log)) return;
  const std::string path = static_cast<const char*>(log);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesA(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  std::string body;
  for (const std::string& line : s.kept) {
    body += line;
    if (line.empty() || line.back() != '\n') body += "\r\n";
  }
  if (!zw::WriteTextFile(path, body, false)) return;
  s.kept.clear();
}

// ---------------------------------------------------------------- locations

bool ParseMessageLocation(const std::string& text, std::string& file, LONG& line, std::string* rest) {
  line = 0;
  const size_t colon = text.find(": ");
  if (colon == std::string::npos) return false;
  std::string head = text.substr(0, colon);
  std::replace(head.begin(), head.end(), ',', ' ');
  while (!head.empty() && head.back() == ' ') head.pop_back();
  const size_t blank = head.rfind(' ');
  if (blank == std::string::npos) return false;
  file = head.substr(0, blank);
  if (rest) *rest = file;
  line = std::atoi(head.c_str() + blank + 1);
  return !file.empty() && FileExists(AbsoluteFileName(file));
}

bool ParseTrailingLocation(const std::string& text, std::string& file, LONG& line) {
  const size_t comma = text.rfind(',');
  line = comma == std::string::npos ? 0 : std::atoi(text.c_str() + comma + 1);
  if (comma == std::string::npos) return false;
  const std::string before = text.substr(0, comma);
  const size_t drive = before.rfind(":\\");
  if (drive != std::string::npos) {
    if (drive < 2) return false;  // the drive letter needs a character in front
    file = before.substr(drive - 1);
    return true;
  }
  const size_t unc = before.rfind("\\\\");
  if (unc != std::string::npos) {
    file = before.substr(unc);
    return true;
  }
  // A native path after a blank or a comma.
  for (size_t i = before.size(); i-- > 1;) {
    if (before[i] == '/' && (before[i - 1] == ' ' || before[i - 1] == ',' || before[i - 1] == '\t')) {
      file = before.substr(i);
      return true;
    }
  }
  return false;
}

void ClassifyCaptureFile(const char* path) {
  std::vector<std::string> lines;
  if (!ReadCapture(path, lines)) return;
  BuildState& s = State();
  for (const std::string& text : lines) {
    LONG type = 0;
    bool byKind = false;
    if (text.size() >= 3) {
      std::string file, rest;
      LONG number = 0;
      ParseMessageLocation(text, file, number, &rest);
      std::string kind = rest;
      if (number <= 0) {
        const size_t colon = text.find(':');
        if (colon != std::string::npos && colon != 0) kind = text.substr(0, colon);
      } else {
        const size_t first = text.find(':', 2);
        if (first != std::string::npos && first + 1 < text.size()) {
          const size_t next = text.find(':', first + 1);
          if (next != std::string::npos) kind = text.substr(first, next - first);
        }
      }
      if (kind.find("-Fatal-") != std::string::npos || kind.find("-Compiler Error-") != std::string::npos ||
          kind.find("-Error-") != std::string::npos) {
        type = 16;
        byKind = true;
        ++s.errors;
      } else if (kind.find("-Warning-") != std::string::npos) {
        type = 17;
        byKind = true;
        ++s.warnings;
      } else if (text.rfind("F-", 0) == 0 || text.rfind("E-", 0) == 0) {
        type = 16;
        ++s.errors;
      } else if (text.rfind("W-", 0) == 0) {
        type = 17;
        ++s.warnings;
      }
    }
    std::string file;
    LONG number = 0;
    const bool located = byKind ? ParseMessageLocation(text, file, number) : ParseTrailingLocation(text, file, number);
    if (located)
      OutputBuildMessageLine(file, number, text, type);
    else
      OutputBuildMessageLine("", 0, text, type);
  }
}

void CopyCaptureFile(const char* path) {
  std::vector<std::string> lines;
  if (!ReadCapture(path, lines)) return;
  for (const std::string& text : lines) OutputBuildMessageLine("", 0, text, 0);
}

// ---------------------------------------------------------------- callbacks

namespace {

void ClassifyStepOutput(const ForgeMessage& m) {
  BuildState& s = State();
  s.errorsBefore = s.errors;
  s.warningsBefore = s.warnings;
  ClassifyCaptureFile(m.messageFile);
  ClassifyCaptureFile(m.errorFile);
  if (s.errors != s.errorsBefore && s.firstFailing.empty()) s.firstFailing = Text(m.programName);
}

int StepAnswer(const ForgeMessage& m) {
  BuildState& s = State();
  if (s.warnings == s.warningsBefore) return 1;
  const std::string source = Text(m.sourceText);
  const size_t slash = source.rfind('\\');
  const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
  return SearchArrayByString(name.c_str(), s.warningErrorFiles) >= 0 ? 0 : 1;
}

void DeleteLibrarianBackup(const ForgeMessage& m) {
  std::string target = Text(m.targetName) + ".bak";
  if (target.size() < 2 || target[1] != ':') {
    std::string folder = State().buildFolder;
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    target = folder + target;
  }
  DeleteFileA(target.c_str());
}

}  // namespace

int BuildCallback(void* record) {
  auto& m = *static_cast<ForgeMessage*>(record);
  BuildState& s = State();
  if (m.status == FORGE_ECHO) {
    OutputBuildLine(Text(m.echoText), 0);
    return 1;
  }
  const std::string target = Text(m.targetName);
  if (zw::EqualNoCase(target, "Clean")) {
    if (!s.cleanMark) {
      OutputBuildLine(FormatText(5107, {s.project, s.configuration}), 0);
      s.cleanMark = true;
    }
    return 1;
  }
  if (s.setup.outputExport) {
    CopyCaptureFile(m.messageFile);
    CopyCaptureFile(m.errorFile);
  }
  int answer = 1;
  switch (m.status) {
    case FORGE_RUN_BEGIN:
      s.firstFailing.clear();
      s.lastSource.clear();
      break;
    case FORGE_RUN_END:
      if (!s.run) return -1;
      if (s.errors || s.warnings) {
        ::MessageBeep(0x30);
        if (!s.firstFailing.empty() && IsReportedProgram(s.firstFailing, true))
          OutputBuildLine("I-008-3000:" + FormatText(5111, {s.firstFailing}), 18);
      }
      s.lastTarget = target;
      s.firstFailing.clear();
      s.lastSource.clear();
      break;
    case FORGE_LINE_FAILED:
    case FORGE_COMPILE_FAILED:
    case FORGE_TOOL_FAILED:
      ClassifyStepOutput(m);
      break;
    case FORGE_TARGET_BEGIN:
      if (!s.run && !kbg::ExtensionOf(target).empty() && !IsLinkedExtension(target))
        OutputBuildLine("I-008-1300:" + Text(m.sourceText), 18);
      break;
    case FORGE_COMPILE_BEGIN:
      if (s.banners && !s.compileBanner && !s.linkBanner) {
        OutputBuildLine("I-008-1500:" + ResourceText(5104), 18);
        s.compileBanner = true;
      }
      if ((kbg::ExtensionOf(target).empty() || !IsLinkedExtension(target)) && Text(m.sourceText) != s.lastSource) {
        s.lastSource = Text(m.sourceText);
        OutputBuildLine("I-008-1300:" + s.lastSource, 18);
      }
      break;
    case FORGE_COMPILE_OK:
    case FORGE_TOOL_OK:
      ClassifyStepOutput(m);
      answer = StepAnswer(m);
      if (m.status == FORGE_TOOL_OK && zw::EqualNoCase(kbg::StemOf(Text(m.programName)), "qrarch"))
        DeleteLibrarianBackup(m);
      break;
    case FORGE_TOOL_BEGIN: {
      const std::string program = Text(m.programName);
      if (IsReportedProgram(program, false)) {
        if (s.banners && !s.linkBanner) {
          OutputBuildLine("I-008-1600:" + ResourceText(5105), 18);
          s.linkBanner = true;
        }
      } else if (zw::EqualNoCase(kbg::StemOf(program), "qrhex")) {
        if (s.banners && !s.converterBanner) {
          OutputBuildLine("I-008-1700:" + ResourceText(5106), 18);
          s.converterBanner = true;
        }
      }
      break;
    }
    default:
      break;
  }
  if (m.status != FORGE_RUN_BEGIN && !s.run) return -1;
  return answer;
}

int CollectCallback(void* record) {
  auto& m = *static_cast<ForgeMessage*>(record);
  if (m.status != FORGE_WOULD_MAKE) return 1;
  const std::string source = Text(m.sourceText), target = Text(m.targetName);
  const bool linked = source.find(".abs") != std::string::npos || target.find(".abs") != std::string::npos;
  State().collect.Add(linked ? target.c_str() : source.c_str());
  return 1;
}

int DumpCallback(void* record) {
  auto& r = *static_cast<ForgeDumpRecord*>(record);
  if (r.code < FORGE_DUMP_MACRO) return 1;
  auto* copy = new MakefileRecord{r.code, strdup(r.name ? r.name : ""), strdup(r.value ? r.value : "")};
  State().records.push_back(copy);
  return 1;
}

void FreeMakefileRecord(MakefileRecord* record) {
  if (!record) return;
  std::free(record->name);
  std::free(record->value);
  delete record;
}

}  // namespace compilerunner
