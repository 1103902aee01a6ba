// LogPane's COM objects.
#pragma once

#include <optional>

#include "com/server.h"
#include "idekit/panewindow.h"
#include "logpane/output.h"
#include "logpane/service.h"
#include "oleaut/dispkit.h"

namespace logpane {

const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(IOutput*);

// The output window service: the tab registry, lines with jump tags,
// the jump lines and the custom jump slots.
class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  HRESULT OpenWindow() override;
  HRESULT CloseWindow() override;
  HRESULT MoveWindow(SHORT x, SHORT y, SHORT width, SHORT height) override;
  HRESULT get_Docking(VARIANT_BOOL* docked) override;
  HRESULT put_Docking(VARIANT_BOOL docked) override;
  HRESULT get_Zoomed(VARIANT_BOOL* zoomed) override;
  HRESULT get_Iconic(VARIANT_BOOL* iconic) override;
  HRESULT AddTab(LONG position, BSTR name, LONG owner) override;
  HRESULT RemoveTab(BSTR name, LONG owner) override;
  HRESULT ActivateTab(BSTR name) override;
  HRESULT OutputLine(BSTR tab, BSTR file, LONG line, LONG type, BSTR text, LONG owner) override;
  HRESULT BeginOutput(BSTR tab, LONG keep1, LONG keep2) override;
  HRESULT ReservedMember(LONG a, LONG b, LONG c, LONG d) override;
  HRESULT GoToLine(BSTR tab, LONG line, LONG column) override;
  HRESULT SaveTab(BSTR tab, BSTR path) override;
  HRESULT OutputMessage(BSTR tab, LONG reserved, LONG code, BSTR text, BSTR module) override;
  HRESULT GetLineCount(BSTR tab, LONG* count) override;
  HRESULT GetLineText(BSTR tab, LONG line, BSTR* text) override;
  HRESULT GetLineTagFile(BSTR tab, LONG line, BSTR* file) override;
  HRESULT GetLineTagLine(BSTR tab, LONG line, LONG* value) override;
  HRESULT GetLineTagOwner(BSTR tab, LONG line, LONG* value) override;
  HRESULT GetLineTagType(BSTR tab, LONG line, LONG* value) override;
  HRESULT GetLineMessageType(BSTR tab, LONG line, LONG* value) override;
  HRESULT GetLineMessageCode(BSTR tab, LONG line, LONG* value) override;
  HRESULT GetMarkedLine(BSTR tab, LONG* line) override;
  HRESULT SetMarkedLine(BSTR tab, LONG line) override;
  HRESULT GetActiveTabName(BSTR* name) override;
  HRESULT GoToNextMessage() override;
  HRESULT GoToPreviousMessage() override;
  HRESULT HasJumpLines() override;
  HRESULT GetJumpLines(BSTR ignored, VARIANT paneLines, VARIANT files, VARIANT tagLines) override;
  HRESULT GetJumpLinesOfFile(BSTR ignored, VARIANT paneLines, VARIANT tagLines, BSTR file) override;
  HRESULT RegisterCustomEvent(LONG owner, BSTR extensions, LONG* eventId) override;
  HRESULT UnregisterCustomEvent(LONG owner) override;
};

// The output window's bar as the window-control object sees it.
struct OutputBar {
  static OutputBar& Get();
  void Open();
  void Close();
  // Within the desktop's size; a floating bar's frame is sized again when
  // its inside came out other than asked.
  void Move(LONG x, LONG y, LONG width, LONG height);
  // None while there is no bar.
  std::optional<bool> Docked() const;
  void SetDocked(bool docked);
  // The bar's parent's parent while it floats.
  CWnd* FloatingFrame() const;
  // False without a bar.
  std::optional<bool> Shown() const;
  void NextTab();
};

// The window-control object: places the bar and saves tabs; its errors go
// to the output window and the script host.
class COutput : public zc::ComClass<COutput, idekit::PaneFrameImpl<zo::DispatchImpl<IOutput>, OutputBar>> {
 public:
  HRESULT SaveOutput(BSTR tab, BSTR file) override;
};

}  // namespace logpane
