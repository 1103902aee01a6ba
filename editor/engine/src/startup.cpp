// What the library does when a process loads and unloads it.
//
// The library is linked by its users rather than loaded by name, so the
// work runs from a static object: its constructor when the loader maps the
// library, its destructor when the library is unmapped or the process ends.
#include "engine/startup.h"

#include <cstring>

#include "engine/decor.h"
#include "com/objbase.h"
#include "engine/strings.h"
#include "mfc/extmodule.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/mapping.h"
#include "win/module.h"
#include "win/text.h"

namespace {

constexpr DWORD kUpdateMemorySize = 65800;  // 32-bit command, 260-byte path, 65536 data bytes
constexpr DWORD kClipboardKindSize = 4;
const char kClipboardKindName[] = "DU104_durud_evozod";
const char kUpdateChannel[] = "Update";

template <class Free>
void ForEachValue(const CMapStringToPtr& map, Free free) {
  POSITION pos = map.GetStartPosition();
  while (pos != nullptr) {
    CString key;
    void* value = nullptr;
    map.GetNextAssoc(pos, key, value);
    free(value);
  }
}

struct ProcessObjects {
  HINSTANCE instance = nullptr;
  AFX_EXTENSION_MODULE extension;
  SECKeyWord* keywords = nullptr;
  CMapStringToPtr* textCache = nullptr;
  CMapStringToPtr* tableCache = nullptr;
  HANDLE flagsMapping = nullptr;
  BYTE* flags = nullptr;
  ScribeUpdateChannel channel{nullptr, nullptr, nullptr, nullptr};
  HRESULT oleResult = E_FAIL;

  ProcessObjects() { Attach(); }
  ~ProcessObjects() { Detach(); }

  void Attach() {
    // OLE for the clipboard and drag and drop of the edit windows.
    oleResult = OleInitialize(nullptr);
    const DWORD pid = GetCurrentProcessId();
    const CString eventName = ScribeChannelName("%s-Event-%d", kUpdateChannel, pid);
    const CString ackName = ScribeChannelName("%s-Ack-%d", kUpdateChannel, pid);
    const CString memoryName = ScribeChannelName("%s-Memory-%d", kUpdateChannel, pid);

    // Each creation opens the object when it exists already.
    channel.event = CreateEventA(nullptr, FALSE, FALSE, eventName);
    channel.ack = CreateEventA(nullptr, FALSE, FALSE, ackName);
    channel.memory =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kUpdateMemorySize, memoryName);
    if (channel.memory != nullptr) channel.view = MapViewOfFile(channel.memory, FILE_MAP_WRITE, 0, 0, 0);

    flagsMapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kClipboardKindSize, kClipboardKindName);
    if (flagsMapping != nullptr) flags = static_cast<BYTE*>(MapViewOfFile(flagsMapping, FILE_MAP_WRITE, 0, 0, 0));

    textCache = new CMapStringToPtr(10);
    tableCache = new CMapStringToPtr(10);
    keywords = new SECKeyWord;

    static const int anchor = 0;
    instance = zw::ModuleFromAddress(&anchor);
    if (AfxInitExtensionModule(extension, instance)) {
      extension.hResource = ScribeResourceModule();
      new CDynLinkLibrary(extension);
    }
  }

  void Detach() {
    if (flags != nullptr) UnmapViewOfFile(flags);
    flags = nullptr;
    if (flagsMapping != nullptr) CloseHandle(flagsMapping);
    flagsMapping = nullptr;

    AfxTermExtensionModule(extension, TRUE);

    delete keywords;
    keywords = nullptr;

    if (tableCache != nullptr) {
      ForEachValue(*tableCache, [](void* table) { delete[] static_cast<KeywordEntry*>(table); });
      delete tableCache;
      tableCache = nullptr;
    }
    if (textCache != nullptr) {
      ForEachValue(*textCache, [](void* text) { delete[] static_cast<char*>(text); });
      delete textCache;
      textCache = nullptr;
    }

    if (channel.event != nullptr) CloseHandle(channel.event);
    if (channel.ack != nullptr) CloseHandle(channel.ack);
    if (channel.view != nullptr) UnmapViewOfFile(channel.view);
    if (channel.memory != nullptr) CloseHandle(channel.memory);
    channel = ScribeUpdateChannel{nullptr, nullptr, nullptr, nullptr};
    if (SUCCEEDED(oleResult)) OleUninitialize();
    oleResult = E_FAIL;
  }
};

ProcessObjects g_process;

}  // namespace

CString ScribeChannelName(const char* pattern, const char* channel, DWORD processId) {
  return CString(zw::Format(pattern, channel, static_cast<int>(processId)));
}

extern "C" void CreateDynLinkLibrary() {
  if (g_process.extension.bInitialized) new CDynLinkLibrary(g_process.extension);
}

CMapStringToPtr* ScribeKeywordTextCache() { return g_process.textCache; }

CMapStringToPtr* ScribeKeywordTableCache() { return g_process.tableCache; }

SECKeyWord* ScribeSharedKeywords() { return g_process.keywords; }

HINSTANCE ScribeModuleInstance() { return g_process.instance; }

HRESULT ScribeOleInitializeResult() { return g_process.oleResult; }

BYTE* ScribeClipboardKindFlags() { return g_process.flags; }

BOOL GetColumnClipboardFlag() { return g_process.flags != nullptr && g_process.flags[0] != 0; }

void SetColumnClipboardFlag(BOOL column) {
  if (g_process.flags != nullptr) g_process.flags[0] = column ? 1 : 0;
}

BOOL GetColumnDragFlag() { return g_process.flags != nullptr && g_process.flags[1] != 0; }

void SetColumnDragFlag(BOOL column) {
  if (g_process.flags != nullptr) g_process.flags[1] = column ? 1 : 0;
}

const ScribeUpdateChannel& ScribeUpdateChannelObjects() { return g_process.channel; }
