// The object-file manager's member names the item calls, under the names
// the item's own code uses.  Where SymStore names a member apart, the item
// calls SymStore's member of that meaning:
//   IOmfFunction  IsMember -> IsOverloaded, IsInterrupt -> GetArgumentPlacement
//                 answering 128 (the interrupt attribute), IsNear -> IsNestedBlock,
//                 IsRomable -> IsNested
//   IOmfModule    GetToolInfo -> GetSourcePath, GetSymbolInModule -> GetSymbolByName
//   IOmfSymbol    GetModuleIndex -> GetTypeSize, GetSourceLine -> GetDefinition
//   IOmfSection   IsCode -> IsCode16
//   IOmf          GetNamesAt -> GetPositionAt
//   IEvaluate     ClassifyWordAt -> ClassifyAtLine, EvaluateSigned -> EvaluateNoRead
//   IEvalResult   GetResultAddress -> GetSymbolAddress (GetAddress for a value that
//                 is an address), GetResultModule -> GetModule,
//                 GetResultFunction -> GetDeclaringFunction, GetResultSymbol -> GetSymbol
//   IExecutionCommand GetSelectedFrameAddress -> GetCurrentAddress
#pragma once

namespace pilotagent::omf {

inline constexpr const char* kIsMember = "IsOverloaded";
inline constexpr const char* kArgumentPlacement = "GetArgumentPlacement";
inline constexpr long kInterruptPlacement = 128;
inline constexpr const char* kIsNear = "IsNestedBlock";
inline constexpr const char* kIsRomable = "IsNested";
inline constexpr const char* kToolInfo = "GetSourcePath";
inline constexpr const char* kSymbolInModule = "GetSymbolByName";
inline constexpr const char* kModuleIndex = "GetTypeSize";
inline constexpr const char* kSourceLine = "GetDefinition";
inline constexpr const char* kIsCode = "IsCode16";
inline constexpr const char* kNamesAt = "GetPositionAt";
inline constexpr const char* kClassifyWordAt = "ClassifyAtLine";
inline constexpr const char* kEvaluateSigned = "EvaluateNoRead";
inline constexpr const char* kResultAddress = "GetSymbolAddress";
inline constexpr const char* kResultValueAddress = "GetAddress";
inline constexpr const char* kResultModule = "GetModule";
inline constexpr const char* kResultFunction = "GetDeclaringFunction";
inline constexpr const char* kResultSymbol = "GetSymbol";
inline constexpr const char* kSelectedFrameAddress = "GetCurrentAddress";

}  // namespace pilotagent::omf
