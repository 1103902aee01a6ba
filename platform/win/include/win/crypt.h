// Data protection for the current user (CryptProtectData and
// CryptUnprotectData): authenticated encryption (AES-256-GCM) under a key
// kept in the user's key file beside the registry file ("protect.key",
// made 0600 on first use).  A protected blob starts with a marker, so that
// other bytes are refused rather than misread.  Blobs handed out are freed
// with LocalFree.
#pragma once

#include <cstddef>
#include <string>

#include "win/base.h"
#include "win/error.h"

typedef struct _CRYPTOAPI_BLOB {
  DWORD cbData;
  BYTE* pbData;
} DATA_BLOB, *PDATA_BLOB;

typedef struct _CRYPTPROTECT_PROMPTSTRUCT CRYPTPROTECT_PROMPTSTRUCT;

#define CRYPTPROTECT_UI_FORBIDDEN 0x1u
#define CRYPTPROTECT_LOCAL_MACHINE 0x4u

// The optional entropy is bound to the blob: unprotecting needs the same.
// The description is kept in the blob and handed back by
// CryptUnprotectData (*description freed with LocalFree).  Failures answer
// FALSE with ERROR_INVALID_PARAMETER (bad arguments), ERROR_INVALID_DATA
// (not a blob, or tampered with, or another key or entropy) or the error
// of the key file.  CRYPTPROTECT_LOCAL_MACHINE is not offered
// (ERROR_NOT_SUPPORTED).
BOOL CryptProtectData(DATA_BLOB* in, LPCWSTR description, DATA_BLOB* entropy, void* reserved,
                      CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* out);
BOOL CryptUnprotectData(DATA_BLOB* in, LPWSTR* description, DATA_BLOB* entropy, void* reserved,
                        CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* out);

namespace zw {

// Secrets kept in text files (profiles): "ZDP-DPAPI:" and the blob of
// CryptProtectData in hexadecimal.  Empty when the protection fails.
std::string ProtectToText(const std::string& plain);
// True when text carries the marker of ProtectToText.
bool IsProtectedText(const std::string& text);
// The plain bytes of a ProtectToText text; false (plain empty) when the
// marker is missing, the hexadecimal is malformed or the blob is refused.
bool UnprotectFromText(const std::string& text, std::string& plain);
// Overwrites size bytes at data with zeros in a way the compiler keeps.
void SecureZero(void* data, std::size_t size);
// Zeros a string's bytes, then empties it.
void SecureClear(std::string& text);

}  // namespace zw
