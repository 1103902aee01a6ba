// The script objects of the editor options and the source windows'
// debugger options: script words mapped to the stored settings.
#pragma once

#include "com/server.h"
#include "oleaut/dispkit.h"

namespace textdesk {

// Holds no fields of its own, so separate instances share no state through the object and a put
// has to reach the stored settings to last. The class passes itself to DispatchImpl as the second
// argument beside plain IDispatch, as there is no separate custom interface for these methods.
class CEditorOptionAuto : public zc::ComClass<CEditorOptionAuto, zo::DispatchImpl<IDispatch, CEditorOptionAuto>> {
 public:
  HRESULT put_Option(BSTR word, VARIANT_BOOL value);
  HRESULT get_Option(BSTR word, VARIANT_BOOL* value);
  // Value is a second name for Option: both calls forward unchanged, so the accepted words and the
  // returned HRESULT are the same for either name.
  HRESULT put_Value(BSTR word, VARIANT_BOOL value) { return put_Option(word, value); }
  HRESULT get_Value(BSTR word, VARIANT_BOOL* value) { return get_Option(word, value); }
  HRESULT put_TabSize(BSTR fileType, SHORT size);
  HRESULT get_TabSize(BSTR fileType, SHORT* size);
  HRESULT put_IndentSize(BSTR fileType, SHORT size);
  HRESULT get_IndentSize(BSTR fileType, SHORT* size);
  HRESULT put_KeepTabs(BSTR fileType, VARIANT_BOOL keep);
  HRESULT get_KeepTabs(BSTR fileType, VARIANT_BOOL* keep);
  HRESULT put_IndentMode(BSTR fileType, BSTR mode);
  HRESULT get_IndentMode(BSTR fileType, BSTR* mode);
  HRESULT put_ExternalEditor(VARIANT_BOOL use);
  HRESULT get_ExternalEditor(VARIANT_BOOL* use);
  HRESULT put_ExternalEditorCommand(BSTR command);
  HRESULT get_ExternalEditorCommand(BSTR* command);
};
// The unnamed pointer parameter serves to pick the overload by type, which lets each automation
// class have its own table under one function name.
const zo::DispatchTable& DispatchTableOf(CEditorOptionAuto*);

class CDebuggerOptionSourceAuto
    : public zc::ComClass<CDebuggerOptionSourceAuto, zo::DispatchImpl<IDispatch, CDebuggerOptionSourceAuto>> {
 public:
  HRESULT put_DisplayDataTips(VARIANT_BOOL on);
  HRESULT get_DisplayDataTips(VARIANT_BOOL* on);
  HRESULT put_DisplayRadix(SHORT radix);
  HRESULT get_DisplayRadix(SHORT* radix);
  HRESULT put_DisplayUnderLine(VARIANT_BOOL on);
  HRESULT get_DisplayUnderLine(VARIANT_BOOL* on);
  HRESULT put_UnderLineWidth(BSTR word);
  HRESULT get_UnderLineWidth(BSTR* word);
  // The shifts 0, 8 and 16 follow the COLORREF layout 0x00BBGGRR: red 0x12, green 0x34 and blue
  // 0x56 stand for 0x00563412. A script sets a whole colour with three separate puts, one for each
  // component.
  HRESULT put_UnderLineColorRed(BYTE value) { return PutColourByte(0, value); }
  HRESULT get_UnderLineColorRed(BYTE* value) { return GetColourByte(0, value); }
  HRESULT put_UnderLineColorGreen(BYTE value) { return PutColourByte(8, value); }
  HRESULT get_UnderLineColorGreen(BYTE* value) { return GetColourByte(8, value); }
  HRESULT put_UnderLineColorBlue(BYTE value) { return PutColourByte(16, value); }
  HRESULT get_UnderLineColorBlue(BYTE* value) { return GetColourByte(16, value); }
  HRESULT put_WindowRecylceFunction(VARIANT_BOOL on);
  HRESULT get_WindowRecylceFunction(VARIANT_BOOL* on);
  HRESULT put_DisplayMachineCode(VARIANT_BOOL on);
  HRESULT get_DisplayMachineCode(VARIANT_BOOL* on);
  HRESULT put_CheckMachineCodeLength(VARIANT_BOOL on);
  HRESULT get_CheckMachineCodeLength(VARIANT_BOOL* on);
  HRESULT put_BrowseMix(VARIANT_BOOL on);
  HRESULT get_BrowseMix(VARIANT_BOOL* on);

 private:
  // Static, so neither helper can depend on the instance it is called through; shift is the bit
  // position of the component's lowest bit.
  static HRESULT PutColourByte(int shift, BYTE value);
  static HRESULT GetColourByte(int shift, BYTE* value);
};
const zo::DispatchTable& DispatchTableOf(CDebuggerOptionSourceAuto*);

}  // namespace textdesk
