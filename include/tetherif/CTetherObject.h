// The abstract target object and the kind numbers of its service interfaces.
#pragma once

#include "tetherif/CTetherCommand.h"
#include "tetherif/objectsettings.h"
#include "mfc/cstring.h"
#include "win/handles.h"

enum TetherInterfaceKind {
  kTetherProgram = 0,
  kTetherInfo = 1,
  kTetherStatus = 2,
  kTetherMapping = 3,
  kTetherMemory = 4,
  kTetherRegister = 5,
  kTetherExecution = 6,
  kTetherBreakMap = 7,
  kTetherEvent = 8,
  kTetherTrace = 9,
  kTetherTimer = 10,
  kTetherRamTrace = 11,
  kTetherFlashROM = 12,
  kTetherSystemCheck = 13,
  kTetherStealClock = 14,
  kTetherDebugComm = 15,
  kTetherPerformance = 16,
  kTetherCoverage = 17,
  kTetherTuning = 18,
  kTetherOption = 19,
  kTetherKavelCommand = 22,
  kTetherKavelCCommand = 23,
  kTetherKavelC1Command = 24,
  kTetherKavelC1BrixCommand = 25,
  kTetherKavelC1ICECommand = 26,
  kTetherUsbCommand = 27,
  kTetherCommonTetherCommand = 28,
  kTetherSecurity = 30,
};

class ZELT_TETHERIF_API CTetherObject {
 public:
  // The interface of this kind as its own CTetherCommand subobject (the
  // caller static_casts it to the interface it asked for); null when the
  // object has no such interface.  The pointer lives as long as the object.
  virtual CTetherCommand* GetInterface(int kind) = 0;
  // An unknown name gives 0.
  virtual int ExtendedCommand(const char* name, int count, void* data, void* reserved) = 0;
  virtual ~CTetherObject() = default;
  virtual HMODULE GetLibraryHandle() { return library_; }
  virtual void SetLibraryHandle(HMODULE library) { library_ = library; }

  // The result the settings file's "ErrorCode" section reports for r.
  int RemapError(int r) const { return tetherif::RemapError(settingsFile_, r); }

 protected:
  // A value of the settings file read as a number.
  int ProfileInt(const char* section, const char* key, int fallback) const {
    return tetherif::SettingInt(settingsFile_, section, key, fallback);
  }

  HMODULE library_{};
  // The object's settings file: the settings folder and its file name.
  CString settingsFile_;
};
