// What differs between the three build-settings add-ins: identifiers,
// option tables, resource numbers and the module-wide extras.
#pragma once

#include "com/base.h"
#include "optiontable.h"

namespace settings {

struct AddinVariant {
  const char* module;  // "OptDeckKavel", "OptDeckQuor", "OptDeck"
  GUID libid;
  CLSID clsidConnect;
  CLSID clsidCommand;
  CLSID clsidService;
  CLSID clsidVersion;
  IID iidService;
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
};

inline constexpr AddinVariant kKavelVariant = {
    "OptDeckKavel",
    zc::MakeGuid("{ac641c33-f6bb-419d-9c0e-c16c3f70a514}"),
    zc::MakeGuid("{19e1f4f5-e5fd-430c-bf6d-6fafaa309642}"),
    zc::MakeGuid("{25bf5423-63b5-4023-9938-f0881c72f29e}"),
    zc::MakeGuid("{aa9064a8-1017-440f-87d4-a62a90208a5d}"),
    zc::MakeGuid("{f706356e-4f30-469f-a0fa-22409163d012}"),
    zc::MakeGuid("{D949D3D7-E45B-4D88-B198-68BD049A3800}"),
    &KavelCompilerTable,
    &KavelLinkerTable,
    7701, 7730, 7734, 7736, 7710, 7968, 7941, 13100,
    true,
    false, 0, 0,
};

inline constexpr AddinVariant kQuorVariant = {
    "OptDeckQuor",
    zc::MakeGuid("{B44D7EF1-404C-11d4-B79A-77E35004F835}"),
    zc::MakeGuid("{80BAEAFE-404C-11D4-B79A-77E35004F835}"),
    zc::MakeGuid("{80BAEB02-404C-11D4-B79A-77E35004F835}"),
    zc::MakeGuid("{80BAEB04-404C-11D4-B79A-77E35004F835}"),
    zc::MakeGuid("{C720EAD2-58AB-11D4-B7CA-77E35004F835}"),
    zc::MakeGuid("{80BAEB03-404C-11D4-B79A-77E35004F835}"),
    &QuorCompilerTable,
    &QuorLinkerTable,
    6201, 6230, 6234, 6236, 6210, 6602, 6575, 13100,
    false,
    false, 0, 0,
};

inline constexpr AddinVariant kVornVariant = {
    "OptDeck",
    zc::MakeGuid("{B44D7EF1-404C-11d4-B79A-000001002264}"),
    zc::MakeGuid("{80BAEAFE-404C-11D4-B79A-000001002264}"),
    zc::MakeGuid("{80BAEB02-404C-11D4-B79A-000001002264}"),
    zc::MakeGuid("{80BAEB04-404C-11D4-B79A-000001002264}"),
    zc::MakeGuid("{C720EAD2-58AB-11D4-B7CA-000001002264}"),
    zc::MakeGuid("{80BAEB03-404C-11D4-B79A-000001002264}"),
    &VornCompilerTable,
    &VornLinkerTable,
    7201, 7230, 7234, 7236, 7210, 7468, 7441, 13100,
    false,
    true, 7482, 7490,
};

// The variant of the loaded module (the Kavel variant until a module or a
// test chooses).
const AddinVariant& CurrentVariant();
void SetCurrentVariant(const AddinVariant& variant);

}  // namespace settings
