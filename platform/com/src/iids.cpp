// Interface and class ids of the COM layer (the values Windows uses).
#include "com/errorinfo.h"
#include "com/marshal.h"
#include "com/stream.h"
#include "com/unknwn.h"

constinit const IID IID_IClassFactory = zc::MakeGuid("{00000001-0000-0000-C000-000000000046}");
constinit const IID IID_IMarshal = zc::MakeGuid("{00000003-0000-0000-C000-000000000046}");
constinit const IID IID_IStream = zc::MakeGuid("{0000000C-0000-0000-C000-000000000046}");
constinit const IID IID_ISequentialStream = zc::MakeGuid("{0C733A30-2A1C-11CE-ADE5-00AA0044773D}");
constinit const IID IID_IErrorInfo = zc::MakeGuid("{1CF2B120-547D-101B-8E65-08002B2BD119}");
constinit const IID IID_ICreateErrorInfo = zc::MakeGuid("{22F03340-547D-101B-8E65-08002B2BD119}");
constinit const IID IID_ISupportErrorInfo = zc::MakeGuid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
constinit const CLSID CLSID_InProcFreeMarshaler = zc::MakeGuid("{0000033A-0000-0000-C000-000000000046}");
