// ObjReadKavelC: the reader core with the Kavel/C family part.
#include "kavelcfamily.h"

Omf* objread::CreateFamilyReader(int posting) { return new OmfIEEE695TKavelC(posting); }
