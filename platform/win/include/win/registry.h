// The registry: a file-backed tree for HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,
// HKEY_LOCAL_MACHINE, HKEY_USERS and HKEY_CURRENT_CONFIG (each its own root;
// HKCR is not a merged view here).
//
// Storage: one text file, ZELT_REGISTRY or the default
// $XDG_CONFIG_HOME/zelt/registry.txt (~/.config/zelt/registry.txt), or the
// file given to zw::SetRegistryFile.  Every change rewrites the whole file
// atomically under an flock of "<file>.lock", after re-reading the file if
// another process changed it, so concurrent writers lose nothing.  Reads
// use the parsed tree while the file's inode, size and mtime are unchanged
// (and, while the file is under 2 s old, its bytes too).
//
// File format (UTF-8/ANSI text, LF line ends, CR LF accepted):
//   ; comment
//   [HKEY_CURRENT_USER\Software\Vendor\App]     one line per key
//   @=sz:"default value"                        "" value name
//   "Name"=sz:"text"                            REG_SZ (stored NUL not written)
//   "Path"=expand_sz:"%TEMP%\\x"                REG_EXPAND_SZ
//   "List"=multi_sz:"a\0b\0"                    REG_MULTI_SZ (last NUL not written)
//   "Count"=dword:0000002a                      REG_DWORD (4 bytes)
//   "Big"=qword:000000000000002a                REG_QWORD (8 bytes)
//   "Blob"=binary:01,02,ff                      REG_BINARY
//   "Any"=hex(N):..                             any other type or size, N decimal
// Quoted text escapes \\ \" \n \r \t \0 and \xHH (other control bytes); key
// names in [..] escape '%' and control bytes as %HH.  Any bytes round-trip.
//
// Behaviour: key and value names compare without case (ASCII).  Subkeys
// enumerate sorted by name without case (as Windows does in practice),
// values in the order they were first set.  Strings set without their
// terminating NUL are stored with it, so queries always answer terminated
// strings.  Access rights of a handle are enforced (KEY_READ cannot set).
// A handle remembers its key's path: once the key is deleted it answers
// ERROR_KEY_DELETED (a key recreated at the same path is live again).
// REG_OPTION_VOLATILE keys are stored like any other.  Functions answer
// Win32 error codes and leave the last error alone, as Windows does.
#pragma once

#include <memory>
#include <string>

#include "win/base.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;
using LSTATUS = LONG;
using PLONG = LONG*;
using PFILETIME = FILETIME*;

// Predefined keys.  Their slot-index bits are zero, a value the handle
// table never hands out, and they keep Windows' numbering in bits 20-22.
#define HKEY_CLASSES_ROOT (HKEY(0x80000000u))
#define HKEY_CURRENT_USER (HKEY(0x80100000u))
#define HKEY_LOCAL_MACHINE (HKEY(0x80200000u))
#define HKEY_USERS (HKEY(0x80300000u))
#define HKEY_CURRENT_CONFIG (HKEY(0x80500000u))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_RESOURCE_LIST 8
#define REG_QWORD 11
#define REG_QWORD_LITTLE_ENDIAN 11

#define REG_OPTION_RESERVED 0x00000000
#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

// Access rights of keys.  The generic and standard rights (GENERIC_READ,
// MAXIMUM_ALLOWED, ...) are accepted by value; they are defined elsewhere.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x00020019
#define KEY_EXECUTE KEY_READ
#define KEY_WRITE 0x00020006
#define KEY_ALL_ACCESS 0x000F003F

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                     const SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// A NULL or empty subKey answers the same handle.
LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCloseKey(HKEY key);
LONG RegFlushKey(HKEY key);  // writes are durable already

// A NULL or "" name is the key's default value.  NULL data with a size
// answers the size; a short buffer answers ERROR_MORE_DATA and the size
// needed.  String sizes include the terminating NUL.
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// Default (REG_SZ) value of a subkey; an unset default reads as "".
LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, PLONG size);
LONG RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD size);

// Enumeration by index; ERROR_NO_MORE_ITEMS past the end.  Name sizes are
// in characters: the room including the NUL on entry, the length without
// it on return.
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                   LPDWORD classSize, PFILETIME lastWrite);
LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameSize);
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize);
// Maximum lengths are without the NUL.  Keys carry no class and no
// security descriptor (both answer 0); the time is the file's.
LONG RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen,
                      LPDWORD maxValueLen, LPDWORD securityDescriptor, PFILETIME lastWrite);

// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has some); ""
// deletes the key of the handle itself.
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
LONG RegDeleteValueA(HKEY key, LPCSTR name);
// Deletes a key with all its subkeys.
DWORD SHDeleteKeyA(HKEY key, LPCSTR subKey);
// As SHDeleteKey; a NULL subKey empties the key itself (values and subkeys).
LONG RegDeleteTreeA(HKEY key, LPCSTR subKey);

// The unsuffixed names are functions, not macros.
inline LONG RegCreateKeyEx(HKEY k, LPCSTR s, DWORD r, LPSTR c, DWORD o, REGSAM a, const SECURITY_ATTRIBUTES* sa,
                           PHKEY out, LPDWORD d) {
  return RegCreateKeyExA(k, s, r, c, o, a, sa, out, d);
}
inline LONG RegCreateKey(HKEY k, LPCSTR s, PHKEY out) { return RegCreateKeyA(k, s, out); }
inline LONG RegOpenKeyEx(HKEY k, LPCSTR s, DWORD o, REGSAM a, PHKEY out) { return RegOpenKeyExA(k, s, o, a, out); }
inline LONG RegOpenKey(HKEY k, LPCSTR s, PHKEY out) { return RegOpenKeyA(k, s, out); }
inline LONG RegQueryValueEx(HKEY k, LPCSTR n, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD sz) {
  return RegQueryValueExA(k, n, r, t, d, sz);
}
inline LONG RegSetValueEx(HKEY k, LPCSTR n, DWORD r, DWORD t, const BYTE* d, DWORD sz) {
  return RegSetValueExA(k, n, r, t, d, sz);
}
inline LONG RegQueryValue(HKEY k, LPCSTR s, LPSTR d, PLONG sz) { return RegQueryValueA(k, s, d, sz); }
inline LONG RegSetValue(HKEY k, LPCSTR s, DWORD t, LPCSTR d, DWORD sz) { return RegSetValueA(k, s, t, d, sz); }
inline LONG RegEnumKeyEx(HKEY k, DWORD i, LPSTR n, LPDWORD nsz, LPDWORD r, LPSTR c, LPDWORD csz, PFILETIME t) {
  return RegEnumKeyExA(k, i, n, nsz, r, c, csz, t);
}
inline LONG RegEnumKey(HKEY k, DWORD i, LPSTR n, DWORD nsz) { return RegEnumKeyA(k, i, n, nsz); }
inline LONG RegEnumValue(HKEY k, DWORD i, LPSTR n, LPDWORD nsz, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD dsz) {
  return RegEnumValueA(k, i, n, nsz, r, t, d, dsz);
}
inline LONG RegQueryInfoKey(HKEY k, LPSTR c, LPDWORD csz, LPDWORD r, LPDWORD sk, LPDWORD msk, LPDWORD mc, LPDWORD v,
                            LPDWORD mvn, LPDWORD mv, LPDWORD sd, PFILETIME t) {
  return RegQueryInfoKeyA(k, c, csz, r, sk, msk, mc, v, mvn, mv, sd, t);
}
inline LONG RegDeleteKey(HKEY k, LPCSTR s) { return RegDeleteKeyA(k, s); }
inline LONG RegDeleteValue(HKEY k, LPCSTR n) { return RegDeleteValueA(k, n); }
inline LONG RegDeleteTree(HKEY k, LPCSTR s) { return RegDeleteTreeA(k, s); }
inline DWORD SHDeleteKey(HKEY k, LPCSTR s) { return SHDeleteKeyA(k, s); }

namespace zw {
// Uses this registry file from now on ("" : ZELT_REGISTRY, else the default
// under the user's config folder).  Keys opened before keep using the file
// they were opened in.
void SetRegistryFile(const std::string& nativePath);
// The registry file that the predefined keys use now.
std::string RegistryFile();
// The user's configuration folder, native: $XDG_CONFIG_HOME when it is an
// absolute path, else ~/.config.  The default registry file lies in its
// "zelt" folder; so do the settings files of the programs (SHGetFolderPath).
std::string UserConfigFolder();

// While it lives, the current registry file is held under its lock and
// every change (of any thread) is made in memory only; the file is written
// once, at finish() or at the end: many changes cost one write, and other
// processes see all of them or none.  Batches nest; the outermost writes.
class RegistryBatch {
 public:
  RegistryBatch();
  ~RegistryBatch();
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;
  // Ends the batch: ERROR_SUCCESS, or why the lock or the write failed
  // (the file is then as it was before the batch).
  LONG finish();

 private:
  std::shared_ptr<void> store_;  // the file's store, held from start to end
  LONG started_;
  bool done_ = false;
};
}  // namespace zw
