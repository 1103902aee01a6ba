// TimelineBrowse's document: the current location (set folder, profile,
// object list, a data file to mark) and the operations on the items of the
// file list at that level, through the set store.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mfc/doc.h"

namespace timelinebrowse {

constexpr UINT kCmdUpFolder = 32780;
constexpr UINT kCmdUpdateView = 32782;
constexpr LPARAM kHintLocation = 0;
constexpr LPARAM kHintOpenChild = 1;
constexpr LPARAM kHintContents = 2;
constexpr LPARAM kHintUp = 3;
constexpr LPARAM kHintRebuild = 4;

class CTimelineBrowseDoc : public CDocument {
  DECLARE_DYNCREATE(CTimelineBrowseDoc)
 public:
  CTimelineBrowseDoc() = default;

  // FALSE when nothing changed.
  BOOL SetLocation(const CString& folder, const CString& profile, const CString& list, const CString& dataFile);
  // A path that cannot be shown (missing, a pipe or device, empty, not a
  // track file) is told with its reason and its folder shown instead.
  BOOL OnOpenDocument(LPCSTR lpszPathName) override;
  // A start without a path: the saved tree position while settings are
  // kept, else (or when none was saved) the current folder.
  BOOL OnNewDocument() override;
  void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  // The title of the location: folder title, " - [profile]", " - [list]".
  CString LocationTitle() const;

  BOOL DeleteItemFile(const CString& name);
  BOOL GetItemComment(const CString& name, CString& text);
  BOOL SetItemComment(const CString& name, const CString& text);
  BOOL GetItemObjectName(const CString& name, CString& text);
  BOOL ItemExists(const CString& name);
  BOOL ItemIsReadOnly(const CString& name);
  // The native-independent full path of an item at this level, "" when none.
  CString GetItemPath(const CString& name);

  // Deletes the named rows in order, stopping at the first failure with
  // its message; the contents hint follows in every case.  The names
  // deleted.
  std::vector<CString> DeleteItems(const std::vector<CString>& names);
  // Writes a comment to the rows in order; an empty text or the one the
  // page opened with writes nothing.  The names written.
  std::vector<CString> ApplyComment(const std::vector<CString>& names, const CString& text, const CString& opened);
  // The message of a failed write for the row.
  void ReportWriteFailure(const CString& name);

  // The command line that opens a data file in TimelineScope.
  static CString TimelineScopeCommand(const CString& dataPath);
  // Starts it; FALSE (after "Could not execute %s.") when it cannot run.
  // With process the caller takes the process handle.
  BOOL OpenInTimelineScope(const CString& name, HANDLE* process = nullptr);

  // Up Folder: FALSE with "Can not move up." at a drive root.
  BOOL UpFolder();

  CString m_strFolder;
  CString m_strProfile;
  CString m_strList;
  CString m_strDataFile;
  int m_nLevel = 0;

 protected:
  // The text of an item at this level through the store's reader of its level.
  using ProfileReader = std::optional<std::string> (*)(const std::string&, const std::string&);
  using ListReader = std::optional<std::string> (*)(const std::string&, const std::string&, const std::string&);
  using DataReader = std::optional<std::string> (*)(const std::string&, const std::string&, const std::string&,
                                                    const std::string&);
  BOOL GetItemText(const CString& name, CString& text, ProfileReader profile, ListReader list, DataReader data);
  afx_msg void OnUpFolder();
  afx_msg void OnUpdateView();
  DECLARE_MESSAGE_MAP()
 private:
  // The location of a path; a path that cannot be shown is told when asked.
  void OpenPath(CString path, bool tell);
};

}  // namespace timelinebrowse
