// The object-file manager ("SymStore.Omf") as the flash operations call it:
// memory images of files, their sections in an address range and their
// bytes.  Members are called by name through the manager's IOmf.
#pragma once

#include <string>
#include <vector>

#include "com/comptr.h"
#include "oleaut/dispatch.h"

namespace fxrom {

struct SectionPiece {
  ULONG start = 0;
  std::vector<unsigned char> bytes;
};

class OmfLink {
 public:
  // False when the host or the object is missing.
  bool Open();
  // 0 and the handle of a memory image of the file.
  HRESULT LoadImage(const std::string& path, LONG& image);
  HRESULT ReleaseImage(LONG image);
  // The sections that overlap [start, start + length): `answer` is the
  // manager's, `listed` whether it gave an array and `empty` whether that
  // array had no element.
  HRESULT Sections(LONG image, ULONG start, ULONG length, std::vector<zc::ComPtr<IDispatch>>& out, bool& listed,
                   bool& empty);
  // The bytes of one section; 0 or 0x8004FF00.
  HRESULT ReadSection(LONG image, IDispatch* section, SectionPiece& piece);

 private:
  zc::ComPtr<IDispatch> omf_;
};

// A section's start and size.
void SectionRange(IDispatch* section, ULONG& start, ULONG& size);

}  // namespace fxrom
