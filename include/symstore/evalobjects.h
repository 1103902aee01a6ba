// The evaluator's COM objects: EvalResult (one evaluated expression),
// Evaluate (a front that makes a new EvalResult per call) and Evaluation
// (a front for scripts that reports to the script host).  Slot order and
// DISPIDs follow the declaration order.
#pragma once

#include <cstdint>
#include <memory>

#include "com/server.h"
#include "oleaut/dispkit.h"
#include "symstore/evaluate.h"

namespace symstore {

struct IEvalResult : public IDispatch {
  virtual HRESULT GetValue(VARIANT* value) = 0;
  virtual HRESULT GetValueText(LONG format, BSTR* text) = 0;
  virtual HRESULT GetKind(LONG* kind) = 0;
  virtual HRESULT GetLocation(LONG* location) = 0;
  virtual HRESULT GetType(IDispatch** type) = 0;
  virtual HRESULT GetModule(IDispatch** module) = 0;
  virtual HRESULT GetSymbol(IDispatch** symbol) = 0;
  virtual HRESULT GetOutermostFunction(IDispatch** function) = 0;
  virtual HRESULT GetDeclaringFunction(IDispatch** function) = 0;
  virtual HRESULT GetSymbolAddress(LONG* address) = 0;
  virtual HRESULT GetInteger(LONG* value) = 0;
  virtual HRESULT GetBoolean(VARIANT_BOOL* value) = 0;
  virtual HRESULT GetDouble(DOUBLE* value) = 0;
  virtual HRESULT GetString(BSTR* value) = 0;
  virtual HRESULT GetAddress(LONG* value) = 0;
  virtual HRESULT Assign(BSTR target, BSTR value) = 0;
  virtual HRESULT ClassifyAtLine(BSTR expression, BSTR source, LONG line, LONG* kind) = 0;
  virtual HRESULT FromBytes(VARIANT bytes, IDispatch* type) = 0;
  virtual HRESULT EvaluateValue(BSTR text) = 0;
  virtual HRESULT EvaluateRaw(BSTR text) = 0;
  virtual HRESULT GetErrorText(BSTR* text) = 0;
  virtual HRESULT GetErrorCode(LONG* code) = 0;
  virtual HRESULT EvaluateOverloaded(BSTR text) = 0;
  virtual HRESULT EvaluateOverloadedRaw(BSTR text) = 0;
  virtual HRESULT GetName(BSTR* name) = 0;
  virtual HRESULT GetSourcePosition(BSTR* file, LONG* line) = 0;
  virtual HRESULT EvaluateNoRead(BSTR text) = 0;
  virtual HRESULT EvaluateOverloadedNoRead(BSTR text) = 0;
  virtual HRESULT GetDeclaredType(IDispatch** type) = 0;
  virtual HRESULT GetSize(LONG* size) = 0;

 protected:
  ~IEvalResult() = default;
};

// IEvaluate2 extends IEvaluate; the one interface holds all members.
struct IEvaluate : public IDispatch {
  virtual HRESULT GetValue(BSTR text, VARIANT* value) = 0;
  virtual HRESULT EvaluateValue(BSTR text, IDispatch** result) = 0;
  virtual HRESULT EvaluateRaw(BSTR text, IDispatch** result) = 0;
  virtual HRESULT GetValueText(BSTR text, LONG format, BSTR* value) = 0;
  virtual HRESULT GetValueTextRaw(BSTR text, LONG format, BSTR* value) = 0;
  virtual HRESULT FromBytes(VARIANT bytes, IDispatch* type, IDispatch** result) = 0;
  virtual HRESULT ClassifyAtLine(BSTR text, BSTR source, LONG line, LONG* kind) = 0;
  virtual HRESULT Assign(BSTR target, BSTR value) = 0;
  virtual HRESULT EvaluateOverloaded(BSTR text, IDispatch** result) = 0;
  virtual HRESULT EvaluateOverloadedRaw(BSTR text, IDispatch** result) = 0;
  virtual HRESULT GetOverloadedText(BSTR text, LONG format, BSTR* value) = 0;
  virtual HRESULT GetOverloadedTextRaw(BSTR text, LONG format, BSTR* value) = 0;
  virtual HRESULT EvaluateNoRead(BSTR text, IDispatch** result) = 0;
  virtual HRESULT EvaluateOverloadedNoRead(BSTR text, IDispatch** result) = 0;
  virtual HRESULT FloatFromBits(VARIANT bits, IDispatch** result) = 0;
  virtual HRESULT FloatBitsText(VARIANT bits, BSTR* text) = 0;
  virtual HRESULT GetFloatFormat(LONG* format) = 0;
  virtual HRESULT SetFloatFormat(LONG format) = 0;
  virtual HRESULT ReservedEvaluate25(LONG a, LONG b, LONG c) = 0;
  virtual HRESULT ReservedEvaluate26(LONG a, LONG b, LONG c) = 0;

