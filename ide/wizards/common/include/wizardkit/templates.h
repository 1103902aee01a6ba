// The New dialog's template interfaces.  The host calls their members by
// DISPID, which is the member's position in these lists (counted from 1):
// the order is binding.  Put-only and get-only properties declare one
// accessor only, so the other kind is refused with DISP_E_MEMBERNOTFOUND.
// BOOL properties are VT_BOOL: the host's one-byte values 0 and 1 convert
// on the way in (any non-zero value is TRUE).
#pragma once

#include <string>

#include "com/base.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"
#include "win/file.h"
#include "wizardkit/wizardkit.h"

// The templates' member is CreateFile: the layer's wide/narrow name macro
// would rename it (files are made with CreateFileA by name).
#undef CreateFile

namespace wizardkit {

#define WIZARDKIT_PROJECT_TEMPLATE_MEMBERS(X)                                                                     \
  X(PropPut, put_Name, (BSTR value), (VT_BSTR))                                                                   \
  X(PropPut, put_Folder, (BSTR value), (VT_BSTR))                                                                 \
  X(PropPut, put_NewWorkspace, (VARIANT_BOOL value), (VT_BOOL))                                                   \
  X(PropPut, put_CreateType, (LONG value), (VT_I4))                                                               \
  X(PropPut, put_DependProject, (BSTR value), (VT_BSTR))                                                          \
  X(PropPut, put_AddToProject, (BSTR value), (VT_BSTR))                                                           \
  X(PropGet, get_InstanceHandle, (LONG * value), (VT_I4 | VT_BYREF))                                              \
  X(PropGet, get_TypeKindCnt, (LONG * value), (VT_I4 | VT_BYREF))                                                 \
  X(PropPut, put_Application, (IUnknown * value), (VT_UNKNOWN))                                                   \
  X(Method, CreateFile, (LONG kind, VARIANT_BOOL * result), (VT_I4, VT_BOOL | VT_BYREF | zo::kRetval))            \
  X(Method, GetTypeKind, (BSTR * name, LONG * bitmapId, LONG kind),                                               \
    (VT_BSTR | VT_BYREF | zo::kOut, VT_I4 | VT_BYREF | zo::kOut, VT_I4))                                          \
  X(Method, EnableName, (LONG kind, VARIANT_BOOL * result), (VT_I4, VT_BOOL | VT_BYREF | zo::kRetval))            \
  X(Method, EnableFolder, (LONG kind, VARIANT_BOOL * result), (VT_I4, VT_BOOL | VT_BYREF | zo::kRetval))          \
  X(Method, EnableCreateWorkspace, (LONG kind, VARIANT_BOOL * result), (VT_I4, VT_BOOL | VT_BYREF | zo::kRetval)) \
  X(Method, EnableAddToWorkspace, (LONG kind, VARIANT_BOOL * result), (VT_I4, VT_BOOL | VT_BYREF | zo::kRetval))  \
  X(Method, EnableCreateProject, (LONG kind, VARIANT_BOOL * result), (VT_I4, VT_BOOL | VT_BYREF | zo::kRetval))   \
  X(Method, EnableDependProject, (LONG kind, VARIANT_BOOL * result), (VT_I4, VT_BOOL | VT_BYREF | zo::kRetval))   \
  X(Method, EnableAddToProject, (LONG kind, VARIANT_BOOL * result), (VT_I4, VT_BOOL | VT_BYREF | zo::kRetval))

#define WIZARDKIT_FILE_TEMPLATE_MEMBERS(X)                                                             \
  X(PropPut, put_Name, (BSTR value), (VT_BSTR))                                                        \
  X(PropPut, put_Folder, (BSTR value), (VT_BSTR))                                                      \
  X(PropPut, put_AddToProject, (BSTR value), (VT_BSTR))                                                \
  X(PropGet, get_TypeKindCnt, (LONG * value), (VT_I4 | VT_BYREF))                                      \
  X(PropGet, get_InstanceHandle, (LONG * value), (VT_I4 | VT_BYREF))                                   \
  X(PropPut, put_Application, (IUnknown * value), (VT_UNKNOWN))                                        \
  X(PropPut, put_CheckAddToProject, (VARIANT_BOOL value), (VT_BOOL))                                   \
  X(Method, CreateFile, (LONG kind, VARIANT_BOOL * result), (VT_I4, VT_BOOL | VT_BYREF | zo::kRetval)) \
  X(Method, GetTypeKind, (BSTR * name, LONG * bitmapId, LONG kind),                                    \
    (VT_BSTR | VT_BYREF | zo::kOut, VT_I4 | VT_BYREF | zo::kOut, VT_I4))

#define WIZARDKIT_WORKSPACE_TEMPLATE_MEMBERS(X)                                                        \
  X(PropPut, put_Name, (BSTR value), (VT_BSTR))                                                        \
  X(PropPut, put_Folder, (BSTR value), (VT_BSTR))                                                      \
  X(PropGet, get_TypeKindCnt, (LONG * value), (VT_I4 | VT_BYREF))                                      \
  X(PropGet, get_InstanceHandle, (LONG * value), (VT_I4 | VT_BYREF))                                   \
  X(PropPut, put_Application, (IUnknown * value), (VT_UNKNOWN))                                        \
  X(Method, CreateFile, (LONG kind, VARIANT_BOOL * result), (VT_I4, VT_BOOL | VT_BYREF | zo::kRetval)) \
  X(Method, GetTypeKind, (BSTR * name, LONG * bitmapId, LONG kind),                                    \
    (VT_BSTR | VT_BYREF | zo::kOut, VT_I4 | VT_BYREF | zo::kOut, VT_I4))

struct IProjectTemplate : IDispatch {
  WIZARDKIT_PROJECT_TEMPLATE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IProjectTemplate() = default;
};
struct IFileTemplate : IDispatch {
  WIZARDKIT_FILE_TEMPLATE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IFileTemplate() = default;
};
struct IWorkspaceTemplate : IDispatch {
  WIZARDKIT_WORKSPACE_TEMPLATE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IWorkspaceTemplate() = default;
};

inline constexpr IID IID_IProjectTemplate = zc::MakeGuid("{64139839-529A-4596-A18E-DBE315FA0711}");
inline constexpr IID IID_IFileTemplate = zc::MakeGuid("{DACD5A44-2429-45B2-B5A1-6CA296F0084B}");
inline constexpr IID IID_IWorkspaceTemplate = zc::MakeGuid("{17C8DDA3-B532-45E4-B0BE-B4D0C99BBD86}");

// What every template object keeps of the New dialog: the Name and Folder
// it was given, and the resource library it reports as its instance.
template <class Iface>
class TemplateChoices : public zo::DispatchImpl<Iface> {
 public:
  HRESULT put_Name(BSTR value) override {
    name_ = zo::AnsiFromBstr(value);
    return S_OK;
  }
  HRESULT put_Folder(BSTR value) override {
    folder_ = zo::AnsiFromBstr(value);
    return S_OK;
  }
  HRESULT get_InstanceHandle(LONG* value) override {
    if (!value) return E_POINTER;
    *value = ResourceInstanceValue();
    return S_OK;
  }

