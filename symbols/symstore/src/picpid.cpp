// The PicPid object and the Omf object's test of PIC section addresses.
#include "symstore/picpid.h"

#include "symstore/omfobject.h"

#include "modelcommon.h"

namespace symstore {

HRESULT CPicPid::HasPicSection(VARIANT_BOOL* has) {
  if (!has) return S_FALSE;
  ReaderHold hold;
  Omf* reader = LoadedReader();
  *has = reader && reader->HasPicSection() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CPicPid::GetPicSectionOffset(LONG, LONG, LONG, LONG, LONG* offset) {
  if (!offset) return S_FALSE;
  ReaderHold hold;
  Omf* reader = LoadedReader();
  DWORD value = 0;
  if (!reader || !reader->GetPicSectionOffset(0, &value)) return S_FALSE;
  *offset = static_cast<LONG>(value);
  return S_OK;
}

HRESULT CPicPid::RelocatePic(LONG, LONG, LONG, LONG, LONG base) {
  ReaderHold hold;
  Omf* reader = LoadedReader();
  DWORD offset = 0;
  if (!reader || !reader->GetPicSectionOffset(0, &offset)) return S_FALSE;
  if (static_cast<DWORD>(base) != offset)
    reader->RelocatePicRegister(static_cast<std::int32_t>(static_cast<DWORD>(base) - offset), 0);
  return S_OK;
}

HRESULT COmf::IsPicSectionAddress(LONG address) {
  ReaderHold hold;
  Omf* reader = LoadedReader();
  OSec* section = reader ? reader->GetPicSection(0) : nullptr;
  if (!section) return S_FALSE;
  const DWORD start = section->GetStartAddress();
  const DWORD at = static_cast<DWORD>(address);
  return at >= start && at - start < section->GetSize() ? S_OK : S_FALSE;
}

const zo::DispatchTable& DispatchTableOf(IPicPid*) {
  using I = IPicPid;
  static const zo::DispatchTable table(
      "IPicPid", IID_IPicPid,
      {
          zo::Method<&I::HasPicSection, VT_BOOL | VT_BYREF>("HasPicSection", {"has"}),
          zo::Method<&I::Reserved1, VT_I4>("Reserved1", {"unused"}),
          zo::Method<&I::Reserved2, VT_I4>("Reserved2", {"unused"}),
          zo::Method<&I::GetPicSectionOffset, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4 | VT_BYREF>(
              "GetPicSectionOffset", {"a", "b", "c", "d", "offset"}),
          zo::Method<&I::RelocatePic, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4>("RelocatePic", {"a", "b", "c", "d", "base"}),
          zo::Method<&I::Reserved3, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4>("Reserved3", {"a", "b", "c", "d", "e"}),
          zo::Method<&I::Reserved4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4>("Reserved4", {"a", "b", "c", "d", "e"}),
      });
  return table;
}

}  // namespace symstore
