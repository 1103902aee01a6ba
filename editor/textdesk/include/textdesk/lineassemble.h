// Line assembly in the mixed window: the in-place edit over an
// instruction line, one write of assembled code with the bytes it
// replaced, and a document's list of such writes with undo and redo.
#pragma once

#include <memory>
#include <vector>

#include "mfc/ctrl.h"

class CMixView;

namespace textdesk {

// Target memory through the bound memory command: FALSE (the failure in
// hr) when it is not bound or the call fails.
BOOL ReadTargetMemory(DWORD address, LONG count, std::vector<BYTE>& bytes, HRESULT& hr);
HRESULT WriteTargetMemory(DWORD address, const std::vector<BYTE>& bytes);

}  // namespace textdesk

// One write: where, the bytes read before it and the bytes written; a
// write that overflowed its statement cannot be undone.
class CLineAssembleUndo {
 public:
  DWORD m_address = 0;
  std::vector<BYTE> m_before;
  std::vector<BYTE> m_written;
  BOOL m_bNoUndo = FALSE;
  LONG m_nRead = 0;
};

// The writes of one mixed document, with the last applied one current.
class CLineAssembleUndoList {
 public:
  void AddRecord(DWORD address, const std::vector<BYTE>& before, const std::vector<BYTE>& written, BOOL noUndo);
  BOOL CanUndo() const;
  BOOL CanRedo() const;
  // Writes the current record's old bytes back; a failure is reported
  // and the position stays.
  BOOL Undo();
  // The next record becomes current and is written again; a failure is
  // reported (the position has moved).
  BOOL Redo();
  // Whether the target differs from the bytes read before any applied
  // write in the range.
  BOOL IsModified(DWORD address, LONG length);
  LONG GetCount() const { return static_cast<LONG>(m_records.size()); }
  const CLineAssembleUndo* Current() const { return m_nCurrent < 0 ? nullptr : m_records[m_nCurrent].get(); }

  std::vector<std::unique_ptr<CLineAssembleUndo>> m_records;
  LONG m_nCurrent = -1;  // none: every record undone
};

// The in-place edit (control 10019) over an instruction line.
class CLineAssembleEdit : public CEdit {
 public:
  static constexpr UINT kControlId = 10019;

  // Creates (once) and shows the edit over the rectangle with the text's
  // first line; FALSE when it cannot be created.
  BOOL Open(const CString& text, const RECT& rect, LONG viewLine, DWORD address, const BYTE* code, WORD length);
  // Shows it again with the text typed.
  BOOL Reopen();
  // 0 nothing changed, -1 failed (reported), 1 assembled into m_code.
  int Assemble(WORD isaMode);
  BOOL IsShown() const;

  CMixView* m_pOwner = nullptr;
  UINT m_nId = kControlId;
  BOOL m_bCreated = FALSE;
  RECT m_rect{};
  LONG m_nViewLine = 0;
  DWORD m_address = 0;
  int m_nEndedBy = 0;  // 0 cancel or focus lost, 1 Enter, 2 Shift+Enter
  BYTE m_code[8] = {};
  WORD m_nLength = 0;
  UINT m_nLastKey = 0;
  CString m_strText;

  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT key, UINT repeat, UINT flags);
  UINT OnGetDlgCode();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void Show();
};
