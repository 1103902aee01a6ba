/*
 * Holds the place the user is looking at and runs the operations on the items listed there. A path
 * enters through OpenPath, which works out folder, profile and list and passes them to
 * SetLocation, where m_nLevel is derived: 0 for a folder, 1 for a profile, 2 for an object list.
 * Item methods pick the track store function by that level, so an item name has a meaning only
 * together with the current location. Changes reach the tree and the list through UpdateAllViews
 * with a hint.
 */
#include "browsedoc.h"

#include <cstring>

#include "browseapp.h"
#include "mfc/dialog.h"
#include "trackstore/store.h"
#include "ui/msgbox.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/process.h"

namespace timelinebrowse {

namespace {

std::string TbStr(const CString& s) { return std::string(static_cast<LPCSTR>(s)); }

// The last dot counts only when no backslash follows it: "C:\a.b\file" has no extension here. The
// comparison ignores case, and the entries of exts include the dot.
bool TbExtIs(const CString& path, std::initializer_list<const char*> exts) {
  const std::string p = TbStr(path);
  const std::size_t dot = p.rfind('.');
  if (dot == std::string::npos || p.find('\\', dot) != std::string::npos) return false;
  for (const char* e : exts)
    if (CString(p.substr(dot).c_str()).CompareNoCase(e) == 0) return true;
  return false;
}

// Cuts the last part: "C:\Data\x.zxp" gives "C:\Data", while "C:\x.zxp" gives "C:\". A path
// without a backslash comes back unchanged.
CString TbFolderOf(const CString& path) {
  const int slash = path.ReverseFind('\\');
  if (slash < 0) return path;
  if (slash == 2 && path[1] == ':') return path.Left(3);  // a drive root keeps its backslash
  return path.Left(slash);
}

CString TbNameOf(const CString& path) {
  const int slash = path.ReverseFind('\\');
  return slash < 0 ? path : path.Mid(slash + 1);
}

// Why a path cannot be opened before its content is read, or nullptr: a
// pipe or device (never opened), a file that is not there, an empty one.
// A folder is a place to show.
const char* TbFileProblem(const CString& path) {
  // This test comes first, so a pipe or device gets this reason whatever its attributes say.
  if (zw::NamesSpecialFile(TbStr(path))) return "it is a pipe or device, not a file";
  const DWORD attributes = ::GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return "the file was not found";
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return nullptr;
  WIN32_FILE_ATTRIBUTE_DATA file{};
  // Both size halves must be zero: a file of exactly 4 GB has a low half of 0 and is not empty.
  if (::GetFileAttributesExA(path, GetFileExInfoStandard, &file) && file.nFileSizeLow == 0 && file.nFileSizeHigh == 0)
    return "the file is empty";
  return nullptr;
}

// Whether a regular file begins as the tracker's files do ("Zelt:").
bool TbStartsAsTrackFile(const CString& path) {
  // Sharing read and write lets the check work on a file another program still has open for
  // writing.
  HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char head[5] = {};
  DWORD got = 0;
  const BOOL read = ::ReadFile(file, head, sizeof head, &got, nullptr);
  ::CloseHandle(file);
  // head has no terminating zero, so exactly five bytes are compared, and a shorter file fails on
  // got.
  return read && got == sizeof head && std::memcmp(head, "Zelt:", sizeof head) == 0;
}

bool TbIsDriveRoot(const CString& folder) {
  return folder.GetLength() <= 3 && folder.GetLength() >= 2 && folder[1] == ':';
}

}  // namespace

IMPLEMENT_DYNCREATE(CTimelineBrowseDoc, CDocument)

BEGIN_MESSAGE_MAP(CTimelineBrowseDoc, CDocument)
ON_COMMAND(kCmdUpFolder, OnUpFolder)
ON_COMMAND(kCmdUpdateView, OnUpdateView)
END_MESSAGE_MAP()

BOOL CTimelineBrowseDoc::SetLocation(const CString& folder, const CString& profile, const CString& list,
                                     const CString& dataFile) {
  // Names are compared without case. A given data file counts as a change even at the same place,
  // because it asks for a row to be marked.
  if (folder.CompareNoCase(m_strFolder) == 0 && profile.CompareNoCase(m_strProfile) == 0 &&
      list.CompareNoCase(m_strList) == 0 && dataFile.IsEmpty())
    return FALSE;
  m_strFolder = folder;
  m_strProfile = profile;
  m_strList = list;
  m_strDataFile = dataFile;
  // The level follows from which names are set, and names below it are cleared: without a profile
  // a list has no meaning, and only level 2 can mark a data file.
  if (m_strProfile.IsEmpty()) {
    m_nLevel = 0;
    m_strList.Empty();
  } else {
    m_nLevel = m_strList.IsEmpty() ? 1 : 2;
  }
  if (m_nLevel != 2) m_strDataFile.Empty();
  return TRUE;
}

BOOL CTimelineBrowseDoc::OnOpenDocument(LPCSTR lpszPathName) {
  OpenPath(lpszPathName ? lpszPathName : "", true);
  return TRUE;
}

// Tries the path as folder, data file, object list or profile and leaves as soon as it is located.
// Otherwise reason is set, told if asked, and the containing folder becomes the location. The
// views are not updated here; CTimelineBrowseApp::OpenDocumentFile does that for a document
// already open.
void CTimelineBrowseDoc::OpenPath(CString path, bool tell) {
  char full[1024] = {};
  if (!path.IsEmpty() && ::GetFullPathNameA(path, sizeof full, full, nullptr) > 0) path = full;
  const bool dataFile = TbExtIs(path, {".zxk", ".trk"}), listFile = TbExtIs(path, {".zxl", ".trl"});
  const bool profile = TbExtIs(path, {".zxp", ".trp"});
  const DWORD attributes = ::GetFileAttributesA(path);
  const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  const char* reason = TbFileProblem(path);
  if (!reason) {
    if (folder) {
      SetLocation(path, "", "", "");
      return;
    }
    if (dataFile) {
      if (auto at = trackstore::LocateFromDataFile(TbStr(path))) {
        SetLocation(at->setFolder.c_str(), at->profileName.c_str(), at->listName.c_str(), TbNameOf(path));
        return;
      }
    } else if (listFile) {
      if (auto at = trackstore::LocateFromObjectList(TbStr(path))) {
        SetLocation(at->setFolder.c_str(), at->profileName.c_str(), TbNameOf(path), "");
        return;
      }
    } else if (profile && trackstore::ReadProfile(TbStr(TbFolderOf(path)), TbStr(TbNameOf(path)))) {
      SetLocation(TbFolderOf(path), TbNameOf(path), "", "");
      return;
    }
    // Reached when nothing could be located; for the data and list extensions the first bytes
    // separate a stray track file from a foreign one.
    const bool tracked = TbStartsAsTrackFile(path);
    reason = dataFile   ? (tracked ? "its track file set was not found beside it" : "it is not a track data file")
             : listFile ? (tracked ? "its track file set was not found beside it" : "it is not a track object list")
             : profile  ? "it is not a track file set profile"
                        : "it is neither a folder nor a file of a track file set";
  }
  // A path that cannot be shown: its folder is shown instead.
  if (tell) {
    const std::string text = "Cannot open " + TbStr(path) + ": " + reason + ".";
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    if (auto* app = dynamic_cast<CTimelineBrowseApp*>(AfxGetApp())) app->NoteOpenFailure(text);
  }
  SetLocation(TbFolderOf(path), "", "", "");
}

BOOL CTimelineBrowseDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  CString saved;
  if (auto* app = dynamic_cast<CTimelineBrowseApp*>(AfxGetApp()); app && app->m_bShare)
    saved = app->GetProfileString("Settings", "TreePosition", "");
  if (saved.IsEmpty()) {
    char current[1024] = {};
    ::GetCurrentDirectoryA(sizeof current, current);
    saved = current;
  }
  // A tree path names a list below its profile's item.
  const CString profilePath = TbFolderOf(saved);
  // CBrowseFrame::OnClose saves the tree path, in which a list hangs below a profile file, so it
  // is no disk path. "C:\Set\a.zxp\b.zxl" becomes folder "C:\Set", profile "a.zxp" and list
  // "b.zxl".
  if (TbExtIs(saved, {".zxl", ".trl"}) && TbExtIs(profilePath, {".zxp", ".trp"})) {
    SetLocation(TbFolderOf(profilePath), TbNameOf(profilePath), TbNameOf(saved), "");
    return TRUE;
  }
  // A saved place that is gone since is no file a person asked for: its folder, untold.
  OpenPath(saved, false);
  return TRUE;
}

