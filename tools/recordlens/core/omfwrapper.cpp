// The symbol access's binding: choosing and loading the reader library,
// finding the absolute file and the sources through the search folders,
// the source table with its line index, and statements with their texts.
#include "recordlens/omfwrapper.h"

#include <cstring>
#include <mutex>

#include "mfc/commdlg.h"
#include "mfc/dialog.h"
#include "mfc/file.h"
#include "omfinternal.h"
#include "symbols/omf.h"
#include "win/pathmap.h"
#include "win/module.h"
#include "win/text.h"

namespace recordlens {
namespace {

std::mutex& FolderMutex() {
  static std::mutex m;
  return m;
}
std::string& ProgramFolderSetting() {
  static std::string folder;
  return folder;
}

// The folder of this program (Windows form), or the one a test set.
std::string ProgramFolder() {
  {
    std::lock_guard<std::mutex> lock(FolderMutex());
    if (!ProgramFolderSetting().empty()) return ProgramFolderSetting();
  }
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return FolderOf(std::string(path, n));
}

}  // namespace

std::string FolderOf(const std::string& path) {
  std::string folder = zw::FolderOf(path);
  if (!folder.empty()) folder.pop_back();
  return folder;
}

OmfWrapper::OmfWrapper() = default;

OmfWrapper::~OmfWrapper() {
  Unload();
  Release();
}

void OmfWrapper::SetProgramFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(FolderMutex());
  ProgramFolderSetting() = folder;
}

void OmfWrapper::SetProcessorId(const std::uint8_t* header) { std::memcpy(processorId_, header, 6); }

void OmfWrapper::AdoptReader(Omf* reader) {
  Unload();
  omf_ = reader;
  adopted_ = true;
}

std::unique_ptr<CFile> OmfWrapper::OpenWithSearchPaths(const char* path) {
  if (!path) return nullptr;
  auto file = std::make_unique<CFile>();
  if (file->Open(path, CFile::modeRead | CFile::shareDenyNone)) {
    foundPath_ = path;
    return file;
  }
  const std::string name = zw::FileNameOf(path);
  for (const std::string& folder : searchPaths_) {
    const std::string candidate = folder + "\\" + name;
    if (file->Open(candidate.c_str(), CFile::modeRead | CFile::shareDenyNone)) {
      foundPath_ = candidate;
      return file;
    }
  }
  return nullptr;
}

std::string OmfWrapper::FindObjectFile(const std::string& recorded, const std::vector<std::string>& folders) {
  if (!chosenFor_.empty() && recorded == chosenFor_ && GetFileAttributesA(chosen_.c_str()) != INVALID_FILE_ATTRIBUTES)
    return chosen_;
  if (std::unique_ptr<CFile> file = OpenWithSearchPaths(recorded.c_str())) return *foundPath_;
  // A recorded path relative to a folder of the log's settings, or the program's name in one.
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    for (const std::string& candidate : {folder + "\\" + recorded, folder + "\\" + zw::FileNameOf(recorded)})
      if (GetFileAttributesA(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) return candidate;
  }
  ShowBox("MESSAGE, Can not find abs file (" + recorded + ")\nSelect an abs file (" + zw::FileNameOf(recorded) + ")");
  CFileDialog dialog(TRUE, "abs", nullptr, OFN_HIDEREADONLY, "abs Files(*.abs)|*.abs|All Files(*.*)|*.*||");
  if (dialog.DoModal() != IDOK) return {};
  const std::string load = dialog.GetPathName().str();
  searchPaths_.insert(searchPaths_.begin(), FolderOf(load));
  chosenFor_ = recorded;
  chosen_ = load;
  return load;
}

void OmfWrapper::ShowBox(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION); }

// ---------------------------------------------------------------- binding

int OmfWrapper::ClearBinding() {
  library_ = nullptr;
  deleteOmf_ = nullptr;
  newOmf_ = nullptr;
  omf_ = nullptr;
  return 0;
}

int OmfWrapper::Initialize() { return 0; }

void OmfWrapper::FreeLibraryHandle() {
  if (library_) FreeLibrary(library_);
  library_ = nullptr;
  deleteOmf_ = nullptr;
  newOmf_ = nullptr;
  libraryName_.clear();
}

int OmfWrapper::Release() {
  Unload();
  FreeLibraryHandle();
  return 0;
}

int OmfWrapper::Unload() {
  if (omf_) {
    if (adopted_)
      delete omf_;
    else if (deleteOmf_)
      deleteOmf_(omf_);
  }
  omf_ = nullptr;
  adopted_ = false;
  sources_.clear();
  return 0;
}

