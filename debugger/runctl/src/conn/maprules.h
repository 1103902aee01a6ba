// The rules every memory-map editor applies (the mapping page, the area
// entry dialog, the import, the script objects, the code-area check), and
// the area entry dialog that completes a range from any two of start, end
// and size.
#pragma once

#include <string>
#include <vector>

#include "conn/connhost.h"
#include "mfc/dialog.h"
#include "pilothub/results.h"

namespace runctl::conn {

inline constexpr LONG NOTIFY_MEMORY_MAP_CHANGED = 0x2022;
inline constexpr HRESULT kInvalidAreaName = pilothub::kRequestRefused;

bool IsMemoryMapLocked(ConnHost& host);
// startOnly (optional) becomes 1 for an attribute whose start alone may
// change while the map is locked, 0 for the other locked cases.
bool CanModifyArea(ConnHost& host, const std::string& attribute, int* startOnly = nullptr);
bool IsStartOnlyArea(ConnHost& host, const std::string& attribute);
// The attribute's "<attribute>area" limit LOW-HIGH (hexadecimal) holds
// start and end; no limit passes everything.
bool IsRangeInAreaLimits(ConnHost& host, const std::string& attribute, ULONG start, ULONG end);
bool QueryHaveExternalMemory(ConnHost& host);
bool IsOptionColumnSupported(ConnHost& host);
bool IsSimulatorConnection(ConnHost& host);
bool HasEramAttribute(ConnHost& host);
std::string AttributeFromSectionName(ConnHost& host, const std::string& section);
void FireMemoryMapChanged(ConnHost& host);

// Keeps the debugger's load-pending flag set while an editor changes many
// areas; at the end the flag goes back and, when it was clear, one map
// change is raised.
class LoadPendingBracket {
 public:
  explicit LoadPendingBracket(ConnHost& host);
  ~LoadPendingBracket();
  LoadPendingBracket(const LoadPendingBracket&) = delete;
  LoadPendingBracket& operator=(const LoadPendingBracket&) = delete;

 private:
  ConnHost& host_;
  bool saved_;
};

// Option codes "0".."3" and their texts "--", "16", "32", "Shared".
std::string OptionText(const std::string& code);
// "0" for a text not in the table.
std::string OptionCode(const std::string& text);

// The names of all areas of the live map, each once (case ignored).
std::vector<std::string> GetAreaNames(ConnHost& host);
bool ContainsNoCase(const std::string& text, const std::vector<std::string>& list);
bool IsInvalidAreaName(const std::string& name);
// The name, or the name followed by 1..99 when taken; kInvalidAreaName
// for an invalid name or when all are taken.
HRESULT MakeUniqueName(ConnHost& host, const std::string& name, std::string& unique);

// A range typed as texts; completion fills the missing one.
struct AreaRange {
  std::string start, end, size;
  // Completed values; completed is false until a range was accepted.
  bool completed = false;
  ULONG startValue = 0, endValue = 0, sizeValue = 0;
};
// mode 0 after the start was edited, 1 after the size, 2 after the end.
// On success with a complete range the three texts are rewritten.
bool CompleteRange(ConnHost& host, AreaRange& range, int mode, const std::string& attribute);

enum : int {
  IDD_MAPPING_ENTRY = 9111,
  IDC_ENTRY_START = 10004,
  IDC_ENTRY_END = 10002,
  IDC_ENTRY_SIZE = 10003,
  IDC_ENTRY_ATTRIBUTE = 10047,
  IDC_ENTRY_OPTION = 10407,
};
inline constexpr UINT IDS_BAD_RANGE = 11007;

class CMappingEntry : public CDialog {
 public:
  // A new area.
  CMappingEntry(ConnHost& host, CWnd* parent = nullptr);
  // An existing area (handle), or one of a list (handle -1 with listOnly).
  CMappingEntry(ConnHost& host, const std::string& name, const std::string& start, const std::string& end,
                const std::string& size, const std::string& attribute, const std::string& option, LONG handle,
                CWnd* parent = nullptr);

  std::string m_name;
  CString m_start, m_end, m_size, m_attribute, m_option;
  LONG m_handle = -1;
  bool m_listOnly = false;
  AreaRange m_range;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool Complete(int mode);
  ConnHost& host_;
  int focusReturn_ = -1;
};

}  // namespace runctl::conn
