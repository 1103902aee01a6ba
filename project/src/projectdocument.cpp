#include "projhub/projectdocument.h"

#include <cstdio>

#include "mfc/archive.h"
#include "mfc/exception.h"
#include "mfc/file.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projinternal.h"

namespace projhub {

namespace {

// Reads the document's items through an archive, never asking for more
// than the file still holds.
class BoundedReader {
 public:
  BoundedReader(CArchive& archive, ULONGLONG length) : m_archive(archive), m_left(length) {}

  bool Value(DWORD& value) {
    if (m_left < 4) return false;
    m_archive >> reinterpret_cast<UINT&>(value);
    m_left -= 4;
    return true;
  }
  bool Skip(int values) {
    DWORD ignored = 0;
    for (int i = 0; i < values; ++i)
      if (!Value(ignored)) return false;
    return true;
  }
  bool Text(std::string& text) {
    ULONGLONG length = 0;
    bool wide = false;
    BYTE b = 0;
    if (!Take(b)) return false;
    length = b;
    if (b == 0xFF) {
      WORD w = 0;
      if (!Take(w)) return false;
      if (w == 0xFFFE) {
        wide = true;
        if (!Take(b)) return false;
        length = b;
        if (b == 0xFF) {
          if (!Take(w)) return false;
          length = w;
        }
      } else {
        length = w;
      }
      if (length == 0xFFFF) {
        DWORD d = 0;
        if (!Value(d)) return false;
        length = d;
      }
    }
    const ULONGLONG bytes = wide ? length * 2 : length;
    if (bytes > m_left) return false;
    std::string raw(static_cast<std::size_t>(bytes), '\0');
    if (bytes && m_archive.Read(raw.data(), static_cast<UINT>(bytes)) != bytes) return false;
    m_left -= bytes;
    if (!wide) {
      text = raw;
    } else {
      text.clear();
      for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        const unsigned code = static_cast<BYTE>(raw[i]) | static_cast<unsigned>(static_cast<BYTE>(raw[i + 1])) << 8;
        text += code < 0x80 ? static_cast<char>(code) : '?';
      }
    }
    return true;
  }
  bool SkipTexts(int count) {
    std::string ignored;
    for (int i = 0; i < count; ++i)
      if (!Text(ignored)) return false;
    return true;
  }
  ULONGLONG Left() const { return m_left; }

 private:
  template <class T>
  bool Take(T& value) {
    if (m_left < sizeof value) return false;
    m_archive >> value;
    m_left -= sizeof value;
    return true;
  }
  CArchive& m_archive;
  ULONGLONG m_left;
};

bool ReadTexts(BoundedReader& in, std::string (&texts)[20]) {
  for (std::string& text : texts)
    if (!in.Text(text)) return false;
  return true;
}

// The smallest file record: one value, nine empty texts, seven values.
constexpr ULONGLONG kSmallestRecord = 4 + 9 + 7 * 4;

bool ReadItems(BoundedReader& in, CProjectDocument& doc, const std::string& path, std::string& linkFile) {
  DWORD count = 0;
  if (!in.SkipTexts(1) || !in.Text(linkFile) || !in.SkipTexts(2) || !in.Skip(4) || !in.SkipTexts(2) ||
      !in.Text(doc.m_strFamily) || !in.Skip(1) || !in.Text(doc.m_strCpu) || !ReadTexts(in, doc.m_strTexts) ||
      !in.Skip(1) || !in.SkipTexts(4) || !in.Skip(4) || !in.Value(count))
    return false;
  if (count > in.Left() / kSmallestRecord) return false;
  for (DWORD i = 0; i < count; ++i) {
    CProjectDocument::FileRecord record;
    if (!in.Value(record.first)) return false;
    for (std::string& text : record.strings)
      if (!in.Text(text)) return false;
    for (DWORD& value : record.values)
      if (!in.Value(value)) return false;
    for (int k = 0; k < 3; ++k) RelocateBuildFolderPath(path.c_str(), record.strings[k]);
    const std::string named = record.strings[3];
    GetFileNameWithExt(named.c_str(), record.strings[3]);
    doc.m_files.push_back(std::move(record));
  }
  return true;
}

std::string UpToParenthesis(const std::string& text) {
  std::string cpu = text.substr(0, text.find('('));
  while (!cpu.empty() && (cpu.back() == ' ' || cpu.back() == '\t')) cpu.pop_back();
  return cpu;
}

}  // namespace

BOOL CProjectDocument::OnOpenDocument(const char* path) {
  const std::string file = Str(path);
  const PathParts parts = SplitPathParts(file);
  const std::string buildFolder = parts.drive + parts.dir + parts.fname + ".BLD\\";
  m_strLinkCommandFile = buildFolder + "system\\proj\\" + parts.fname + ".lcf";
  RelocateBuildFolderPath(file.c_str(), m_strLinkCommandFile);
  m_strFamily.clear();
  m_strCpu.clear();
  for (std::string& text : m_strTexts) text.clear();
  m_files.clear();
  CFile input;
  if (!input.Open(file.c_str(), CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  std::string linkFile;
  const ULONGLONG length = input.GetLength();
  if (length != 0) {
    try {
      CArchive archive(&input, CArchive::load, 4096);
      BoundedReader reader(archive, length);
      const bool ok = ReadItems(reader, *this, file, linkFile);
      archive.Close();
      if (!ok) return FALSE;
    } catch (CException* e) {
      e->Delete();
      return FALSE;
    }
  }
  if (!linkFile.empty()) {
    if (linkFile.size() > 1 && linkFile[1] == ':')
      m_strLinkCommandFile = linkFile;
    else
      MakeAbsolutePath(buildFolder.c_str(), linkFile.c_str(), m_strLinkCommandFile);
  }
  return TRUE;
}

BOOL GetArchivedProjectCPU(int mode, const std::string& path, std::string& family) {
  CProjectDocument doc;
  if (!doc.OnOpenDocument(path.c_str())) return FALSE;
  if (mode != 0) return TRUE;
  const std::string cpu = UpToParenthesis(doc.m_strCpu);
  struct VornCpu {
    const char* cpu;
    const char* answer;
  };
  static const VornCpu kVorn[] = {
      {"Vorn", "Vorn"}, {"VornL", "Vorn/L"}, {"VornL1", "Vorn/L1"}, {"VornH", "Vorn/H"}, {"VornH2", "Vorn/H2"}};
  if (SameNoCase(doc.m_strFamily, "Vorn")) {
    for (const VornCpu& v : kVorn) {
      if (SameNoCase(cpu, v.cpu)) {
        family = v.answer;
        return TRUE;
      }
    }
  } else {
    for (const char* name : {"Quor", "Kavel", "KavelC", "KavelX"}) {
      if (SameNoCase(doc.m_strFamily, name)) {
        family = name;
        return TRUE;
      }
    }
  }
  GetProjectData().SetLastError(kErrorUnknownFamily, 5049);
  return FALSE;
}

}  // namespace projhub
