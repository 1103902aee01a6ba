// Reading resource modules.
#include "res/res.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "gdi/raster.h"
#include "icons.h"
#include "resformat.h"
#include "ui/dialog.h"
#include "ui/dlgtemplate.h"
#include "ui/iconloader.h"
#include "ui/stringloader.h"
#include "ui/messages.h"
#include "win/module.h"
#include "win/text.h"

namespace zres {
namespace {

using fmt::Kind;
using fmt::Name;
using fmt::Resource;

// One parsed module file with the file stamp it was read under. The dialog map is keyed by the
// address of a resource inside module, so module.resources must not change once the entry is in
// the cache.
struct Loaded {
  fmt::Module module;
  // Dialog templates built once; they live as long as the process (callers
  // keep the pointers), so replaced modules are retired, never freed.
  std::map<const Resource*, std::unique_ptr<zui::DLGDEF>> dialogs;
  struct timespec mtime {};
  off_t size = 0;
};

// Guards the cache, the retired list and the dialogs map of each entry. It is not recursive, so
// FindDialog takes it only after ModuleOf has let it go.
std::mutex g_mu;
std::map<std::string, std::shared_ptr<Loaded>> g_cache;
// Holds entries whose file has changed on disk. Lookups hand out plain pointers into an entry, and
// this list keeps those pointers valid after a reload.
std::vector<std::shared_ptr<Loaded>> g_retired;
// Zero means that no language was chosen, and ResourceLanguage() then derives one from the code
// page.
std::atomic<LANGID> g_language{0};

// Returns the parsed file behind a module handle, parsing it on first use and again when its size
// or modification time has changed. The file is checked with stat on every call, so a file that
// has gone gives null even if it was cached before.
std::shared_ptr<Loaded> ModuleOf(HINSTANCE module) {
  if (!module || !zw::ModuleIsData(module)) return nullptr;  // code modules hold no resources
  std::string path = zw::ModuleNativePath(module);
  if (path.empty()) return nullptr;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return nullptr;
  std::lock_guard<std::mutex> lk(g_mu);
  auto it = g_cache.find(path);
  if (it != g_cache.end() && it->second->size == st.st_size && it->second->mtime.tv_sec == st.st_mtim.tv_sec &&
      it->second->mtime.tv_nsec == st.st_mtim.tv_nsec)
    return it->second;
  auto loaded = std::make_shared<Loaded>();
  // The stamp dates from before the read. If the file's stamp changes while it is being read, the
  // next call sees a difference and reads it again.
  loaded->mtime = st.st_mtim;
  loaded->size = st.st_size;
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  std::string error;
  if (!fmt::Parse(buf.str(), loaded->module, error)) {
    std::fprintf(stderr, "zres: %s: %s\n", path.c_str(), error.c_str());
    // A file that does not parse is cached as an empty module. Resources read before the error are
    // dropped, and the message appears once per state of the file instead of at every lookup.
    loaded->module = fmt::Module{};
  }
  // The iterator from the find above is still good here, because the lock has been held since then
  // and nothing was inserted.
  if (it != g_cache.end()) {
    g_retired.push_back(it->second);
    it->second = loaded;
  } else {
    g_cache.emplace(path, loaded);
  }
  return loaded;
}

// Turns a Win32 style name into a key for Find. The name must not be null, which FindDialog and
// FindNamed check first, since null would count as id 0.
Name NameFrom(LPCSTR name) {
  Name n;
  if (IS_INTRESOURCE(name)) {
    n.isId = true;
    // The pointer value is itself the id, so it must not be read through.
    n.id = static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(name));
  } else if (name[0] == '#') {
    // "#123" names resource 123, as in Windows.
    n.isId = true;
    // Text without digits after the '#' gives 0, which matches no named resource, as the parser
    // accepts ids from 1 up.
    n.id = static_cast<std::uint32_t>(std::strtoul(name + 1, nullptr, 10));
  } else {
    n.isId = false;
    n.text = name;
  }
  return n;
}

// The language rule: exact, same primary language, neutral, English, first.
const Resource* Find(const Loaded& l, Kind kind, const Name& name, LANGID language) {
  const Resource* best = nullptr;
  int bestRank = 99;
  for (const Resource& r : l.module.resources) {
    if (r.kind != kind || !fmt::SameName(r.name, name)) continue;
    // Lower ranks win, and 4 stands for any other language. Asked for 0x0409, a resource in 0x0809
    // gets rank 1, because both leave 0x009 under the mask 0x3FF.
    int rank = 4;
    if (r.language == language)
      rank = 0;
    else if ((r.language & 0x3FF) == (language & 0x3FF))
      rank = 1;
    else if (r.language == 0)
      rank = 2;
    else if (r.language == 0x0409)
      rank = 3;
    // The strict comparison keeps the first resource in file order when two have the same rank.
    if (rank < bestRank) {
      best = &r;
      bestRank = rank;
    }
  }
  return best;
}

// Converts module text, which is UTF-8, by way of UTF-16 to the code page that the "A" functions
// work in.
std::string ToActiveCodePage(const std::string& utf8) {
  if (GetACP() == CP_UTF8) return utf8;
  return zw::FromWide(zw::ToWide(utf8, CP_UTF8), CP_ACP);
}

void AddMenuItems(HMENU menu, const std::vector<fmt::MenuItem>& items) {
  for (const fmt::MenuItem& m : items) {
    // Just the state and break bits pass through. What sort of entry it is gets decided by the
    // branches below.
    UINT flags = m.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP);
    std::string text = ToActiveCodePage(m.text);
    if (m.kind == fmt::MenuItem::Separator) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    } else if (m.kind == fmt::MenuItem::Popup) {
      // The submenu is filled first and then attached, after which it belongs to the parent menu
      // and is destroyed with it.
      HMENU sub = CreatePopupMenu();
      AddMenuItems(sub, m.children);
      AppendMenuA(menu, flags | MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(sub)), text.c_str());
    } else {
      AppendMenuA(menu, flags | MF_STRING, m.id, text.c_str());
    }
  }
}

