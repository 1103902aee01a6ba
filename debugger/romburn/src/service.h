// The classes behind RomBurn's service and script objects.
#pragma once

#include "com/errorinfo.h"
#include "com/server.h"
#include "romburn.h"

namespace romburn {

class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  ZELT_ROMBURN_SERVICE_MEMBERS(ZO_LIST_OVERRIDE)
};

class CFlashMemoryAuto : public zc::ComClass<CFlashMemoryAuto, zo::DispatchImpl<IFlashMemoryAuto>, ISupportErrorInfo> {
 public:
  ZELT_ROMBURN_FLASH_MEMBERS(ZO_LIST_OVERRIDE)
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return riid == IID_IFlashMemoryAuto ? S_OK : S_FALSE; }
};

class CExternalFlashMemoryAuto
    : public zc::ComClass<CExternalFlashMemoryAuto, zo::DispatchImpl<IExternalFlashMemoryAuto>, ISupportErrorInfo> {
 public:
  ZELT_ROMBURN_EXTFLASH_MEMBERS(ZO_LIST_OVERRIDE)
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override {
    return riid == IID_IExternalFlashMemoryAuto ? S_OK : S_FALSE;
  }
};

// ---- what the script objects share
// Script messages through CueHost's AddMessage, naming the object's class;
// every one answers E_FAIL.
HRESULT InvalidArgument(const CLSID& object, const char* source);
HRESULT FailedCall(const CLSID& object, const char* source, HRESULT hr);
HRESULT ArgumentMessage(const CLSID& object, const char* source, int index);
// A left-out argument (VT_ERROR DISP_E_PARAMNOTFOUND, or VT_EMPTY).
bool LeftOut(const VARIANT& v);
// A script write's file and compare arguments: the hex file as a full path
// (empty when left out or empty) and the compare flag (0 when left out);
// false for a file that does not convert, is no hex file name or cannot be
// resolved, and for a flag that does not convert.
bool TakeWriteArguments(const VARIANT& file, const VARIANT& compare, CComBSTR& full, LONG& flag);
// The numbers of a block argument; false when one does not convert.
bool FlattenBlocks(const VARIANT& v, std::vector<ULONG>& out);
CComVariant BlockArray(const std::vector<ULONG>& numbers);

}  // namespace romburn
