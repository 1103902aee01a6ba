// Calls to the New dialog's template objects, by DISPID through
// IDispatch::Invoke.
#pragma once

#include <string>

#include "oleaut/dispatch.h"

namespace zelt {

void TemplatePutText(IDispatch* object, DISPID id, const std::string& text);
void TemplatePutLong(IDispatch* object, DISPID id, LONG value);
// A BOOL sent as a one-byte integer.
void TemplatePutByte(IDispatch* object, DISPID id, BYTE value);
// An IUnknown-typed value holding the object.
void TemplatePutUnknown(IDispatch* object, DISPID id, IDispatch* value);
// 0 when the member fails.
LONG TemplateGetLong(IDispatch* object, DISPID id);
// GetTypeKind(name out, bitmap id out, kind).
void TemplateGetTypeKind(IDispatch* object, DISPID id, LONG kind, std::string& name, LONG& bitmapId);
// A method or property get with the kind as its argument, its answer as
// a one-byte integer (0 when it fails).
BYTE TemplateCall(IDispatch* object, DISPID id, LONG kind, WORD flags = DISPATCH_METHOD);

}  // namespace zelt
