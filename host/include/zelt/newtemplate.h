// Calls to the New dialog's template objects, by DISPID through
// IDispatch::Invoke.
#pragma once

#include <string>
#include <vector>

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

namespace zelt {

// The host's own project kinds, for a New dialog whose template folder
// offers no project template: one blank project per CPU family of the
// installation's "Config\Builder\Template\" (a folder F holding F.INI),
// named after string 13270 ("%s blank project").  The object has the
// project template's members by DISPID (1 Name ... 18 EnableAddToProject)
// and creates through the application object it is given: the project
// service makes the project from the family's blank template, the
// workspace object makes, fills and opens a new workspace (or the project
// joins the open one), and the project's main.c is opened.  A counted
// reference.
IDispatch* CreateHostProjectTemplate(const std::string& installationRoot);

// The family folders of the template folder (ending in "\") in the order
// their names sort without case: those F that hold "F\F.INI".
std::vector<std::string> BlankProjectFamilies(const std::string& templateFolder);

// "C:\a\\b" and "C:\a\b\" both give "C:\a\b\"; a leading "\\" stays.
std::string NormaliseTemplateFolder(const std::string& folder);

}  // namespace zelt
