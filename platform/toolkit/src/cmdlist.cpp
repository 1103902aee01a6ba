// SECCommandList and SECShortcutTable.

#include "toolkit/cmdlist.h"

#include <algorithm>
#include <cstring>

#include "mfc/app.h"
#include "win/registry.h"

IMPLEMENT_DYNAMIC(SECCommandList, CObject)
IMPLEMENT_DYNAMIC(SECShortcutTable, CObject)

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

constexpr const char* kShortcutValue = "Shortcuts";
constexpr const char* kShortcutSection = "Settings";

}  // namespace

// ---------------------------------------------------------------------------
// SECCommandList

SECCommandList::SECCommandList() = default;

SECCommandList::~SECCommandList() = default;

CString SECCommandList::CleanMenuText(LPCSTR lpszText) {
  std::string in = lpszText ? lpszText : "";
  size_t tab = in.find('\t');
  if (tab != std::string::npos) in.resize(tab);
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '&') {
      if (i + 1 < in.size() && in[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += in[i];
  }
  out = Trim(out);
  if (out.size() >= 3 && out.compare(out.size() - 3, 3, "...") == 0) out = Trim(out.substr(0, out.size() - 3));
  return CString(out.c_str());
}

BOOL SECCommandList::ExcludeCommand(UINT nID) const {
  if (nID == 0 || nID == static_cast<UINT>(-1)) return TRUE;
  if ((m_nSkipOption & kSkipSystem) && nID >= 0xF000 && nID < AFX_IDM_FIRST_MDICHILD) return TRUE;
  if ((m_nSkipOption & kSkipMRU) &&
      ((nID >= ID_FILE_MRU_FIRST && nID <= ID_FILE_MRU_LAST) || nID >= AFX_IDM_FIRST_MDICHILD))
    return TRUE;
  return FALSE;
}

int SECCommandList::Find(UINT nID) const {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].nID == nID) return static_cast<int>(i);
  return -1;
}

CString SECCommandList::GetName(UINT nID) const {
  int i = Find(nID);
  return i < 0 ? CString() : m_entries[static_cast<size_t>(i)].strName;
}

CString SECCommandList::GetDescription(UINT nID) const {
  int i = Find(nID);
  return i < 0 ? CString() : m_entries[static_cast<size_t>(i)].strDescription;
}

int SECCommandList::AddCommand(UINT nID, LPCSTR lpszName, LPCSTR lpszDescription) {
  int i = Find(nID);
  if (i < 0) {
    m_entries.push_back(Entry());
    i = static_cast<int>(m_entries.size()) - 1;
    m_entries.back().nID = nID;
  }
  Entry& e = m_entries[static_cast<size_t>(i)];
  e.strName = lpszName ? lpszName : "";
  e.strDescription = lpszDescription ? lpszDescription : "";
  return i;
}

void SECCommandList::LoadFromMenu(HMENU hMenu) {
  if (hMenu) LoadMenuLevel(hMenu, CString());
}

void SECCommandList::LoadMenuLevel(HMENU hMenu, const CString& prefix) {
  int count = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < count; ++i) {
    char text[1025] = {};
    ::GetMenuStringA(hMenu, static_cast<UINT>(i), text, 1024, MF_BYPOSITION);
    CString clean = CleanMenuText(text);
    HMENU sub = ::GetSubMenu(hMenu, i);
    if (sub) {
      CString next = prefix;
      if (m_nPrefixOption == kPrefixFull || (m_nPrefixOption != kPrefixNone && prefix.IsEmpty()))
        next = prefix + clean + ":";
      LoadMenuLevel(sub, next);
      continue;
    }
    UINT id = ::GetMenuItemID(hMenu, i);
    if (id == 0 || ExcludeCommand(id)) continue;
    CString name = (m_nPrefixOption == kPrefixNone ? CString() : prefix) + clean;
    int at = Find(id);
    if (at >= 0) {
      if (m_entries[static_cast<size_t>(at)].strName.IsEmpty()) m_entries[static_cast<size_t>(at)].strName = name;
      continue;
    }
    CString description;
    CString full;
    if (full.LoadString(id)) {
      int nl = full.Find('\n');
      description = nl < 0 ? full : full.Left(nl);
    }
    AddCommand(id, name, description);
  }
}

