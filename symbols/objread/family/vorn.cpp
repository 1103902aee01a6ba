// ObjReadVorn: the reader core with the Vorn family part.
#include "objread/omfcore.h"

Omf* objread::CreateFamilyReader(int posting) { return new OmfCore(posting); }
