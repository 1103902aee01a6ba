// 16-bit additive checksums over program memory: the calculator that sums
// a memory file's image or target memory, and the CheckSum object that
// scripts drive (settings shared module-wide, a worker thread per
// calculation, a polled result).
#pragma once

#include <atomic>
#include <cstdint>

#include "com/server.h"
#include "mfc/cstring.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"
#include "symbols/fclass.h"

// X(kind, name, parameters, dispatch types)
#define ZELT_SYMSTORE_CHECKSUM_MEMBERS(X)                                                                  \
  X(Method, PutArea, (SHORT area), (VT_I2))                                                                \
  X(Method, GetArea, (SHORT * area), (VT_I2 | VT_BYREF))                                                   \
  X(Method, PutFileName, (BSTR name), (VT_BSTR))                                                           \
  X(Method, PutBlankValue, (VARIANT value), (VT_VARIANT))                                                  \
  X(Method, PutStartAddress, (VARIANT value), (VT_VARIANT))                                                \
  X(Method, GetStartAddress, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                   \
  X(Method, PutEndAddress, (VARIANT value), (VT_VARIANT))                                                  \
  X(Method, GetEndAddress, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                     \
  X(Method, PutWholeImage, (SHORT flag), (VT_I2))                                                          \
  X(Method, PutMethod, (SHORT method), (VT_I2))                                                            \
  X(Method, GetMethod, (SHORT * method), (VT_I2 | VT_BYREF))                                               \
  X(Method, Calculate, (), ())                                                                             \
  X(Method, IsBusy, (SHORT * busy), (VT_I2 | VT_BYREF))                                                    \
  X(Method, GetResult, (VARIANT * value, VARIANT * valid), (VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF)) \
  X(Method, GetBlankValue, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                     \
  X(Method, GetWholeImage, (VARIANT * value), (VT_VARIANT | VT_BYREF))

namespace symstore {

class CCheckSumCalculator : public FCLASS {
 public:
  static constexpr int kChunk = 16384;

  CCheckSumCalculator();
  ~CCheckSumCalculator() override;

  void Reset();
  void SetFileName(const char* name);
  // 0 for an end below the start (the range then stays not given).
  int SetRange(int useRange, DWORD start, DWORD end);
  int CalculateOnUiThread();
  int CalculateOnWorker();
  std::uint16_t CheckSum() const { return static_cast<std::uint16_t>(m_sum & 0xFFFF); }

  std::int32_t m_method = 0;
  std::int32_t m_area = -1;
  std::int32_t m_rangeGiven = 0;
  DWORD m_start = 0;
  DWORD m_end = 0;
  std::uint8_t m_blank = 0;
  CString m_fileName;
  std::int32_t m_sum = 0;
  std::int32_t m_errorCode = -1;
  CString m_errorText;
  std::int32_t m_image = 0;
  BYTE m_readBuffer[kChunk] = {};

 private:
  int OpenImage();
  void CloseImage();
  int Run(bool fileArea);
  int SumRange(DWORD address, DWORD count);
  int FetchTarget(DWORD address, int count);
  int FetchImage(DWORD address, int count);
};

struct ICheckSum : public IDispatch {
  ZELT_SYMSTORE_CHECKSUM_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~ICheckSum() = default;
};

inline constexpr IID IID_ICheckSum = zc::MakeGuid("{53C1F5BE-4A1A-4514-A235-5D0EDE802F24}");
inline constexpr CLSID CLSID_CheckSum = zc::MakeGuid("{53C1F5BF-4A1A-4514-A235-5D0EDE802F24}");

}  // namespace symstore

ZC_DECLARE_INTERFACE(symstore::ICheckSum, IDispatch, symstore::IID_ICheckSum);

namespace symstore {

const zo::DispatchTable& DispatchTableOf(ICheckSum*);

// The settings a CheckSum object calculates with; SymStore keeps one
// shared copy of them besides each object's own.
struct CheckSumSettings {
  std::int32_t area = 0;
  std::int32_t wholeImage = 1;
  std::int32_t method = 0;
  DWORD start = 0;
  DWORD end = 0xFFFFFFFF;
  std::uint8_t blank = 0;
};

class CCheckSum : public zc::ComClass<CCheckSum, zo::DispatchImpl<ICheckSum>, zc::SupportErrorInfoImpl<ICheckSum>> {
 public:
  ZELT_SYMSTORE_CHECKSUM_MEMBERS(ZO_LIST_OVERRIDE)

 private:
  static void Work(CCheckSum* self);
  HRESULT ArgumentError();

  CCheckSumCalculator m_calculator;
  CString m_fileName;
  CheckSumSettings m_settings;
  std::atomic<std::int16_t> m_busy{0};
  std::uint16_t m_result = 0;
  std::atomic<std::int32_t> m_valid{0};
};

// The module-wide settings back to their load values.
void ResetCheckSumSettings();
// The file name the checksum dialog shows next (set by PutFileName).
void SetCheckSumDialogFile(const char* name);
CString CheckSumDialogFile();
// The message of a calculator's error code (none for success).
void ReportCheckSumError(const CCheckSumCalculator& calculator);

}  // namespace symstore