std::unique_ptr<zui::DLGDEF> MakeDialog(const fmt::Dialog& d) {
  auto t = std::make_unique<zui::DLGDEF>();
  t->style = d.style;
  t->exStyle = d.exStyle;
  t->x = d.x;
  t->y = d.y;
  t->cx = d.cx;
  t->cy = d.cy;
  t->caption = ToActiveCodePage(d.caption);
  t->fontFace = d.fontFace;
  t->fontSize = d.fontSize;
  if (!d.menu.empty()) {
    // A menu named by digits alone gets a '#' in front, so "101" becomes "#101" and NameFrom reads
    // it as id 101. Without it the lookup would be by text.
    bool numeric = d.menu.find_first_not_of("0123456789") == std::string::npos;
    t->menu = numeric ? "#" + d.menu : d.menu;
  }
  for (const fmt::DialogItem& it : d.items) {
    zui::DLGITEMDEF i;
    i.style = it.style;
    i.exStyle = it.exStyle;
    i.x = it.x;
    i.y = it.y;
    i.cx = it.cx;
    i.cy = it.cy;
    i.id = it.id;
    i.className = it.className;
    i.text = ToActiveCodePage(it.text);
    i.helpId = it.helpId;
    t->items.push_back(std::move(i));
  }
  return t;
}

const zui::DLGDEF* FindDialogLoader(HINSTANCE module, LPCSTR name) { return FindDialog(module, name); }

// Goes through the overload without a language, so the current resource language is read at each
// lookup.
bool LoadTextLoader(HINSTANCE module, UINT id, std::string& text) { return LoadText(module, id, text); }

// The constructor runs during static initialisation, so the loaders are registered without an
// explicit call.
struct AutoInstall {
  AutoInstall() { InstallLoaders(); }
} g_autoInstall;

