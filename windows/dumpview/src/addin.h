// DumpView's add-in shell: the connection to the host and the debugger
// server, the four memory-window places and their state in the debugger
// profile, the notifications, and the objects it offers by name.
#pragma once

#include <map>

#include <string>

#include "addin/addin.h"
#include "addin/fontcolor.h"
#include "dbgwin/barservice.h"
#include "dbgwin/connect.h"
#include "context.h"
#include "dumpview/memory.h"
#include "dumpview/service.h"

class CDumpView;

namespace dumpview {

// The ten stored properties of a memory window.
struct DumpViewProperties {
  int unitSize = 0;
  int showAscii = 1;
  int keepMarks = 0;
  int displayFormat = 2;
  int manualRefresh = 0;
  std::string refreshCycle = "1.0";
  std::string topAddress = "-1";
  int fixedWidth = 0;
  int fixedBytesPerLine = 16;
  int triggerMode = -1;
};
std::string FormatProperties(const DumpViewProperties& p);
// Reads a stored property text over the values in out; the top address
// only with takeAddress (the target is stopped).
void ParseWindowProperties(const std::string& text, bool takeAddress, DumpViewProperties& out);
BOOL LoadWindowProperty(int n, DumpViewProperties& out);
BOOL GetWindowProperty(int n, DumpViewProperties& out);
void StoreWindowProperties(int n);

// Marks the boot-ROM area of a Kavel target whose boot ROM is accessible
// (nothing on other targets).
void MarkBootRomArea();

// Window management.
BOOL CreateMemoryBar(int n);
void DestroyMemoryBar(int n);
CDumpView* ViewAt(int n);  // the view of place n when its window exists
bool WindowVisible(int n);

// Stops the RAM monitors of all memory windows, asking first when bAsk and
// the user has not declined further questions; FALSE when the user cancelled.
BOOL StopAllRamMonitors(BOOL bAsk);

// The notifications of the host, in the order the three steps take them.
HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT& v2);

// The open-window command's enabling: FALSE when all four windows exist and are visible.
bool CanOpenWindow();

ZELT_DBGWIN_ADDIN_SHELL_CLASSES();

// The interfaces' bodies in one place: every member answers E_NOTIMPL here
// and CService and CMemory below override each one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ZELT_DUMPVIEW_NOTIMPL(kind, name, params, vts) \
  HRESULT name params override { return E_NOTIMPL; }
class ServiceMembers : public zo::DispatchImpl<IService2> {
 public:
  ZELT_DUMPVIEW_SERVICE_MEMBERS(ZELT_DUMPVIEW_NOTIMPL)
  ZELT_DUMPVIEW_SERVICE2_MEMBERS(ZELT_DUMPVIEW_NOTIMPL)
};
class MemoryMembers : public zo::DispatchImpl<IMemory> {
 public:
  ZELT_DUMPVIEW_MEMORY_MEMBERS(ZELT_DUMPVIEW_NOTIMPL)
};
#undef ZELT_DUMPVIEW_NOTIMPL
#pragma GCC diagnostic pop

class CService : public zc::ComClass<CService, ServiceMembers> {
 public:
  HRESULT OpenWindow(LONG address, SHORT index) override;
  HRESULT CloseWindow(SHORT index) override;
  HRESULT ShowWindow(SHORT index, SHORT nCmdShow) override;
  HRESULT MoveWindow(SHORT index, SHORT x, SHORT y, SHORT width, SHORT height) override;
  HRESULT RedrawWindow(SHORT index) override;
  HRESULT SaveData(SHORT index, BSTR path) override;
  HRESULT SaveScript(BSTR path, SHORT index) override;
  HRESULT get_Docking(SHORT index, VARIANT_BOOL* docked) override;
  HRESULT put_Docking(SHORT index, VARIANT_BOOL docked) override;
  HRESULT get_ToolBar(SHORT index, VARIANT_BOOL* shown) override;
  HRESULT put_ToolBar(SHORT index, VARIANT_BOOL shown) override;
  HRESULT get_Zoomed(SHORT index, VARIANT_BOOL* zoomed) override;
  HRESULT put_Zoomed(SHORT index, VARIANT_BOOL zoomed) override;
  HRESULT get_Iconic(SHORT index, VARIANT_BOOL* iconic) override;
  HRESULT put_Iconic(SHORT index, VARIANT_BOOL iconic) override;
  HRESULT get_NumberFormat(SHORT index, SHORT* format) override;
  HRESULT put_NumberFormat(SHORT index, SHORT format) override;
  HRESULT get_UnitWidth(SHORT index, SHORT* unit) override;
  HRESULT put_UnitWidth(SHORT index, SHORT unit) override;
  HRESULT get_AsciiColumn(SHORT index, VARIANT_BOOL* shown) override;
  HRESULT put_AsciiColumn(SHORT index, VARIANT_BOOL shown) override;
  HRESULT get_Address(SHORT index, LONG* address) override;
  HRESULT put_Address(SHORT index, LONG address) override;
  HRESULT put_AutoUpdate(SHORT index, VARIANT_BOOL on) override;
  HRESULT get_AutoUpdate(SHORT index, VARIANT_BOOL* on) override;
  HRESULT put_RefreshCycle(SHORT index, FLOAT seconds) override;
  HRESULT get_RefreshCycle(SHORT index, FLOAT* seconds) override;
  HRESULT get_WindowCount(SHORT* count) override;
  HRESULT get_WindowOpen(SHORT index, VARIANT_BOOL* open) override;
  HRESULT put_TriggerMode(SHORT index, VARIANT_BOOL on) override;
  HRESULT get_TriggerMode(SHORT index, VARIANT_BOOL* on) override;
  HRESULT get_KeepMarks(SHORT index, VARIANT_BOOL* on) override;
  HRESULT put_KeepMarks(SHORT index, VARIANT_BOOL on) override;
  HRESULT get_FixedWidth(SHORT index, VARIANT_BOOL* on) override;
  HRESULT put_FixedWidth(SHORT index, VARIANT_BOOL on) override;
  HRESULT get_FixedBytesPerLine(SHORT index, SHORT* count) override;
  HRESULT put_FixedBytesPerLine(SHORT index, SHORT count) override;
  HRESULT get_ManualRefresh(SHORT index, VARIANT_BOOL* on) override;
  HRESULT put_ManualRefresh(SHORT index, VARIANT_BOOL on) override;
  HRESULT ClearMarkRange() override;
  HRESULT SetMarkRange(LONG start, LONG end) override;
  HRESULT IsInMarkRange(LONG address, VARIANT_BOOL* inside) override;