 protected:
  ~IEvaluate() = default;
};
using IEvaluate2 = IEvaluate;

struct IEvaluation : public IDispatch {
  virtual HRESULT Evaluate(BSTR expression, VARIANT* value) = 0;
  virtual HRESULT Assign(BSTR target, VARIANT value) = 0;
  virtual HRESULT Show(BSTR expression, VARIANT radix) = 0;
  virtual HRESULT ShowArray(BSTR expression, VARIANT first, VARIANT last, VARIANT radix) = 0;

 protected:
  ~IEvaluation() = default;
};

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

ZC_DECLARE_INTERFACE(symstore::IEvalResult, IDispatch, symstore::IID_IEvalResult);
ZC_DECLARE_INTERFACE(symstore::IEvaluate, IDispatch, symstore::IID_IEvaluate);
ZC_DECLARE_INTERFACE(symstore::IEvaluation, IDispatch, symstore::IID_IEvaluation);

namespace symstore {

const zo::DispatchTable& DispatchTableOf(IEvalResult*);
const zo::DispatchTable& DispatchTableOf(IEvaluate*);
const zo::DispatchTable& DispatchTableOf(IEvaluation*);

class CEvalResult
    : public zc::ComClass<CEvalResult, zo::DispatchImpl<IEvalResult>, zc::SupportErrorInfoImpl<IEvalResult>> {
 public:
  CEvalResult();
  ~CEvalResult();

  HRESULT GetValue(VARIANT* value) override;
  HRESULT GetValueText(LONG format, BSTR* text) override;
  HRESULT GetKind(LONG* kind) override;
  HRESULT GetLocation(LONG* location) override;
  HRESULT GetType(IDispatch** type) override;
  HRESULT GetModule(IDispatch** module) override;
  HRESULT GetSymbol(IDispatch** symbol) override;
  HRESULT GetOutermostFunction(IDispatch** function) override;
  HRESULT GetDeclaringFunction(IDispatch** function) override;
  HRESULT GetSymbolAddress(LONG* address) override;
  HRESULT GetInteger(LONG* value) override;
  HRESULT GetBoolean(VARIANT_BOOL* value) override;
  HRESULT GetDouble(DOUBLE* value) override;
  HRESULT GetString(BSTR* value) override;
  HRESULT GetAddress(LONG* value) override;
  HRESULT Assign(BSTR target, BSTR value) override;
  HRESULT ClassifyAtLine(BSTR expression, BSTR source, LONG line, LONG* kind) override;
  HRESULT FromBytes(VARIANT bytes, IDispatch* type) override;
  HRESULT EvaluateValue(BSTR text) override;
  HRESULT EvaluateRaw(BSTR text) override;
  HRESULT GetErrorText(BSTR* text) override;
  HRESULT GetErrorCode(LONG* code) override;
  HRESULT EvaluateOverloaded(BSTR text) override;
  HRESULT EvaluateOverloadedRaw(BSTR text) override;
  HRESULT GetName(BSTR* name) override;
  HRESULT GetSourcePosition(BSTR* file, LONG* line) override;
  HRESULT EvaluateNoRead(BSTR text) override;
  HRESULT EvaluateOverloadedNoRead(BSTR text) override;
  HRESULT GetDeclaredType(IDispatch** type) override;
  HRESULT GetSize(LONG* size) override;

  // Evaluation with an option set (the members above use these).
  HRESULT EvaluateWith(BSTR text, const EvalOptions& options);
  // The bytes-to-value decoding with a reader type.
  HRESULT FromBytesOfType(const BYTE* bytes, int count, OTyp* type);
  HRESULT FloatFromBitsOf(const VARIANT& bits);
  // The highest element index when the value is an array, -2 otherwise.
  int ArrayUpperBound();

 private:
  bool Valid();
  bool ValidWithoutError();
  void Record(DWORD group);

  std::unique_ptr<OEvaluate> m_evaluator;
  DWORD m_errorId = 0;
  CString m_errorText;
  std::int32_t m_stamp = 0;
};

class CEvaluate : public zc::ComClass<CEvaluate, zo::DispatchImpl<IEvaluate>, zc::SupportErrorInfoImpl<IEvaluate>> {
 public:
  HRESULT GetValue(BSTR text, VARIANT* value) override;
  HRESULT EvaluateValue(BSTR text, IDispatch** result) override;
  HRESULT EvaluateRaw(BSTR text, IDispatch** result) override;
  HRESULT GetValueText(BSTR text, LONG format, BSTR* value) override;
  HRESULT GetValueTextRaw(BSTR text, LONG format, BSTR* value) override;
  HRESULT FromBytes(VARIANT bytes, IDispatch* type, IDispatch** result) override;
  HRESULT ClassifyAtLine(BSTR text, BSTR source, LONG line, LONG* kind) override;
  HRESULT Assign(BSTR target, BSTR value) override;
  HRESULT EvaluateOverloaded(BSTR text, IDispatch** result) override;
  HRESULT EvaluateOverloadedRaw(BSTR text, IDispatch** result) override;
  HRESULT GetOverloadedText(BSTR text, LONG format, BSTR* value) override;
  HRESULT GetOverloadedTextRaw(BSTR text, LONG format, BSTR* value) override;
  HRESULT EvaluateNoRead(BSTR text, IDispatch** result) override;
  HRESULT EvaluateOverloadedNoRead(BSTR text, IDispatch** result) override;
  HRESULT FloatFromBits(VARIANT bits, IDispatch** result) override;
  HRESULT FloatBitsText(VARIANT bits, BSTR* text) override;
  HRESULT GetFloatFormat(LONG* format) override;
  HRESULT SetFloatFormat(LONG format) override;
  HRESULT ReservedEvaluate25(LONG, LONG, LONG) override { return S_OK; }
  HRESULT ReservedEvaluate26(LONG, LONG, LONG) override { return S_OK; }
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