// The resource of that kind and name in the module, in the resource
// language; null for no name, a module that is not loaded, or no such one.
const Resource* FindNamed(HINSTANCE module, Kind kind, LPCSTR name) {
  if (!name) return nullptr;
  auto l = ModuleOf(module);
  if (!l) return nullptr;
  // The plain pointer may outlive the local shared pointer, because the cache or the retired list
  // still holds the entry.
  return Find(*l, kind, NameFrom(name), ResourceLanguage());
}

}  // namespace

std::string ResourceModuleName(HINSTANCE component) {
  std::string path = zw::ModuleFileName(component ? component : zw::ProgramModule());
  if (path.empty()) return std::string();
  size_t dot = path.rfind('.');
  // Drops the extension before the suffix is added: "/app/TOOL.EXE" gives "/app/TOOLRES.DLL".
  if (dot != std::string::npos) path.erase(dot);
  return path + "RES.DLL";
}

HINSTANCE LoadResourceModule(HINSTANCE component) {
  if (!component) component = zw::ProgramModule();
  std::string name = ResourceModuleName(component);
  if (!name.empty()) {
    if (HINSTANCE h = LoadLibraryExA(name.c_str(), HANDLE(), LOAD_LIBRARY_AS_DATAFILE)) return h;
  }
  // With no resource module to load, the caller gets the component's own handle instead of a null
  // one.
  return component;
}

void SetResourceLanguage(LANGID language) { g_language.store(language); }

LANGID ResourceLanguage() {
  LANGID l = g_language.load();
  if (l) return l;
  // Code page 932 selects Japanese (0x0411), and everything else selects US English (0x0409).
  return GetACP() == 932 ? 0x0411 : 0x0409;
}

bool LoadText(HINSTANCE module, UINT id, std::string& text, LANGID language) {
  // Cleared before the lookup, so a failure leaves an empty text. LoadStringA relies on this.
  text.clear();
  auto l = ModuleOf(module);
  if (!l) return false;
  Name n;
  n.id = id;
  const Resource* r = Find(*l, Kind::String, n, language);
  if (!r) return false;
  text = ToActiveCodePage(r->text);
  return true;
}

bool LoadText(HINSTANCE module, UINT id, std::string& text) { return LoadText(module, id, text, ResourceLanguage()); }

const zui::DLGDEF* FindDialog(HINSTANCE module, LPCSTR name) {
  if (!name) return nullptr;
  auto l = ModuleOf(module);
  if (!l) return nullptr;
  const Resource* r = Find(*l, Kind::Dialog, NameFrom(name), ResourceLanguage());
  if (!r) return nullptr;
  std::lock_guard<std::mutex> lk(g_mu);
  // The template is built on the first request and the same pointer is returned from then on, with
  // its texts in the code page that was active when it was built.
  auto& slot = l->dialogs[r];
  if (!slot) slot = MakeDialog(r->dialog);
  return slot.get();
}

bool BitmapSize(HINSTANCE module, LPCSTR name, SIZE& size) {
  size = SIZE{0, 0};
  const Resource* r = FindNamed(module, Kind::Bitmap, name);
  if (!r) return false;
  size = SIZE{r->width, r->height};
  return true;
}

namespace {

// An icon or cursor resource and its size; null when missing.
const void* FindPicture(HINSTANCE module, Kind kind, LPCSTR name, SIZE& size) {
  size = SIZE{0, 0};
  const Resource* r = FindNamed(module, kind, name);
  if (!r) return nullptr;
  size = SIZE{r->width, r->height};
  return r;
}

}  // namespace

const void* FindIcon(HINSTANCE module, LPCSTR name, SIZE& size) { return FindPicture(module, Kind::Icon, name, size); }

bool IconSize(HINSTANCE module, LPCSTR name, SIZE& size) { return FindIcon(module, name, size) != nullptr; }

