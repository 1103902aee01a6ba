// What differs between the three build-settings add-ins: identifiers,
// option tables, resource numbers and the module-wide extras.
#pragma once

#include "com/base.h"
#include "optiontable.h"
#include "settings/service.h"

namespace settings {

// A string or message number of a variant that does not follow the
// variant's offset from the Kavel number.
struct NumberPair {
  UINT kavel;
  UINT own;
};

// The Quor add-in's own string and message numbers (ends with {0, 0}).
inline constexpr NumberPair kQuorOwnNumbers[] = {{7941, 6575},
                                                 {7968, 6602},
                                                 {7980, 6657},
                                                 // build-step pages
                                                 {7962, 6596},
                                                 {7973, 6607},
                                                 {7932, 6432},
                                                 {7933, 6433},
                                                 {7934, 6434},
                                                 {7935, 6435},
                                                 {7960, 6594},
                                                 {7972, 6606},
                                                 // custom-build page and dependency dialog
                                                 {7963, 6597},
                                                 {7964, 6598},
                                                 {7970, 6604},
                                                 {7966, 6600},
                                                 {7967, 6601},
                                                 {7971, 6605},
                                                 {7958, 6592},
                                                 {7969, 6603},
                                                 // compile page: categories, messages and the entry "none"
                                                 {7944, 6578},
                                                 {7945, 6579},
                                                 {7946, 6580},
                                                 {7947, 6581},
                                                 {7948, 6582},
                                                 {7949, 6583},
                                                 {7942, 6576},
                                                 {7978, 6611},
                                                 {7953, 6587},
                                                 {7950, 6584},
                                                 {7951, 6585},
                                                 {7977, 6610},
                                                 // converter page and hex-conversion dialog
                                                 {7936, 6570},
                                                 {7937, 6571},
                                                 {7938, 6572},
                                                 {7939, 6573},
                                                 {7940, 6574},
                                                 {0, 0}};

struct AddinVariant {
  const char* module;  // "OptDeckKavel", "OptDeckQuor", "OptDeck"
  GUID libid;
  CLSID clsidConnect;
  CLSID clsidCommand;
  CLSID clsidService;
  CLSID clsidVersion;
  IID iidService;
  IID iidVersion;
  OptionRow* (*compilerTable)();
  OptionRow* (*linkerTable)();
  // Dialog resources.
  UINT dialogTemplate;
  UINT treeControl;
  UINT configurationBox;
  UINT sheetPlaceholder;
  UINT treeBitmap;
  UINT customBuildTitle;
  UINT pathTitle;
  UINT warningCaption;
  // Kavel only: the memory-model library names and converter options are
  // read at load.
  bool memoryModels;
  // Vorn only: LacksNbOption and ShowNotSupported, called by the project
  // service.
  bool projectConversion;
  UINT notSupportedText;
  UINT notSupportedCaption;
  // Numbers outside the variant's offset; null when there are none.
  const NumberPair* ownNumbers;
};

inline constexpr AddinVariant kKavelVariant = {
    "OptDeckKavel",
    zc::MakeGuid("{ac641c33-f6bb-419d-9c0e-c16c3f70a514}"),
    zc::MakeGuid("{19e1f4f5-e5fd-430c-bf6d-6fafaa309642}"),
    zc::MakeGuid("{25bf5423-63b5-4023-9938-f0881c72f29e}"),
    zc::MakeGuid("{aa9064a8-1017-440f-87d4-a62a90208a5d}"),
    zc::MakeGuid("{f706356e-4f30-469f-a0fa-22409163d012}"),
    IID_IServiceKavel,
    zc::MakeGuid("{7C0A4A63-92D7-4315-8038-1139D89A4BE4}"),
    &KavelCompilerTable,
    &KavelLinkerTable,
    7701,
    7730,
    7734,
    7736,
    7710,
    7968,
    7941,
    13100,
    true,
    false,
    0,
    0,
    nullptr,
};

inline constexpr AddinVariant kQuorVariant = {
    "OptDeckQuor",
    zc::MakeGuid("{B44D7EF1-404C-11d4-B79A-77E35004F835}"),
    zc::MakeGuid("{80BAEAFE-404C-11D4-B79A-77E35004F835}"),
    zc::MakeGuid("{80BAEB02-404C-11D4-B79A-77E35004F835}"),
    zc::MakeGuid("{80BAEB04-404C-11D4-B79A-77E35004F835}"),
    zc::MakeGuid("{C720EAD2-58AB-11D4-B7CA-77E35004F835}"),
    IID_IServiceQuor,
    zc::MakeGuid("{C720EAD1-58AB-11D4-B7CA-77E35004F835}"),
    &QuorCompilerTable,
    &QuorLinkerTable,
    6201,
    6230,
    6234,
    6236,
    6210,
    6602,
    6575,
    13100,
    false,
    false,
    0,
    0,
    kQuorOwnNumbers,
};

inline constexpr AddinVariant kVornVariant = {
    "OptDeck",
    zc::MakeGuid("{B44D7EF1-404C-11d4-B79A-000001002264}"),
    zc::MakeGuid("{80BAEAFE-404C-11D4-B79A-000001002264}"),
    zc::MakeGuid("{80BAEB02-404C-11D4-B79A-000001002264}"),
    zc::MakeGuid("{80BAEB04-404C-11D4-B79A-000001002264}"),
    zc::MakeGuid("{C720EAD2-58AB-11D4-B7CA-000001002264}"),
    IID_IServiceVorn,
    zc::MakeGuid("{C720EAD1-58AB-11D4-B7CA-000001002264}"),
    &VornCompilerTable,
    &VornLinkerTable,
    7201,
    7230,
    7234,
    7236,
    7210,
    7468,
    7441,
    13100,
    false,
    true,
    7482,
    7490,
    nullptr,
};

// The variant of the loaded module (the Kavel variant until a module or a
// test chooses).
const AddinVariant& CurrentVariant();
void SetCurrentVariant(const AddinVariant& variant);

}  // namespace settings