int OmfWrapper::LoadObjectFile(const char* path) {
  Unload();
  const char* library = nullptr;
  const char* missing = nullptr;
  if (std::memcmp(processorId_, "Quor00", 6) == 0) {
    library = "ObjReadQuor.dll";
    missing = "FATAL, Can not find ObjReadQuor.dll";
  } else if (std::memcmp(processorId_, "DVorn0", 6) == 0) {
    library = "ObjReadVorn.dll";
    missing = "FATAL, Can not find ObjReadVorn.dll";
  } else {
    return 4;
  }
  // The readers lie in System/Lib beside the program's folder, wherever the
  // current folder is.
  if (libraryName_ != library) {
    FreeLibraryHandle();
    const std::string file = ProgramFolder() + "\\..\\System\\Lib\\" + library;
    library_ = LoadLibraryA(file.c_str());
    if (!library_) {
      ShowBox(missing);
      return 1;
    }
    libraryName_ = library;
  }
  deleteOmf_ = reinterpret_cast<DeleteOmfFn>(GetProcAddress(library_, "DeleteOmf"));
  newOmf_ = reinterpret_cast<NewOmfFn>(GetProcAddress(library_, "NewOmf"));
  if (!deleteOmf_ || !newOmf_) return 2;

  const std::string load = FindObjectFile(path ? path : "");
  if (load.empty()) return 3;
  absPath_ = load;

  omf_ = newOmf_(nullptr);
  if (!omf_) return 3;
  LoadParameters params;
  params.path = load.c_str();
  params.mode = 0;
  params.errorThread = 0;
  params.bigEndian = byteOrder_;
  params.dumpLevel = 0;
  params.memorySaving = 0;
  omf_->SetLoadParameters(params);
  if (omf_->Load(params) != 1) {
    Unload();
    return 3;
  }
  BuildSourceTable();
  return 0;
}

// ---------------------------------------------------------------- sources

bool OmfWrapper::BuildSourceTable() {
  sources_.clear();
  if (!omf_) return false;
  CStringArray names;
  omf_->GetSourceNames(names);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    OSrc* source = omf_->FindSourceByPath(names.GetAt(i));
    if (!source) return false;
    OmfSourceEntry entry;
    entry.name = source->GetName();
    IndexSourceLines(entry);
    sources_.push_back(std::move(entry));
  }
  return true;
}

OmfSourceEntry* OmfWrapper::FindSourceEntry(const char* name) {
  if (!name) return nullptr;
  for (OmfSourceEntry& e : sources_)
    if (e.name && zw::EqualNoCase(e.name, name)) return &e;
  return nullptr;
}

namespace {
// The whole file; false on a read error.
bool ReadWhole(CFile& file, std::string& bytes) {
  bytes.assign(static_cast<std::size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  std::size_t got = 0;
  while (got < bytes.size()) {
    const UINT n = file.Read(bytes.data() + got, static_cast<UINT>(std::min<std::size_t>(bytes.size() - got, 1 << 20)));
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return true;
}

// The bytes of one line span, or none when the file is too short.
std::optional<std::string> ReadSpan(CFile& file, const OmfLineSpan& span) {
  if (file.GetLength() < static_cast<ULONGLONG>(span.fileOffset) + span.length) return std::nullopt;
  std::string text(span.length, '\0');
  file.Seek(span.fileOffset, CFile::begin);
  const UINT n = file.Read(text.data(), span.length);
  text.resize(n);
  return text;
}
}  // namespace

void OmfWrapper::IndexSourceLines(OmfSourceEntry& entry) {
  entry.lineCount = 0;
  entry.lines.clear();
  std::unique_ptr<CFile> file = OpenWithSearchPaths(entry.name);
  if (!file) return;
  std::string bytes;
  ReadWhole(*file, bytes);
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n') {
      entry.lines.push_back({static_cast<std::int32_t>(start), static_cast<std::uint32_t>(i + 1 - start)});
      start = i + 1;
    }
  entry.lines.push_back({static_cast<std::int32_t>(start), static_cast<std::uint32_t>(bytes.size() - start)});
  entry.lineCount = static_cast<int>(entry.lines.size());
}

void OmfWrapper::FillLineGaps(std::vector<OmfStatementLine>& lines) {
  std::vector<OmfStatementLine> filled;
  filled.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    filled.push_back(std::move(lines[i]));
    if (i + 1 < lines.size())
      for (int n = filled.back().line + 1; n < lines[i + 1].line; ++n) filled.push_back({n, 0, 0, std::nullopt});
  }
  lines = std::move(filled);
}

int OmfWrapper::GetSourceLanguage(const char* fileName) {
  const std::string name = fileName ? fileName : "";
  const std::size_t dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? name : name.substr(dot + 1);
  if (zw::EqualNoCase(extension, "ASM")) return 2;
  if (zw::EqualNoCase(extension, "C")) return 1;
  return 0;
}

DWORD OmfWrapper::GetLineAddress(int line, OSrc* source) {
  if (!omf_ || !source) return kNoLineAddress;
  OStm* statement = source->FindStatementByLine(line, 0, 0);
  if (!statement) return kNoLineAddress;
  OSec* section = omf_->FindSectionByAddress(statement->GetAddress());
  if (!section || (section->GetKind() != 1 && section->GetKind() != 2)) return kNoLineAddress;
  return statement->GetAddress();
}

void OmfWrapper::WarnPath(bool& armed) {
  if (!armed) return;
  armed = false;
  BuildSourceTable();
  std::string folders;
  for (const std::string& f : searchPaths_) folders += f + ";";
  ShowBox("ERROR, Statement can't be indicated. Please check Path.\n(" + folders + ")");
}

