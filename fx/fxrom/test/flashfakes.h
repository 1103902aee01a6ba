// The world of FxRom's tests: the common memory function object with a map
// of the server's area objects, the manager with its command objects, the
// object-file manager with memory images, and a target whose flash service
// keeps block contents, a buffer, protection and a record of its calls.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "com/comptr.h"
#include "com/server.h"
#include "dbgfunc/dbgfunction.h"
#include "debuggerfakes/fakehost.h"
#include "flashfunction.h"
#include "fxcommon/flashareas.h"
#include "omflink.h"
#include "oleaut/dispkit.h"
#include "tetherif/CTetherFlashROM.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherStealClock.h"
#include "testkit/sandbox.h"

namespace fxromtest {

// The common memory function object: the map, the flash-area list and the
// calls that reached it.
class FakeCommonMemory : public CMemoryFunction, public fxc::FlashAreaList {
 public:
  ~FakeCommonMemory();
  // Appends an area; answers its entry value.
  ULONG AddArea(const std::string& start, const std::string& size, const std::string& attribute, LONG enable = 1);
  void ClearMap();

  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT OnDebugEvent(LONG eventId, VARIANT, VARIANT) override;
  HRESULT ReadMemoryArray(LONG, LONG, LONG, VARIANT*) override;
  HRESULT ClearMemoryCache() override;
  HRESULT GetMappingInfoList(VARIANT list) override;
  HRESULT GetMappingInfoInterface(ULONG entry, IUnknown** unknown) override;
  void ClearFlashAreas() override { flashAreas.clear(); }
  void AppendFlashArea(ULONG entry) override { flashAreas.push_back(entry); }

  std::vector<std::string> calls;
  std::vector<ULONG> flashAreas;
  int cacheClears = 0;
  std::vector<std::pair<ULONG, zc::ComPtr<pilothub::IMappingInfo>>> map;
};

class FakeManager : public zc::ComClass<FakeManager, zo::DispatchImpl<IDispatch, FakeManager>> {
 public:
  std::map<std::string, std::string> config;   // "section/key"
  std::map<std::string, std::string> profile;  // "section/key"
  std::vector<std::pair<ULONG, std::string>> messages;
  std::vector<std::string> calls;
  std::string family = "Vorn";
  std::string processor = "VF3100";
  SHORT flashSize = 0;
  LONG flashGiar = 0;
  std::string loadFile;
  std::map<ULONG, std::string> areaStart, areaSize, areaAttribute;
  SHORT loadPending = 0;

  std::vector<ULONG> MessageCodes() const;

  HRESULT GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value);
  HRESULT GetConfigString(BSTR section, BSTR key, VARIANT fallback, BSTR* value);
  HRESULT GetProfileInt(BSTR profile, BSTR section, BSTR key, LONG fallback, LONG* value);
  HRESULT GetProfileString(BSTR profile, BSTR section, BSTR key, BSTR fallback, BSTR* value);
  HRESULT ShowErrorMessage(LONG code, BSTR text);
  HRESULT LoadResourceString(LONG id, BSTR* text);
  HRESULT FormatAddress(LONG address, BSTR* text);
  HRESULT get_LoadPending(SHORT* value);
  HRESULT put_LoadPending(SHORT value);
  HRESULT GetTargetFamilyString(BSTR* text);
  HRESULT GetProcessorName(BSTR* text);
  HRESULT GetTargetParameter(BSTR name, VARIANT* value);
  HRESULT GetFlashSize(SHORT* value);
  HRESULT GetLoadFile(BSTR* path);
  HRESULT Reset();
  HRESULT GetMapAreaStart(LONG entry, BSTR* text);
  HRESULT GetMapAreaSize(LONG entry, BSTR* text);
  HRESULT GetMapAreaAttribute(LONG entry, BSTR* text);

  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);
};
const zo::DispatchTable& DispatchTableOf(FakeManager*);

// A section of an image.
class FakeSection : public zc::ComClass<FakeSection, zo::DispatchImpl<IDispatch, FakeSection>> {
 public:
  LONG start = 0, size = 0;
  HRESULT GetStartAddress(LONG* value);
  HRESULT GetSize(LONG* value);
};
const zo::DispatchTable& DispatchTableOf(FakeSection*);

class FakeOmf : public zc::ComClass<FakeOmf, zo::DispatchImpl<IDispatch, FakeOmf>> {
 public:
  // Image 0 is the loaded program; files become images 1, 2, ...
  std::map<LONG, std::vector<fxrom::SectionPiece>> images;
  std::map<std::string, std::vector<fxrom::SectionPiece>> files;
  LONG loadMode = 2;
  HRESULT loadModeAnswer = S_OK;
  std::vector<std::string> calls;

