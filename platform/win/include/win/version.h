// Version records of programs and libraries.
//
// A binary carries its record in the ELF section ".zelt_version", written by
// the CMake function zelt_version_info (cmake/ZeltVersion.cmake).  Files that
// are not ELF (resource modules) may carry the same text anywhere in their
// bytes, starting at a line "ZELT-VERSION 1".  The record is read from the
// file without loading it.  The text form (UTF-8, one item per line):
//
//   ZELT-VERSION 1
//   FILEVERSION 1.2.3.4
//   PRODUCTVERSION 1.2.0.0
//   FILEFLAGSMASK 0x3F      FILEFLAGS 0x0      FILEOS 0x40004
//   FILETYPE 0x2            FILESUBTYPE 0x0    (each on its own line)
//   TRANSLATION 0409 04B0   (optional; else one pair per BLOCK, in order)
//   BLOCK 040904B0
//   VALUE ProductName The product      (\\ \n \r \t escapes in the value)
//   END
//
// GetFileVersionInfoA fills a self-contained block (its layout is private);
// VerQueryValueA answers pointers into it:
//   "\"                            VS_FIXEDFILEINFO (FALSE when the record
//                                  has no FILEVERSION/PRODUCTVERSION)
//   "\VarFileInfo\Translation"     DWORDs: language | code page << 16
//   "\StringFileInfo\<block>\<name>"  the value in the active code page;
//                                  *len counts characters with the NUL
// Keys compare without case and extra backslashes are ignored.
//
// File names go through zw::ToNative; when the exact file is missing, the
// library name rules of module.h apply ("Name.DLL" -> Name.so, Name.res;
// "name.exe" -> name), and a name without folder is searched as
// LoadLibrary searches.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win/base.h"

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u
#define VS_FFI_FILEFLAGSMASK 0x0000003Fu
#define VS_FF_DEBUG 0x00000001u
#define VS_FF_PRERELEASE 0x00000002u
#define VS_FF_PATCHED 0x00000004u
#define VS_FF_PRIVATEBUILD 0x00000008u
#define VS_FF_INFOINFERRED 0x00000010u
#define VS_FF_SPECIALBUILD 0x00000020u
#define VOS_NT_WINDOWS32 0x00040004u
#define VFT_UNKNOWN 0x00000000u
#define VFT_APP 0x00000001u
#define VFT_DLL 0x00000002u
#define VFT_STATIC_LIB 0x00000007u

// 0 with ERROR_FILE_NOT_FOUND for a missing file and
// ERROR_RESOURCE_TYPE_NOT_FOUND (ELF) or ERROR_RESOURCE_DATA_NOT_FOUND
// (other files) when the file has no record.  *handle is set to 0.
DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle);
// Fails with ERROR_INSUFFICIENT_BUFFER (writing nothing) when len is below
// the size GetFileVersionInfoSizeA answers.
BOOL GetFileVersionInfoA(LPCSTR file, DWORD handle, DWORD len, LPVOID data);
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* len);

#define GetFileVersionInfoSize GetFileVersionInfoSizeA
#define GetFileVersionInfo GetFileVersionInfoA
#define VerQueryValue VerQueryValueA

namespace zw {

struct VersionRecord {
  bool hasFixed = false;
  DWORD fileVersionMS = 0, fileVersionLS = 0;
  DWORD productVersionMS = 0, productVersionLS = 0;
  DWORD fileFlagsMask = VS_FFI_FILEFLAGSMASK, fileFlags = 0;
  DWORD fileOS = VOS_NT_WINDOWS32, fileType = VFT_UNKNOWN, fileSubtype = 0;
  struct Block {
    std::string key;                                          // "040904B0"
    std::vector<std::pair<std::string, std::string>> values;  // UTF-8
  };
  std::vector<Block> blocks;
  std::vector<DWORD> translations;  // empty: one per block
};

// The text form above, and back.  Parsing stops at "END" or a NUL.
std::optional<VersionRecord> ParseVersionRecord(std::string_view text);
std::string FormatVersionRecord(const VersionRecord& record);

// The record of a native file; on failure answers nullopt and the Win32
// error in *error.
std::optional<VersionRecord> ReadVersionRecord(const std::string& nativePath, DWORD* error = nullptr);

}  // namespace zw
