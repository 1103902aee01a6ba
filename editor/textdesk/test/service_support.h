// The source service's test world: source windows with the source view in
// the source template, a recording document in the mixed template, a
// host that records its registration calls, and the debugger partners as
// scripted objects.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "oleaut/bstr.h"
#include "scripted_object.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceservice.h"
#include "textdesk/sourceview.h"
#include "window_support.h"

// The mixed template's document for the tests: records the positions it is
// asked to show and the events it is given.
class CRecordingDocument : public CSourceDocument {
  DECLARE_DYNCREATE(CRecordingDocument)
 public:
  struct Shown {
    LONG address;
    LONG mode;
  };
  void ShowPosition(LONG, LONG address, LONG, LONG mode) override { shown.push_back({address, mode}); }
  LONG OnDebuggerNotify(LONG id, const VARIANT& value1, const VARIANT& value2) override {
    events.push_back(id);
    return CSourceDocument::OnDebuggerNotify(id, value1, value2);
  }
  std::vector<Shown> shown;
  std::vector<LONG> events;
};

namespace textdesk_test {

// A BSTR for the length of a statement.
class Bstr {
 public:
  explicit Bstr(const std::string& text) : b_(zo::BstrFromAnsi(text)) {}
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  operator BSTR() const { return b_; }

 private:
  BSTR b_;
};

// "line 1" to "line <count>", each with CR LF.
std::string NumberedLines(int count);

// Records the host calls of the registration, one text each:
// "command <id> <name>", "category <name> <ids...>", "button <bar> <id>",
// "combo <id>", "create", "show <name> <mode>", "keys <table>",
// "bitmap <first> <ids...>", "menu <path> <pos> <flags> <id>",
// "popup <path> <caption>", "remove <id>", "filetype".
class RecordingApp : public FakeApp {
 public:
  std::vector<std::string> log;
  std::string menuCaptions;  // GetMenuCaptions' answer
  LONG answer = TRUE;        // what the checked registrations answer
  std::string projectPath;
  std::map<LONG, std::string> accelKeys;  // GetAccelKeyString's answers
  std::set<LONG> routed;                  // commands registered to be routed back

  HRESULT AddCommand(BSTR name, LONG command, LONG route, LONG, LONG* result) override;
  HRESULT RemoveCommand(LONG command, LONG, LONG* result) override;
  HRESULT SetCommandCategory(BSTR name, LONG* commands, LONG count, LONG, LONG* result) override;
  HRESULT SetBitmapInfo(LONG, LONG first, LONG, LONG* commands, LONG count, LONG, LONG* result) override;
  HRESULT AddKeyBinding(LONG, LONG table, LONG, LONG* result) override;
  HRESULT InsertMenu(BSTR path, LONG position, LONG flags, LONG command, LONG, LONG, LONG* result) override;
  HRESULT InsertPopupMenu(BSTR path, LONG, LONG, LONG, BSTR caption, LONG, LONG* result) override;
  HRESULT GetMenuCaptions(BSTR, BSTR* captions) override;
  HRESULT EntrySystemToolButton(LONG bar, BSTR, LONG, LONG, LONG command, LONG, LONG* result) override;
  HRESULT AddComboBox(LONG command, LONG, LONG, LONG, LONG, LONG, LONG* result) override;
  HRESULT CreateSystemToolButton(LONG, LONG* result) override;
  HRESULT ShowToolBar(BSTR name, LONG mode, LONG* result) override;
  HRESULT AddOpenFileType(BSTR, LONG, LONG, LONG, LONG, LONG* result) override;
  HRESULT get_ProjectPath(BSTR* path) override;
  HRESULT GetAccelKeyString(LONG command, BSTR* text) override;
  // The entries that begin with the prefix, in order.
  std::vector<std::string> Entries(const std::string& prefix) const;
};

// Drops a drag of debug items on a view: the "Zelt Debugger" stream holds
// one 32-bit cookie per item.  The effect; accepted is the view's answer.
DWORD DropDebugItemCookies(CSourceView* view, const std::vector<LONG>& cookies, BOOL test, BOOL& accepted);

class ServiceTest : public SourceWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A connected target (manager answering IsNotConnected S_OK) of one or
  // two instruction sets.
  void Connect(bool dualIsa = false);
  CSourceDocument* OpenSource(const std::string& path);
  static CSourceView* SourceViewOf(CDocument* doc);
  std::vector<CSourceDocument*> SourceDocuments() const;

  zc::ComPtr<zc::ComObject<RecordingApp>> host_;
  zc::ComPtr<zc::ComObject<textdesk::CSourceService>> service;
  zc::ComPtr<ScriptedObject> manager;
  CMultiDocTemplate* viewTmpl = nullptr;                       // CSourceDocument with CSourceView
  CMultiDocTemplate* mixedTmpl = nullptr;                      // CRecordingDocument
  std::vector<std::pair<LONG, std::string>> debuggerMessages;  // ShowErrorMessage
};

}  // namespace textdesk_test
