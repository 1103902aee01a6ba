// The debugger server for tests: one object that answers the manager's,
// the execution, memory, register and target command interfaces and the
// named-call interface, over an in-memory target of either byte order,
// with a memory map, registers (flag registers among them), a profile, a
// connection log and the mask-connect state.  Members answer as the
// server's default function objects do; failures can be injected.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "com/server.h"
#include "debuggerfakes/commontearoff.h"
#include "dbgfunc/commands.h"
#include "oleaut/dispkit.h"

namespace dbgfake {

struct MapEntry {
  std::string name;  // "" gives the area kind in capitals
  std::string kind;  // "iromc", "iromd", "eram" ...
  std::uint32_t start = 0;
  std::uint32_t size = 0;
};

struct FakeRegister {
  std::string name;
  std::uint32_t value = 0;
  int width = 32;
  bool flag = false;
};

class FakeDebugger : public zc::ComClass<FakeDebugger, zo::DispatchImpl<IDispatch, FakeDebugger>> {
 public:
  // --- the target ---
  bool connected = true;
  bool running = false;
  bool bigEndian = false;
  bool maskConnected = false;
  bool noExecutionFunction = false;  // IsStopped then answers S_FALSE
  std::int32_t maxAddress = -1;      // -1: none given
  short targetCode = 0x200;
  std::int32_t framePc = -1, frameAddress = -1, stackPointer = -1;
  std::vector<MapEntry> map;
  std::vector<FakeRegister> registers;
  std::map<std::string, std::int32_t> profileInts;    // "section/key"
  std::map<std::string, std::string> profileStrings;  // "section/key"
  std::vector<std::string> connectLog;
  // The bank argument of the last register read or write.
  LONG registerBank = -2;
  short cacheMode = 0x100;
  std::vector<short> cacheModesSet;
  // Injected answers (S_OK: none).
  HRESULT readFailure = S_OK;
  HRESULT writeFailure = S_OK;
  HRESULT logFailure = S_OK;
  // Calls by member name.
  std::map<std::string, int> calls;
  // Every WriteMemoryData call: address and element width.
  struct DataWrite {
    std::uint32_t address;
    int width;
    int count;
  };
  std::vector<DataWrite> dataWrites;
  // Every ReadMemoryArrayEx call: address, element count and access code.
  struct ArrayRead {
    std::uint32_t address;
    int count;
    int access;
  };
  std::vector<ArrayRead> arrayReads;

  // Target memory; bytes never written read as 0.
  void Poke(std::uint32_t address, const std::vector<std::uint8_t>& bytes);
  std::vector<std::uint8_t> Peek(std::uint32_t address, std::size_t count) const;
  bool Written(std::uint32_t address) const { return memory_.count(address) != 0; }
  std::size_t WrittenCount() const { return memory_.size(); }
  void ClearMemory() { memory_.clear(); }

  // --- IManager ---
  HRESULT IsNotConnected();
  HRESULT IsNotConnectedEx();
  HRESULT IsStopped();
  HRESULT GetMaxAddress(LONG* address);
  HRESULT FormatAddress(LONG address, BSTR* text);
  HRESULT GetTargetInfoItem8(SHORT* value);
  HRESULT GetTargetInfoItem1(SHORT* value);
  HRESULT GetProfileInt(BSTR profile, BSTR section, BSTR key, LONG def, LONG* value);
  HRESULT WriteProfileInt(BSTR profile, BSTR section, BSTR key, LONG value);
  HRESULT GetProfileString(BSTR profile, BSTR section, BSTR key, BSTR def, BSTR* value);
  HRESULT WriteConnectLog(BSTR text);
  // --- IExecutionCommand ---
  HRESULT GetFrameCount(LONG* value);
  HRESULT GetCurrentFrameAddress(LONG* value);
  HRESULT SetFrameOption2(LONG* value);
  // --- IDebugCommon ---
  HRESULT GetFunctionIdByName(BSTR name, LONG* id);
  HRESULT CallFunction(LONG id, VARIANT argument, VARIANT* result);
  // --- IMemoryCommand ---
  HRESULT ReadMemoryBlock(LONG address, LONG space, LONG size, LONG* value);
  HRESULT ReadMemoryValue(LONG address, LONG space, LONG size, DOUBLE* value);
  HRESULT WriteMemoryBlock(LONG address, LONG space, LONG size, LONG value);
  HRESULT WriteMemoryValue(LONG address, LONG space, LONG size, DOUBLE value);
  HRESULT WriteMemoryData(LONG address, VARIANT data);
  HRESULT ReadMemoryArrayEx(LONG address, LONG count, LONG access, VARIANT* result);
  HRESULT WriteMemoryWithVerify(LONG address, LONG repeat, VARIANT pattern);
  HRESULT GetMappingInfoList(VARIANT list);
  HRESULT GetMapAreaName(LONG entry, BSTR* text);
  HRESULT GetMapAreaAttribute(LONG entry, BSTR* text);
  HRESULT GetMapAreaStart(LONG entry, BSTR* text);
  HRESULT GetMappingInfoInterface(LONG entry, IUnknown** object);
  HRESULT FindMappingInfoByName(LONG address, LONG length);
  HRESULT GetAccessMode(SHORT* value);
  HRESULT SetCacheMode(SHORT value);
  // --- IRegisterCommand ---
  HRESULT GetRegisterIndex(BSTR name, SHORT bank, LONG* index);
  HRESULT GetRegisterName(LONG index, BSTR* name);
  HRESULT GetRegisterValue(LONG choice, LONG bank, BSTR name, LONG* value);
  HRESULT SetRegisterValue(LONG choice, LONG bank, BSTR name, LONG value);
  HRESULT GetRegisterWidths(LONG set, LONG bank, VARIANT names, VARIANT* result);
  HRESULT IsFlagRegister(LONG index);

  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

 private:
  // IDebugCommon is a plain interface, not a dispatch one: a tear-off whose
  // named-call members reach this object.
  NamedCallCommon<FakeDebugger> common_{*this};

  std::uint32_t ReadUnit(std::uint32_t address, int width) const;
  void WriteUnit(std::uint32_t address, int width, std::uint32_t value);
  int FindRegister(const std::string& name) const;
  bool MapEntryIndex(LONG entry, std::size_t& index) const;
  void Count(const char* member) { ++calls[member]; }

  std::map<std::uint32_t, std::uint8_t> memory_;
};

const zo::DispatchTable& DispatchTableOf(FakeDebugger*);

}  // namespace dbgfake
