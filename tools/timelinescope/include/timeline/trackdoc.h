// The track document: a track data file decoded by the reader of its kind,
// its object list, the object tree ("All Objects", "Favorites"), the
// relations between rows, and the event texts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mfc/archive.h"
#include "mfc/cstring.h"
#include "mfc/doc.h"
#include "mfc/propsheet.h"
#include "timeline/model.h"
#include "timeline/readers.h"

namespace timeline {

// A node of the object tree: a group (non-empty name) or a reference to
// an object by (kind, id).
class CTrackObj : public CObject {
  DECLARE_SERIAL(CTrackObj)
 public:
  CTrackObj() = default;
  CTrackObj(LPCSTR name, BOOL fixed);
  CTrackObj(int kind, int id, BOOL fixed);
  ~CTrackObj() override;

  void Serialize(CArchive& ar) override;

  BOOL IsGroup() const { return !m_strName.IsEmpty(); }
  // Inserts after `after` (first when null).
  void InsertChild(CTrackObj* after, CTrackObj* child);
  void RemoveChild(CTrackObj* child);
  BOOL IsAncestorOf(const CTrackObj* node) const;
  // The first reference to (kind, id), groups searched depth first.
  CTrackObj* FindObject(int kind, int id);
  // The next reference to node's object after node, up to this node.
  CTrackObj* FindNextOccurrence(CTrackObj* node);
  CTrackObj* GetLastChild() const { return m_pFirstChild ? m_pFirstChild->m_pPrev : nullptr; }
  // The next sibling, null after the last (the list is circular).
  CTrackObj* NextSibling() const;

  int m_nKind = -1;
  int m_nId = -1;
  CString m_strName;
  int m_bFixed = 0;
  CTrackObj* m_pParent = nullptr;
  CTrackObj* m_pFirstChild = nullptr;
  CTrackObj* m_pNext = nullptr;
  CTrackObj* m_pPrev = nullptr;
};

struct CTrackRelation {
  TrackEvent* pEvent = nullptr;
  // Pairs: a node of the from-object, then a node of the to-object.
  std::vector<CTrackObj*> m_nodes;
};

// An event's property page (template 142): its title as the tab caption,
// up to five label and value rows and an icon (the caller's to destroy).
class CTrackPropertyPage : public CPropertyPage {
 public:
  CTrackPropertyPage();
  CString m_strTitle;
  BOOL m_bHasTitle = FALSE;
  std::vector<std::pair<CString, CString>> m_rows;
  HICON m_hIcon{};
  void SetRow(int index, LPCSTR label, LPCSTR value);
  // The caption through the page's title.
  void SetTitle(LPCSTR title);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

// What the document asks of the program around it.
struct TrackDocHooks {
  std::function<bool()> isShared;                 // the application runs shared
  std::function<void(const char*)> setHelpTopic;  // for the next Help button
  std::function<void()> closeFindDialog;          // the main frame's modeless finder
  std::function<void()> flushClipboard;           // render what this program put there
};
TrackDocHooks& DocHooks();

class CTrackDoc : public CDocument {
  DECLARE_DYNCREATE(CTrackDoc)
 public:
  CTrackDoc() = default;
  ~CTrackDoc() override;

  void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  BOOL IsModified() override { return CDocument::IsModified(); }
  void SetModifiedFlag(BOOL bModified = TRUE) override { CDocument::SetModifiedFlag(bModified); }
  void DeleteContents() override;
  BOOL OnOpenDocument(LPCSTR lpszPathName) override;
  BOOL SaveModified() override;

  // Accessors for the views.
  int GetRtosKind() const;
  int GetEventCount() const;
  TrackEvent* GetInterruptList() const;
  TrackEvent* GetTimeTableList() const;
  TrackEvent* GetOtherList() const;
  TrackEvent* GetWarningList() const;
  BOOL GetEventState(const TrackEvent* event, int* state) const;
  TrackObject* GetObject(int kind, std::uint32_t id) const;
  CString GetObjectName(int kind, std::uint32_t id) const;
  TrackObject* GetNodeObject(const CTrackObj* node) const;
  TrackEvent* GetNodeFirstEvent(const CTrackObj* node) const;
  TrackEvent* GetNodeLastEvent(const CTrackObj* node) const;
  int GetRelationCount(int number) const;
  CTrackRelation* GetRelation(int number, int index) const;
  TrackEvent* GetFirstEventFrom(int number) const;
  CTrackObj* FindKindGroup(int kind) const;
  CString GetTitleText(int maxLen) const;
  TrackData* GetData() const { return m_pTrackFile ? m_pTrackFile->m_pData : nullptr; }
  CRTOS* GetRtos() const { return m_pTrackFile ? m_pTrackFile->m_pRtos : nullptr; }
  CTotalRunTimeOfEachTask* GetRunTime() const { return m_pTrackFile ? m_pTrackFile->m_pRunTime : nullptr; }
  const std::vector<CTrackObj*>& GetRoots() const { return m_objectRoots; }

  // Event texts.
  CString GetEventSummary(const TrackEvent* event) const;
  CString GetEventSummaryAt(const TrackEvent* first, int number) const;
  CTrackPropertyPage* CreateEventPropertyPage(const TrackEvent* event) const;

  // Tree editing; each marks the document modified.
  CTrackObj* NewGroup(LPCSTR name, CTrackObj* parent, CTrackObj* after);
  void InsertNode(CTrackObj* node, CTrackObj* parent, CTrackObj* after);
  void DeleteNode(CTrackObj* node);
  static CString MakeUniqueGroupName(LPCSTR name, const CTrackObj* parent, const CTrackObj* exclude);
  // A group gets the name unique among its siblings; a reference is left.
  void RenameGroup(CTrackObj* node, LPCSTR newName);

  // The texts of the object tree and the chart's tool tips.
  CString GetNodeDisplayName(const CTrackObj* node) const;
  CString GetNodeSummaryAt(const CTrackObj* node, int eventNo) const;
  CString GetNodeRunLabel(const CTrackObj* node, int eventNo) const;
  CString GetKindDisplayName(int kind) const { return KindName(kind); }

  void SaveFavorites();
  void LoadFavorites();

  afx_msg void OnReload();
  afx_msg void OnUpdateReload(CCmdUI* pCmdUI);
  afx_msg void OnOpenExplorer();

  CTrackObj* m_pDragNode = nullptr;
  void ReportUnreadable(LPCSTR path, const char* reason);
  CTRKFile* m_pTrackFile = nullptr;
  CTRLFile* m_pListFile = nullptr;

 protected:
  void UpdateRelations();
  void SaveNodeToProfile(const CTrackObj* node, const CString& section, int index);
  void LoadGroupFromProfile(CTrackObj* parent, const CString& section);
  CString KindName(int kind) const;
  CString Call(int code) const;
  CString Error(int code) const;

  std::vector<CTrackObj*> m_objectRoots;
  std::vector<std::unique_ptr<std::vector<CTrackRelation>>> m_relations;

  DECLARE_MESSAGE_MAP()
};

// Commands of the document.
constexpr UINT kCmdReload = 32794;
constexpr UINT kCmdOpenExplorer = 32796;
// View hints.
constexpr LPARAM kHintContentsDropped = 7;
constexpr LPARAM kHintReloaded = 9;

}  // namespace timeline