void SECCommandList::Complete() {
  m_entries.erase(
      std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.strName.IsEmpty(); }),
      m_entries.end());
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [](const Entry& a, const Entry& b) { return a.strName.CompareNoCase(b.strName) < 0; });
}

// ---------------------------------------------------------------------------
// SECShortcutTable

SECShortcutTable::SECShortcutTable() = default;

SECShortcutTable::~SECShortcutTable() = default;

BOOL SECShortcutTable::Load() {
  std::vector<BYTE> data;
  if (!m_strRegKey.IsEmpty()) {
    HKEY key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, m_strRegKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
    DWORD type = 0, size = 0;
    LONG rc = ::RegQueryValueExA(key, kShortcutValue, nullptr, &type, nullptr, &size);
    if (rc == ERROR_SUCCESS && type == REG_BINARY) {
      data.resize(size);
      rc = ::RegQueryValueExA(key, kShortcutValue, nullptr, &type, data.data(), &size);
    }
    ::RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_BINARY) return FALSE;
  } else {
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    LPBYTE p = nullptr;
    UINT n = 0;
    if (!app->GetProfileBinary(kShortcutSection, kShortcutValue, &p, &n)) return FALSE;
    data.assign(p, p + n);
    delete[] p;
  }
  if (data.size() % sizeof(ACCEL) != 0) return FALSE;
  m_accels.resize(data.size() / sizeof(ACCEL));
  if (!data.empty()) std::memcpy(m_accels.data(), data.data(), data.size());
  return TRUE;
}

BOOL SECShortcutTable::Save() const {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(m_accels.data());
  DWORD size = static_cast<DWORD>(m_accels.size() * sizeof(ACCEL));
  if (!m_strRegKey.IsEmpty()) {
    HKEY key;
    if (::RegCreateKeyA(HKEY_CURRENT_USER, m_strRegKey, &key) != ERROR_SUCCESS) return FALSE;
    LONG rc = ::RegSetValueExA(key, kShortcutValue, 0, REG_BINARY, bytes, size);
    ::RegCloseKey(key);
    return rc == ERROR_SUCCESS;
  }
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  return app->WriteProfileBinary(kShortcutSection, kShortcutValue, const_cast<LPBYTE>(bytes), size);
}

void SECShortcutTable::LoadDefault(CFrameWnd* pFrame) {
  m_accels.clear();
  if (!pFrame || !pFrame->m_hAccelTable) return;
  int n = ::CopyAcceleratorTableA(pFrame->m_hAccelTable, nullptr, 0);
  if (n <= 0) return;
  m_accels.resize(static_cast<size_t>(n));
  ::CopyAcceleratorTableA(pFrame->m_hAccelTable, m_accels.data(), n);
}

void SECShortcutTable::LoadOrDefault(CFrameWnd* pFrame) {
  if (!Load()) LoadDefault(pFrame);
}

BOOL SECShortcutTable::Apply(CFrameWnd* pFrame) {
  if (!pFrame) return FALSE;
  HACCEL made;
  if (!m_accels.empty()) {
    made = ::CreateAcceleratorTableA(m_accels.data(), static_cast<int>(m_accels.size()));
    if (!made) return FALSE;
  }
  // The frame owns its table: the one it had goes.
  if (pFrame->m_hAccelTable) ::DestroyAcceleratorTable(pFrame->m_hAccelTable);
  pFrame->m_hAccelTable = made;
  m_hAccelMade = made;
  return TRUE;
}

void SECShortcutTable::Add(const ACCEL& accel) { m_accels.push_back(accel); }

void SECShortcutTable::Add(BYTE fVirt, WORD key, WORD cmd) {
  ACCEL a;
  a.fVirt = fVirt;
  a.key = key;
  a.cmd = cmd;
  m_accels.push_back(a);
}

BOOL SECShortcutTable::RemoveAt(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  m_accels.erase(m_accels.begin() + nIndex);
  return TRUE;
}

int SECShortcutTable::FindCommand(WORD cmd) const {
  for (size_t i = 0; i < m_accels.size(); ++i)
    if (m_accels[i].cmd == cmd) return static_cast<int>(i);
  return -1;
}

