// HistView's add-in shell: the connection to the host, the trace command
// object and the script host, the commands, the trace window's document
// template, the window service and the module-wide state that the trace
// document, the frame and the script objects use.
#pragma once

#include <string>
#include <vector>

#include "addin/addin.h"
#include "addin/doctemplate.h"
#include "addin/fontcolor.h"
#include "dbgfunc/commands.h"
#include "dbgwin/connect.h"
#include "histview/service.h"

namespace histview {

class CTraceDoc;

inline constexpr DWORD kErrorBase = 0xE1110000;
inline constexpr LONG kComponent = 273;
inline constexpr UINT kTemplateId = 9034;
inline constexpr LONG kTraceCommand = 39390;

struct AddinState : dbgwin::AddinCore<IService> {
  pilothub::ITraceCommand* trace = nullptr;
  ITrace* traceAuto = nullptr;
  IAddressMaps* addressMaps = nullptr;
  IPdPatterns* pdPatterns = nullptr;
  CZeltBaseDocTemplate* docTemplate = nullptr;
  std::string templateName;
  CTraceDoc* traceDoc = nullptr;
  bool traceLockRequest = false;
  bool eventWindowCall = false;
  bool traceAccess = true;
  // Counted so that a waiting script call sees them happen.
  LONG linkDownCount = 0;    // target status 6
  LONG scriptStopCount = 0;  // the script host's stop request
  // Set by the notifications a waiting upload looks at and by the
  // document's end (auto-reset; a wait off the UI thread takes it).
  HANDLE traceEvent{};
};
// Wakes a script call that waits for the trace off the UI thread.
void SignalTraceEvent();
AddinState& Addin();

// The trace-mode and trace-trigger dialogs of the settings group: TRUE
// when the user confirmed and the setting was written.
BOOL RunTraceModeDialog();
BOOL RunTraceTriggerDialog();

// The recording-area dialog on its own for an item entered into the
// window: it reads and writes the module's list itself.
HRESULT RunPdRecAddressDialog(const std::string& text, LONG start, LONG size);

// The frame of the trace document's first view (null when none).
class CTraceFrame;
CTraceFrame* TraceFrame();
// The trace document of the template (null when none).
CTraceDoc* TemplateDocument();

// A debugger failure: facility 4 with an error number above 1 through the
// manager under HistView's base, any other code in a message box.
void ReportDebuggerError(HRESULT code);

ZELT_DBGWIN_ADDIN_SHELL_CLASSES("Service", "FontColor", "Version", "Trace");

class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  ZELT_HISTVIEW_SERVICE_MEMBERS(ZO_LIST_OVERRIDE)
};

// "HistView.Trace": the trace window and the trace settings for scripts.
class CTraceAuto : public zc::ComClass<CTraceAuto, zo::DispatchImpl<ITrace>> {
 public:
  ZELT_HISTVIEW_TRACE_MEMBERS(ZO_LIST_OVERRIDE)
  // The settings as script lines ("Trace.<Property> = <value>\n").
  void ExportSettings(std::string& text);
  // A show state asked for while the window is not shown (5, 3 or 6).
  SHORT m_pendingShow = 5;

 private:
  HRESULT Report(UINT n);
  HRESULT Failure(HRESULT hr);
  bool Locked() const;
};

// "Trace.AddressMaps": the emulator's trace address groups for scripts.
class CAddressMapsAuto : public zc::ComClass<CAddressMapsAuto, zo::DispatchImpl<IAddressMaps>> {
 public:
  ZELT_HISTVIEW_ADDRESSMAPS_MEMBERS(ZO_LIST_OVERRIDE)
  static void ExportAddressMaps(std::string& text);
};

// "Trace.PdPatterns": the PD compare patterns and recording areas.
class CPdPatternsAuto : public zc::ComClass<CPdPatternsAuto, zo::DispatchImpl<IPdPatterns>> {
 public:
  ZELT_HISTVIEW_PDPATTERNS_MEMBERS(ZO_LIST_OVERRIDE)
};

std::vector<zaddin::ColorItem>& ColorItems();
zaddin::FontColorConfig FontColorSettings();

extern const zc::ServerInfo kHistViewServer;

}  // namespace histview
