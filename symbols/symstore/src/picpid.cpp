// The PicPid object and the Omf object's test of PIC section addresses.
#include "symstore/picpid.h"

#include <cstdlib>

#include "symstore/omfobject.h"
#include "symstore/picdialogs.h"
#include "symstore/services.h"

#include "modelcommon.h"

namespace symstore {

HRESULT CPicPid::HasPicSection(VARIANT_BOOL* has) {
  if (!has) return S_FALSE;
  ReaderHold hold;
  Omf* reader = LoadedReader();
  *has = reader && reader->HasPicSection() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CPicPid::Reserved1(LONG) { return S_FALSE; }
HRESULT CPicPid::Reserved2(LONG) { return S_FALSE; }
HRESULT CPicPid::Reserved3(LONG, LONG, LONG, LONG, LONG) { return S_FALSE; }
HRESULT CPicPid::Reserved4(LONG, LONG, LONG, LONG, LONG) { return S_FALSE; }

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

namespace {

// The base that the label constant gives: its value text without the
// parentheses around it, read completely.
bool PicLabelBase(Omf& reader, std::uint32_t& base) {
  CString name;
  name.Format("_PIC_LABEL_%02d", 0);
  OSym* label = reader.FindConstantInModules(name);
  const char* value = label ? label->GetValueText() : nullptr;
  if (!value || !*value) return false;
  CString text = value;
  text.TrimLeft('(');
  text.TrimRight(')');
  if (text.IsEmpty()) return false;
  char* end = nullptr;
  const unsigned long read = std::strtoul(text, &end, 0);
  if (!end || *end != '\0') return false;
  base = static_cast<std::uint32_t>(read);
  return true;
}

CString PicProfileKey() {
  CString key;
  key.Format("PicDefault_%02d", 0);
  return key;
}

}  // namespace

HRESULT COmf::AskPicBase(VARIANT_BOOL useDefaults, VARIANT_BOOL* changed) {
  if (changed) *changed = VARIANT_FALSE;
  CPICPIDAddressSettingsDialog dialog;
  bool ask = true;
  {
    ReaderHold hold;
    Omf* reader = LoadedReader();
    DWORD offset = 0;
    if (!reader || !reader->HasPicSection() || !reader->GetPicSectionOffset(0, &offset)) return S_FALSE;
    if (useDefaults == VARIANT_TRUE) {
      std::uint32_t base = 0;
      std::int32_t remembered = 0;
      if (PicLabelBase(*reader, base)) {
        ask = false;
      } else if (HasProfileString("Program", PicProfileKey()) &&
                 GetProfileIntValue("Program", PicProfileKey(), remembered)) {
        base = static_cast<std::uint32_t>(remembered);
      } else {
        base = offset;
      }
      dialog.m_picEnabled = true;
      dialog.m_pic = base;
    } else {
      dialog.m_picEnabled = m_picBaseSet == 1;
      dialog.m_pic = m_picBase;
    }
  }
  // Cancel keeps the base the dialog was given.
  if (ask) dialog.DoModal();
  const std::uint32_t base = dialog.m_pic;
  if (dialog.m_picEnabled) {
    bool moved = false;
    {
      ReaderHold hold;
      Omf* reader = LoadedReader();
      DWORD offset = 0;
      if (!reader || !reader->GetPicSectionOffset(0, &offset)) return S_FALSE;
      if (base != offset) {
        reader->RelocatePicRegister(static_cast<std::int32_t>(base - offset), 0);
        moved = true;
      }
    }
    if (moved) RaiseHostNotification(kNotifyPicRelocated, nullptr, nullptr, 0);
  }
  m_picBase = base;
  m_picBaseSet = dialog.m_picEnabled ? 1 : 0;
  if (dialog.m_picEnabled) WriteProfileIntValue("Program", PicProfileKey(), static_cast<std::int32_t>(base));
  if (changed) *changed = VARIANT_TRUE;
  return S_OK;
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