int SECShortcutTable::FindKey(BYTE fVirt, WORD key) const {
  const BYTE always = FVIRTKEY | FNOINVERT;
  for (size_t i = 0; i < m_accels.size(); ++i)
    if ((m_accels[i].fVirt | always) == (fVirt | always) && m_accels[i].key == key) return static_cast<int>(i);
  return -1;
}

DWORD SECShortcutTable::AccelToHotKey(const ACCEL& accel) {
  WORD mods = 0;
  if (accel.fVirt & FSHIFT) mods |= HOTKEYF_SHIFT;
  if (accel.fVirt & FCONTROL) mods |= HOTKEYF_CONTROL;
  if (accel.fVirt & FALT) mods |= HOTKEYF_ALT;
  WORD vk = accel.key;
  if (!(accel.fVirt & FVIRTKEY) && vk >= 'a' && vk <= 'z') vk = static_cast<WORD>(vk - 'a' + 'A');
  return static_cast<DWORD>((vk & 0xFF) | (mods << 8));
}

void SECShortcutTable::HotKeyToAccel(DWORD dwHotKey, BYTE& fVirt, WORD& key) {
  BYTE mods = static_cast<BYTE>((dwHotKey >> 8) & 0xFF);
  fVirt = FVIRTKEY;
  if (mods & HOTKEYF_SHIFT) fVirt |= FSHIFT;
  if (mods & HOTKEYF_CONTROL) fVirt |= FCONTROL;
  if (mods & HOTKEYF_ALT) fVirt |= FALT;
  key = static_cast<WORD>(dwHotKey & 0xFF);
}

CString SECShortcutTable::HotKeyToText(DWORD dwHotKey) {
  UINT vk = dwHotKey & 0xFF;
  UINT mods = (dwHotKey >> 8) & 0xFF;
  if (!vk) return CString();
  std::string text;
  if (mods & HOTKEYF_CONTROL) text += "Ctrl+";
  if (mods & HOTKEYF_SHIFT) text += "Shift+";
  if (mods & HOTKEYF_ALT) text += "Alt+";
  static const struct {
    UINT vk;
    const char* name;
  } names[] = {{VK_BACK, "Backspace"},
               {VK_TAB, "Tab"},
               {VK_RETURN, "Enter"},
               {VK_ESCAPE, "Esc"},
               {VK_SPACE, "Space"},
               {VK_PRIOR, "PgUp"},
               {VK_NEXT, "PgDn"},
               {VK_END, "End"},
               {VK_HOME, "Home"},
               {VK_LEFT, "Left"},
               {VK_UP, "Up"},
               {VK_RIGHT, "Right"},
               {VK_DOWN, "Down"},
               {VK_INSERT, "Ins"},
               {VK_DELETE, "Del"},
               {VK_MULTIPLY, "Num *"},
               {VK_ADD, "Num +"},
               {VK_SUBTRACT, "Num -"},
               {VK_DECIMAL, "Num Del"},
               {VK_DIVIDE, "Num /"},
               {0xBA, ";"},
               {0xBB, "="},
               {0xBC, ","},
               {0xBD, "-"},
               {0xBE, "."},
               {0xBF, "/"},
               {0xC0, "`"},
               {0xDB, "["},
               {0xDC, "\\"},
               {0xDD, "]"},
               {0xDE, "'"},
               {VK_PAUSE, "Pause"}};
  const char* name = nullptr;
  for (const auto& n : names)
    if (n.vk == vk) name = n.name;
  if (name) {
    text += name;
  } else if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
    text += static_cast<char>(vk);
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
    text += "Num " + std::to_string(vk - VK_NUMPAD0);
  } else if (vk >= VK_F1 && vk <= VK_F1 + 23) {
    text += "F" + std::to_string(vk - VK_F1 + 1);
  } else {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02X", vk);
    text += buf;
  }
  return CString(text.c_str());
}

CString SECShortcutTable::GetKeyText(WORD cmd) const {
  int i = FindCommand(cmd);
  if (i < 0) return CString();
  return HotKeyToText(AccelToHotKey(m_accels[static_cast<size_t>(i)]));
}
