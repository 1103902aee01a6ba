/*
 * Wraps calls to template objects by dispatch id, and provides one such template that the host
 * implements itself for blank projects. The wrappers that return a number turn a failed call into
 * 0. The project page puts name, folder and choices into the host template one property at a time,
 * and id 10 then runs Create with what has been stored, so the puts must come first. Create makes
 * its checks and the folders itself and leaves the rest to automation objects obtained from the
 * application. A kind is an index into the sorted list from BlankProjectFamilies.
 */
#include "zelt/newtemplate.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/variant.h"
#include "com/comptr.h"
#include "com/server.h"
#include "ui/msgbox.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/text.h"
#include "zelt/zeltapp.h"

namespace zelt {

void TemplatePutText(IDispatch* object, DISPID id, const std::string& text) {
  zo::Invoke(object, id, DISPATCH_PROPERTYPUT, {CComVariant(text.c_str())});
}

void TemplatePutLong(IDispatch* object, DISPID id, LONG value) {
  zo::Invoke(object, id, DISPATCH_PROPERTYPUT, {CComVariant(value)});
}

// The BYTE overload sends VT_UI1, so the receiver sees a one-byte type and not the VT_I4 of
// TemplatePutLong.
void TemplatePutByte(IDispatch* object, DISPID id, BYTE value) {
  zo::Invoke(object, id, DISPATCH_PROPERTYPUT, {CComVariant(value)});
}

// A null value is not sent at all, so the property keeps whatever the template had before.
void TemplatePutUnknown(IDispatch* object, DISPID id, IDispatch* value) {
  if (!value) return;
  zo::Invoke(object, id, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<IUnknown*>(value))});
}

// The answer is converted in place, so a template may reply with another numeric type. A failed
// call or conversion gives 0, which for a count means no kinds.
LONG TemplateGetLong(IDispatch* object, DISPID id) {
  CComVariant result;
  if (FAILED(zo::Invoke(object, id, DISPATCH_PROPERTYGET, {}, &result))) return 0;
  if (FAILED(VariantChangeType(&result, &result, 0, VT_I4))) return 0;
  return result.lVal;
}

void TemplateGetTypeKind(IDispatch* object, DISPID id, LONG kind, std::string& name, LONG& bitmapId) {
  // Both outputs start as null and 0, which is what remains if the template writes neither. A
  // string it does write belongs to this function and is freed below.
  BSTR text = nullptr;
  LONG bitmap = 0;
  VARIANT args[3];
  for (VARIANT& v : args) VariantInit(&v);
  args[0].vt = VT_BSTR | VT_BYREF;
  args[0].pbstrVal = &text;
  args[1].vt = VT_I4 | VT_BYREF;
  args[1].plVal = &bitmap;
  args[2].vt = VT_I4;
  args[2].lVal = kind;
  zo::Invoke(object, id, DISPATCH_METHOD, args, 3);
  name = zo::AnsiFromBstr(text);
  if (text) SysFreeString(text);
  bitmapId = bitmap;
}

// Converting to a byte turns VARIANT_TRUE into 255 and VARIANT_FALSE into 0. A failed call also
// gives 0, so callers cannot tell it from a refusal.
BYTE TemplateCall(IDispatch* object, DISPID id, LONG kind, WORD flags) {
  CComVariant result;
  if (FAILED(zo::Invoke(object, id, flags, {CComVariant(kind)}, &result))) return 0;
  if (FAILED(VariantChangeType(&result, &result, 0, VT_UI1))) return 0;
  return result.bVal;
}

}  // namespace zelt

// ------------------------------------------------- the host's own kinds