  HRESULT GetObjectLoadMode(LONG* value);
  HRESULT LoadMemoryImage(BSTR path, LONG* image);
  HRESULT ReleaseMemoryImage(LONG image);
  HRESULT GetImageSections(LONG image, LONG start, LONG length, VARIANT* value);
  HRESULT GetMemoryImageBytes(LONG image, LONG address, LONG length, LONG unused, LONG* start, LONG* count,
                              VARIANT* bytes);
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

 private:
  LONG next_ = 1;
};
const zo::DispatchTable& DispatchTableOf(FakeOmf*);

// The target with a flash service: blocks as SetFlashInfo gave them, a
// buffer of `bufferSize` bytes, flash contents, protection by index.
class FlashTarget : public CTetherObject,
                    public CTetherFlashROM,
                    public CTetherMemory,
                    public CTetherOption,
                    public CTetherStealClock {
 public:
  std::set<int> kinds{kTetherFlashROM, kTetherMemory, kTetherOption, kTetherStealClock};
  std::vector<std::string> log;
  int bufferSize = 0x100;
  std::vector<ULONG> starts, ends;
  std::map<ULONG, unsigned char> flash;  // by address; absent bytes read 0xFF
  std::vector<unsigned char> buffer;
  std::map<int, int> protectedIndex;  // GetFlashStatus answers
  std::map<int, int> commandAnswers;  // ControlFlash answers by command
  int readAnswer = 0, statusExAnswer = 0, optionAnswer = 0;
  std::map<int, int> optionAnswers;
  int stealMode = 4;
  std::vector<int> stealCalls;
  // Runs on each WriteFlash / ControlFlash before it is carried out.
  std::function<void(const std::string&)> onCall;
  LONG extDeviceReply = -1, extMakerReply = -1;
  int extAnswer = 0;

  std::vector<std::string> Calls(const std::string& prefix) const;
  std::vector<std::string> FlashCommands() const;  // "ControlFlash c v", "WriteFlash o n"

  CTetherCommand* GetInterface(int kind) override;
  int ExtendedCommand(const char*, int, void*, void*) override { return 0; }
  // flash
  int SetFlashInfo(int kind, int external, int n, CPtrArray& starts, CPtrArray& sizes, int* result) override;
  int ReadFlash(int offset, int length, unsigned char* buffer) override;
  int WriteFlash(int offset, int length, const unsigned char* data) override;
  int GetFlashStatus(int index, int* status) override;
  int GetFlashStatusEx(int index, int which, int* done) override;
  int ControlFlash(int operation, ULONG value, CString area, TetherFlashProgress progress, void* argument) override;
  int FlashReserved(int, int) override { return 0; }
  int SetExtFlashInfo(LONG* device, LONG deviceMask, LONG* maker, LONG makerMask, short parameter) override;
  // memory
  int ReadMemory(ULONG*, int*, int, unsigned char*, int*) override { return 0; }
  int WriteMemory(ULONG* address, int* length, int access, const unsigned char* data) override;
  int FillMemory(ULONG*, int*, int, const unsigned char*) override { return 0; }
  int CopyMemory(ULONG*, int*, ULONG*) override { return 0; }
  int GetVerifySetting() override { return 0; }
  int SetVerify(int) override { return 0; }
  // option
  int SetOption(int kind, CDWordArray& values) override;
  int GetOption(int, CDWordArray&) override { return 0; }
  // steal clock
  int SetStealClock(int kind, int value) override;
  int GetStealClock() override { return stealMode; }
};

// A sandbox, the module's partners, the fakes and the flash object wired
// together; the definition folders lie under C:\Zelt.
class FlashFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file under the Vorn family's Internal or External folder.
  void WriteInternal(const std::string& name, const std::string& text);
  void WriteExternal(const std::string& name, const std::string& text);
  std::string ReadExternal(const std::string& name) const;
  // A program section of the loaded program (image 0).
  void AddSection(ULONG start, const std::vector<unsigned char>& bytes, LONG image = 0);
  // A chip definition for the processor with the given lines in its section.
  void DefineChip(const std::string& lines);
  std::vector<long> Notifications() const;

  std::unique_ptr<zt::Sandbox> sandbox;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host;
  zc::ComPtr<zc::ComObject<FakeManager>> manager;
  zc::ComPtr<zc::ComObject<FakeOmf>> omf;
  std::unique_ptr<FakeCommonMemory> common;
  std::unique_ptr<FlashTarget> target;
  fxrom::CMemoryFunctionFlash* object = nullptr;

 private:
  std::vector<DWORD> cookies_;
};

// Bytes as lower-case hexadecimal pairs, as the pod's "flashread" answers.
std::string HexOf(const std::vector<unsigned char>& bytes);

// VARIANT helpers.
VARIANT I4(LONG value);
VARIANT Empty();
// VT_ARRAY | VT_I4 of the values (freed by the caller with VariantClear).
VARIANT I4Array(const std::vector<LONG>& values);
// The device argument (name, parameter).
VARIANT DeviceArgument(const std::string& name, LONG parameter);

}  // namespace fxromtest
