// What the library does when a process loads and unloads it.
//
// The library is linked by its users rather than loaded by name, so the
// work runs from a static object: its constructor when the loader maps the
// library, its destructor when the library is unmapped or the process ends.
#include "engine/startup.h"

#include <cstring>

#include "engine/decor.h"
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

struct ProcessObjects {
  HINSTANCE instance = nullptr;
  SECKeyWord* keywords = nullptr;
  std::map<std::string, char*>* textCache = nullptr;
  std::map<std::string, KeywordEntry*>* tableCache = nullptr;
  HANDLE flagsMapping = nullptr;
  BYTE* flags = nullptr;
  ScribeUpdateChannel channel{nullptr, nullptr, nullptr, nullptr};

  ProcessObjects() { Attach(); }
  ~ProcessObjects() { Detach(); }

  void Attach() {
    const DWORD pid = GetCurrentProcessId();
    const std::string eventName = ScribeChannelName("%s-Event-%d", kUpdateChannel, pid);
    const std::string ackName = ScribeChannelName("%s-Ack-%d", kUpdateChannel, pid);
    const std::string memoryName = ScribeChannelName("%s-Memory-%d", kUpdateChannel, pid);

    // Each creation opens the object when it exists already.
    channel.event = CreateEventA(nullptr, FALSE, FALSE, eventName.c_str());
    channel.ack = CreateEventA(nullptr, FALSE, FALSE, ackName.c_str());
    channel.memory =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kUpdateMemorySize, memoryName.c_str());
    if (channel.memory != nullptr) channel.view = MapViewOfFile(channel.memory, FILE_MAP_WRITE, 0, 0, 0);

    flagsMapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kClipboardKindSize, kClipboardKindName);
    if (flagsMapping != nullptr) flags = static_cast<BYTE*>(MapViewOfFile(flagsMapping, FILE_MAP_WRITE, 0, 0, 0));

    textCache = new std::map<std::string, char*>;
    tableCache = new std::map<std::string, KeywordEntry*>;
    keywords = new SECKeyWord;

    static const int anchor = 0;
    instance = zw::ModuleFromAddress(&anchor);
  }

  void Detach() {
    if (flags != nullptr) UnmapViewOfFile(flags);
    flags = nullptr;
    if (flagsMapping != nullptr) CloseHandle(flagsMapping);
    flagsMapping = nullptr;

    delete keywords;
    keywords = nullptr;

    if (tableCache != nullptr) {
      for (auto& [path, table] : *tableCache) delete[] table;
      delete tableCache;
      tableCache = nullptr;
    }
    if (textCache != nullptr) {
      for (auto& [path, text] : *textCache) delete[] text;
      delete textCache;
      textCache = nullptr;
    }

    if (channel.event != nullptr) CloseHandle(channel.event);
    if (channel.ack != nullptr) CloseHandle(channel.ack);
    if (channel.view != nullptr) UnmapViewOfFile(channel.view);
    if (channel.memory != nullptr) CloseHandle(channel.memory);
    channel = ScribeUpdateChannel{nullptr, nullptr, nullptr, nullptr};
  }
};

ProcessObjects g_process;

}  // namespace

std::string ScribeChannelName(const char* pattern, const char* channel, DWORD processId) {
  return zw::Format(pattern, channel, static_cast<int>(processId));
}

std::map<std::string, char*>* ScribeKeywordTextCache() { return g_process.textCache; }

std::map<std::string, KeywordEntry*>* ScribeKeywordTableCache() { return g_process.tableCache; }

SECKeyWord* ScribeSharedKeywords() { return g_process.keywords; }

HINSTANCE ScribeModuleInstance() { return g_process.instance; }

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