CString CTimelineBrowseDoc::LocationTitle() const {
  CString title = TbNameOf(m_strFolder);
  // A drive root such as "C:\" has no name after its backslash, so the whole folder text is used.
  if (title.IsEmpty()) title = m_strFolder;
  if (!m_strProfile.IsEmpty()) title += " - [" + m_strProfile + "]";
  if (!m_strList.IsEmpty()) title += " - [" + m_strList + "]";
  return title;
}

// Replaces the base version: the title comes from the location, and the recent-file argument is
// ignored.
void CTimelineBrowseDoc::SetPathName(LPCSTR lpszPathName, BOOL) {
  m_strPathName = lpszPathName;
  SetTitle(LocationTitle());
}

// Level 0 returns FALSE, so profiles are not deleted.
BOOL CTimelineBrowseDoc::DeleteItemFile(const CString& name) {
  const std::string f = TbStr(m_strFolder), p = TbStr(m_strProfile), l = TbStr(m_strList), n = TbStr(name);
  switch (m_nLevel) {
    case 1:
      return trackstore::DeleteObjectList(f, p, n);
    case 2:
      return trackstore::DeleteDataFile(f, p, l, n);
    default:
      return FALSE;
  }
}

// One reader per level is passed in, and the current level picks which one runs. On failure text
// keeps its old value.
BOOL CTimelineBrowseDoc::GetItemText(const CString& name, CString& text, ProfileReader profile, ListReader list,
                                     DataReader data) {
  const std::string f = TbStr(m_strFolder), p = TbStr(m_strProfile), l = TbStr(m_strList), n = TbStr(name);
  std::optional<std::string> got = m_nLevel == 0 ? profile(f, n) : m_nLevel == 1 ? list(f, p, n) : data(f, p, l, n);
  if (!got) return FALSE;
  text = got->c_str();
  return TRUE;
}

