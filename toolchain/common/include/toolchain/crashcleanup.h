// Temporary files that go when a toolchain program dies by a signal it
// does not handle (a fault, an abort, SIGTERM, SIGHUP): the output
// temporaries of tc::AtomicOutput and the driver's own temporaries register
// here, so a crashed or ended run leaves none.  The signal is taken again after the removal, so whoever waits
// for the program still sees it.  Only a program's main installs the
// scope; without one, registering costs a slot and does nothing else.
#pragma once

namespace tc {

class CrashCleanupScope {
 public:
  // Catches the signals whose handling is the default one now.
  CrashCleanupScope();
  ~CrashCleanupScope();
  CrashCleanupScope(const CrashCleanupScope&) = delete;
  CrashCleanupScope& operator=(const CrashCleanupScope&) = delete;
};

// A file (native path) removed on such a death: answers its slot, or -1
// when every slot is taken or the path is too long to hold.
int AddCrashFile(const char* nativePath);
// The file of the slot stays from now on (no-op for -1).
void DropCrashFile(int slot);
// Removes every file registered here now; async-signal-safe, for the
// interrupt's handler, which ends the program in place of a death.
void RemoveCrashFilesNow();

}  // namespace tc