std::unique_ptr<OmfStatementInfo> OmfWrapper::GetStatementAtAddress(DWORD address) {
  if (!omf_) return nullptr;
  OMod* module = omf_->FindModuleByAddress(address);
  OSrc* source = module ? module->GetSource(0) : nullptr;
  OStm* statement = source ? source->FindStatementAtAddress(address, 0) : nullptr;
  if (!statement) return nullptr;
  auto info = std::make_unique<OmfStatementInfo>();
  info->language = GetSourceLanguage(source->GetName());
  info->hasCode = statement->GetLength() > 0 ? 1 : 0;
  info->line = statement->GetLine();
  info->address = address;
  std::unique_ptr<CFile> file = OpenWithSearchPaths(source->GetName());
  if (!file) return info;
  const OmfSourceEntry* entry = FindSourceEntry(source->GetName());
  if (!entry || info->line < 1 || info->line > entry->lineCount) return info;
  if (std::optional<std::string> text = ReadSpan(*file, entry->lines[static_cast<std::size_t>(info->line - 1)])) {
    info->text = std::move(text);
    return info;
  }
  // The file found is not the one indexed.
  file.reset();
  WarnPath(statementWarning_);
  return nullptr;
}

std::vector<OmfStatementLine> OmfWrapper::GetFunctionStatements(const char* sourceName, const char* function) {
  std::vector<OmfStatementLine> nodes;
  OSrc* source = omf_ && sourceName ? omf_->FindSourceByPath(sourceName) : nullptr;
  OMod* module = source ? source->GetModule(0) : nullptr;
  if (!module || !function) return nodes;
  CStringArray names;
  module->GetFunctionNames(names, 1);
  OFun* chosen = nullptr;
  for (INT_PTR i = 0; i < names.GetSize() && !chosen; ++i) {
    OFun* f = module->FindFunction(names.GetAt(i));
    if (f && f->GetNameOfKind(1) && std::strcmp(f->GetNameOfKind(1), function) == 0) chosen = f;
  }
  if (!chosen) return nodes;
  const std::uint64_t start = chosen->GetStartAddress(), end = start + chosen->GetSize();
  OStm* first = source->FindStatementAtAddress(static_cast<DWORD>(start), 0);
  if (first && first->GetAddress() < end && first->GetLength() == 0)
    if (OStm* next = source->NextStatementByAddress(first)) first = next;
  if (!first || first->GetAddress() >= end) return nodes;
  nodes.push_back({first->GetLine(), 1, first->GetAddress(), std::nullopt});
  for (OStm* s = source->NextStatementByLine(first); s; s = source->NextStatementByLine(s)) {
    const DWORD a = s->GetAddress();
    if (a < start || a >= end || s->GetLine() == nodes.back().line) continue;
    const int code = s->GetLength() != 0 ? 1 : 0;
    nodes.push_back({s->GetLine(), code, code ? a : 0, std::nullopt});
  }
  FillLineGaps(nodes);

  std::unique_ptr<CFile> file = OpenWithSearchPaths(source->GetName());
  const OmfSourceEntry* entry = FindSourceEntry(source->GetName());
  if (!file || !entry) return nodes;
  auto SpanOf = [&](int line) -> const OmfLineSpan* {
    return line >= 1 && line <= entry->lineCount ? &entry->lines[static_cast<std::size_t>(line - 1)] : nullptr;
  };
  const OmfLineSpan* firstSpan = SpanOf(nodes.front().line);
  if (!firstSpan || !ReadSpan(*file, *firstSpan)) {
    file.reset();
    WarnPath(functionWarning_);
    nodes.front().text = std::string();
    return nodes;
  }
  for (OmfStatementLine& node : nodes)
    if (const OmfLineSpan* span = SpanOf(node.line)) node.text = ReadSpan(*file, *span);
  return nodes;
}

std::vector<OmfSourceLine> OmfWrapper::GetSourceLines(const char* sourceName) {
  std::vector<OmfSourceLine> lines;
  OSrc* source = omf_ && sourceName ? omf_->FindSourceByPath(sourceName) : nullptr;
  if (!source || !source->GetModule(0)) return lines;
  const int language = GetSourceLanguage(source->GetName());
  const OmfSourceEntry* entry = FindSourceEntry(source->GetName());
  std::unique_ptr<CFile> file = OpenWithSearchPaths(source->GetName());
  if (!entry || !file) return lines;
  for (int n = 1; n <= entry->lineCount; ++n) {
    const OmfLineSpan& span = entry->lines[static_cast<std::size_t>(n - 1)];
    // The empty rest after the last line end is no line.
    if (n == entry->lineCount && span.length == 0) break;
    OmfSourceLine line;
    line.language = language;
    line.line = n;
    line.address = GetLineAddress(n, source);
    line.hasCode = line.address != kNoLineAddress ? 1 : 0;
    line.text = ReadSpan(*file, span).value_or(std::string());
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace recordlens