BOOL CTimelineBrowseDoc::GetItemComment(const CString& name, CString& text) {
  return GetItemText(name, text, &trackstore::GetProfileComment, &trackstore::GetListComment,
                     &trackstore::GetDataFileComment);
}

BOOL CTimelineBrowseDoc::SetItemComment(const CString& name, const CString& text) {
  const std::string f = TbStr(m_strFolder), p = TbStr(m_strProfile), l = TbStr(m_strList), n = TbStr(name),
                    t = TbStr(text);
  switch (m_nLevel) {
    case 0:
      return trackstore::SetProfileComment(f, n, t);
    case 1:
      return trackstore::SetListComment(f, p, n, t);
    default:
      return trackstore::SetDataFileComment(f, p, l, n, t);
  }
}

BOOL CTimelineBrowseDoc::GetItemObjectName(const CString& name, CString& text) {
  return GetItemText(name, text, &trackstore::GetProfileObjectName, &trackstore::GetListObjectName,
                     &trackstore::GetDataFileObjectName);
}

CString CTimelineBrowseDoc::GetItemPath(const CString& name) {
  const std::string f = TbStr(m_strFolder), p = TbStr(m_strProfile), l = TbStr(m_strList), n = TbStr(name);
  std::optional<std::string> got;
  // A profile's path is joined without asking the store, so it does not show that the file exists;
  // ItemExists checks the disk.
  if (m_nLevel == 0) {
    CString path = m_strFolder;
    if (path.Right(1) != "\\") path += "\\";
    return path + name;
  }
  got = m_nLevel == 1 ? trackstore::GetListPath(f, p, n) : trackstore::GetDataFilePath(f, p, l, n);
  return got ? CString(got->c_str()) : CString();
}

