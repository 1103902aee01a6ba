// The evaluator's COM objects: EvalResult (one evaluated expression),
// Evaluate (a front that makes a new EvalResult per call) and Evaluation
// (a front for scripts that reports to the script host).  Slot order and
// DISPIDs follow the declaration order.
#pragma once

#include <cstdint>
#include <memory>

#include "com/server.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"
#include "symstore/evaluate.h"

// X(kind, name, parameters, dispatch types)
#define ZELT_SYMSTORE_EVALRESULT_MEMBERS(X)                                                        \
  X(Method, GetValue, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                  \
  X(Method, GetValueText, (LONG format, BSTR * text), (VT_I4, VT_BSTR | VT_BYREF))                 \
  X(Method, GetKind, (LONG * kind), (VT_I4 | VT_BYREF))                                            \
  X(Method, GetLocation, (LONG * location), (VT_I4 | VT_BYREF))                                    \
  X(Method, GetType, (IDispatch * *type), (VT_DISPATCH | VT_BYREF))                                \
  X(Method, GetModule, (IDispatch * *module), (VT_DISPATCH | VT_BYREF))                            \
  X(Method, GetSymbol, (IDispatch * *symbol), (VT_DISPATCH | VT_BYREF))                            \
  X(Method, GetOutermostFunction, (IDispatch * *function), (VT_DISPATCH | VT_BYREF))               \
  X(Method, GetDeclaringFunction, (IDispatch * *function), (VT_DISPATCH | VT_BYREF))               \
  X(Method, GetSymbolAddress, (LONG * address), (VT_I4 | VT_BYREF))                                \
  X(Method, GetInteger, (LONG * value), (VT_I4 | VT_BYREF))                                        \
  X(Method, GetBoolean, (VARIANT_BOOL * value), (VT_BOOL | VT_BYREF))                              \
  X(Method, GetDouble, (DOUBLE * value), (VT_R8 | VT_BYREF))                                       \
  X(Method, GetString, (BSTR * value), (VT_BSTR | VT_BYREF))                                       \
  X(Method, GetAddress, (LONG * value), (VT_I4 | VT_BYREF))                                        \
  X(Method, Assign, (BSTR target, BSTR value), (VT_BSTR, VT_BSTR))                                 \
  X(Method, ClassifyAtLine, (BSTR expression, BSTR source, LONG line, LONG * kind),                \
    (VT_BSTR, VT_BSTR, VT_I4, VT_I4 | VT_BYREF))                                                   \
  X(Method, FromBytes, (VARIANT bytes, IDispatch * type), (VT_VARIANT, VT_DISPATCH))               \
  X(Method, EvaluateValue, (BSTR text), (VT_BSTR))                                                 \
  X(Method, EvaluateRaw, (BSTR text), (VT_BSTR))                                                   \
  X(Method, GetErrorText, (BSTR * text), (VT_BSTR | VT_BYREF))                                     \
  X(Method, GetErrorCode, (LONG * code), (VT_I4 | VT_BYREF))                                       \
  X(Method, EvaluateOverloaded, (BSTR text), (VT_BSTR))                                            \
  X(Method, EvaluateOverloadedRaw, (BSTR text), (VT_BSTR))                                         \
  X(Method, GetName, (BSTR * name), (VT_BSTR | VT_BYREF))                                          \
  X(Method, GetSourcePosition, (BSTR * file, LONG * line), (VT_BSTR | VT_BYREF, VT_I4 | VT_BYREF)) \
  X(Method, EvaluateNoRead, (BSTR text), (VT_BSTR))                                                \
  X(Method, EvaluateOverloadedNoRead, (BSTR text), (VT_BSTR))                                      \
  X(Method, GetDeclaredType, (IDispatch * *type), (VT_DISPATCH | VT_BYREF))                        \
  X(Method, GetSize, (LONG * size), (VT_I4 | VT_BYREF))

// An entry's place in this list is part of the binary contract, so new members belong at the end
// and none may move. IUnknown and IDispatch take vtable indexes 0 to 6, so GetValue has index 7
// and the nineteenth entry, ReservedEvaluate25, lands on 25, with ReservedEvaluate26 after it on
// 26. The inner parentheses keep a parameter list with commas together as one macro argument. A //
// comment between entries would swallow the rest of the list, because the backslashes join the
// lines before comments are removed.
#define ZELT_SYMSTORE_EVALUATE_MEMBERS(X)                                                                       \
  X(Method, GetValue, (BSTR text, VARIANT * value), (VT_BSTR, VT_VARIANT | VT_BYREF))                           \
  X(Method, EvaluateValue, (BSTR text, IDispatch * *result), (VT_BSTR, VT_DISPATCH | VT_BYREF))                 \
  X(Method, EvaluateRaw, (BSTR text, IDispatch * *result), (VT_BSTR, VT_DISPATCH | VT_BYREF))                   \
  X(Method, GetValueText, (BSTR text, LONG format, BSTR * value), (VT_BSTR, VT_I4, VT_BSTR | VT_BYREF))         \
  X(Method, GetValueTextRaw, (BSTR text, LONG format, BSTR * value), (VT_BSTR, VT_I4, VT_BSTR | VT_BYREF))      \
  X(Method, FromBytes, (VARIANT bytes, IDispatch * type, IDispatch * *result),                                  \
    (VT_VARIANT, VT_DISPATCH, VT_DISPATCH | VT_BYREF))                                                          \
  X(Method, ClassifyAtLine, (BSTR text, BSTR source, LONG line, LONG * kind),                                   \
    (VT_BSTR, VT_BSTR, VT_I4, VT_I4 | VT_BYREF))                                                                \
  X(Method, Assign, (BSTR target, BSTR value), (VT_BSTR, VT_BSTR))                                              \
  X(Method, EvaluateOverloaded, (BSTR text, IDispatch * *result), (VT_BSTR, VT_DISPATCH | VT_BYREF))            \
  X(Method, EvaluateOverloadedRaw, (BSTR text, IDispatch * *result), (VT_BSTR, VT_DISPATCH | VT_BYREF))         \
  X(Method, GetOverloadedText, (BSTR text, LONG format, BSTR * value), (VT_BSTR, VT_I4, VT_BSTR | VT_BYREF))    \
  X(Method, GetOverloadedTextRaw, (BSTR text, LONG format, BSTR * value), (VT_BSTR, VT_I4, VT_BSTR | VT_BYREF)) \
  X(Method, EvaluateNoRead, (BSTR text, IDispatch * *result), (VT_BSTR, VT_DISPATCH | VT_BYREF))                \
  X(Method, EvaluateOverloadedNoRead, (BSTR text, IDispatch * *result), (VT_BSTR, VT_DISPATCH | VT_BYREF))      \
  X(Method, FloatFromBits, (VARIANT bits, IDispatch * *result), (VT_VARIANT, VT_DISPATCH | VT_BYREF))           \
  X(Method, FloatBitsText, (VARIANT bits, BSTR * text), (VT_VARIANT, VT_BSTR | VT_BYREF))                       \
  X(Method, GetFloatFormat, (LONG * format), (VT_I4 | VT_BYREF))                                                \
  X(Method, SetFloatFormat, (LONG format), (VT_I4))                                                             \
  X(Method, ReservedEvaluate25, (LONG a, LONG b, LONG c), (VT_I4, VT_I4, VT_I4))                                \
  X(Method, ReservedEvaluate26, (LONG a, LONG b, LONG c), (VT_I4, VT_I4, VT_I4))

// Radix, bounds and the assigned value come as VARIANT, so a script can pass a number or a string
// without matching an exact type. A radix is the base itself and not a format code:
// FormatCodeOfRadix turns 16 into 5, and a base it has no case for, such as 12, into 1.
#define ZELT_SYMSTORE_EVALUATION_MEMBERS(X)                                                 \
  X(Method, Evaluate, (BSTR expression, VARIANT * value), (VT_BSTR, VT_VARIANT | VT_BYREF)) \
  X(Method, Assign, (BSTR target, VARIANT value), (VT_BSTR, VT_VARIANT))                    \
  X(Method, Show, (BSTR expression, VARIANT radix), (VT_BSTR, VT_VARIANT))                  \
  X(Method, ShowArray, (BSTR expression, VARIANT first, VARIANT last, VARIANT radix),       \
    (VT_BSTR, VT_VARIANT, VT_VARIANT, VT_VARIANT))

namespace symstore {

// One object serves as evaluator and as result. The Evaluate members have no out parameter, so
// what they computed stays in the object and the getters read it afterwards; evaluate first, then
// read. A second evaluation on the same object replaces what the getters report.
struct IEvalResult : public IDispatch {
  ZELT_SYMSTORE_EVALRESULT_MEMBERS(ZO_LIST_DECLARE)

 protected:
  // Non-virtual, so it adds no vtable slot, and protected, so that delete on an interface pointer
  // does not compile; an object ends through Release.
  ~IEvalResult() = default;
};

// IEvaluate2 extends IEvaluate; the one interface holds all members.
struct IEvaluate : public IDispatch {
  ZELT_SYMSTORE_EVALUATE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IEvaluate() = default;
};
using IEvaluate2 = IEvaluate;

// Nothing here hands out a result object: Evaluate fills a VARIANT, and the other members have no
// out parameter at all, so a failure can reach the script only through the HRESULT and the error
// information.
struct IEvaluation : public IDispatch {
  ZELT_SYMSTORE_EVALUATION_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IEvaluation() = default;
};

// Compile-time constants, ready before any static constructor runs. IID and CLSID are both names
// for GUID, so the compiler accepts one where the other is meant; this pair differs only in the
// first group, 038BCD89 against 038BCD82.
inline constexpr IID IID_IEvalResult = zc::MakeGuid("{038BCD89-3DA9-11D4-A177-080090000179}");
inline constexpr CLSID CLSID_EvalResult = zc::MakeGuid("{038BCD82-3DA9-11D4-A177-080090000179}");
inline constexpr IID IID_IEvaluate = zc::MakeGuid("{23F4BA37-E819-11D3-A11F-080090000179}");
inline constexpr CLSID CLSID_Evaluate = zc::MakeGuid("{23F4BA38-E819-11D3-A11F-080090000179}");
// The extended interface (the notation members); the Evaluate object
// answers it with IEvaluate, which holds all members.
inline constexpr IID IID_IEvaluate2 = zc::MakeGuid("{43553C4E-24E3-4F15-A653-F08DD741EA4F}");
inline constexpr IID IID_IEvaluation = zc::MakeGuid("{BA4D6EFA-82CE-11D4-9E9A-080090000179}");
inline constexpr CLSID CLSID_Evaluation = zc::MakeGuid("{BA4D6EFB-82CE-11D4-9E9A-080090000179}");

}  // namespace symstore

// Placed outside the namespace and after the constants, hence the full names. It ties the
// interface to its base and its IID, so it has to follow both definitions.
ZC_DECLARE_INTERFACE(symstore::IEvalResult, IDispatch, symstore::IID_IEvalResult);
ZC_DECLARE_INTERFACE(symstore::IEvaluate, IDispatch, symstore::IID_IEvaluate);
ZC_DECLARE_INTERFACE(symstore::IEvaluation, IDispatch, symstore::IID_IEvaluation);

namespace symstore {

// The parameter type selects the overload, so a template that knows just its interface can ask for
// the matching table. The overloads live in symstore like the interfaces, where argument-dependent
// lookup finds them.
const zo::DispatchTable& DispatchTableOf(IEvalResult*);
const zo::DispatchTable& DispatchTableOf(IEvaluate*);
const zo::DispatchTable& DispatchTableOf(IEvaluation*);

// The COM face of one OEvaluate. The public members beyond the interface list can be called only
// through the class pointer, which is what EvalResultPtr holds; a caller with just an IEvalResult
// pointer cannot choose an option set of its own.
class CEvalResult
    : public zc::ComClass<CEvalResult, zo::DispatchImpl<IEvalResult>, zc::SupportErrorInfoImpl<IEvalResult>> {
 public:
  CEvalResult();
  ~CEvalResult();

  // The list that declares the interface also declares these overrides, so a changed signature
  // changes in both places at once, and a new entry does not build until it has a body.
  ZELT_SYMSTORE_EVALRESULT_MEMBERS(ZO_LIST_OVERRIDE)

  // Evaluation with an option set (the members above use these).
  HRESULT EvaluateWith(BSTR text, const EvalOptions& options);
  // The bytes-to-value decoding with a reader type.
  HRESULT FromBytesOfType(const BYTE* bytes, int count, OTyp* type);
  // IEvalResult has no counterpart to this member; scripts reach the conversion through
  // FloatFromBits of the Evaluate object. The VARIANT comes by const reference, so the caller
  // keeps it and clears it.
  HRESULT FloatFromBitsOf(const VARIANT& bits);
  // The highest element index when the value is an array, -2 otherwise.
  int ArrayUpperBound();

 private:
  bool Valid();
  bool ValidWithoutError();
  void Record(DWORD group);

  // Sole owner of the evaluator and so of the last value. That value holds plain pointers to
  // types, modules, functions and symbols, which keep no record alive, so they must not be
  // followed once the records are gone.
  std::unique_ptr<OEvaluate> m_evaluator;
  DWORD m_errorId = 0;
  CString m_errorText;
  std::int32_t m_stamp = 0;
};

// Declares no fields, so one call leaves nothing in this object for the next. The format that
// SetFloatFormat takes is not kept in the class either.
class CEvaluate : public zc::ComClass<CEvaluate, zo::DispatchImpl<IEvaluate>, zc::SupportErrorInfoImpl<IEvaluate>> {
 public:
  ZELT_SYMSTORE_EVALUATE_MEMBERS(ZO_LIST_OVERRIDE)
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

 private:
  // The parameters fit the six members that take a text and return an object and that differ in
  // their option set. The reference written to result belongs to the caller, who must release it.
  HRESULT Hand(BSTR text, const EvalOptions& options, IDispatch** result);
  // The text counterpart of Hand. The format is a code and not a base: 2 to 5 stand for the bases
  // 2, 8, 10 and 16, so 5 asks for hexadecimal.
  HRESULT TextOf(BSTR text, const EvalOptions& options, LONG format, BSTR* value);
};

class CEvaluation
    : public zc::ComClass<CEvaluation, zo::DispatchImpl<IEvaluation>, zc::SupportErrorInfoImpl<IEvaluation>> {
 public:
  ZELT_SYMSTORE_EVALUATION_MEMBERS(ZO_LIST_OVERRIDE)

 private:
  HRESULT Fail(DWORD code, const char* text);
  // Takes the interface pointer, whose GetErrorCode and GetErrorText can carry the evaluation's
  // failure over to this object.
  HRESULT FailFrom(IEvalResult* result);

  // Code and text describe one failure and have to change together; zero with an empty text is the
  // starting state.
  DWORD m_code = 0;
  CString m_text;
};

// A new EvalResult object, held once.
using EvalResultPtr = zc::ComPtr<zc::ComObject<CEvalResult>>;
EvalResultPtr MakeEvalResult();
// The option sets of the members.
inline constexpr EvalOptions kValueOptions{1, 0, 1};
// The initializers are positional: LoadValue, PickOverload, ReadTarget. Reordering the fields of
// EvalOptions would change the meaning of each set without a compile error. This set turns all
// three off, while kValueOptions equals a default EvalOptions.
inline constexpr EvalOptions kRawOptions{0, 0, 0};
// Differs from kValueOptions in PickOverload alone.
inline constexpr EvalOptions kOverloadedOptions{1, 1, 1};
inline constexpr EvalOptions kOverloadedRawOptions{0, 1, 0};
// Still loads the value, but with ReadTarget 0: {1, 0, 0} against {1, 0, 1} for kValueOptions.
inline constexpr EvalOptions kNoReadOptions{1, 0, 0};
inline constexpr EvalOptions kOverloadedNoReadOptions{1, 1, 0};
// The success code of an evaluator error in 0x21 to 0x2B, E_FAIL for
// another error, S_OK for none.
HRESULT EvalErrorResult(std::int32_t code);

}  // namespace symstore
