// The evaluator's internals shared by its parts: the per-thread context,
// the instruction list and value stack, the instructions the parser emits
// and the type tests the instructions share.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "symbols/omf.h"
#include "symstore/evaltext.h"
#include "symstore/evaluate.h"

namespace symstore {

using EvalWord = std::uintptr_t;
using EvalHandler = void (*)();

struct EvalContext {
  std::int32_t errorCode = 0;
  CString errorText;
  int keepErrors = 1;
  std::int32_t LoadValue = 1;
  std::int32_t PickOverload = 0;
  std::int32_t ReadTarget = 1;
  std::vector<EvalWord> code;
  std::size_t codeCapacity = 128;
  std::size_t runPosition = 0;
  std::vector<EvalValue> stack;
  TextPool* pool = nullptr;
  std::vector<std::unique_ptr<double>> blocks;
  DWORD currentAddress = kNoAddress;
  OMod* currentModule = nullptr;
  OFun* currentFunction = nullptr;
  OSrc* currentSource = nullptr;
  int scannerMode = -1;
  int active = 0;
  std::vector<std::pair<CString, CString>> substitutions;

  EvalContext();
  ~EvalContext();
  EvalContext(const EvalContext&) = delete;
  EvalContext& operator=(const EvalContext&) = delete;
};

void PushEvalContext();
void PopEvalContext();
EvalContext* CurrentEvalContext();
void ResetEvalContext(EvalContext& context);

int SetEvalError(std::int32_t code, const char* text);
int SetEvalErrorFormat(std::int32_t code, const char* format, std::int32_t number);
int IsWarningError();
std::int32_t EvalErrorCode();
void ClearEvalError();
void EmitWord(EvalWord word);
void EmitHandler(EvalHandler handler);
EvalWord NextOperand();
void PushValue(const EvalValue& value);
EvalValue PopValue();
int CopyValueDeep(const EvalValue& source, EvalValue& target);
void AddNameSubstitution(const char* typed, const char* full);
double* EvalAllocDouble(double value);
const char* PoolText(const char* text);

int EvaluateToValue(const char* text, EvalValue& result);
int EvaluateToAddress(const char* text, EvalValue& result);
// Parses the text into the context's instruction list: 1, or 0 with 112 or
// 224 recorded.
int ParseExpression(const char* text);
int CompileExpression(const char* text);
int RunProgram();
CString NormalizeExpressionText(const char* text);
CString ExpandTextSymbols(const CString& text);
int ApplyNameSubstitutions(CString& text);

// Types.
OTyp* Builtin(int index);
OTyp* RealType(OTyp* type);
int RealKind(OTyp* type);  // 0 for a missing type
int IsSignedKind(OTyp* type);
int IsUnsignedKind(OTyp* type);
int IsIntegerKind(OTyp* type);
int IsFloatingKind(OTyp* type);
int IsPointerKind(OTyp* type);
int IsBooleanKind(OTyp* type);
int IsUnsignedForArithmetic(OTyp* type);
int PointerSize(OTyp* type);
// The pointed-to or element type (after typedefs), null when none.
OTyp* TargetTypeOf(OTyp* type, OMod* module);
int IsBitField(OTyp* type);
int IsArrayOrRecord(OTyp* type);

// Loading (values, symbols, registers).
std::int32_t ExtendToType(std::int32_t value, OTyp* type);
double RoundToType(double value, OTyp* type);
// New values: an integer or floating value fitted to its type, and a text
// value (a string, name or register name) of a built-in type.
EvalValue Integer(std::int32_t value, OTyp* type);
EvalValue Floating(double value, OTyp* type);
EvalValue TextValue(int kind, int builtin, const char* text);
void ToRValue(EvalValue& value);
EvalValue LoadFromMemory(DWORD address, OTyp* type, OMod* module);
EvalValue LoadBitField(DWORD address, OTyp* type);
EvalValue ReadRegisterVariable(int number, OTyp* type);
// The register set from a "name$set" text: the name before "$" and the set
// (-1 without one).
void SplitRegisterName(const char* text, CString& name, int& set);
// The register number of a symbol alive in a register at the current
// address, -1 otherwise.
int LiveRegisterOf(OSym* symbol);
// Frame address of the symbol: frame of its outermost function plus its
// offset; kNoAddress when there is no frame.
DWORD SymbolFrameAddress(const EvalValue& value);
int SymbolClass(OSym* symbol);
// The address of a frame (classes 1 and 10) or static (3 and 8) symbol
// value: its Data when known, else the frame slot or the fixed address.
// 1 with the address, 0 for a class without one, -1 without a frame.
int SymbolValueAddress(const EvalValue& value, DWORD& address);
// 1 when a frame or register local belongs to the function at the current
// address (or one of its blocks).
int SymbolInCurrentScope(OSym* symbol);

// Formatting.
int FormatEvalValue(const EvalValue& value, int format, CString& text);
int FormatUnsigned(std::uint32_t value, int format, OTyp* type, CString& text);

// Assignment.
int AssignTexts(const char* target, const char* value);

// Instructions.
void PushNone();
void PushInteger();
void PushFloating();
void PushString();
void PushName();
void PushDotName();
void PushRegisterName();
void PushType();
void MakePointerType();
void ResolveTypeName();
void ResolveGlobalName();
void ResolveScopedSymbol();
void MakeLineAddress();
void FinishValue();
void OpReadAt();
void OpSubscript();
void OpMember();
void OpPointerMember();
void OpDereference();
void OpAddressOf();
void OpMultiply();
void OpDivide();
void OpRemainder();
void OpAdd();
void OpSubtract();
void OpShiftLeft();
void OpShiftRight();
void OpLess();
void OpGreater();
void OpLessEqual();
void OpGreaterEqual();
void OpEqual();
void OpNotEqual();
void OpBitAnd();
void OpBitXor();
void OpBitOr();
void OpLogicalAnd();
void OpLogicalOr();
void OpUnaryPlus();
void OpNegate();
void OpComplement();
void OpLogicalNot();
void OpCast();
void OpSizeOf();
void OpFormatMemory();
void OpFormatRadix();

}  // namespace symstore