 protected:
  ~TemplateChoices() = default;

  std::string name_, folder_;
};

// A template that is told the project its item joins.
template <class Choices>
class AddToProjectChoice : public Choices {
 public:
  HRESULT put_AddToProject(BSTR value) override {
    addToProject_ = zo::AnsiFromBstr(value);
    return S_OK;
  }

 protected:
  ~AddToProjectChoice() = default;

  std::string addToProject_;
};

// A file template's choices.
using FileChoices = AddToProjectChoice<TemplateChoices<IFileTemplate>>;

// The fields of the New dialog's project page a project template enables.
enum class ProjectField { Name, Folder, CreateWorkspace, AddToWorkspace, CreateProject, DependProject, AddToProject };

// A project template's further choices: a new workspace or the current
// one, how the project is made and the project it depends on; which
// fields the page enables for a kind is asked through one hook.
class ProjectChoices : public AddToProjectChoice<TemplateChoices<IProjectTemplate>> {
 public:
  HRESULT put_NewWorkspace(VARIANT_BOOL value) override {
    newWorkspace_ = value != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT put_CreateType(LONG value) override {
    createType_ = value;
    return S_OK;
  }
  HRESULT put_DependProject(BSTR value) override {
    dependProject_ = zo::AnsiFromBstr(value);
    return S_OK;
  }
  HRESULT EnableName(LONG kind, VARIANT_BOOL* result) override { return Answer(kind, ProjectField::Name, result); }
  HRESULT EnableFolder(LONG kind, VARIANT_BOOL* result) override { return Answer(kind, ProjectField::Folder, result); }
  HRESULT EnableCreateWorkspace(LONG kind, VARIANT_BOOL* result) override {
    return Answer(kind, ProjectField::CreateWorkspace, result);
  }
  HRESULT EnableAddToWorkspace(LONG kind, VARIANT_BOOL* result) override {
    return Answer(kind, ProjectField::AddToWorkspace, result);
  }
  HRESULT EnableCreateProject(LONG kind, VARIANT_BOOL* result) override {
    return Answer(kind, ProjectField::CreateProject, result);
  }
  HRESULT EnableDependProject(LONG kind, VARIANT_BOOL* result) override {
    return Answer(kind, ProjectField::DependProject, result);
  }
  HRESULT EnableAddToProject(LONG kind, VARIANT_BOOL* result) override {
    return Answer(kind, ProjectField::AddToProject, result);
  }

 protected:
  ~ProjectChoices() = default;
  // Whether the field is enabled for the kind: S_OK with `enabled` set, or
  // the error to answer.
  virtual HRESULT Enabled(LONG kind, ProjectField field, bool& enabled) = 0;

  std::string dependProject_;
  bool newWorkspace_ = false;
  LONG createType_ = -1;

 private:
  HRESULT Answer(LONG kind, ProjectField field, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    bool enabled = false;
    const HRESULT hr = Enabled(kind, field, enabled);
    if (hr == S_OK) *result = enabled ? VARIANT_TRUE : VARIANT_FALSE;
    return hr;
  }
};

const zo::DispatchTable& DispatchTableOf(IProjectTemplate*);
const zo::DispatchTable& DispatchTableOf(IFileTemplate*);
const zo::DispatchTable& DispatchTableOf(IWorkspaceTemplate*);

}  // namespace wizardkit

ZC_DECLARE_INTERFACE(wizardkit::IProjectTemplate, IDispatch, wizardkit::IID_IProjectTemplate);
ZC_DECLARE_INTERFACE(wizardkit::IFileTemplate, IDispatch, wizardkit::IID_IFileTemplate);
ZC_DECLARE_INTERFACE(wizardkit::IWorkspaceTemplate, IDispatch, wizardkit::IID_IWorkspaceTemplate);
