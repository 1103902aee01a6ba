// The Omf object's dual interface: loading a program into the debugger
// (an object file through the family's reader, or a memory file), writing
// its image to the target, saving memory files, and the program's lists
// and look-ups.  Slot order and DISPIDs follow the declaration order.
#pragma once

#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

// X(kind, name, parameters, dispatch types)
#define ZELT_SYMSTORE_OMF_MEMBERS(X)                                                                                  \
  X(Method, PutObjectUpperAddress, (VARIANT value), (VT_VARIANT))                                                     \
  X(Method, GetObjectUpperAddress, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                        \
  X(Method, PutObjectLowerAddress, (VARIANT value), (VT_VARIANT))                                                     \
  X(Method, GetObjectLowerAddress, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                        \
  X(Method, PutObjectLoadMode, (LONG address), (VT_I4))                                                               \
  X(Method, GetObjectLoadMode, (LONG * value), (VT_I4 | VT_BYREF))                                                    \
  X(Method, PutObjectLoadFlag, (VARIANT_BOOL flag), (VT_BOOL))                                                        \
  X(Method, GetObjectLoadFlag, (VARIANT_BOOL * flag), (VT_BOOL | VT_BYREF))                                           \
  X(Method, PutFileName, (BSTR name), (VT_BSTR))                                                                      \
  X(Method, GetFileName, (BSTR * text), (VT_BSTR | VT_BYREF))                                                         \
  X(Method, PutMemoryEndAddress, (VARIANT value), (VT_VARIANT))                                                       \
  X(Method, GetMemoryEndAddress, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                          \
  X(Method, PutMemoryStartAddress, (VARIANT value), (VT_VARIANT))                                                     \
  X(Method, GetMemoryStartAddress, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                        \
  X(Method, PutMemoryOffset, (VARIANT value), (VT_VARIANT))                                                           \
  X(Method, GetMemoryOffset, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                              \
  X(Method, PutSaveStartAddress, (VARIANT value), (VT_VARIANT))                                                       \
  X(Method, GetSaveStartAddress, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                          \
  X(Method, PutSaveSize, (VARIANT value), (VT_VARIANT))                                                               \
  X(Method, GetSaveSize, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                                  \
  X(Method, PutSaveOutputAddress, (VARIANT value), (VT_VARIANT))                                                      \
  X(Method, GetSaveOutputAddress, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                         \
  X(Method, LoadFile, (BSTR path, LONG a, LONG b, LONG c, LONG d), (VT_BSTR, VT_I4, VT_I4, VT_I4, VT_I4))             \
  X(Method, Load, (BSTR path), (VT_BSTR))                                                                             \
  X(Method, SaveMemoryFile, (BSTR path, LONG start, LONG size, LONG outputAddress), (VT_BSTR, VT_I4, VT_I4, VT_I4))   \
  X(Method, Save, (BSTR path), (VT_BSTR))                                                                             \
  X(Method, ShowOptionsDialog, (VARIANT_BOOL forLoad, BSTR fileType), (VT_BOOL, VT_BSTR))                             \
  X(Method, GetModuleNameAt, (LONG address, BSTR * text), (VT_I4, VT_BSTR | VT_BYREF))                                \
  X(Method, GetSourceNameAt, (LONG address, BSTR * text), (VT_I4, VT_BSTR | VT_BYREF))                                \
  X(Method, GetSymbolNameAt, (LONG address, BSTR * text), (VT_I4, VT_BSTR | VT_BYREF))                                \
  X(Method, GetFunctionNameAt, (LONG address, BSTR * text), (VT_I4, VT_BSTR | VT_BYREF))                              \
  X(Method, GetSectionNameAt, (LONG address, BSTR * text), (VT_I4, VT_BSTR | VT_BYREF))                               \
  X(Method, GetLineAt, (LONG address, LONG * line), (VT_I4, VT_I4 | VT_BYREF))                                        \
  X(Method, GetPositionAt, (LONG address, BSTR * module, BSTR * source, BSTR * function, LONG * line),                \
    (VT_I4, VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF, VT_I4 | VT_BYREF))                            \
  X(Method, GetModuleNames, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                               \
  X(Method, GetSourceNames, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                               \
  X(Method, GetIncludeSourceNames, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                        \
  X(Method, GetGlobalVariableNames, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                       \
  X(Method, GetModuleVariableNames, (LONG address, VARIANT * value), (VT_I4, VT_VARIANT | VT_BYREF))                  \
  X(Method, GetFunctionLocalNames, (LONG address, VARIANT * value), (VT_I4, VT_VARIANT | VT_BYREF))                   \
  X(Method, GetModuleConstantNames, (LONG address, VARIANT * value), (VT_I4, VT_VARIANT | VT_BYREF))                  \
  X(Method, GetStaticVariableNames, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                       \
  X(Method, GetModuleStaticNames, (LONG address, VARIANT * value), (VT_I4, VT_VARIANT | VT_BYREF))                    \
  X(Method, GetGlobalFunctionNames, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                       \
  X(Method, GetModuleFunctionNames, (LONG address, VARIANT * value), (VT_I4, VT_VARIANT | VT_BYREF))                  \
  X(Method, GetModuleFunctionList, (LONG address, VARIANT * value), (VT_I4, VT_VARIANT | VT_BYREF))                   \
  X(Method, GetSectionNames, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                              \
  X(Method, GetCode16SectionNames, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                        \
  X(Method, GetCode32SectionNames, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                        \
  X(Method, GetProgramSectionNames, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                       \
  X(Method, GetRomDataSectionNames, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                       \
  X(Method, GetOtherSectionNames, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                         \
  X(Method, GetSectionIndexes, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                            \
  X(Method, GetModuleSectionIndexes, (BSTR module, VARIANT * value), (VT_BSTR, VT_VARIANT | VT_BYREF))                \
  X(Method, GetModule, (LONG address, IDispatch * *object), (VT_I4, VT_DISPATCH | VT_BYREF))                          \
  X(Method, GetSource, (LONG address, IDispatch * *object), (VT_I4, VT_DISPATCH | VT_BYREF))                          \
  X(Method, GetSymbol, (LONG address, IDispatch * *object), (VT_I4, VT_DISPATCH | VT_BYREF))                          \
  X(Method, GetFunction, (LONG address, IDispatch * *object), (VT_I4, VT_DISPATCH | VT_BYREF))                        \
  X(Method, GetSection, (LONG address, IDispatch * *object), (VT_I4, VT_DISPATCH | VT_BYREF))                         \
  X(Method, GetCurrent, (LONG address, IDispatch * *object), (VT_I4, VT_DISPATCH | VT_BYREF))                         \
  X(Method, GetModuleByName, (BSTR name, IDispatch * *object), (VT_BSTR, VT_DISPATCH | VT_BYREF))                     \
  X(Method, GetSourceByName, (BSTR name, IDispatch * *object), (VT_BSTR, VT_DISPATCH | VT_BYREF))                     \
  X(Method, GetSymbolInScope, (BSTR name, LONG scope, IDispatch * *object), (VT_BSTR, VT_I4, VT_DISPATCH | VT_BYREF)) \
  X(Method, GetFunctionInScope, (BSTR name, LONG scope, IDispatch * *object),                                         \
    (VT_BSTR, VT_I4, VT_DISPATCH | VT_BYREF))                                                                         \
  X(Method, GetSectionByName, (BSTR name, IDispatch * *object), (VT_BSTR, VT_DISPATCH | VT_BYREF))                    \
  X(Method, GetPublicSymbolNames, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                         \
  X(Method, GetModuleAllVariableNames, (LONG address, VARIANT * value), (VT_I4, VT_VARIANT | VT_BYREF))               \
  X(Method, GetLocalNamesAt, (LONG address, VARIANT * value), (VT_I4, VT_VARIANT | VT_BYREF))                         \
  X(Method, GetSymbolAddress, (BSTR name, LONG * address), (VT_BSTR, VT_I4 | VT_BYREF))                               \
  X(Method, GetModuleNameOfSource, (BSTR source, BSTR * module), (VT_BSTR, VT_BSTR | VT_BYREF))                       \
  X(Method, GetModuleSourcePath, (BSTR module, BSTR * path), (VT_BSTR, VT_BSTR | VT_BYREF))                           \
  X(Method, GetNameAddress, (BSTR name, LONG scope, LONG * address), (VT_BSTR, VT_I4, VT_I4 | VT_BYREF))              \
  X(Method, GetSymbolNamesAtAddress, (LONG address, VARIANT * value), (VT_I4, VT_VARIANT | VT_BYREF))                 \
  X(Method, GetSourceLanguage, (BSTR source, LONG * language), (VT_BSTR, VT_I4 | VT_BYREF))                           \
  X(Method, GetCreationTime, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                              \
  X(Method, Reserved1, (), ())                                                                                        \
  X(Method, GetLineAndColumnAt, (LONG address, LONG * line, LONG * column),                                           \
    (VT_I4, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF))                                                                      \
  X(Method, AskPicBase, (VARIANT_BOOL useDefaults, VARIANT_BOOL * changed), (VT_BOOL, VT_BOOL | VT_BYREF))            \
  X(Method, GetImageSections, (LONG image, LONG start, LONG length, VARIANT * value),                                 \
    (VT_I4, VT_I4, VT_I4, VT_VARIANT | VT_BYREF))                                                                     \
  X(Method, LoadMemoryImage, (BSTR path, LONG * image), (VT_BSTR, VT_I4 | VT_BYREF))                                  \
  X(Method, ReleaseMemoryImage, (LONG image), (VT_I4))                                                                \
  X(Method, GetMemoryImageBytes,                                                                                      \
    (LONG image, LONG address, LONG length, LONG unused, LONG * start, LONG * count, VARIANT * bytes),                \
    (VT_I4, VT_I4, VT_I4, VT_I4, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_VARIANT | VT_BYREF))                          \
  X(Method, GetSectionKindAt, (LONG address, LONG * kind), (VT_I4, VT_I4 | VT_BYREF))                                 \
  X(Method, IsPicSectionAddress, (LONG address), (VT_I4))                                                             \
  X(Method, ShowLoadOptionsDialog, (BSTR path), (VT_BSTR))                                                            \
  X(Method, PrepareSave, (BSTR path), (VT_BSTR))                                                                      \
  X(Method, ChooseOverload, (BSTR name, BSTR * choice), (VT_BSTR, VT_BSTR | VT_BYREF))                                \
  X(Method, GetMappedVariableNames, (VARIANT * value), (VT_VARIANT | VT_BYREF))                                       \
  X(Method, GetModuleMappedStaticNames, (LONG address, VARIANT * value), (VT_I4, VT_VARIANT | VT_BYREF))              \
  X(Method, PutAccessWidth, (LONG address), (VT_I4))                                                                  \
  X(Method, GetAccessWidth, (LONG * value), (VT_I4 | VT_BYREF))

namespace symstore {

// Load and Save take just a path, so addresses and sizes for them have no parameter, unlike
// LoadFile and SaveMemoryFile, which take numbers with each call; the Put members are there to set
// such values beforehand. The memory image members form a sequence of their own: LoadMemoryImage
// returns a LONG that GetImageSections and GetMemoryImageBytes take as their first argument, and
// ReleaseMemoryImage ends its use. That number must not be passed on after the release.
struct IOmf : public IDispatch {
  // Addresses travel as LONG, which is signed and 32 bits wide. An address in the upper half of
  // the range therefore arrives negative, 0x80000000 as -2147483648, and has to be converted to an
  // unsigned type before it is compared or widened. Slots count from the end of IDispatch at index
  // 7: LoadFile is the twenty-third entry and so has index 29, and Load follows with 30. Inserting
  // an entry before them would make a client built against the old order call the wrong method,
  // which is why an unused entry such as Reserved1 has to stay.
  ZELT_SYMSTORE_OMF_MEMBERS(ZO_LIST_DECLARE)

 protected:
  // Protected, so a holder of an IOmf pointer cannot delete the object and bypass its reference
  // count, yet a derived class can still destroy its base part. Making it virtual would add
  // entries to the vtable after the listed members, which the binary layout does not provide for.
  ~IOmf() = default;
};

// This is the number a client passes to QueryInterface. It stands for the exact member list, with
// its order and parameter types: a client that gets a pointer for it calls by slot and checks
// nothing further. An incompatible change to the list therefore needs a new IID, since an old
// client would otherwise still be given the interface and call through it with the wrong
// arguments.
inline constexpr IID IID_IOmf = zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}");
// Names the creatable class, as in a CoCreateInstance call, where IID_IOmf is the separate
// argument for the wanted interface. The two differ only in the last digit of the first group,
// 23F4BA33 against 23F4BA34, and the compiler does not notice a swap because both types are GUID.
// With the two swapped, the creation would look for a class under the interface's number.
inline constexpr CLSID CLSID_Omf = zc::MakeGuid("{23F4BA34-E819-11D3-A11F-080090000179}");
// Identifies the type library as a whole and neither a class nor an interface, so it is of no use
// to QueryInterface or CoCreateInstance. It has the plain GUID type because the Windows headers
// have no separate type name for library numbers. Registration data refers to a library by this
// value together with a version and a language, so changing it cuts existing references off.
inline constexpr GUID LIBID_SymStore = zc::MakeGuid("{5B3B3871-D48E-11D3-A10E-080090000179}");

}  // namespace symstore

// Ties the interface type to its base and its IID, so that code which knows just the type can get
// at the number. It follows the closing of the namespace, which is why the names are written in
// full, and it has to come after both the struct and the constant it mentions. A new interface
// needs a line of this kind as well as its own IID; copying the line without changing the constant
// would give two interfaces the same identity.
ZC_DECLARE_INTERFACE(symstore::IOmf, IDispatch, symstore::IID_IOmf);

namespace symstore {
// Found by argument type: a template that holds an IOmf pointer type gets this table and not that
// of another interface, although the function name is the same for each. The declaration must be
// in symstore, the namespace of IOmf, for argument-dependent lookup to find it. The result is a
// reference, so the table has to live on after the call returns, and the caller neither frees nor
// changes it.
const zo::DispatchTable& DispatchTableOf(IOmf*);
}  // namespace symstore
