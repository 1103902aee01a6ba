// DumpView's script object ("DumpView.Memory", "Memory" in Cue scripts):
// IMemory, members in interface order.  Optional arguments are VARIANTs
// (missing: VT_ERROR/DISP_E_PARAMNOTFOUND or VT_EMPTY).
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"

namespace zo {
// Turns one member list into the pure virtual interface through which scripts drive the memory
// windows. Each entry keeps a member's kind, name, C++ parameters and dispatch types side by side,
// so anything else expanded from the list has the same members in the same order as the vtable.
// The expansion here uses only the name and the parameters. Where a method takes a window index it
// comes last, while in the properties it comes first, ahead of the value. A direct C++ caller gets
// no default arguments and must pass a VARIANT marked as missing for whatever it leaves out.
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_DUMPVIEW_MEMORY_MEMBERS(X)                                                                           \
  X(Method, Open, (VARIANT address, VARIANT index), (ZELT_DBGWIN_OPTIONAL, ZELT_DBGWIN_OPTIONAL))                 \
  X(Method, Close, (VARIANT index), (ZELT_DBGWIN_OPTIONAL))                                                       \
  X(Method, Move, (LONG x, LONG y, LONG width, LONG height, VARIANT index),                                       \
    (VT_I4, VT_I4, VT_I4, VT_I4, ZELT_DBGWIN_OPTIONAL))                                                           \
  X(Method, Refresh, (VARIANT index), (ZELT_DBGWIN_OPTIONAL))                                                     \
  X(Method, SaveData, (BSTR file, VARIANT index), (VT_BSTR, ZELT_DBGWIN_OPTIONAL))                                \
  X(Method, Copy, (VARIANT source, LONG size, VARIANT destination), (ZELT_DBGWIN_OPTIONAL, VT_I4, VT_VARIANT))    \
  X(Method, Dump, (VARIANT address, VARIANT length, VARIANT unit),                                                \
    (ZELT_DBGWIN_OPTIONAL, ZELT_DBGWIN_OPTIONAL, ZELT_DBGWIN_OPTIONAL))                                           \
  X(Method, Fill, (VARIANT start, LONG count, VARIANT data), (ZELT_DBGWIN_OPTIONAL, VT_I4, ZELT_DBGWIN_OPTIONAL)) \
  X(Method, Modify, (VARIANT address, VARIANT data, VARIANT size),                                                \
    (ZELT_DBGWIN_OPTIONAL, VT_VARIANT, ZELT_DBGWIN_OPTIONAL))                                                     \
  ZELT_DBGWIN_SCRIPT_INDEXED_BAR_MEMBERS(X)                                                                       \
  X(PropPut, put_Unit, (VARIANT index, SHORT bytes), (ZELT_DBGWIN_OPTIONAL, VT_I2))                               \
  X(PropGet, get_Unit, (VARIANT index, SHORT * bytes), (ZELT_DBGWIN_OPTIONAL, VT_I2 | VT_BYREF))                  \
  X(PropPut, put_Format, (VARIANT index, SHORT format), (ZELT_DBGWIN_OPTIONAL, VT_I2))                            \
  X(PropGet, get_Format, (VARIANT index, SHORT * format), (ZELT_DBGWIN_OPTIONAL, VT_I2 | VT_BYREF))               \
  X(PropPut, put_Address, (VARIANT index, VARIANT address), (ZELT_DBGWIN_OPTIONAL, VT_VARIANT))                   \
  X(PropGet, get_Address, (VARIANT index, VARIANT * text), (ZELT_DBGWIN_OPTIONAL, VT_VARIANT | VT_BYREF))         \
  X(PropPut, put_Ascii, (VARIANT index, VARIANT_BOOL on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL))                        \
  X(PropGet, get_Ascii, (VARIANT index, VARIANT_BOOL * on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL | VT_BYREF))           \
  X(Method, Read, (VARIANT address, VARIANT size, VARIANT * value),                                               \
    (VT_VARIANT, ZELT_DBGWIN_OPTIONAL, VT_VARIANT | VT_BYREF))                                                    \
  X(PropPut, put_AutoUpdate, (VARIANT index, VARIANT_BOOL on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL))                   \
  X(PropGet, get_AutoUpdate, (VARIANT index, VARIANT_BOOL * on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL | VT_BYREF))      \
  X(PropPut, put_RefreshCycle, (VARIANT index, FLOAT seconds), (ZELT_DBGWIN_OPTIONAL, VT_R4))                     \
  X(PropGet, get_RefreshCycle, (VARIANT index, FLOAT * seconds), (ZELT_DBGWIN_OPTIONAL, VT_R4 | VT_BYREF))        \
  X(Method, PageSize, (SHORT size, VARIANT count), (VT_I2, ZELT_DBGWIN_OPTIONAL))                                 \
  X(PropPut, put_TriggerMode, (VARIANT index, VARIANT_BOOL on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL))                  \
  X(PropGet, get_TriggerMode, (VARIANT index, VARIANT_BOOL * on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL | VT_BYREF))     \
  X(PropGet, get_KeepMarks, (VARIANT index, VARIANT_BOOL * on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL | VT_BYREF))       \
  X(PropPut, put_KeepMarks, (VARIANT index, VARIANT_BOOL on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL))                    \
  X(PropGet, get_FixedWidth, (VARIANT index, VARIANT_BOOL * on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL | VT_BYREF))      \
  X(PropPut, put_FixedWidth, (VARIANT index, VARIANT_BOOL on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL))                   \
  X(PropGet, get_BytesPerLine, (VARIANT index, SHORT * count), (ZELT_DBGWIN_OPTIONAL, VT_I2 | VT_BYREF))          \
  X(PropPut, put_BytesPerLine, (VARIANT index, SHORT count), (ZELT_DBGWIN_OPTIONAL, VT_I2))                       \
  X(PropGet, get_ManualRefresh, (VARIANT index, VARIANT_BOOL * on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL | VT_BYREF))   \
  X(PropPut, put_ManualRefresh, (VARIANT index, VARIANT_BOOL on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL))                \
  X(Method, SaveScript, (BSTR file, VARIANT index), (VT_BSTR, ZELT_DBGWIN_OPTIONAL))                              \
  X(Method, SelectWindow, (VARIANT index), (ZELT_DBGWIN_OPTIONAL))

namespace dumpview {

// The CLSID names the class to create and the IID the interface to ask it for. The two differ only
// in the last digit of the first group, 2 here and 1 below, so they are easily swapped when
// copied.
inline constexpr CLSID CLSID_MemoryAuto = zc::MakeGuid("{E7260B22-839E-11D4-AE67-00A0C960FD47}");
inline constexpr IID IID_IMemory = zc::MakeGuid("{E7260B21-839E-11D4-AE67-00A0C960FD47}");

// Takes all four columns of an entry but uses two. For example, the entry for Close becomes
// "virtual HRESULT Close (VARIANT index) = 0;". The parameter list carries its own parentheses in
// the list, which lets its commas pass through the macro as one argument.
#define ZELT_DUMPVIEW_MEMORY_DECLARE(kind, name, params, vts) virtual HRESULT name params = 0;
// After the seven IDispatch slots come nine methods from Open to Modify and eight shared bar
// members, so put_Unit lands on zero-based slot 24 (7 + 9 + 8). An entry added to the shared bar
// list would therefore move put_Unit and everything behind it.
struct IMemory : public IDispatch {
  // The order within a property pair is not uniform: the setter comes first up to TriggerMode, the
  // getter first from KeepMarks to ManualRefresh. Sorting the pairs into one pattern would
  // exchange slots under existing callers.
  ZELT_DUMPVIEW_MEMORY_MEMBERS(ZELT_DUMPVIEW_MEMORY_DECLARE)

 protected:
  // Keeps lifetime with AddRef and Release: deleting through an IMemory pointer does not compile.
  ~IMemory() = default;
};
#undef ZELT_DUMPVIEW_MEMORY_DECLARE

// The table has to describe the members in the types of the list's last column, since a call by
// name is converted to those types before it reaches the member.
const zo::DispatchTable& DispatchTableOf(IMemory*);

}  // namespace dumpview

// Stands outside the namespace, so the interface and its IID are written with their full names.
ZC_DECLARE_INTERFACE(dumpview::IMemory, IDispatch, dumpview::IID_IMemory);
