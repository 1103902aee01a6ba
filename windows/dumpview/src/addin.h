// DumpView's add-in shell: the connection to the host and the debugger
// server, the four memory-window places and their state in the debugger
// profile, the notifications, and the objects it offers by name.
#pragma once

#include <string>

#include "addin/addin.h"
#include "addin/fontcolor.h"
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

// The notifications of the host, in the order the three steps take them.
HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT& v2);

// The open-window command's enabling: FALSE when all four windows exist and are visible.
bool CanOpenWindow();

class CConnect : public zc::ComClass<CConnect, zaddin::ConnectBase> {
 public:
  const char* ServerType() const override { return "ADDIN"; }
  HRESULT ConnectAddin(zaddin::IApplication* app, bool first, LONG cookie) override;
  void DisconnectAddin() override;
};

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 protected:
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2) override;
  void Command(LONG id) override;
  void CommandUI(LONG id, LONG& flags, std::string& text) override;
};

// Members not built yet answer E_NOTIMPL.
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
  HRESULT ClearMarkRange() override;
  HRESULT SetMarkRange(LONG start, LONG end) override;
  HRESULT IsInMarkRange(LONG address, VARIANT_BOOL* inside) override;

  DWORD markStart() const { return markStart_; }
  DWORD markEnd() const { return markEnd_; }

 private:
  DWORD markStart_ = 0xFFFFFFFF;
  DWORD markEnd_ = 0;
};

class CMemoryAuto : public zc::ComClass<CMemoryAuto, MemoryMembers> {};

// The colour items of the font-and-colour object.
std::vector<zaddin::ColorItem>& ColorItems();

extern const zc::ServerInfo kDumpViewServer;

}  // namespace dumpview
