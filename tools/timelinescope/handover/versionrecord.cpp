#include "timeline/versionrecord.h"

#include <cstdio>

namespace timeline {

CVersionRecord::CVersionRecord(const char* programFile) {
  DWORD handle = 0;
  if (const DWORD size = ::GetFileVersionInfoSizeA(programFile, &handle)) {
    m_block.resize(size);
    if (!::GetFileVersionInfoA(programFile, 0, size, m_block.data())) m_block.clear();
  }
  UINT length = 0;
  if (m_block.empty() || !::VerQueryValueA(m_block.data(), "\\", reinterpret_cast<LPVOID*>(&m_pFixed), &length))
    m_pFixed = nullptr;
}

CString CVersionRecord::Query(const char* path) const {
  LPVOID value = nullptr;
  UINT length = 0;
  if (m_block.empty() || !::VerQueryValueA(m_block.data(), path, &value, &length) || !value) return CString();
  return CString(static_cast<const char*>(value));
}

CString CVersionRecord::String(const char* name) const {
  char path[128];
  std::snprintf(path, sizeof path, "\\StringFileInfo\\040904B0\\%s", name);
  return Query(path);
}

CString CVersionRecord::TranslationString(const char* name) const {
  DWORD* translation = nullptr;
  UINT length = 0;
  if (m_block.empty() ||
      !::VerQueryValueA(m_block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&translation),
                        &length) ||
      !translation || length < sizeof(DWORD))
    return CString();
  char path[128];
  std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", LOWORD(*translation), HIWORD(*translation), name);
  return Query(path);
}

}  // namespace timeline