namespace zelt {

namespace {

constexpr LONG kNotifyProjectAdded = 0x3202;
constexpr LONG kNotifyProjectLinkAdded = 0x3203;
constexpr LONG kNotifyProjectRenamed = 0x3204;
constexpr UINT kKindName = 13270;
constexpr UINT kProjectExists = 13271;
constexpr UINT kFolderHasProject = 13272;
constexpr UINT kNameInWorkspace = 13273;
constexpr UINT kNameBlanks = 13274;

// True for folders as well as files, which Create relies on when it walks through the folder
// levels.
bool FileThere(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The folder must end in a backslash, since the pattern is simply appended: "C:\work\demo\"
// searches "C:\work\demo\*.zbp".
bool AnyProfileIn(const std::string& folder) {
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA((folder + "*.zbp").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

// Values that are not strings are converted first; one that cannot be converted counts as empty.
std::string TextOf(const VARIANT& v) {
  if (v.vt == VT_BSTR) return zo::AnsiFromBstr(v.bstrVal);
  CComVariant copy;
  if (FAILED(VariantChangeType(&copy, &v, 0, VT_BSTR)) || !copy.bstrVal) return std::string();
  return zo::AnsiFromBstr(copy.bstrVal);
}

bool TrueAnswer(const VARIANT& v) {
  CComVariant copy;
  if (FAILED(VariantChangeType(&copy, &v, 0, VT_BOOL))) return false;
  return copy.boolVal != VARIANT_FALSE;
}

// The resource string serves as a printf format with one string argument, so it may contain at
// most a single %s. The buffer is sized for that case: format plus argument plus some spare room.
std::string Format(UINT id, const std::string& argument) {
  std::string format = HostString(id);
  std::vector<char> text(format.size() + argument.size() + 16, '\0');
  std::snprintf(text.data(), text.size(), format.c_str(), argument.c_str());
  return text.data();
}

void Refuse(UINT id, const std::string& argument) {
  MessageBoxA(zui::QuestionOwner(), Format(id, argument).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// Offers one kind per blank project family. Values arrive through Put and stay until Create uses
// them; without the application from id 9, HostObject returns null and Create fails.
class CHostProjectTemplate : public zc::ComClass<CHostProjectTemplate, IDispatch> {
 public:
  // The families are read once, so a kind number keeps its meaning for the life of the object even
  // if the template folder changes.
  void Init(const std::string& root) {
    templateFolder_ = root + "\\Config\\Builder\\Template\\";
    families_ = BlankProjectFamilies(templateFolder_);
  }

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Names are not resolved, so callers have to use the numeric ids, as the Template functions do.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    const UINT n = params ? params->cArgs : 0;
    const VARIANT* args = params ? params->rgvarg : nullptr;
    // Puts are handled before the ids are looked at, because a put carries its value as the first
    // argument and goes to Put whatever its id.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (n < 1) return DISP_E_BADPARAMCOUNT;
      return Put(id, args[0]);
    }
    if (id == 7 || id == 8) {
      if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
      return Answer(result, VT_I4, id == 7 ? 0 : static_cast<LONG>(families_.size()));
    }
    if (id == 11) {
      if (n != 3) return DISP_E_BADPARAMCOUNT;
      LONG kind = 0;
      if (!KindOf(args[0], kind)) return E_INVALIDARG;
      if (args[2].vt == (VT_BSTR | VT_BYREF) && args[2].pbstrVal) {
        // The string is passed by reference and already belongs to the caller, so the old one is
        // freed before it is replaced; SysFreeString accepts null.
        SysFreeString(*args[2].pbstrVal);
        *args[2].pbstrVal = zo::BstrFromAnsi(KindName(kind));
      }
      if (args[1].vt == (VT_I4 | VT_BYREF) && args[1].plVal) *args[1].plVal = 0;
      return S_OK;
    }
    if (id == 10 || (id >= 12 && id <= 18)) {
      if (n != 1) return DISP_E_BADPARAMCOUNT;
      LONG kind = 0;
      if (!KindOf(args[0], kind)) return E_INVALIDARG;
      // Name, folder, both workspace choices and an independent or a
      // dependent project; a blank project adds to no existing one.
      const bool answer = id == 10 ? Create(kind) : id != 18;
      // A refused or failed Create still returns S_OK; the outcome travels only in the boolean.
      return Answer(result, VT_BOOL, answer ? VARIANT_TRUE : VARIANT_FALSE);
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  HRESULT Put(DISPID id, const VARIANT& value) {
    switch (id) {
      case 1:
        name_ = TextOf(value);
        return S_OK;
      case 2:
        folder_ = TextOf(value);
        return S_OK;
      case 3:
        newWorkspace_ = TrueAnswer(value);
        return S_OK;
      case 4: {
        CComVariant copy;
        if (FAILED(VariantChangeType(&copy, &value, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
        createType_ = copy.lVal;
        return S_OK;
      }
      case 5:
        dependProject_ = TextOf(value);
        return S_OK;
      case 6:
        return S_OK;  // nothing is added to an existing project
      case 9: {
        // Any earlier application is let go first. The reference from QueryInterface is then
        // attached without adding another, and a value that is not an object leaves the member
        // null.
        application_ = nullptr;
        IUnknown* unknown = value.vt == VT_UNKNOWN || value.vt == VT_DISPATCH ? value.punkVal : nullptr;
        IDispatch* dispatch = nullptr;
        if (unknown) unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        application_.Attach(dispatch);
        return S_OK;
      }
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

  static HRESULT Answer(VARIANT* result, VARTYPE vt, LONG value) {
    // A caller that wants no answer may pass null, and that is not an error.
    if (!result) return S_OK;
    VariantClear(result);
    result->vt = vt;
    if (vt == VT_BOOL)
      result->boolVal = static_cast<VARIANT_BOOL>(value);
    else
      result->lVal = value;
    return S_OK;
  }

  // Guards the index for Family, which does not check it: with three families the kinds 0 to 2 are
  // accepted and 3 or -1 is not.
  bool KindOf(const VARIANT& v, LONG& kind) const {
    CComVariant copy;
    if (FAILED(VariantChangeType(&copy, &v, 0, VT_I4))) return false;
    kind = copy.lVal;
    return kind >= 0 && kind < static_cast<LONG>(families_.size());
  }

  // The stored entries end in a backslash, which is removed here: "demo\" becomes "demo".
  std::string Family(LONG kind) const {
    std::string folder = families_[static_cast<size_t>(kind)];
    folder.pop_back();
    return folder;
  }

  // The display name comes from the family's own INI, for example "demo\demo.INI" under the
  // template folder. The family name stands in when the entry is missing and also when it is
  // present but empty.
  std::string KindName(LONG kind) const {
    const std::string family = Family(kind);
    char name[260] = {};
    GetPrivateProfileStringA("SYSTEM", "Name", family.c_str(), name, sizeof name,
                             (templateFolder_ + family + "\\" + family + ".INI").c_str());
    return Format(kKindName, *name ? name : family);
  }

  // A host object through the application's Object; NULL when missing.
  zc::ComPtr<IDispatch> HostObject(const char* name) const {
    zc::ComPtr<IDispatch> object;
    if (!application_) return object;
    CComVariant answer;
    if (FAILED(zo::Invoke(application_.Get(), "Object", DISPATCH_PROPERTYGET, {CComVariant(name)}, &answer)))
      return object;
    if ((answer.vt == VT_DISPATCH || answer.vt == VT_UNKNOWN) && answer.punkVal) {
      IDispatch* dispatch = nullptr;
      answer.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
      object.Attach(dispatch);
    }
    return object;
  }

  // Only S_OK counts as success, so S_FALSE fails too. A member that returns nothing passes; any
  // other answer must convert to true.
  static bool Call(IDispatch* object, const char* member, std::initializer_list<VARIANT> args) {
    CComVariant answer;
    if (!object || zo::Invoke(object, member, DISPATCH_METHOD, args, &answer) != S_OK) return false;
    return answer.vt == VT_EMPTY || TrueAnswer(answer);
  }

  // The names of the open workspace's projects, without extensions.
  static std::vector<std::string> WorkspaceProjects(IDispatch* service) {
    std::vector<std::string> names;
    CComVariant answer;
    if (zo::Invoke(service, "ProjectData", DISPATCH_PROPERTYGET,
                   {CComVariant(static_cast<LONG>(2)), CComVariant(""), CComVariant("")}, &answer) != S_OK)
      return names;
    const std::string list = TextOf(answer);
    size_t start = 0;
    // Cuts the list at semicolons and drops empty pieces: "a.zbp;b.v2.zbp;;c" gives "a", "b.v2"
    // and "c". The last piece has no semicolon after it, so its end is the length of the list, and
    // start then moves past it and ends the loop.
    while (start <= list.size()) {
      size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      std::string name = list.substr(start, end - start);
      const size_t dot = name.rfind('.');
      if (dot != std::string::npos) name.erase(dot);
      if (!name.empty()) names.push_back(name);
      start = end + 1;
    }
    return names;
  }

  // The checks that show a message all come before the first folder or file is made, so those
  // refusals leave the disk unchanged. From there on the order matters: folders, workspace file,
  // project, then registration and saving.
  bool Create(LONG kind) {
    const size_t first = name_.find_first_not_of(" \t");
    const size_t last = name_.find_last_not_of(" \t");
    const std::string name = first == std::string::npos ? std::string() : name_.substr(first, last - first + 1);
    // The trimmed copy serves only for comparison: " demo" has 5 characters against 4 and is
    // refused, not quietly corrected. A name of blanks alone ends here too, so the next test
    // catches just the empty one.
    if (name.size() != name_.size()) {
      Refuse(kNameBlanks, name_);
      return false;
    }
    if (name.empty()) return false;
    // The result ends in a backslash, so the name can be appended directly: "C:\work\demo" and
    // "demo" give the base "C:\work\demo\demo".
    const std::string folder = NormaliseTemplateFolder(folder_);
    if (folder.empty()) return false;
    const std::string base = folder + name;
    if (FileThere(base + ".zbp")) {
      Refuse(kProjectExists, base + ".zbp");
      return false;
    }
    // A folder may hold only one project, so a .zbp of another name is enough to refuse.
    if (AnyProfileIn(folder)) {
      Refuse(kFolderHasProject, folder);
      return false;
    }
    zc::ComPtr<IDispatch> service = HostObject("ProjHub.Service");
    zc::ComPtr<IDispatch> workspace = HostObject("Zelt.Workspace");
    if (!service || !workspace) return false;
    // Names can clash only when the project joins the open workspace; the comparison ignores case.
    if (!newWorkspace_)
      for (const std::string& project : WorkspaceProjects(service.Get()))
        if (zw::EqualNoCase(project, name)) {
          Refuse(kNameInWorkspace, name);
          return false;
        }
    // The folder is made level by level (a network path after its share).
    const size_t from = folder.compare(0, 2, "\\\\") == 0 ? folder.find('\\', 2) : 0;
    for (size_t at = folder.find('\\', from == std::string::npos ? folder.size() : from + 1); at != std::string::npos;
         at = folder.find('\\', at + 1)) {
      const std::string level = folder.substr(0, at);
      // For "C:\work\demo\" the levels are "C:", skipped by the length test, then "C:\work" and
      // "C:\work\demo". Existing levels are passed over, and the first one that cannot be made
      // ends the loop.
      if (level.size() > 2 && !FileThere(level) && !CreateDirectoryA(level.c_str(), nullptr)) break;
    }
    if (newWorkspace_ && !Call(workspace.Get(), "CreateWorkspaceFile", {CComVariant(base.c_str())})) return false;

    CComVariant values[6] = {CComVariant(folder.c_str()),
                             CComVariant(name.c_str()),
                             CComVariant(Family(kind).c_str()),
                             CComVariant(""),
                             CComVariant(""),
                             CComVariant("")};
    VARIANT refs[6];
    // Each argument is a reference to a variant in values, which must therefore outlive the call.
    // The refs own nothing and need no clearing; the strings are freed with values.
    for (int i = 0; i < 6; ++i) {
      VariantInit(&refs[i]);
      refs[i].vt = VT_VARIANT | VT_BYREF;
      refs[i].pvarVal = &values[i];
    }
    CComVariant created;
    const HRESULT hr = zo::Invoke(service.Get(), "CreateBlankProject", DISPATCH_METHOD,
                                  {refs[0], refs[1], refs[2], refs[3], refs[4], refs[5]}, &created);
    // S_FALSE is a success code that FAILED lets through, so it has to be tested by itself.
    if (FAILED(hr) || hr == S_FALSE) return false;

    if (newWorkspace_) {
      // The || chain keeps the order and stops at the first failure: the project is added, then
      // its profile, and only then is the workspace opened.
      if (!Call(workspace.Get(), "AddProject", {CComVariant(base.c_str()), CComVariant(base.c_str())}) ||
          !Call(workspace.Get(), "AddProfile",
                {CComVariant(base.c_str()), CComVariant((base + ".zbp").c_str()), CComVariant(false)}) ||
          !Call(workspace.Get(), "OpenWorkspace", {CComVariant(base.c_str())}))
        return false;
    } else {
      // Answers to these notifications are not examined, so a listener cannot make Create fail.
      const auto notify = [&](LONG id, const std::string& first, const std::string& second) {
        CComVariant answer;
        zo::Invoke(application_.Get(), "CallNotify", DISPATCH_METHOD,
                   {CComVariant(id), CComVariant(first.c_str()), CComVariant(second.c_str()),
                    CComVariant(static_cast<LONG>(0))},
                   &answer);
      };
      notify(kNotifyProjectAdded, base + ".zbp", "");
      // Type 1 is the dependent choice from the project page; the project named under id 5 is
      // linked to the new one.
      if (createType_ == 1) notify(kNotifyProjectLinkAdded, dependProject_, name);
      notify(kNotifyProjectRenamed, "", "");
    }
    // The name is asked for instead of taken from base, because a project added to an open
    // workspace is saved under that workspace's name.
    CComVariant workspaceName;
    if (FAILED(zo::Invoke(workspace.Get(), "WorkspaceName", DISPATCH_PROPERTYGET, {}, &workspaceName))) return false;
    if (!Call(workspace.Get(), "SaveWorkspace", {CComVariant(TextOf(workspaceName).c_str())})) return false;
    // The blank project's one source, ready to be written.
    const std::string source = folder + "main.c";
    // Opening the source is a last convenience: when main.c is absent, Create still reports
    // success.
    if (FileThere(source)) {
      CComVariant answer;
      zo::Invoke(application_.Get(), "OpenFile", DISPATCH_METHOD,
                 {CComVariant(source.c_str()), CComVariant(static_cast<LONG>(1))}, &answer);
    }
    return true;
  }

  std::string templateFolder_;
  std::vector<std::string> families_;
  std::string name_, folder_, dependProject_;
  bool newWorkspace_ = false;
  // Holds -1 until id 4 is put, so no link is announced without an explicit choice of type 1.
  LONG createType_ = -1;
  zc::ComPtr<IDispatch> application_;
};

}  // namespace

// A subfolder counts as a family when its name has no dot and it holds an INI file of the same
// name. The folder argument must end in a backslash. If it cannot be searched the list is empty,
// and the host template then offers no kinds.
std::vector<std::string> BlankProjectFamilies(const std::string& templateFolder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA((templateFolder + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = data.cFileName;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == ".." ||
        name.find('.') != std::string::npos)
      continue;
    if (FileThere(templateFolder + name + "\\" + name + ".INI")) names.push_back(name);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  // Kinds are numbered by position, so sorting without regard to case makes the numbering
  // independent of the order in which the file system lists the folders.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) < 0; });
  for (std::string& name : names) name += "\\";
  return names;
}

// Empty pieces are dropped and each remaining one gets a backslash: "C:\work\\demo" becomes
// "C:\work\demo\". A leading double backslash is put back for network paths, so "\\server\share"
// becomes "\\server\share\". An empty folder stays empty, which Create refuses.
std::string NormaliseTemplateFolder(const std::string& folder) {
  std::string out = folder.size() > 2 && folder.compare(0, 2, "\\\\") == 0 ? "\\\\" : "";
  size_t start = 0;
  while (start <= folder.size()) {
    size_t end = folder.find('\\', start);
    if (end == std::string::npos) end = folder.size();
    if (end > start) out += folder.substr(start, end - start) + "\\";
    start = end + 1;
  }
  return out;
}

// The reference from QueryInterface goes to the caller, which has to release it; AddTemplateObject
// takes it over. Null comes back when the object cannot be made, and AddTemplateObject treats that
// as a failure.
IDispatch* CreateHostProjectTemplate(const std::string& installationRoot) {
  auto object = zc::MakeObject<CHostProjectTemplate>();
  if (!object) return nullptr;
  object->Init(installationRoot);
  IDispatch* dispatch = nullptr;
  object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  return dispatch;
}

}  // namespace zelt
