// The command list offered for key binding (id, name, description) and
// the shortcut table (accelerator entries kept in the registry and applied
// to a frame as its accelerator table).
#pragma once

#include <string>
#include <vector>

#include "mfc/frame.h"
#include "ui/menu.h"

#ifndef HOTKEYF_SHIFT
#define HOTKEYF_SHIFT 0x01
#define HOTKEYF_CONTROL 0x02
#define HOTKEYF_ALT 0x04
#define HOTKEYF_EXT 0x08
#endif

class SECCommandList : public CObject {
  DECLARE_DYNAMIC(SECCommandList)
 public:
  struct Entry {
    UINT nID = 0;
    CString strName;
    CString strDescription;
  };

  SECCommandList();
  ~SECCommandList() override;

  // Removes "&" markers (a doubled "&&" stays one "&"), cuts at a tab
  // (the key text), drops a trailing "..." and surrounding blanks.
  static CString CleanMenuText(LPCSTR lpszText);

  // Options: how menu prefixes are joined (kPrefix*) and what ids are
  // skipped (kSkip*).
  enum { kPrefixNone = 0, kPrefixTopLevel = 1, kPrefixColon = 2, kPrefixFull = 3 };
  enum { kSkipNone = 0, kSkipSystem = 1, kSkipMRU = 2, kSkipAll = 3 };
  int m_nPrefixOption = kPrefixFull;
  int m_nSkipOption = kSkipAll;
  void SetOptions(int nPrefixOption, int nSkipOption) {
    m_nPrefixOption = nPrefixOption;
    m_nSkipOption = nSkipOption;
  }

  // Adds the commands of a menu: pop-ups walked depth first, each level
  // adding its cleaned text and ":" to the prefix; an entry whose name is
  // empty is named prefix + cleaned item text.  Ids that ExcludeCommand
  // refuses are left out.  The description is the id's string up to the
  // first line feed.
  void LoadFromMenu(HMENU hMenu);
  // Refuses separators, pop-ups, the system range (>= 0xF000) and, with
  // kSkipMRU, the recent-file and MDI-window ids.
  virtual BOOL ExcludeCommand(UINT nID) const;
  // Adds or, for an id present, renames.  Answers the entry's index.
  int AddCommand(UINT nID, LPCSTR lpszName, LPCSTR lpszDescription = nullptr);
  // Sorts the entries by name (no case); entries without a name go.
  virtual void Complete();

  int GetCount() const { return static_cast<int>(m_entries.size()); }
  int Find(UINT nID) const;
  const Entry& GetAt(int nIndex) const { return m_entries.at(static_cast<size_t>(nIndex)); }
  CString GetName(UINT nID) const;
  CString GetDescription(UINT nID) const;

  std::vector<Entry> m_entries;

 protected:
  void LoadMenuLevel(HMENU hMenu, const CString& prefix);
};

class SECShortcutTable : public CObject {
  DECLARE_DYNAMIC(SECShortcutTable)
 public:
  SECShortcutTable();
  ~SECShortcutTable() override;

  // Key bindings under HKEY_CURRENT_USER\<key> as the binary value
  // "Shortcuts" (6-byte records); the key defaults to the application's
  // registry section "Settings".
  void SetRegistryKey(LPCSTR lpszKey) { m_strRegKey = lpszKey; }
  // FALSE (and the table unchanged) when nothing was saved.
  virtual BOOL Load();
  virtual BOOL Save() const;
  // The default table: the frame's own accelerators.
  virtual void LoadDefault(CFrameWnd* pFrame);
  // Loads, or takes the default when nothing was saved.
  void LoadOrDefault(CFrameWnd* pFrame);
  // Builds an accelerator table and makes it the frame's (the old one is
  // destroyed when the table made it).
  BOOL Apply(CFrameWnd* pFrame);

  void Add(const ACCEL& accel);
  void Add(BYTE fVirt, WORD key, WORD cmd);
  BOOL RemoveAt(int nIndex);
  void RemoveAll() { m_accels.clear(); }
  int GetCount() const { return static_cast<int>(m_accels.size()); }
  const ACCEL& GetAt(int nIndex) const { return m_accels.at(static_cast<size_t>(nIndex)); }
  // The first entry of a command, -1 none.
  int FindCommand(WORD cmd) const;
  // The entry whose flags (with FVIRTKEY and FNOINVERT) and key match.
  int FindKey(BYTE fVirt, WORD key) const;

  // Hot-key codes as the hot-key control keeps them: the virtual key in
  // the low byte, HOTKEYF_ modifiers in the next.
  static DWORD AccelToHotKey(const ACCEL& accel);
  static void HotKeyToAccel(DWORD dwHotKey, BYTE& fVirt, WORD& key);
  // "Ctrl+Shift+F5" style text; empty for 0.
  static CString HotKeyToText(DWORD dwHotKey);
  // The key text of a command's first entry; empty when it has none.
  CString GetKeyText(WORD cmd) const;

  std::vector<ACCEL> m_accels;
  CString m_strRegKey;
  HACCEL m_hAccelMade;
};
