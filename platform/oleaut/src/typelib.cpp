// Type-library manifests: writing, reading, and creating their classes.
#include "oleaut/typelib.h"

#include <map>
#include <mutex>

#include "com/objbase.h"
#include "com/server.h"
#include "com/unknwn.h"
#include "win/atomicfile.h"
#include "win/module.h"
#include "win/pathmap.h"
#include "win/text.h"
#include "win/textfile.h"

namespace zo {

namespace {

constexpr size_t kMaxManifestBytes = 1 << 20;

// Blanks, tabs and stray carriage returns around a line or a value.
std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A value on one line: line breaks become blanks.
std::string OneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return std::string(Trim(out));
}

bool ParseVersion(std::string_view s, WORD& major, WORD& minor) {
  size_t dot = s.find('.');
  std::string_view a = s.substr(0, dot), b = dot == std::string_view::npos ? std::string_view("0") : s.substr(dot + 1);
  auto number = [](std::string_view t, WORD& out) {
    if (t.empty() || t.size() > 5) return false;
    unsigned v = 0;
    for (char c : t) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0xFFFF) return false;
    out = static_cast<WORD>(v);
    return true;
  };
  return number(a, major) && number(b, minor);
}

bool PlainFileName(std::string_view s) {
  return !s.empty() && s.find_first_of("/\\:") == std::string_view::npos && s != "." && s != "..";
}

}  // namespace

std::string FormatTypeLibraryManifest(const LibraryInfo& info) {
  std::string out;
  auto line = [&](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  line("; Type library manifest, written by tlbgen from the library's class table.");
  line("[Library]");
  line("Format=1");
  line("Name=" + OneLine(info.name));
  line("Documentation=" + OneLine(info.documentation));
  line("Version=" + std::to_string(info.majorVersion) + "." + std::to_string(info.minorVersion));
  line("LibId=" + zc::FormatGuid(info.libid));
  if (!info.module.empty()) line("Module=" + OneLine(info.module));
  for (const CoclassInfo& c : info.coclasses) {
    line("");
    line("[Coclass " + OneLine(c.name) + "]");
    line("CLSID=" + zc::FormatGuid(c.clsid));
    line("Interface=" + OneLine(c.interfaceName));
    line("IID=" + zc::FormatGuid(c.iid));
    line("ThreadingModel=" + OneLine(c.threadingModel));
  }
  return out;
}

bool ParseTypeLibraryManifest(std::string_view text, LibraryInfo& out, std::string* error) {
  auto fail = [&](size_t lineNo, const std::string& why) {
    if (error) *error = lineNo ? "line " + std::to_string(lineNo) + ": " + why : why;
    return false;
  };
  if (text.size() > kMaxManifestBytes) return fail(0, "file too large for a type library manifest");
  LibraryInfo info;
  enum class Section { None, Library, Coclass, Other } section = Section::None;
  bool sawLibrary = false, sawLibId = false;
  std::vector<bool> sawClsid;
  size_t lineNo = 0;
  for (std::string_view line : zw::SplitList(text, '\n')) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos) return fail(lineNo, "binary data, not a type library manifest");
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      if (line.back() != ']') return fail(lineNo, "unterminated section name");
      std::string_view name = Trim(line.substr(1, line.size() - 2));
      if (zw::EqualNoCase(name, "Library")) {
        if (sawLibrary) return fail(lineNo, "second [Library] section");
        sawLibrary = true;
        section = Section::Library;
      } else if (name.size() > 8 && zw::EqualNoCase(name.substr(0, 7), "Coclass") &&
                 (name[7] == ' ' || name[7] == '\t')) {
        std::string className(Trim(name.substr(8)));
        for (const CoclassInfo& c : info.coclasses)
          if (zw::EqualNoCase(c.name, className)) return fail(lineNo, "coclass \"" + className + "\" named twice");
        CoclassInfo c;
        c.name = className;
        info.coclasses.push_back(c);
        sawClsid.push_back(false);
        section = Section::Coclass;
      } else {
        section = Section::Other;
      }
      continue;
    }
    if (section == Section::Other) continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail(lineNo, "expected Name=Value");
    if (section == Section::None) return fail(lineNo, "value outside a section");
    std::string_view key = Trim(line.substr(0, eq));
    std::string value(Trim(line.substr(eq + 1)));
    if (section == Section::Library) {
      if (zw::EqualNoCase(key, "Format")) {
        if (value != "1") return fail(lineNo, "unsupported manifest format " + value);
      } else if (zw::EqualNoCase(key, "Name")) {
        info.name = value;
      } else if (zw::EqualNoCase(key, "Documentation")) {
        info.documentation = value;
      } else if (zw::EqualNoCase(key, "Version")) {
        if (!ParseVersion(value, info.majorVersion, info.minorVersion)) return fail(lineNo, "bad version " + value);
      } else if (zw::EqualNoCase(key, "LibId")) {
        if (!zc::ParseGuid(value, info.libid)) return fail(lineNo, "bad library id " + value);
        sawLibId = true;
      } else if (zw::EqualNoCase(key, "Module")) {
        if (!PlainFileName(value)) return fail(lineNo, "the module must be a file name beside the manifest");
        info.module = value;
      }
    } else {
      CoclassInfo& c = info.coclasses.back();
      if (zw::EqualNoCase(key, "CLSID")) {
        if (!zc::ParseGuid(value, c.clsid)) return fail(lineNo, "bad class id " + value);
        sawClsid.back() = true;
      } else if (zw::EqualNoCase(key, "Interface")) {
        c.interfaceName = value;
      } else if (zw::EqualNoCase(key, "IID")) {
        if (!zc::ParseGuid(value, c.iid)) return fail(lineNo, "bad interface id " + value);
      } else if (zw::EqualNoCase(key, "ThreadingModel")) {
        c.threadingModel = value;
      }
    }
  }
  if (!sawLibrary) return fail(0, "no [Library] section: not a type library manifest");
  if (info.name.empty()) return fail(0, "the library has no Name");
  if (!sawLibId) return fail(0, "the library has no LibId");
  for (size_t i = 0; i < info.coclasses.size(); ++i)
    if (info.coclasses[i].name.empty() || !sawClsid[i])
      return fail(0, "coclass \"" + info.coclasses[i].name + "\" has no CLSID");
  out = std::move(info);
  return true;
}

