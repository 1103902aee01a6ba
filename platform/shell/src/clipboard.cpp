// The clipboard of the process and the OLE clipboard on top of it.
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "com/objbase.h"
#include "shell/clipboard.h"
#include "shell/oledd.h"
#include "shell_internal.h"
#include "ui/controls.h"
#include "ui/display.h"
#include "win/error.h"
#include "win/kernel.h"
#include "win/text.h"

namespace {

struct Clipboard {
  std::recursive_mutex mu;
  bool open = false;
  HWND openBy;
  DWORD openThread = 0;
  HWND owner;
  std::vector<std::pair<UINT, HGLOBAL>> formats;
  IDataObject* ole = nullptr;         // held while it is the clipboard's
  std::vector<HGLOBAL> rendered;      // copies handed out for the OLE object's formats
  std::map<std::string, UINT> names;  // upper-cased name -> number
  std::vector<std::string> nameOf;    // number - 0xC000 -> name as first registered
  bool changed = false;               // emptied or set while open: offered to the display at closing
  bool foreign = false;               // another X client's text is the clipboard's, read when first asked for
};

Clipboard& Clip() {
  static Clipboard c;
  return c;
}

std::string Upper(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

void FreeAll(Clipboard& c) {
  for (auto& f : c.formats)
    if (f.second) GlobalFree(f.second);
  c.formats.clear();
  for (HGLOBAL h : c.rendered) GlobalFree(h);
  c.rendered.clear();
  if (c.ole) {
    c.ole->Release();
    c.ole = nullptr;
  }
  c.foreign = false;
}

// On a display, the text another X client holds is the clipboard's.  Only
// who holds it is asked here: the text itself is read when it is wanted.
void FollowDisplay(Clipboard& c) {
  if (!zui::DisplayRunning()) return;
  if (!zui::DisplayClipboardForeign()) {
    c.foreign = false;
    return;
  }
  FreeAll(c);
  c.foreign = true;
  c.owner = HWND();
}

// Programs on the X server write lines with LF; the clipboard's text has CR LF.
std::string UnixLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

std::string WindowsLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// Reads the other client's text once it is wanted.
void ReadForeign(Clipboard& c) {
  if (!c.foreign) return;
  c.foreign = false;
  std::string text;
  if (!zui::DisplayClipboardText(&text)) return;
  text = WindowsLineEnds(text);
  c.formats.emplace_back(CF_TEXT, zw::GlobalFromBytes(text.c_str(), text.size() + 1));
}

HGLOBAL Plain(Clipboard& c, UINT format) {
  for (auto& f : c.formats)
    if (f.first == format) return f.second;
  return HGLOBAL();
}

bool OleHas(Clipboard& c, UINT format) {
  if (!c.ole) return false;
  FORMATETC fe{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  return c.ole->QueryGetData(&fe) == S_OK;
}

// A format the OLE clipboard's data object offers in any medium (a
// stream-only format is on the clipboard too, as on Windows).
bool OleOffers(Clipboard& c, UINT format) {
  if (!c.ole) return false;
  IEnumFORMATETC* e = nullptr;
  if (c.ole->EnumFormatEtc(DATADIR_GET, &e) != S_OK || !e) return false;
  bool offered = false;
  FORMATETC fe;
  while (!offered && e->Next(1, &fe, nullptr) == S_OK) offered = fe.cfFormat == format;
  e->Release();
  return offered;
}

bool Has(Clipboard& c, UINT format) {
  if (format == CF_TEXT && c.foreign) return true;
  for (auto& f : c.formats)
    if (f.first == format) return true;
  return OleHas(c, format);
}

HGLOBAL Keep(Clipboard& c, HGLOBAL h) {
  if (h) c.rendered.push_back(h);
  return h;
}

HGLOBAL Render(Clipboard& c, UINT format) {
  if (format == CF_TEXT) ReadForeign(c);
  if (HGLOBAL h = Plain(c, format)) return h;
  if (OleHas(c, format)) {
    FORMATETC fe{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    if (c.ole->GetData(&fe, &m) != S_OK) return HGLOBAL();
    HGLOBAL copy = m.tymed == TYMED_HGLOBAL ? zsh::CopyGlobal(m.hGlobal) : HGLOBAL();
    ReleaseStgMedium(&m);
    return Keep(c, copy);
  }
  return HGLOBAL();
}

std::string TextOf(HGLOBAL h) {
  const char* p = static_cast<const char*>(GlobalLock(h));
  if (!p) return std::string();
  std::string s(p, strnlen(p, GlobalSize(h)));
  GlobalUnlock(h);
  return s;
}

// CF_OEMTEXT and CF_UNICODETEXT from CF_TEXT, CF_TEXT from CF_UNICODETEXT.
HGLOBAL Synthesize(Clipboard& c, UINT format) {
  if (format == CF_OEMTEXT || format == CF_UNICODETEXT) {
    HGLOBAL text = Render(c, CF_TEXT);
    if (!text) return HGLOBAL();
    std::string s = TextOf(text);
    if (format == CF_OEMTEXT) return Keep(c, zw::GlobalFromBytes(s.c_str(), s.size() + 1));
    std::u16string w = zw::ToWide(s);
    return Keep(c, zw::GlobalFromBytes(w.c_str(), (w.size() + 1) * sizeof(char16_t)));
  }
  if (format == CF_TEXT) {
    HGLOBAL wide = Render(c, CF_UNICODETEXT);
    if (!wide) return HGLOBAL();
    const char16_t* p = static_cast<const char16_t*>(GlobalLock(wide));
    size_t n = 0, max = GlobalSize(wide) / sizeof(char16_t);
    while (n < max && p[n]) ++n;
    std::string s = zw::FromWide(std::u16string_view(p, n));
    GlobalUnlock(wide);
    return Keep(c, zw::GlobalFromBytes(s.c_str(), s.size() + 1));
  }
  return HGLOBAL();
}

bool CanSynthesize(Clipboard& c, UINT format) {
  if (format == CF_OEMTEXT || format == CF_UNICODETEXT) return Has(c, CF_TEXT);
  if (format == CF_TEXT) return Has(c, CF_UNICODETEXT);
  return false;
}

std::vector<UINT> AllFormats(Clipboard& c) {
  std::vector<UINT> all;
  auto add = [&](UINT f) {
    for (UINT x : all)
      if (x == f) return;
    all.push_back(f);
  };
  if (c.foreign) add(CF_TEXT);
  for (auto& f : c.formats) add(f.first);
  if (c.ole) {
    IEnumFORMATETC* e = nullptr;
    if (c.ole->EnumFormatEtc(DATADIR_GET, &e) == S_OK && e) {
      FORMATETC fe;
      while (e->Next(1, &fe, nullptr) == S_OK)
        if (fe.tymed & TYMED_HGLOBAL) add(fe.cfFormat);
      e->Release();
    }
  }
  for (UINT f : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT})
    if (!Has(c, f) && CanSynthesize(c, f)) add(f);
  return all;
}

// Whether the calling thread has the clipboard open; ERROR_CLIPBOARD_NOT_OPEN
// when not.
bool CheckOpened(Clipboard& c) {
  if (c.open && c.openThread == GetCurrentThreadId()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  if (c.open && (c.openBy != owner || c.openThread != GetCurrentThreadId())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  c.open = true;
  c.openBy = owner;
  c.openThread = GetCurrentThreadId();
  c.changed = false;
  FollowDisplay(c);
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  if (!CheckOpened(c)) return FALSE;
  c.open = false;
  c.openBy = HWND();
  c.openThread = 0;
  if (c.changed && zui::DisplayRunning()) {
    // Our text becomes the X clipboard's.
    HGLOBAL text = Render(c, CF_TEXT);
    if (!text) text = Synthesize(c, CF_TEXT);
    if (text) zui::DisplayOfferClipboardText(UnixLineEnds(TextOf(text)));
  }
  c.changed = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  if (!CheckOpened(c)) return FALSE;
  FreeAll(c);
  c.owner = c.openBy;
  c.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  if (!CheckOpened(c)) return HANDLE();
  if (format == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HANDLE();
  }
  c.changed = true;
  for (auto& f : c.formats) {
    if (f.first == format) {
      if (f.second && f.second != data) GlobalFree(f.second);
      f.second = data;
      return data;
    }
  }
  c.formats.emplace_back(format, data);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  if (!CheckOpened(c)) return HANDLE();
  if (HGLOBAL h = Render(c, format)) return h;
  return Synthesize(c, format);
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  if (!c.open) FollowDisplay(c);
  return Has(c, format) || OleOffers(c, format) || CanSynthesize(c, format) ? TRUE : FALSE;
}

int CountClipboardFormats() {
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  if (!c.open) FollowDisplay(c);
  return static_cast<int>(AllFormats(c).size());
}

UINT EnumClipboardFormats(UINT format) {
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  if (!CheckOpened(c)) return 0;
  std::vector<UINT> all = AllFormats(c);
  SetLastError(NO_ERROR);
  if (format == 0) return all.empty() ? 0 : all[0];
  for (size_t i = 0; i + 1 < all.size(); ++i)
    if (all[i] == format) return all[i + 1];
  return 0;
}

HWND GetClipboardOwner() {
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  return c.owner;
}

HWND GetOpenClipboardWindow() {
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  return c.open ? c.openBy : HWND();
}

UINT RegisterClipboardFormatA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  std::string key = Upper(name);
  auto it = c.names.find(key);
  if (it != c.names.end()) return it->second;
  UINT n = 0xC000u + static_cast<UINT>(c.nameOf.size());
  c.names.emplace(key, n);
  c.nameOf.emplace_back(name);
  return n;
}

int GetClipboardFormatNameA(UINT format, LPSTR name, int size) {
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  if (format < 0xC000u || format - 0xC000u >= c.nameOf.size() || !name || size <= 0) return 0;
  std::string n = c.nameOf[format - 0xC000u];
  zw::SafeTruncate(n, static_cast<size_t>(size - 1));
  std::memcpy(name, n.c_str(), n.size() + 1);
  return static_cast<int>(n.size());
}

HRESULT OleSetClipboard(IDataObject* data) {
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  if (c.open) return CLIPBRD_E_CANT_OPEN;
  FreeAll(c);
  c.owner = HWND();
  if (data) {
    data->AddRef();
    c.ole = data;
  }
  return S_OK;
}

HRESULT OleGetClipboard(IDataObject** data) {
  if (!data) return E_POINTER;
  *data = nullptr;
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  if (c.ole) {
    c.ole->AddRef();
    *data = c.ole;
    return S_OK;
  }
  // A snapshot of the plain formats.
  if (!c.open) FollowDisplay(c);
  ReadForeign(c);
  IDataObject* obj = nullptr;
  HRESULT hr = zsh::CreateDataObject(&obj);
  if (FAILED(hr)) return hr;
  for (auto& f : c.formats) {
    if (!f.second) continue;
    FORMATETC fe{static_cast<CLIPFORMAT>(f.first), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    m.tymed = TYMED_HGLOBAL;
    m.hGlobal = f.second;
    obj->SetData(&fe, &m, FALSE);
  }
  *data = obj;
  return S_OK;
}

HRESULT OleFlushClipboard() {
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  if (!c.ole) return S_OK;
  if (c.open) return CLIPBRD_E_CANT_OPEN;
  IDataObject* ole = c.ole;
  std::vector<std::pair<UINT, HGLOBAL>> out;
  IEnumFORMATETC* e = nullptr;
  if (ole->EnumFormatEtc(DATADIR_GET, &e) == S_OK && e) {
    FORMATETC fe;
    while (e->Next(1, &fe, nullptr) == S_OK) {
      if (!(fe.tymed & TYMED_HGLOBAL)) continue;
      fe.tymed = TYMED_HGLOBAL;
      STGMEDIUM m{};
      if (ole->GetData(&fe, &m) == S_OK) {
        if (m.tymed == TYMED_HGLOBAL) out.emplace_back(fe.cfFormat, zsh::CopyGlobal(m.hGlobal));
        ReleaseStgMedium(&m);
      }
    }
    e->Release();
  }
  FreeAll(c);
  c.formats = std::move(out);
  return S_OK;
}

HRESULT OleIsCurrentClipboard(IDataObject* data) {
  Clipboard& c = Clip();
  std::lock_guard<std::recursive_mutex> lk(c.mu);
  return data && c.ole == data ? S_OK : S_FALSE;
}

namespace {

// Edit controls copy to and paste from this clipboard (and so, on a
// display, the X clipboard) as CF_TEXT.
const bool kEditClipboard = [] {
  zui::EditClipboard edits;
  edits.getText = [](std::string* text) {
    if (!OpenClipboard(HWND())) return false;
    const HANDLE data = GetClipboardData(CF_TEXT);
    const bool ok = data != HANDLE();
    if (ok) *text = TextOf(HGLOBAL(data));
    CloseClipboard();
    return ok;
  };
  edits.setText = [](const std::string& text) {
    if (!OpenClipboard(HWND())) return false;
    EmptyClipboard();
    const bool ok = SetClipboardData(CF_TEXT, zw::GlobalFromBytes(text.c_str(), text.size() + 1)) != HANDLE();
    CloseClipboard();
    return ok;
  };
  zui::SetEditClipboard(std::move(edits));
  return true;
}();

}  // namespace
