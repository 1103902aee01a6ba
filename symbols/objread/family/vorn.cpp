// ObjReadVorn: the reader core with the Vorn family part.
#include "vornfamily.h"

Omf* objread::CreateFamilyReader(int posting) { return new OmfIEEE695TVorn(posting); }