  DWORD markStart() const { return markStart_; }
  DWORD markEnd() const { return markEnd_; }

  // Applies and forgets the show code a window waited for.
  void TakePendingShow(CMemoryBar* bar);

 private:
  DWORD markStart_ = 0xFFFFFFFF;
  DWORD markEnd_ = 0;
  dbgwin::PendingShowStates showStates_;
};

// The service's lookups: the visible one (the window at the index when
// visible, else the first visible one) and the any one (the window at the
// index when it exists, else the first in index order, made when missing).
CMemoryBar* VisibleBar(SHORT index);
CMemoryBar* AnyBar(SHORT index);

// The window number of a script argument: an integer type (also by
// reference) as a 16-bit number, anything else 0.
SHORT ScriptWindowIndex(const VARIANT& index);

class CMemoryAuto : public zc::ComClass<CMemoryAuto, MemoryMembers> {
 public:
  HRESULT Close(VARIANT index) override;
  HRESULT Move(LONG x, LONG y, LONG width, LONG height, VARIANT index) override;
  HRESULT put_Docking(VARIANT index, VARIANT_BOOL on) override;
  HRESULT get_Docking(VARIANT index, VARIANT_BOOL* on) override;
  HRESULT put_ToolBar(VARIANT index, VARIANT_BOOL on) override;
  HRESULT get_ToolBar(VARIANT index, VARIANT_BOOL* on) override;
  HRESULT put_Zoomed(VARIANT index, VARIANT_BOOL on) override;
  HRESULT get_Zoomed(VARIANT index, VARIANT_BOOL* on) override;
  HRESULT put_Iconic(VARIANT index, VARIANT_BOOL on) override;
  HRESULT get_Iconic(VARIANT index, VARIANT_BOOL* on) override;
  HRESULT put_Unit(VARIANT index, SHORT bytes) override;
  HRESULT get_Unit(VARIANT index, SHORT* bytes) override;
  HRESULT put_Format(VARIANT index, SHORT format) override;
  HRESULT get_Format(VARIANT index, SHORT* format) override;
  HRESULT put_Ascii(VARIANT index, VARIANT_BOOL on) override;
  HRESULT get_Ascii(VARIANT index, VARIANT_BOOL* on) override;
  HRESULT put_TriggerMode(VARIANT index, VARIANT_BOOL on) override;
  HRESULT get_TriggerMode(VARIANT index, VARIANT_BOOL* on) override;
  HRESULT get_KeepMarks(VARIANT index, VARIANT_BOOL* on) override;
  HRESULT put_KeepMarks(VARIANT index, VARIANT_BOOL on) override;
  HRESULT get_FixedWidth(VARIANT index, VARIANT_BOOL* on) override;
  HRESULT put_FixedWidth(VARIANT index, VARIANT_BOOL on) override;
  HRESULT get_BytesPerLine(VARIANT index, SHORT* count) override;
  HRESULT put_BytesPerLine(VARIANT index, SHORT count) override;
  HRESULT get_ManualRefresh(VARIANT index, VARIANT_BOOL* on) override;
  HRESULT put_ManualRefresh(VARIANT index, VARIANT_BOOL on) override;
  HRESULT Copy(VARIANT source, LONG size, VARIANT destination) override;
  HRESULT Fill(VARIANT start, LONG count, VARIANT data) override;
  HRESULT Modify(VARIANT address, VARIANT data, VARIANT size) override;
  HRESULT Open(VARIANT address, VARIANT index) override;
  HRESULT Refresh(VARIANT index) override;
  HRESULT SaveData(BSTR file, VARIANT index) override;
  HRESULT SaveScript(BSTR file, VARIANT index) override;
  HRESULT SelectWindow(VARIANT index) override;
  HRESULT put_Address(VARIANT index, VARIANT address) override;
  HRESULT get_Address(VARIANT index, VARIANT* text) override;
  HRESULT Read(VARIANT address, VARIANT size, VARIANT* value) override;
  HRESULT put_AutoUpdate(VARIANT index, VARIANT_BOOL on) override;
  HRESULT get_AutoUpdate(VARIANT index, VARIANT_BOOL* on) override;
  HRESULT put_RefreshCycle(VARIANT index, FLOAT seconds) override;
  HRESULT get_RefreshCycle(VARIANT index, FLOAT* seconds) override;
  HRESULT Dump(VARIANT address, VARIANT length, VARIANT unit) override;
  HRESULT PageSize(SHORT size, VARIANT count) override;

  DWORD nextCopySource = 0;
  DWORD nextDumpAddress = 0;
  DWORD lastDumpLength = 64;
  DWORD nextFillAddress = 0;
  DWORD nextModifyAddress = 0;
};

// The colour items of the font-and-colour object.
std::vector<zaddin::ColorItem>& ColorItems();

extern const zc::ServerInfo kDumpViewServer;

}  // namespace dumpview