LibraryInfo LibraryInfoFromServer(const zc::ServerInfo& server, const std::string& module) {
  LibraryInfo info;
  info.name = server.library ? server.library : "";
  info.documentation = server.documentation ? server.documentation : "";
  info.majorVersion = server.majorVersion;
  info.minorVersion = server.minorVersion;
  info.libid = server.libid;
  info.module = module;
  for (size_t i = 0; i < server.classCount; ++i) {
    const zc::ClassEntry& e = server.classes[i];
    CoclassInfo c;
    c.name = e.name ? e.name : "";
    c.clsid = e.clsid;
    // A type library names an interface without its C++ namespace.
    c.interfaceName = e.defaultInterfaceName ? e.defaultInterfaceName : "";
    size_t scope = c.interfaceName.rfind("::");
    if (scope != std::string::npos) c.interfaceName.erase(0, scope + 2);
    if (e.defaultInterface) c.iid = *e.defaultInterface;
    c.threadingModel = e.threadingModel ? e.threadingModel : "";
    info.coclasses.push_back(c);
  }
  return info;
}

HRESULT TypeLibrary::Load(const std::string& path, std::string* error) {
  std::string native = zw::ToNative(path);
  std::string bytes;
  if (native.empty() || !zw::ReadWholeFile(native, bytes)) {
    if (error) *error = "cannot read " + path;
    return TYPE_E_CANTLOADLIBRARY;
  }
  LibraryInfo info;
  std::string why;
  if (!ParseTypeLibraryManifest(bytes, info, &why)) {
    if (error) *error = path + ": " + why;
    return TYPE_E_CANTLOADLIBRARY;
  }
  path_ = zw::ToWindows(native);
  info_ = std::move(info);
  return S_OK;
}

const CoclassInfo* TypeLibrary::FindCoclass(std::string_view name) const {
  for (const CoclassInfo& c : info_.coclasses)
    if (zw::EqualNoCase(c.name, name)) return &c;
  return nullptr;
}

std::string TypeLibrary::ServerPath() const {
  if (path_.empty()) return std::string();
  size_t slash = path_.find_last_of('\\');
  std::string folder = path_.substr(0, slash == std::string::npos ? 0 : slash + 1);
  if (!info_.module.empty()) return folder + info_.module;
  std::string file = path_.substr(folder.size());
  size_t dot = file.find_last_of('.');
  if (dot != std::string::npos) file.resize(dot);
  return folder + file + ".DLL";
}

namespace {

// Servers loaded beside their manifests; they stay loaded.
HMODULE LoadServerOnce(const std::string& path) {
  static std::mutex lock;
  static std::map<std::string, HMODULE> loaded;
  std::lock_guard<std::mutex> hold(lock);
  auto it = loaded.find(path);
  if (it != loaded.end()) return it->second;
  HMODULE h = LoadLibraryA(path.c_str());
  if (h) loaded[path] = h;
  return h;
}

using GetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, LPVOID*);

}  // namespace

HRESULT TypeLibrary::CreateInstance(std::string_view coclass, REFIID riid, void** ppv) const {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  const CoclassInfo* c = FindCoclass(coclass);
  if (!c) return TYPE_E_ELEMENTNOTFOUND;
  HRESULT hr = CoCreateInstance(c->clsid, nullptr, CLSCTX_INPROC_SERVER, riid, ppv);
  if (hr != REGDB_E_CLASSNOTREG) return hr;
  HMODULE server = LoadServerOnce(ServerPath());
  if (!server) return CO_E_DLLNOTFOUND;
  auto get = reinterpret_cast<GetClassObjectFunction>(GetProcAddress(server, "DllGetClassObject"));
  if (!get) return CO_E_ERRORINDLL;
  IClassFactory* factory = nullptr;
  hr = get(c->clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  if (!factory) return E_UNEXPECTED;
  hr = factory->CreateInstance(nullptr, riid, ppv);
  factory->Release();
  return hr;
}

}  // namespace zo