bool ToolBarButtons(HINSTANCE module, LPCSTR name, std::vector<UINT>& ids, SIZE& imageSize) {
  const Resource* r = FindNamed(module, Kind::ToolBar, name);
  // On failure the caller's ids and imageSize stay as they were, unlike in BitmapSize, which
  // zeroes its result first.
  if (!r) return false;
  ids.assign(r->buttons.begin(), r->buttons.end());
  imageSize = SIZE{r->width, r->height};
  return true;
}

const void* FindCursor(HINSTANCE module, LPCSTR name, SIZE& size) {
  return FindPicture(module, Kind::Cursor, name, size);
}

std::vector<UINT> StringIds(HINSTANCE module) {
  std::vector<UINT> ids;
  if (auto l = ModuleOf(module))
    for (const Resource& r : l->module.resources)
      if (r.kind == Kind::String) ids.push_back(r.name.id);
  // An id occurs once for each language that defines it. Sorting brings the repeats together, as
  // std::unique removes only neighbours.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

void InstallLoaders() {
  zui::SetDialogTemplateLoader(&FindDialogLoader);
  zui::SetIconLoader(&LoadIconResource);
  zui::SetCursorLoader(&LoadCursorResource);
  zui::SetStringLoader(&LoadTextLoader);
}

}  // namespace zres

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string text;
  // The result can be ignored: an unknown id leaves the text empty, so the buffer becomes "" and 0
  // is returned.
  zres::LoadText(module, id, text);
  // One byte is kept for the closing zero, so a buffer of 8 takes at most 7 bytes of text. The
  // returned length does not count the zero.
  zw::SafeTruncate(text, static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = 0;
  return static_cast<int>(text.size());
}

HMENU LoadMenuA(HINSTANCE module, LPCSTR name) {
  const zres::fmt::Resource* r = zres::FindNamed(module, zres::fmt::Kind::Menu, name);
  if (!r) return HMENU();
  HMENU menu = CreateMenu();
  zres::AddMenuItems(menu, r->menu);
  return menu;
}

HACCEL LoadAcceleratorsA(HINSTANCE module, LPCSTR name) {
  const zres::fmt::Resource* r = zres::FindNamed(module, zres::fmt::Kind::Accelerators, name);
  // A table without entries gives a null handle, the same as a name that is not found.
  if (!r || r->accels.empty()) return HACCEL();
  std::vector<ACCEL> table;
  for (const zres::fmt::Accel& a : r->accels) table.push_back(ACCEL{a.fVirt, a.key, a.cmd});
  return CreateAcceleratorTableA(table.data(), static_cast<int>(table.size()));
}

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) {
  const zres::fmt::Resource* r = zres::FindNamed(module, zres::fmt::Kind::Bitmap, name);
  if (!r) return HBITMAP();
  if (!r->pixels.empty()) {
    zgdi::Image image;
    image.width = r->width;
    image.height = r->height;
    image.pixels.reserve(r->pixels.size());
    // Drops the alpha byte, so 0xFF336699 becomes 0x336699.
    for (std::uint32_t p : r->pixels) image.pixels.push_back(p & 0xFFFFFFu);
    return zgdi::BitmapOfImage(image);
  }
  // A resource that states just its size still gives a bitmap of that size, with no defined
  // contents.
  if (r->monoBits.empty()) return CreateBitmap(r->width, r->height, 1, 32, nullptr);
  // Monochrome rows as the module holds them, widened to whole words.
  const size_t rowBytes = static_cast<size_t>((r->width + 7) / 8);
  // CreateBitmap expects rows padded to 16 bits. A width of 17 takes 3 bytes in the module and 4
  // here, and the extra byte stays zero.
  const size_t stride = static_cast<size_t>((r->width + 15) / 16 * 2);
  std::vector<BYTE> bits(stride * static_cast<size_t>(r->height), 0);
  for (size_t y = 0; y < static_cast<size_t>(r->height); ++y)
    std::copy_n(r->monoBits.begin() + static_cast<std::ptrdiff_t>(y * rowBytes), rowBytes, bits.begin() + y * stride);
  return CreateBitmap(r->width, r->height, 1, 1, bits.data());
}
