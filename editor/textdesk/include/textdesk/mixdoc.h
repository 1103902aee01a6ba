// CMixDocument: the mixed source/disassembly window's document.  In mixed
// mode it holds a source file and shows each line's instructions below it
// (expanded lazily); in address mode it shows one block of disassembled
// memory.  Display lines live in the edit buffer as continuation lines, so
// the source keeps its own line numbers.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "addin/doctemplate.h"
#include "textdesk/doctemplates.h"
#include "textdesk/lineassemble.h"
#include "mfc/doc.h"
#include "textdesk/sourcedoc.h"

// One disassembled item: an instruction, or a label (length 0).
class CDisassembleStringInfo {
 public:
  // Reads and disassembles one instruction; the length (0: nothing read,
  // the memory command is not bound).
  SHORT Disassemble(DWORD address, WORD isaMode);
  CString GetAddressText() const;
  CString GetCodeText() const;
  CString GetDisplayText(BOOL withCode) const;

  DWORD m_address = 0;
  CString m_text;  // ends with CR LF
  SHORT m_length = 0;
  BYTE m_code[8] = {};
  // The bytes came from the target (not the filler of unreadable memory).
  BOOL m_bRead = FALSE;
};

class CDisassembleStringInfoList {
 public:
  using Items = std::list<std::unique_ptr<CDisassembleStringInfo>>;
  using Position = Items::iterator;

  void SetWindow(DWORD start, DWORD end);
  CDisassembleStringInfo* GetWindowItem(LONG n);
  CDisassembleStringInfo* FindByAddress(DWORD address);
  // After the last item whose address is not greater.
  Position FindInsertPosition(DWORD address);
  Position AddLabel(DWORD address, const CString& name, Position before);
  // Disassembles a new item and inserts it before `before`; an item of
  // length 0 is dropped (the end position is returned).
  Position AddInstruction(DWORD address, SHORT& length, WORD isaMode, Position before);
  void RemoveAllItems();
  Position End() { return items_.end(); }
  std::size_t GetCount() const { return items_.size(); }
  const Items& All() const { return items_; }

  LONG m_windowStart = -1;
  LONG m_windowEnd = -1;
  LONG m_windowCount = 0;

 private:
  Items items_;
  Position windowFirst_ = items_.end();
};

struct CMixIndex {
  int kind = 0;  // 0 source line, 1 disassembly line
  LONG sourceLine = 0;
  SHORT expansion = -1;
  CDisassembleStringInfo* item = nullptr;
  LONG statement = 0;
};

class CMixIndexList {
 public:
  void Reset(LONG lineCount);
  // After the entry at index `after`; past the end or -1: at the end.
  void InsertDisassemblyLine(LONG after, CDisassembleStringInfo* item, LONG sourceLine, LONG statement);
  LONG GetCount() const { return static_cast<LONG>(entries_.size()); }
  BOOL IsSourceLine(LONG index) const { return Valid(index) && entries_[index].kind == 0; }
  BOOL IsDisassemblyLine(LONG index) const { return Valid(index) && entries_[index].kind == 1; }
  BOOL IsLabelLine(LONG index) const {
    return IsDisassemblyLine(index) && entries_[index].item && entries_[index].item->m_length == 0;
  }
  LONG GetSourceLine(LONG index) const { return Valid(index) ? entries_[index].sourceLine : 0; }
  SHORT GetExpansion(LONG index) const { return IsSourceLine(index) ? entries_[index].expansion : 0; }
  void SetExpansion(LONG index, SHORT count) {
    if (IsSourceLine(index)) entries_[index].expansion = count;
  }
  CDisassembleStringInfo* GetItem(LONG index) const { return Valid(index) ? entries_[index].item : nullptr; }
  LONG GetStatement(LONG index) const { return Valid(index) ? entries_[index].statement : 0; }
  LONG FindLineOfAddress(DWORD address) const;
  void RemoveAll() { entries_.clear(); }

 private:
  BOOL Valid(LONG index) const { return index >= 0 && index < GetCount(); }
  std::vector<CMixIndex> entries_;
};

