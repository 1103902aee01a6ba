// A small target object in its own library: the emulator's interface
// column, with a memory and a mapping service that do something observable.
#include <cstring>

#include "tetherif/CTetherMapping.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherSecurity.h"

namespace {

// Every other emulator interface only needs to exist for the kind table.
template <int Kind>
class Present : public CTetherCommand {
 public:
  virtual ~Present() = default;
  virtual int kind() { return Kind; }
};

// Each Present<N> is a distinct base with its own CTetherCommand part, so one object can hand out
// different interface pointers. They point into the target and must not be used once it is
// deleted.
class FakeTarget : public CTetherObject,
                   public Present<0>,
                   public Present<1>,
                   public Present<2>,
                   public CTetherMapping,
                   public CTetherMemory {
 public:
  CTetherCommand* GetInterface(int kind) override {
    // Each case names one base because the object holds several CTetherCommand parts; converting
    // this directly would be ambiguous and would not compile.
    switch (kind) {
      case kTetherProgram:
        return static_cast<Present<0>*>(this);
      case kTetherInfo:
        return static_cast<Present<1>*>(this);
      case kTetherStatus:
        return static_cast<Present<2>*>(this);
      case kTetherMapping:
        return static_cast<CTetherMapping*>(this);
      case kTetherMemory:
        return static_cast<CTetherMemory*>(this);
      default:
        break;
    }
    // The rest of the emulator column answers with one shared stand-in.
    static const int emulatorKinds[] = {5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 22, 23, 24, 25, 26, 27, 30};
    // Kinds 13, 20, 21, 28 and 29 are gaps in the list and end in null, as does anything below 0
    // or above 30.
    for (int k : emulatorKinds)
      if (k == kind) return &other_;
    return nullptr;
  }
  int ExtendedCommand(const char*, int, void*, void*) override { return 0; }

  int HasMapping() override { return 1; }
  void MappingReserved1(int) override {}
  void MappingReserved2(int) override {}
  // The map object is handed over through the array, and the caller must delete it. Only the
  // attribute's name is set, so its value stays at the default.
  int GetMapAll(CPtrArray& maps) override {
    auto* m = new CMapObject;
    m->area = 1;
    m->start = 0x1000;
    m->size = 0x100;
    m->attribute.setName("urom");
    maps.Add(m);
    return 1;
  }
  int GetMap(CMapObject*) override { return 0; }
  int SetMap(CMapObject*) override { return 0; }
  int ClearMap(CMapObject*) override { return 0; }
  int GetMapAlignment() override { return 0x100; }
  int CanUseMapAttribute(CString*) override { return 1; }

  int ReadMemory(ULONG* address, int* length, int, unsigned char* buffer, int* received) override {
    // Each byte is the low byte of its own address: 0x40 with length 4 gives 40 41 42 43, and 0xFE
    // wraps to FE FF 00 01.
    for (int i = 0; i < *length; ++i) buffer[i] = static_cast<unsigned char>(*address + i);
    *received = *length;
    return 0;
  }
  int WriteMemory(ULONG*, int*, int, const unsigned char*) override { return 0; }
  int FillMemory(ULONG*, int*, int, const unsigned char*) override { return 0; }
  int CopyMemory(ULONG*, int*, ULONG*) override { return 0; }
  int GetVerifySetting() override { return 0; }
  int SetVerify(int) override { return 0; }

 private:
  Present<99> other_;
};

}  // namespace

// C linkage and default visibility let dlsym find the plain name. The caller owns the object and
// must delete it before unloading this library, which holds its code.
extern "C" __attribute__((visibility("default"))) CTetherObject* CreateTetherObject(void*) { return new FakeTarget; }