 private:
  HRESULT Hand(BSTR text, const EvalOptions& options, IDispatch** result);
  HRESULT TextOf(BSTR text, const EvalOptions& options, LONG format, BSTR* value);
};

class CEvaluation
    : public zc::ComClass<CEvaluation, zo::DispatchImpl<IEvaluation>, zc::SupportErrorInfoImpl<IEvaluation>> {
 public:
  HRESULT Evaluate(BSTR expression, VARIANT* value) override;
  HRESULT Assign(BSTR target, VARIANT value) override;
  HRESULT Show(BSTR expression, VARIANT radix) override;
  HRESULT ShowArray(BSTR expression, VARIANT first, VARIANT last, VARIANT radix) override;

 private:
  HRESULT Fail(DWORD code, const char* text);
  HRESULT FailFrom(IEvalResult* result);

  DWORD m_code = 0;
  CString m_text;
};

// A new EvalResult object, held once.
using EvalResultPtr = zc::ComPtr<zc::ComObject<CEvalResult>>;
EvalResultPtr MakeEvalResult();
// The option sets of the members.
inline constexpr EvalOptions kValueOptions{1, 0, 1};
inline constexpr EvalOptions kRawOptions{0, 0, 0};
inline constexpr EvalOptions kOverloadedOptions{1, 1, 1};
inline constexpr EvalOptions kOverloadedRawOptions{0, 1, 0};
inline constexpr EvalOptions kNoReadOptions{1, 0, 0};
inline constexpr EvalOptions kOverloadedNoReadOptions{1, 1, 0};
// The success code of an evaluator error in 0x21 to 0x2B, E_FAIL for
// another error, S_OK for none.
HRESULT EvalErrorResult(std::int32_t code);

}  // namespace symstore