class CMixDocument : public CSourceDocument {
  DECLARE_DYNCREATE(CMixDocument)
 public:
  CMixDocument();
  ~CMixDocument() override;

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCSTR lpszPathName) override;

  // Modes.
  virtual BOOL IsMixedMode() const { return m_nAddressMode == 0; }
  virtual BOOL IsAddressMode() const { return m_nAddressMode != 0; }
  virtual void SetAddressMode(int flag) { m_nAddressMode = flag; }
  virtual BOOL ShowsSource() { return IsMixedMode(); }
  // Disassembly has no file whose extension or program source could switch
  // the debugger commands off: its lines are addresses, which they take.
  BOOL AreDebuggerCommandsDisabled() override;
  virtual void SetMixedMode(int) { m_nAddressMode = 0; }
  virtual UINT GetTitleFormatId() const { return 11118; }
  virtual BOOL IsIsaModeSelectable() const;
  void SetIsaMode(int mode);
  void CycleIsaMode() { SetIsaMode((m_nIsaMode + 1) % 3); }
  WORD GetIsaMode() const { return m_nIsaMode; }

  // Filling.
  BOOL OpenMixed(const CString& path, LONG line, BOOL mixed);
  LONG ExpandSourceLine(LONG viewLine);
  BOOL ExpandAllSourceLines();
  // Expands the not yet expanded source lines of view lines top to bottom
  // (not included); the number of inserted lines.
  LONG ExpandVisibleLines(LONG top, LONG bottom);
  // Every view's visible lines.
  void RefreshExpandedViews();
  BOOL DisassembleFrom(DWORD address);
  BOOL ShowNeighbourBlock(BOOL previous, DWORD& caretAddress);
  LONG DisassembleAt(LONG index, DWORD address, LONG sourceLine, LONG statement, SHORT& length);
  void InsertDisplayLine(LONG beforeLine, const CString& text, BOOL modified);
  void CreateLineColours();
  void ApplyLineColours();
  int GetItemColourPair(int item) const;

  // Lines.
  CDisassembleStringInfo* ItemOfLine(LONG index);
  BOOL IsInstructionLine(LONG index);
  LONG NextInstructionLine(LONG line);
  LONG NextCodeLine(LONG line);
  LONG PreviousCodeLine(LONG line, BOOL& crossedSource);
  BOOL IsExpandableLine(LONG viewLine);
  LONG GetLineCount();
  LONG LineOfAddress(DWORD address);
  LONG ViewLineOfAddress(DWORD address);

  // Base operations.
  BOOL IsEmptyDocument() const { return m_strFilePath.IsEmpty() && m_nStartAddress == -1; }
  BOOL ContainsPosition(const CString& path, const CString& symbol, LONG frameAddress, LONG address) override;
  void FindLinesOfPosition(LONG line, LONG address, std::vector<LONG>& lines) override;
  // Events by their source line and their address together; in address
  // mode by the address alone.
  BOOL GetEventLines(DWORD event, SHORT& condition, std::vector<LONG>& startLines,
                     std::vector<LONG>& endLines) override;
  BOOL RefreshEventTags() override;
  LONG AddressOfLine(LONG line) override;
  int GetFrameTagStyle(LONG line, LONG frameAddress, LONG pc) override;
  LONG SourceLineOfViewLine(LONG line) override;
  LONG ViewLineOfSourceLine(LONG line) override;
  void GotoLine(LONG line, DWORD flags) override;
  // An empty document first builds a block at the block start (the
  // address when -1); then the address's line is shown.
  void ShowPosition(LONG blockStart, LONG address, LONG flags, LONG isaMode) override;
  void ClearDocument() override;

  // Workspace window: number, title, profile state, saving, notifications.
  void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  void SetTitle(LPCSTR lpszTitle) override;
  CString BuildTitle();
  virtual BOOL SaveWindowState();
  BOOL ReadWindowState(const CString& key, int& kind, CString& path, LONG& address, int& isaMode);
  virtual void RestoreWindowState(const CString& path);
  static void DeleteWindowStates();
  BOOL OnSaveDocument(LPCSTR lpszPathName) override;
  BOOL SaveMixedFile(const CString& path);
  // The script that writes every shown instruction back to the target.
  std::string AssemblerScript();
  LONG OnDebuggerNotify(LONG id, const VARIANT& value1, const VARIANT& value2) override;
  // The document again from its source or its block.
  void RebuildDocument();
  void RebuildTags() override { RebuildDocument(); }

  // Save As: the window keeps its title and number whatever the file.
  void OnFileSaveAsMixed();
  void OnUpdateRefresh(CCmdUI* cmd);
  // The frames' tool bars follow the mode and the ISA display mode.
  void UpdateFrameToolBars();

  // Whether line assembly changed bytes of the range (drawn in the
  // "WriteModify" colour).
  virtual BOOL IsModifiedCode(DWORD address, LONG length) { return m_undoList.IsModified(address, length); }
  // Writes assembled code over the instruction at the address of the view
  // line, with the length check of the debugger options; FALSE (reported)
  // when the range cannot be read or the write fails.
  BOOL WriteAssembledCode(LONG viewLine, DWORD address, const std::vector<BYTE>& newCode);
  // The bytes from the address to the end of its source statement.
  LONG BytesToLineEnd(LONG viewLine, DWORD address);
  CLineAssembleUndoList m_undoList;

  LONG m_nStartAddress = -1;
  DWORD m_nEndAddress = 0;
  DWORD m_nBlockSize = 0;
  WORD m_nIsaMode = 2;
  int m_nBusy = 0;
  int m_nAddressMode = 1;
  CDisassembleStringInfoList m_items;
  CMixIndexList m_index;
  int m_nInstructionPair = -1;  // colour item 12 "Instruction"
  int m_nModifiedPair = -1;     // colour item 21 "WriteModify"
  LONG m_nWindowNumber = -1;
  // The window state last read or written.
  struct SavedState {
    int kind = -1;
    WORD isaMode = 0xFFFF;
    LONG address = -1;
    CString path;
  } m_saved;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void FillDisplayFromWindow(DWORD end);
  void ApplyLineNumbers();
};

// The mixed windows' template: numbers its documents from 0 in the order
// it opens them; a number is never reused.
class CMixDocTemplate : public CSourceDocTemplate {
 public:
  using CSourceDocTemplate::CSourceDocTemplate;
  CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  using CSourceDocTemplate::OpenDocumentFile;
  LONG m_nNextNumber = 0;
};

namespace textdesk {

// The module-wide range of unreadable memory waiting to be reported.
struct UnreadableRange {
  HRESULT result = S_OK;
  DWORD start = 0;
  DWORD length = 0;
  bool pending = false;
};
UnreadableRange& PendingUnreadable();
// Reports the pending range unless it lies inside one reported before with
// the same result: scrolling over unreadable memory reports it once.
void ReportPendingUnreadable();
void ClearPendingUnreadable();
// Forgets the ranges reported: after a stop, a load or a new memory map
// memory may read otherwise.
void ForgetReportedUnreadable();
// The text of a line of memory that cannot be read.
inline constexpr const char* kUnreadableText = "(cannot be read)";

}  // namespace textdesk