BOOL CTimelineBrowseDoc::ItemExists(const CString& name) {
  const CString path = GetItemPath(name);
  return !path.IsEmpty() && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

BOOL CTimelineBrowseDoc::ItemIsReadOnly(const CString& name) {
  const CString path = GetItemPath(name);
  if (path.IsEmpty()) return FALSE;
  const DWORD attributes = ::GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

void CTimelineBrowseDoc::ReportWriteFailure(const CString& name) {
  AfxMessageBox(ItemIsReadOnly(name) ? "Cannot write comments because of ReadOnly file." : "Error.", MB_ICONSTOP);
}

std::vector<CString> CTimelineBrowseDoc::DeleteItems(const std::vector<CString>& names) {
  std::vector<CString> done;
  for (const CString& name : names) {
    if (!DeleteItemFile(name)) {
      ReportWriteFailure(name);
      break;
    }
    done.push_back(name);
  }
  UpdateAllViews(nullptr, kHintContents, nullptr);
  return done;
}

// The result is a leading part of names, which CFileView::OnComment relies on to match it to rows.
// With names a, b, c and a failure at b, only a is returned and c is not tried.
std::vector<CString> CTimelineBrowseDoc::ApplyComment(const std::vector<CString>& names, const CString& text,
                                                      const CString& opened) {
  std::vector<CString> done;
  if (text.IsEmpty() || text == opened) return done;
  for (const CString& name : names) {
    if (!SetItemComment(name, text)) {
      ReportWriteFailure(name);
      break;
    }
    done.push_back(name);
  }
  return done;
}

CString CTimelineBrowseDoc::TimelineScopeCommand(const CString& dataPath) {
  return CString("TimelineScope.exe \"") + dataPath + "\"";
}

BOOL CTimelineBrowseDoc::OpenInTimelineScope(const CString& name, HANDLE* process) {
  if (m_nLevel != 2) return FALSE;
  const CString path = GetItemPath(name);
  if (path.IsEmpty()) return FALSE;
  // CreateProcessA takes a writable command line, hence GetBuffer; both ways out of the call must
  // release it.
  CString command = TimelineScopeCommand(path);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessA(nullptr, command.GetBuffer(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                        &si, &pi)) {
    command.ReleaseBuffer();
    AfxMessageBox("Could not execute TimelineScope.exe.", MB_ICONEXCLAMATION);
    return FALSE;
  }
  command.ReleaseBuffer();
  ::CloseHandle(pi.hThread);
  // A caller that passed process now owns the handle and must close it; otherwise it is closed
  // here and the program runs on.
  if (process)
    *process = pi.hProcess;
  else
    ::CloseHandle(pi.hProcess);
  return TRUE;
}

// Level 2 goes to the profile, level 1 to the folder, level 0 to the parent folder. The location
// changes before the hint is sent, so the list that refills on it reads the new place.
BOOL CTimelineBrowseDoc::UpFolder() {
  if (m_nLevel == 0 && TbIsDriveRoot(m_strFolder)) {
    AfxMessageBox("Can not move up.");
    return FALSE;
  }
  if (m_nLevel == 1)
    SetLocation(m_strFolder, "", "", "");
  else if (m_nLevel == 2)
    SetLocation(m_strFolder, m_strProfile, "", "");
  else
    SetLocation(TbFolderOf(m_strFolder), "", "", "");
  UpdateAllViews(nullptr, kHintUp, nullptr);
  return TRUE;
}

void CTimelineBrowseDoc::OnUpFolder() { UpFolder(); }
void CTimelineBrowseDoc::OnUpdateView() { UpdateAllViews(nullptr, kHintRebuild, nullptr); }

}  // namespace timelinebrowse
