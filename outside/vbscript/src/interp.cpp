// The tree-walking interpreter of the script language.
#include "interp.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "com/errorinfo.h"
#include "oleaut/bstr.h"
#include "oleaut/enumvariant.h"
#include "oleaut/safearray.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "win/text.h"
#include "win/clock.h"

namespace vbs {

namespace {

constexpr const char* kRunSource = "VBScript run-time error";
constexpr int kMaxCallDepth = 200;

struct Failure {
  RunError error;
};

std::string RunAt(Pos pos) { return " at column " + std::to_string(pos.column); }

[[noreturn]] void Throw(Pos pos, const std::string& text, HRESULT code = E_FAIL) {
  RunError e;
  e.pos = pos;
  e.source = kRunSource;
  e.description = text + RunAt(pos);
  e.code = code;
  throw Failure{e};
}

enum class Flow { Normal, ExitDo, ExitFor, ExitProc };

CComVariant Str(const Text& s) {
  if (s.size() > kMaxStringLength) Throw({}, "Out of string space");
  CComVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(s.data(), UINT(s.size()));
  return v;
}

Text TextOf(BSTR b) { return b ? Text(b, SysStringLen(b)) : Text(); }

CComVariant Deref(const VARIANT& v) {
  CComVariant r;
  VariantCopyInd(&r, &v);
  return r;
}

bool IsIntegral(VARTYPE vt) {
  return vt == VT_EMPTY || vt == VT_BOOL || vt == VT_UI1 || vt == VT_I2 || vt == VT_I4 || vt == VT_I1 || vt == VT_UI2 ||
         vt == VT_INT || vt == VT_UINT || vt == VT_UI4 || vt == VT_I8 || vt == VT_UI8;
}

std::string Quote(const Text& s) { return "'" + Narrow(s.substr(0, 60)) + "'"; }

std::string Hex(HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", unsigned(hr));
  return buf;
}

// InputBox's dialog: the prompt, an edit with the default text, OK and Cancel.
struct InputBoxState {
  std::string prompt;
  std::string value;  // the default, then what was typed (UTF-8)
};
constexpr int kInputPrompt = 100;
constexpr int kInputEdit = 101;

zui::DLGDEF InputBoxTemplate(const std::string& title) {
  zui::DLGDEF def;
  def.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  def.cx = 240;
  def.cy = 90;
  def.caption = title;
  def.fontFace = "MS Shell Dlg";
  def.fontSize = 8;
  def.items = {
      {WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 7, 7, 170, 52, kInputPrompt, "Static", ""},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 185, 7, 48, 14, IDOK, "Button", "OK"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 185, 25, 48, 14, IDCANCEL, "Button", "Cancel"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 7, 68, 226, 14, kInputEdit, "Edit", ""},
  };
  return def;
}

INT_PTR InputBoxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<InputBoxState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      box = reinterpret_cast<InputBoxState*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SetDlgItemTextA(dialog, kInputPrompt, box->prompt.c_str());
      SetDlgItemTextA(dialog, kInputEdit, box->value.c_str());
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK && box) {
        HWND edit = GetDlgItem(dialog, kInputEdit);
        std::string text(size_t(GetWindowTextLengthA(edit)) + 1, '\0');
        text.resize(size_t(GetWindowTextA(edit, text.data(), int(text.size()))));
        box->value = text;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

// The Expr's name as written, for messages: "Memory.Modify".
Text Describe(const Expr* e) {
  if (!e) return u"";
  switch (e->kind) {
    case ExprKind::Name:
      return e->name;
    case ExprKind::Member:
      return (e->left ? Describe(e->left.get()) : Text()) + u"." + e->name;
    case ExprKind::Call:
      return Describe(e->left.get());
    default:
      return u"expression";
  }
}

}  // namespace

class Runner {
 public:
  explicit Runner(Interpreter& in) : in_(in) { frames_.push_back(&in.global_); }

  Flow ExecBlock(Block& block) {
    for (auto& s : block) {
      Flow f = Flow::Normal;
      try {
        Tick(s->pos);
        f = Exec(*s);
      } catch (Failure& failure) {
        if (failure.error.interrupted || !frames_.back()->resumeNext) throw;
        SetErr(failure.error);
        continue;
      }
      if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
  }

 private:
  Interpreter& in_;
  std::vector<Frame*> frames_;
  std::vector<CComVariant> with_;
  int depth_ = 0;

  Frame& Top() { return *frames_.back(); }

  // What a value holds, in units (characters, array elements), for the budget of live values.
  static size_t Weight(const VARIANT& v) {
    if (v.vt == VT_BSTR) return 1 + SysStringLen(v.bstrVal);
    if ((v.vt & VT_ARRAY) && !(v.vt & VT_BYREF) && v.parray) {
      size_t n = 1;
      SAFEARRAY* sa = v.parray;
      ULONG count = 1;
      for (UINT d = 1; d <= SafeArrayGetDim(sa); ++d) {
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(sa, d, &lo);
        SafeArrayGetUBound(sa, d, &hi);
        count *= ULONG(hi >= lo ? hi - lo + 1 : 0);
      }
      n += count;
      VARIANT* data = nullptr;
      if ((v.vt & VT_TYPEMASK) == VT_VARIANT && SUCCEEDED(SafeArrayAccessData(sa, reinterpret_cast<void**>(&data)))) {
        for (ULONG i = 0; i < count; ++i)
          if (data[i].vt == VT_BSTR) n += SysStringLen(data[i].bstrVal);
        SafeArrayUnaccessData(sa);
      }
      return n;
    }
    return 1;
  }
  // Replaces *target by value (a copy), keeping the budget of live values.
  void Store(VARIANT* target, const VARIANT& value, Pos pos) {
    size_t add = Weight(value), drop = Weight(*target);
    size_t next = in_.liveUnits_ + add - std::min(drop, in_.liveUnits_ + add);
    if (next > kMaxLiveUnits) Throw(pos, "Out of memory: the script holds too much data");
    VariantClear(target);
    VariantCopy(target, &value);
    in_.liveUnits_ = next;
  }
  void Forget(const VARIANT& v) { in_.liveUnits_ -= std::min(Weight(v), in_.liveUnits_); }

  void Tick(Pos pos) {
    if (in_.statementLimit_ && ++in_.statements_ > in_.statementLimit_) Interrupt(pos);
    Gate(pos);
  }
  void Gate(Pos pos) {
    if (in_.gate_ && !in_.gate_()) Interrupt(pos);
  }
  [[noreturn]] void Interrupt(Pos pos) {
    RunError e;
    e.pos = pos;
    e.source = kRunSource;
    e.description = "Script interrupted" + RunAt(pos);
    e.code = E_ABORT;
    e.interrupted = true;
    throw Failure{e};
  }

  void SetErr(const RunError& e) {
    in_.errNumber_ = e.code;
    if (HRESULT_FACILITY(e.code) == 0xA) in_.errNumber_ = e.code & 0xFFFF;
    in_.errDescription_ = FromUtf8(e.description);
    in_.errSource_ = FromUtf8(e.source);
  }
  static Text FromUtf8(const std::string& s) {
    BSTR b = zo::BstrFromAnsi(s, 65001);
    Text t = TextOf(b);
    SysFreeString(b);
    return t;
  }

  // ---- variables ----

  Slot* FindVar(const Text& folded) {
    auto it = Top().vars.find(folded);
    if (it != Top().vars.end()) return &it->second;
    if (frames_.size() > 1) {
      it = in_.global_.vars.find(folded);
      if (it != in_.global_.vars.end()) return &it->second;
    }
    return nullptr;
  }
  Slot& NewVar(const Text& folded) {
    Slot& s = Top().vars[folded];
    s.ref = nullptr;
    s.isConst = false;
    Forget(s.own);
    VariantClear(&s.own);
    return s;
  }

  IDispatch* Item(const Text& folded, Pos pos, const Text& written, bool& found) {
    found = false;
    if (!in_.items_) return nullptr;
    IDispatch* object = nullptr;
    HRESULT hr = in_.items_(folded, &object);
    if (hr == S_FALSE) return nullptr;
    found = true;
    if (FAILED(hr) || !object)
      Throw(pos, "Object not available: the host refused " + Quote(written) + " (" + Hex(hr) + ")", hr);
    return object;  // owned by the engine
  }

  // ---- arrays ----

  static SAFEARRAY* MakeArray(const std::vector<long>& ubounds, Pos pos) {
    std::vector<SAFEARRAYBOUND> b(ubounds.size());
    double total = 1;
    for (size_t i = 0; i < ubounds.size(); ++i) {
      if (ubounds[i] < -1 || ubounds[i] > kMaxArrayBound)
        Throw(pos, "Subscript out of range: array bound " + std::to_string(ubounds[i]));
      b[i].lLbound = 0;
      b[i].cElements = ULONG(ubounds[i] + 1);
      total *= double(b[i].cElements);
    }
    if (total > double(kMaxArrayBound) + 1) Throw(pos, "Out of memory: array too large");
    SAFEARRAY* sa = SafeArrayCreate(VT_VARIANT, UINT(b.size()), b.data());
    if (!sa) Throw(pos, "Out of memory: array not created");
    return sa;
  }

  VARIANT* Element(VARIANT* arr, std::vector<ExprPtr>& args, Pos pos, const Text& name) {
    if (!(arr->vt & VT_ARRAY) || !arr->parray) Throw(pos, "Type mismatch: " + Quote(name) + " is not an array");
    SAFEARRAY* sa = arr->parray;
    UINT dims = SafeArrayGetDim(sa);
    if (args.size() != dims)
      Throw(pos, "Subscript out of range: " + Quote(name) + " has " + std::to_string(dims) + " dimensions");
    std::vector<LONG> idx(dims);
    for (size_t i = 0; i < dims; ++i) {
      if (!args[i]) Throw(pos, "Subscript out of range: index omitted for " + Quote(name));
      idx[i] = ToLong(Eval(*args[i]), args[i]->pos);
    }
    void* p = nullptr;
    if (FAILED(SafeArrayPtrOfIndex(sa, idx.data(), &p)) || !p)
      Throw(pos, "Subscript out of range: " + Quote(name) + "(" + std::to_string(idx[0]) + ")", DISP_E_BADINDEX);
    if ((arr->vt & VT_TYPEMASK) != VT_VARIANT)
      Throw(pos, "Type mismatch: array of " + Quote(name) + " is not of variants");
    return static_cast<VARIANT*>(p);
  }

  // ---- conversions ----

  static LONG ToLong(const CComVariant& v, Pos pos) {
    CComVariant r;
    if (FAILED(VariantChangeType(&r, &v, 0, VT_I4)))
      Throw(pos, "Type mismatch: a number is needed", DISP_E_TYPEMISMATCH);
    return r.lVal;
  }
  static double ToDouble(const CComVariant& v, Pos pos) {
    CComVariant r;
    if (v.vt == VT_NULL) Throw(pos, "Invalid use of Null");
    if (FAILED(VariantChangeType(&r, &v, 0, VT_R8)))
      Throw(pos, "Type mismatch: a number is needed", DISP_E_TYPEMISMATCH);
    return r.dblVal;
  }
  static bool ToBool(const CComVariant& v, Pos pos) {
    CComVariant r;
    if (FAILED(VariantChangeType(&r, &v, VARIANT_ALPHABOOL, VT_BOOL)))
      Throw(pos, "Type mismatch: a Boolean is needed", DISP_E_TYPEMISMATCH);
    return r.boolVal != 0;
  }
  static Text ToText(const CComVariant& v, Pos pos) {
    if (v.vt == VT_BSTR) return TextOf(v.bstrVal);
    CComVariant r;
    if (v.vt == VT_NULL) return Text();
    if (FAILED(VariantChangeType(&r, &v, VARIANT_ALPHABOOL, VT_BSTR)))
      Throw(pos, "Type mismatch: a string is needed", DISP_E_TYPEMISMATCH);
    return TextOf(r.bstrVal);
  }
  static CComVariant FromInt(long long v, bool allowI2) {
    if (allowI2 && v >= -32768 && v <= 32767) return CComVariant(SHORT(v));
    if (v >= INT32_MIN && v <= INT32_MAX) return CComVariant(LONG(v));
    return CComVariant(double(v));
  }
  static long long ToInt64(const CComVariant& v, Pos pos) {
    if (v.vt == VT_I2) return v.iVal;
    if (v.vt == VT_I4) return v.lVal;
    if (v.vt == VT_BOOL) return v.boolVal ? -1 : 0;
    if (v.vt == VT_EMPTY) return 0;
    if (v.vt == VT_UI1) return v.bVal;
    double d = ToDouble(v, pos);
    if (!(d >= -9.2e18 && d <= 9.2e18)) Throw(pos, "Overflow", DISP_E_OVERFLOW);
    return (long long)std::nearbyint(d);
  }
  static bool IsI2ish(VARTYPE vt) { return vt == VT_EMPTY || vt == VT_BOOL || vt == VT_UI1 || vt == VT_I2; }

  // ---- expressions ----

  CComVariant Eval(Expr& e) {
    switch (e.kind) {
      case ExprKind::Literal:
        return e.value;
      case ExprKind::Nothing: {
        CComVariant v;
        v.vt = VT_DISPATCH;
        v.pdispVal = nullptr;
        return v;
      }
      case ExprKind::Unary: {
        if (e.name == u"()") return Eval(*e.left);
        CComVariant v = Eval(*e.left);
        if (e.name == u"not") {
          if (v.vt == VT_BOOL) return CComVariant(v.boolVal == 0);
          return FromInt(~ToInt64(v, e.pos), IsI2ish(v.vt));
        }
        if (IsIntegral(v.vt)) return FromInt(-ToInt64(v, e.pos), IsI2ish(v.vt));
        return CComVariant(-ToDouble(v, e.pos));
      }
      case ExprKind::Binary:
        return EvalBinary(e);
      case ExprKind::Name:
      case ExprKind::Member:
      case ExprKind::Call: {
        std::vector<ExprPtr> none;
        return Invoke(e, nullptr, DISPATCH_METHOD | DISPATCH_PROPERTYGET, nullptr);
      }
    }
    return CComVariant();
  }

  CComVariant EvalBinary(Expr& e) {
    const Text& op = e.name;
    CComVariant a = Eval(*e.left);
    CComVariant b = Eval(*e.right);
    Pos pos = e.pos;
    if (op == u"&") {
      Text s = ToText(a, pos);
      Text t = ToText(b, pos);
      if (s.size() + t.size() > kMaxStringLength) Throw(pos, "Out of string space");
      return Str(s + t);
    }
    if (op == u"is") {
      auto unk = [&](const CComVariant& v) -> IUnknown* {
        if (v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) Throw(pos, "Object required for 'Is'");
        if (!v.punkVal) return nullptr;
        IUnknown* u = nullptr;
        v.punkVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u));
        if (u) u->Release();
        return u;
      };
      return CComVariant(unk(a) == unk(b));
    }
    if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=") {
      int c = Compare(a, b, pos);
      bool r = op == u"="    ? c == 0
               : op == u"<>" ? c != 0
               : op == u"<"  ? c < 0
               : op == u">"  ? c > 0
               : op == u"<=" ? c <= 0
                             : c >= 0;
      return CComVariant(r);
    }
    if (op == u"and" || op == u"or" || op == u"xor" || op == u"eqv" || op == u"imp") {
      if (a.vt == VT_BOOL && b.vt == VT_BOOL) {
        bool x = a.boolVal != 0, y = b.boolVal != 0;
        bool r = op == u"and" ? x && y : op == u"or" ? x || y : op == u"xor" ? x != y : op == u"eqv" ? x == y : !x || y;
        return CComVariant(r);
      }
      long long x = ToInt64(a, pos), y = ToInt64(b, pos);
      long long r = op == u"and"   ? x & y
                    : op == u"or"  ? x | y
                    : op == u"xor" ? x ^ y
                    : op == u"eqv" ? ~(x ^ y)
                                   : (~x | y);
      return FromInt(r, IsI2ish(a.vt) && IsI2ish(b.vt));
    }
    if (op == u"+" && a.vt == VT_BSTR && b.vt == VT_BSTR) {
      Text s = TextOf(a.bstrVal) + TextOf(b.bstrVal);
      return Str(s);
    }
    if (a.vt == VT_NULL || b.vt == VT_NULL) {
      CComVariant n;
      n.vt = VT_NULL;
      return n;
    }
    bool integral = IsIntegral(a.vt) && IsIntegral(b.vt);
    bool i2 = IsI2ish(a.vt) && IsI2ish(b.vt);
    if (op == u"\\" || op == u"mod") {
      long long x = ToInt64(a, pos), y = ToInt64(b, pos);
      if (y == 0) Throw(pos, "Division by zero", 0x800A000B);
      long long r = op == u"mod" ? x % y : x / y;
      return FromInt(r, i2);
    }
    if (integral && (op == u"+" || op == u"-" || op == u"*")) {
      long long x = ToInt64(a, pos), y = ToInt64(b, pos);
      long long r = op == u"+" ? x + y : op == u"-" ? x - y : x * y;
      return FromInt(r, i2);
    }
    double x = ToDouble(a, pos), y = ToDouble(b, pos);
    double r;
    if (op == u"+")
      r = x + y;
    else if (op == u"-")
      r = x - y;
    else if (op == u"*")
      r = x * y;
    else if (op == u"/") {
      if (y == 0) Throw(pos, "Division by zero", 0x800A000B);
      r = x / y;
    } else
      r = std::pow(x, y);
    if (!std::isfinite(r)) Throw(pos, "Overflow", DISP_E_OVERFLOW);
    return CComVariant(r);
  }

  int Compare(const CComVariant& a, const CComVariant& b, Pos pos) {
    if (a.vt == VT_DISPATCH || b.vt == VT_DISPATCH) Throw(pos, "Object not allowed in a comparison; use 'Is'");
    if (a.vt == VT_BSTR && b.vt == VT_BSTR) {
      Text s = TextOf(a.bstrVal), t = TextOf(b.bstrVal);
      return s < t ? -1 : s > t ? 1 : 0;
    }
    if (a.vt == VT_BSTR || b.vt == VT_BSTR) {
      CComVariant x, y;
      if (FAILED(VariantChangeType(&x, &a, 0, VT_R8)) || FAILED(VariantChangeType(&y, &b, 0, VT_R8))) {
        Text s = ToText(a, pos), t = ToText(b, pos);
        return s < t ? -1 : s > t ? 1 : 0;
      }
      return x.dblVal < y.dblVal ? -1 : x.dblVal > y.dblVal ? 1 : 0;
    }
    double x = ToDouble(a, pos), y = ToDouble(b, pos);
    return x < y ? -1 : x > y ? 1 : 0;
  }

  // ---- calls ----

  // Resolves e (a name, member or call) with optional statement arguments: the value of a read or call, or
  // with `put` set, assigns *put to it (byRef: PROPERTYPUTREF for Set).
  CComVariant Invoke(Expr& e, std::vector<ExprPtr>* stmtArgs, WORD flags, const CComVariant* put, bool setRef = false) {
    Expr* callee = &e;
    std::vector<ExprPtr>* args = stmtArgs;
    bool hasParens = false;
    if (e.kind == ExprKind::Call) {
      if (stmtArgs) Throw(e.pos, "Expected end of statement after call with parentheses");
      callee = e.left.get();
      args = &e.args;
      hasParens = true;
      if (callee->kind == ExprKind::Call) {
        // f(1)(2): call the result's default member.
        CComVariant inner = Eval(*callee);
        return CallObjectDefault(inner, *args, flags, put, setRef, e.pos, Describe(callee));
      }
      if (callee->kind != ExprKind::Name && callee->kind != ExprKind::Member) {
        CComVariant inner = Eval(*callee);
        return CallObjectDefault(inner, *args, flags, put, setRef, e.pos, u"expression");
      }
    }
    std::vector<ExprPtr> empty;
    if (!args) args = &empty;
    (void)hasParens;
    if (callee->kind == ExprKind::Member) return InvokeMember(*callee, *args, flags, put, setRef);
    return InvokeName(*callee, *args, e.kind == ExprKind::Call || stmtArgs, flags, put, setRef);
  }

  CComVariant InvokeName(Expr& e, std::vector<ExprPtr>& args, bool withArgs, WORD flags, const CComVariant* put,
                         bool setRef) {
    Text folded = Fold(e.name);
    Pos pos = e.pos;
    if (Slot* slot = FindVar(folded)) {
      VARIANT* v = slot->get();
      if (withArgs && !args.empty()) {
        if ((v->vt & ~VT_BYREF) & VT_ARRAY) {
          VARIANT* cell = Element(v->vt & VT_BYREF ? v->pvarVal : v, args, pos, e.name);
          if (put) {
            Assign(cell, *put, setRef, pos, e.name);
            return CComVariant();
          }
          return Deref(*cell);
        }
        CComVariant obj = Deref(*v);
        return CallObjectDefault(obj, args, flags, put, setRef, pos, e.name);
      }
      if (put) {
        if (slot->isConst) Throw(pos, "Illegal assignment: " + Quote(e.name) + " is a constant");
        Assign(v, *put, setRef, pos, e.name);
        return CComVariant();
      }
      return Deref(*v);
    }
    auto proc = in_.procedures_.find(folded);
    if (proc != in_.procedures_.end()) {
      if (put) Throw(pos, "Illegal assignment: " + Quote(e.name) + " is a procedure");
      return CallProcedure(*proc->second, args, pos);
    }
    bool found = false;
    if (IDispatch* item = Item(folded, pos, e.name, found)) {
      if (args.empty() && !put) {
        CComVariant v;
        v.vt = VT_DISPATCH;
        v.pdispVal = item;
        item->AddRef();
        return v;
      }
      CComVariant obj;
      obj.vt = VT_DISPATCH;
      obj.pdispVal = item;
      item->AddRef();
      return CallObjectDefault(obj, args, flags, put, setRef, pos, e.name);
    }
    if (folded == u"err" && !put) {
      if (!args.empty()) Throw(pos, "Wrong number of arguments: 'Err'");
      return CComVariant(LONG(in_.errNumber_));
    }
    if (!put && IsBuiltin(folded)) return CallBuiltin(folded, args, pos, e.name);
    // An undeclared name is a variable.
    if (withArgs && !args.empty())
      Throw(pos, "Type mismatch: " + Quote(e.name) + " is not a procedure or array", DISP_E_TYPEMISMATCH);
    Slot& slot = NewVar(folded);
    if (put) Assign(slot.get(), *put, setRef, pos, e.name);
    return CComVariant();
  }

  void Assign(VARIANT* target, const CComVariant& value, bool setRef, Pos pos, const Text& name) {
    bool isObject = value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN;
    if (setRef && !isObject) Throw(pos, "Object required: 'Set " + Narrow(name) + "' needs an object", 0x800A01A8);
    CComVariant v = value;
    if (!setRef && isObject) {
      // A plain assignment of an object takes its default value.
      if (!value.pdispVal) Throw(pos, "Object variable not set: " + Quote(name), 0x800A005B);
      CComVariant r;
      v = CallDispatch(value.pdispVal, DISPID_VALUE, u"", DISPATCH_PROPERTYGET, {}, nullptr, pos, name, r);
    }
    Store(target, v, pos);
  }

  CComVariant InvokeMember(Expr& e, std::vector<ExprPtr>& args, WORD flags, const CComVariant* put, bool setRef) {
    Pos pos = e.pos;
    CComVariant obj;
    Text objName;
    if (!e.left) {
      if (with_.empty()) Throw(pos, "'.' outside a 'With' block");
      obj = with_.back();
      objName = u"With";
    } else {
      objName = Describe(e.left.get());
      if (e.left->kind == ExprKind::Name && Fold(e.left->name) == u"err" && !FindVar(u"err")) {
        bool found = false;
        if (!Item(u"err", pos, e.left->name, found) && !found) return ErrMember(e, args, pos, put);
      }
      obj = Eval(*e.left);
    }
    if (obj.vt != VT_DISPATCH || !obj.pdispVal)
      Throw(pos, "Object required: " + Quote(objName) + " before '." + Narrow(e.name) + "'", 0x800A01A8);
    CComVariant result;
    return CallDispatchByName(obj.pdispVal, e.name, flags, args, put, setRef, pos, objName, result);
  }

  CComVariant CallObjectDefault(const CComVariant& obj, std::vector<ExprPtr>& args, WORD flags, const CComVariant* put,
                                bool setRef, Pos pos, const Text& name) {
    if (obj.vt != VT_DISPATCH || !obj.pdispVal)
      Throw(pos, "Type mismatch: " + Quote(name) + " takes no arguments", DISP_E_TYPEMISMATCH);
    std::vector<CComVariant> hold;
    std::vector<VARIANT> argv = BuildArgs(args, hold);
    CComVariant result;
    WORD f = put ? (setRef ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT) : flags;
    return CallDispatch(obj.pdispVal, DISPID_VALUE, name, f, argv, put, pos, name, result);
  }

  CComVariant CallDispatchByName(IDispatch* d, const Text& member, WORD flags, std::vector<ExprPtr>& args,
                                 const CComVariant* put, bool setRef, Pos pos, const Text& objName,
                                 CComVariant& result) {
    DISPID id = DISPID_UNKNOWN;
    Text folded = Fold(member);
    auto key = Interpreter::DispIdKey{d, folded};
    auto it = in_.dispIds_.find(key);
    if (it != in_.dispIds_.end()) {
      id = it->second.id;
    } else {
      LPOLESTR names[1] = {const_cast<LPOLESTR>(member.c_str())};
      HRESULT hr = d->GetIDsOfNames(IID_NULL, names, 1, 0x0800, &id);
      Gate(pos);
      if (FAILED(hr))
        Throw(pos, "Object doesn't support this property or method: " + Quote(objName + u"." + member), hr);
      if (in_.dispIds_.size() > 4096) in_.dispIds_.clear();
      in_.dispIds_[key] = {zc::ComPtr<IDispatch>(d), id};
    }
    std::vector<CComVariant> hold;
    std::vector<VARIANT> argv = BuildArgs(args, hold);
    WORD f = put ? (setRef ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT) : flags;
    return CallDispatch(d, id, objName + u"." + member, f, argv, put, pos, objName, result);
  }

  // Arguments in natural order: variables by reference, omitted ones as DISP_E_PARAMNOTFOUND.
  std::vector<VARIANT> BuildArgs(std::vector<ExprPtr>& args, std::vector<CComVariant>& hold) {
    std::vector<VARIANT> out(args.size());
    hold.reserve(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      VARIANT& v = out[i];
      VariantInit(&v);
      if (!args[i]) {
        v.vt = VT_ERROR;
        v.scode = DISP_E_PARAMNOTFOUND;
        continue;
      }
      Expr& a = *args[i];
      if (a.kind == ExprKind::Name) {
        Slot* slot = FindVar(Fold(a.name));
        if (!slot && !in_.procedures_.count(Fold(a.name)) && !IsBuiltin(Fold(a.name)) && !IsItem(a)) {
          slot = &NewVar(Fold(a.name));
        }
        if (slot && !slot->isConst) {
          VARIANT* target = slot->get();
          if (target->vt == (VT_BYREF | VT_VARIANT)) target = target->pvarVal;
          v.vt = VT_BYREF | VT_VARIANT;
          v.pvarVal = target;
          continue;
        }
      }
      hold.push_back(Eval(a));
      v = hold.back();  // shallow: the hold keeps ownership
    }
    return out;
  }

  bool IsItem(Expr& a) {
    bool found = false;
    try {
      Item(Fold(a.name), a.pos, a.name, found);
    } catch (Failure&) {
      return true;
    }
    return found;
  }

  CComVariant CallDispatch(IDispatch* d, DISPID id, const Text& what, WORD flags, std::vector<VARIANT> argv,
                           const CComVariant* put, Pos pos, const Text& objName, CComVariant& result) {
    std::vector<VARIANT> rev(argv.rbegin(), argv.rend());
    DISPID named = DISPID_PROPERTYPUT;
    if (put) rev.insert(rev.begin(), *put);  // shallow: *put keeps ownership
    DISPPARAMS dp{rev.empty() ? nullptr : rev.data(), put ? &named : nullptr, UINT(rev.size()), put ? 1u : 0u};
    EXCEPINFO ex{};
    UINT argErr = 0;
    SetErrorInfo(0, nullptr);
    HRESULT hr = d->Invoke(id, IID_NULL, 0x0800, flags, &dp, put ? nullptr : &result, &ex, &argErr);
    if (hr == DISP_E_MEMBERNOTFOUND && put && (flags & DISPATCH_PROPERTYPUTREF)) {
      SetErrorInfo(0, nullptr);
      hr = d->Invoke(id, IID_NULL, 0x0800, DISPATCH_PROPERTYPUT, &dp, nullptr, &ex, &argErr);
    }
    if (FAILED(hr)) {
      RunError e;
      e.pos = pos;
      e.code = hr;
      if (hr == DISP_E_EXCEPTION) {
        if (ex.pfnDeferredFillIn) ex.pfnDeferredFillIn(&ex);
        e.source = zo::AnsiFromBstr(ex.bstrSource, 65001);
        e.description = zo::AnsiFromBstr(ex.bstrDescription, 65001);
        e.code = ex.scode ? ex.scode : HRESULT(0x800A0000 | ex.wCode);
        SysFreeString(ex.bstrSource);
        SysFreeString(ex.bstrDescription);
        SysFreeString(ex.bstrHelpFile);
      } else {
        zc::ComPtr<IErrorInfo> info;
        if (GetErrorInfo(0, &info) == S_OK && info) {
          BSTR s = nullptr, t = nullptr;
          info->GetSource(&s);
          info->GetDescription(&t);
          e.source = zo::AnsiFromBstr(s, 65001);
          e.description = zo::AnsiFromBstr(t, 65001);
          SysFreeString(s);
          SysFreeString(t);
        } else {
          e.source = kRunSource;
          if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME)
            e.description = "Object doesn't support this property or method: " + Quote(what);
          else if (hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTOPTIONAL)
            e.description = "Wrong number of arguments or invalid property assignment: " + Quote(what);
          else if (hr == DISP_E_TYPEMISMATCH)
            e.description = "Type mismatch in argument " + std::to_string(argv.size() - argErr) + " of " + Quote(what);
          else
            e.description = "Object " + Quote(objName) + " failed in member " + Quote(what) + " (" + Hex(hr) + ")";
          e.description += RunAt(pos);
        }
      }
      Gate(pos);
      throw Failure{e};
    }
    Gate(pos);
    if (put) return CComVariant();
    return Deref(result);
  }

  CComVariant ErrMember(Expr& e, std::vector<ExprPtr>& args, Pos pos, const CComVariant* put) {
    Text m = Fold(e.name);
    if (put) {
      if (m == u"number")
        in_.errNumber_ = ToLong(*put, pos);
      else if (m == u"description")
        in_.errDescription_ = ToText(*put, pos);
      else if (m == u"source")
        in_.errSource_ = ToText(*put, pos);
      else
        Throw(pos, "Object doesn't support this property or method: " + Quote(u"Err." + e.name));
      return CComVariant();
    }
    if (m == u"number") return CComVariant(LONG(in_.errNumber_));
    if (m == u"description") return Str(in_.errDescription_);
    if (m == u"source") return Str(in_.errSource_);
    if (m == u"clear") {
      in_.errNumber_ = 0;
      in_.errDescription_.clear();
      in_.errSource_.clear();
      return CComVariant();
    }
    if (m == u"raise") {
      if (args.empty() || !args[0]) Throw(pos, "Wrong number of arguments: 'Err.Raise'");
      RunError r;
      r.pos = pos;
      LONG n = ToLong(Eval(*args[0]), pos);
      r.code = n;
      r.source = args.size() > 1 && args[1] ? Narrow(ToText(Eval(*args[1]), pos)) : kRunSource;
      r.description =
          args.size() > 2 && args[2] ? Narrow(ToText(Eval(*args[2]), pos)) : "Error " + std::to_string(n) + RunAt(pos);
      throw Failure{r};
    }
    Throw(pos, "Object doesn't support this property or method: " + Quote(u"Err." + e.name));
  }

  CComVariant CallProcedure(Procedure& proc, std::vector<ExprPtr>& args, Pos pos) {
    if (args.size() != proc.params.size())
      Throw(pos, "Wrong number of arguments: " + Quote(proc.name) + " takes " + std::to_string(proc.params.size()),
            DISP_E_BADPARAMCOUNT);
    if (depth_ >= kMaxCallDepth) Throw(pos, "Out of stack space: " + Quote(proc.name));
    Frame frame;
    frame.proc = &proc;
    for (size_t i = 0; i < args.size(); ++i) {
      Slot& s = frame.vars[Fold(proc.params[i].name)];
      if (!args[i]) Throw(pos, "Argument not optional: " + Quote(proc.params[i].name));
      Expr& a = *args[i];
      if (!proc.params[i].byVal && a.kind == ExprKind::Name) {
        Slot* src = FindVar(Fold(a.name));
        if (src && !src->isConst) {
          s.ref = src->get();
          continue;
        }
      }
      Store(&s.own, Eval(a), pos);
    }
    if (proc.isFunction) frame.vars[Fold(proc.name)];
    frames_.push_back(&frame);
    ++depth_;
    struct Pop {
      Runner& r;
      ~Pop() {
        for (auto& [name, slot] : r.frames_.back()->vars)
          if (!slot.ref) r.Forget(slot.own);
        r.frames_.pop_back();
        --r.depth_;
      }
    } pop{*this};
    ExecBlock(proc.body);
    if (proc.isFunction) return Deref(*frame.vars[Fold(proc.name)].get());
    return CComVariant();
  }

  // ---- statements ----

  Flow Exec(Stmt& s) {
    switch (s.kind) {
      case StmtKind::Dim:
        for (auto& d : s.dims) {
          Slot& slot = NewVar(Fold(d.name));
          if (d.isArray) {
            std::vector<long> ub;
            for (auto& b : d.bounds) ub.push_back(b->value.lVal);
            CComVariant fresh;
            fresh.vt = VT_ARRAY | VT_VARIANT;
            fresh.parray = ub.empty() ? SafeArrayCreateVector(VT_VARIANT, 0, 0) : MakeArray(ub, s.pos);
            Store(&slot.own, fresh, s.pos);
          }
        }
        return Flow::Normal;
      case StmtKind::ReDim:
        for (auto& d : s.dims) {
          std::vector<long> ub;
          for (auto& b : d.bounds) ub.push_back(ToLong(Eval(*b), b->pos));
          SAFEARRAY* sa = MakeArray(ub, s.pos);
          Text folded = Fold(d.name);
          Slot* slot = FindVar(folded);
          if (!slot) slot = &NewVar(folded);
          VARIANT* v = slot->get();
          if (s.preserve && (v->vt & VT_ARRAY) && v->parray && SafeArrayGetDim(v->parray) != ub.size()) {
            SafeArrayDestroy(sa);
            Throw(s.pos, "Subscript out of range: ReDim Preserve cannot change the dimensions of " + Quote(d.name),
                  0x800A0009);
          }
          if (s.preserve && (v->vt & VT_ARRAY) && v->parray) {
            SAFEARRAY* old = v->parray;
            const UINT dims = SafeArrayGetDim(old);
            // Only the last dimension may change; the others keep their bounds.
            std::vector<LONG> lo(dims, 0), hi(dims, -1);
            for (UINT k = 0; k < dims; ++k) {
              SafeArrayGetLBound(old, k + 1, &lo[k]);
              SafeArrayGetUBound(old, k + 1, &hi[k]);
              if (k + 1 < dims && (lo[k] != 0 || hi[k] != ub[k])) {
                SafeArrayDestroy(sa);
                Throw(s.pos,
                      "Subscript out of range: ReDim Preserve can change only the last dimension of " + Quote(d.name),
                      0x800A0009);
              }
            }
            hi[dims - 1] = std::min<LONG>(hi[dims - 1], ub[dims - 1]);
            bool empty = false;
            for (UINT k = 0; k < dims; ++k) empty = empty || hi[k] < lo[k];
            std::vector<LONG> idx(lo);
            while (!empty) {
              VARIANT* src = nullptr;
              VARIANT* dst = nullptr;
              if (SUCCEEDED(SafeArrayPtrOfIndex(old, idx.data(), reinterpret_cast<void**>(&src))) &&
                  SUCCEEDED(SafeArrayPtrOfIndex(sa, idx.data(), reinterpret_cast<void**>(&dst))))
                VariantCopy(dst, src);
              UINT k = dims;
              while (k > 0 && idx[k - 1] == hi[k - 1]) {
                idx[k - 1] = lo[k - 1];
                --k;
              }
              if (k == 0) break;
              ++idx[k - 1];
            }
          }
          CComVariant fresh;
          fresh.vt = VT_ARRAY | VT_VARIANT;
          fresh.parray = sa;
          Store(v, fresh, s.pos);
        }
        return Flow::Normal;
      case StmtKind::Const:
        for (auto& d : s.dims) {
          Slot& slot = NewVar(Fold(d.name));
          slot.own = d.bounds[0]->value;
          slot.isConst = true;
        }
        return Flow::Normal;
      case StmtKind::Assign:
      case StmtKind::SetAssign: {
        bool set = s.kind == StmtKind::SetAssign;
        CComVariant value = Eval(*s.value);
        if (set && value.vt != VT_DISPATCH && value.vt != VT_UNKNOWN)
          Throw(s.value->pos, "Object required: 'Set " + Narrow(Describe(s.target.get())) + "' needs an object",
                0x800A01A8);
        Expr& t = *s.target;
        if (t.kind != ExprKind::Name && t.kind != ExprKind::Member && t.kind != ExprKind::Call)
          Throw(t.pos, "Illegal assignment");
        Invoke(t, nullptr, DISPATCH_PROPERTYPUT, &value, set);
        return Flow::Normal;
      }
      case StmtKind::CallStmt:
        Invoke(*s.target, s.hasArgs ? &s.args : nullptr, DISPATCH_METHOD | DISPATCH_PROPERTYGET, nullptr);
        return Flow::Normal;
      case StmtKind::If: {
        if (ToBool(Eval(*s.value), s.value->pos)) return ExecBlock(s.body);
        for (auto& [cond, body] : s.elseIfs) {
          Tick(cond->pos);
          if (ToBool(Eval(*cond), cond->pos)) return ExecBlock(body);
        }
        if (s.hasElse) return ExecBlock(s.elseBody);
        return Flow::Normal;
      }
      case StmtKind::Select: {
        CComVariant subject = Eval(*s.value);
        for (auto& c : s.cases) {
          if (c.values.empty()) return ExecBlock(c.body);
          for (auto& v : c.values)
            if (Compare(subject, Eval(*v), v->pos) == 0) return ExecBlock(c.body);
        }
        return Flow::Normal;
      }
      case StmtKind::For:
        return ExecFor(s);
      case StmtKind::ForEach:
        return ExecForEach(s);
      case StmtKind::Do: {
        for (;;) {
          if (s.value && !s.condAtEnd && ToBool(Eval(*s.value), s.value->pos) == s.doUntil) break;
          Flow f = ExecBlock(s.body);
          if (f == Flow::ExitDo) break;
          if (f != Flow::Normal) return f;
          Tick(s.pos);
          if (s.value && s.condAtEnd && ToBool(Eval(*s.value), s.value->pos) == s.doUntil) break;
        }
        return Flow::Normal;
      }
      case StmtKind::While:
        while (ToBool(Eval(*s.value), s.value->pos)) {
          Flow f = ExecBlock(s.body);
          if (f != Flow::Normal) return f;
          Tick(s.pos);
        }
        return Flow::Normal;
      case StmtKind::Exit:
        return s.exitKind == 1 ? Flow::ExitDo : s.exitKind == 2 ? Flow::ExitFor : Flow::ExitProc;
      case StmtKind::With: {
        CComVariant obj = Eval(*s.target);
        if (obj.vt != VT_DISPATCH || !obj.pdispVal)
          Throw(s.target->pos, "Object required: 'With' needs an object", 0x800A01A8);
        with_.push_back(obj);
        struct Pop {
          std::vector<CComVariant>& w;
          ~Pop() { w.pop_back(); }
        } pop{with_};
        return ExecBlock(s.body);
      }
      case StmtKind::OnErrorResume:
        Top().resumeNext = true;
        return Flow::Normal;
      case StmtKind::OnErrorGoto0:
        Top().resumeNext = false;
        in_.errNumber_ = 0;
        return Flow::Normal;
    }
    return Flow::Normal;
  }

  VARIANT* LoopVar(Expr& v) {
    Text folded = Fold(v.name);
    Slot* slot = FindVar(folded);
    if (!slot) slot = &NewVar(folded);
    if (slot->isConst) Throw(v.pos, "Illegal assignment: " + Quote(v.name) + " is a constant");
    return slot->get();
  }

  Flow ExecFor(Stmt& s) {
    CComVariant start = Eval(*s.value), limit = Eval(*s.limit);
    CComVariant step = s.step ? Eval(*s.step) : CComVariant(SHORT(1));
    bool integral = IsIntegral(start.vt) && IsIntegral(limit.vt) && IsIntegral(step.vt);
    bool i2 = IsI2ish(start.vt) && IsI2ish(limit.vt) && IsI2ish(step.vt);
    double cur = ToDouble(start, s.pos), lim = ToDouble(limit, s.pos), st = ToDouble(step, s.pos);
    for (;;) {
      if (st >= 0 ? cur > lim : cur < lim) break;
      VARIANT* var = LoopVar(*s.target);
      CComVariant value = integral ? FromInt((long long)cur, i2) : CComVariant(cur);
      Store(var, value, s.pos);
      Flow f = ExecBlock(s.body);
      if (f == Flow::ExitFor) break;
      if (f != Flow::Normal) return f;
      Tick(s.pos);
      var = LoopVar(*s.target);
      cur = ToDouble(Deref(*var), s.pos) + st;
      if (st == 0 && in_.statementLimit_ == 0 && !in_.gate_) break;
    }
    return Flow::Normal;
  }

  Flow ExecForEach(Stmt& s) {
    CComVariant coll = Eval(*s.value);
    std::vector<CComVariant> items;
    if (coll.vt & VT_ARRAY) {
      SAFEARRAY* sa = coll.parray;
      if (sa && SafeArrayGetDim(sa) >= 1) {
        VARIANT* data = nullptr;
        ULONG count = 1;
        for (UINT d = 1; d <= SafeArrayGetDim(sa); ++d) {
          LONG lo = 0, hi = -1;
          SafeArrayGetLBound(sa, d, &lo);
          SafeArrayGetUBound(sa, d, &hi);
          count *= ULONG(hi - lo + 1);
        }
        if ((coll.vt & VT_TYPEMASK) == VT_VARIANT &&
            SUCCEEDED(SafeArrayAccessData(sa, reinterpret_cast<void**>(&data)))) {
          for (ULONG i = 0; i < count; ++i) items.push_back(Deref(data[i]));
          SafeArrayUnaccessData(sa);
        }
      }
    } else if (coll.vt == VT_DISPATCH && coll.pdispVal) {
      DISPPARAMS dp{nullptr, nullptr, 0, 0};
      CComVariant en;
      HRESULT hr = coll.pdispVal->Invoke(DISPID_NEWENUM, IID_NULL, 0x0800, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &dp,
                                         &en, nullptr, nullptr);
      Gate(s.pos);
      zc::ComPtr<IEnumVARIANT> e;
      if (SUCCEEDED(hr) && (en.vt == VT_UNKNOWN || en.vt == VT_DISPATCH) && en.punkVal)
        en.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e));
      if (!e) Throw(s.value->pos, "Object not a collection: " + Quote(Describe(s.value.get())), 0x800A01C3);
      for (;;) {
        CComVariant item;
        ULONG got = 0;
        if (e->Next(1, &item, &got) != S_OK || got != 1) break;
        Gate(s.pos);
        items.push_back(std::move(item));
        if (items.size() > size_t(kMaxArrayBound)) Throw(s.pos, "Out of memory: collection too large");
      }
    } else {
      Throw(s.value->pos, "Object not a collection: " + Quote(Describe(s.value.get())), 0x800A01C3);
    }
    for (auto& item : items) {
      VARIANT* var = LoopVar(*s.target);
      Store(var, item, s.pos);
      Flow f = ExecBlock(s.body);
      if (f == Flow::ExitFor) break;
      if (f != Flow::Normal) return f;
      Tick(s.pos);
    }
    return Flow::Normal;
  }

  // ---- built-in functions ----

  static bool IsBuiltin(const Text& f) {
    static const std::set<Text> names = {u"cstr",     u"cint",  u"clng", u"cdbl",   u"cbool",  u"hex",     u"len",
                                         u"left",     u"right", u"mid",  u"instr",  u"ucase",  u"lcase",   u"trim",
                                         u"replace",  u"split", u"join", u"ubound", u"lbound", u"isempty", u"isnumeric",
                                         u"isobject", u"chr",   u"asc",  u"now",    u"msgbox", u"inputbox"};
    return names.count(f) != 0;
  }

  CComVariant CallBuiltin(const Text& f, std::vector<ExprPtr>& argExprs, Pos pos, const Text& written) {
    std::vector<CComVariant> a;
    // The dialog functions take omitted arguments after the first.
    const bool omissible = f == u"msgbox" || f == u"inputbox";
    for (auto& e : argExprs) {
      if (!e && (!omissible || a.empty())) Throw(pos, "Argument not optional: " + Quote(written));
      if (!e) {
        CComVariant missing;
        missing.vt = VT_ERROR;
        missing.scode = DISP_E_PARAMNOTFOUND;
        a.push_back(missing);
        continue;
      }
      a.push_back(Eval(*e));
    }
    auto given = [&](size_t i) { return i < a.size() && a[i].vt != VT_ERROR; };
    auto need = [&](size_t lo, size_t hi) {
      if (a.size() < lo || a.size() > hi)
        Throw(pos, "Wrong number of arguments: " + Quote(written), DISP_E_BADPARAMCOUNT);
    };
    auto convert = [&](VARTYPE vt) {
      need(1, 1);
      CComVariant r;
      HRESULT hr = VariantChangeType(&r, &a[0], VARIANT_ALPHABOOL, vt);
      if (hr == DISP_E_OVERFLOW) Throw(pos, "Overflow: " + Quote(written), hr);
      if (FAILED(hr)) Throw(pos, "Type mismatch: " + Quote(written), DISP_E_TYPEMISMATCH);
      return r;
    };
    if (f == u"cstr") return Str(ToText(convert(VT_BSTR), pos));
    if (f == u"cint") return convert(VT_I2);
    if (f == u"clng") return convert(VT_I4);
    if (f == u"cdbl") return convert(VT_R8);
    if (f == u"cbool") return convert(VT_BOOL);
    if (f == u"hex") {
      need(1, 1);
      long long v = ToInt64(a[0], pos);
      char buf[24];
      std::snprintf(buf, sizeof buf, "%X",
                    unsigned(v >= -32768 && v < 0 && IsI2ish(a[0].vt) ? uint16_t(v) : uint32_t(v)));
      std::string s = buf;
      return Str(Text(s.begin(), s.end()));
    }
    if (f == u"len") {
      need(1, 1);
      if (a[0].vt == VT_NULL) return a[0];
      return CComVariant(LONG(ToText(a[0], pos).size()));
    }
    if (f == u"left" || f == u"right") {
      need(2, 2);
      Text s = ToText(a[0], pos);
      LONG n = ToLong(a[1], pos);
      if (n < 0) Throw(pos, "Invalid procedure call or argument: " + Quote(written), 0x800A0005);
      size_t k = std::min<size_t>(size_t(n), s.size());
      return Str(f == u"left" ? s.substr(0, k) : s.substr(s.size() - k));
    }
    if (f == u"mid") {
      need(2, 3);
      Text s = ToText(a[0], pos);
      LONG start = ToLong(a[1], pos);
      LONG n = a.size() > 2 ? ToLong(a[2], pos) : LONG(s.size());
      if (start < 1 || n < 0) Throw(pos, "Invalid procedure call or argument: " + Quote(written), 0x800A0005);
      if (size_t(start) > s.size()) return Str(Text());
      return Str(s.substr(size_t(start - 1), size_t(n)));
    }
    if (f == u"instr") {
      need(2, 3);
      size_t start = 0;
      size_t base = 0;
      if (a.size() == 3) {
        LONG st = ToLong(a[0], pos);
        if (st < 1) Throw(pos, "Invalid procedure call or argument: " + Quote(written), 0x800A0005);
        start = size_t(st - 1);
        base = 1;
      }
      Text s = ToText(a[base], pos), t = ToText(a[base + 1], pos);
      if (start > s.size()) return CComVariant(LONG(0));
      size_t at = s.find(t, start);
      return CComVariant(LONG(at == Text::npos ? 0 : at + 1));
    }
    if (f == u"ucase" || f == u"lcase") {
      need(1, 1);
      Text s = ToText(a[0], pos);
      for (auto& c : s) {
        if (f == u"ucase" && c >= u'a' && c <= u'z') c = char16_t(c - 32);
        if (f == u"lcase" && c >= u'A' && c <= u'Z') c = char16_t(c + 32);
      }
      return Str(s);
    }
    if (f == u"trim") {
      need(1, 1);
      Text s = ToText(a[0], pos);
      size_t b = s.find_first_not_of(u' ');
      if (b == Text::npos) return Str(Text());
      size_t e = s.find_last_not_of(u' ');
      return Str(s.substr(b, e - b + 1));
    }
    if (f == u"replace") {
      need(3, 3);
      Text s = ToText(a[0], pos), from = ToText(a[1], pos), to = ToText(a[2], pos);
      if (from.empty()) return Str(s);
      Text r;
      size_t i = 0;
      for (;;) {
        size_t at = s.find(from, i);
        if (at == Text::npos) break;
        r.append(s, i, at - i);
        r += to;
        if (r.size() > kMaxStringLength) Throw(pos, "Out of string space");
        i = at + from.size();
      }
      r.append(s, i, Text::npos);
      return Str(r);
    }
    if (f == u"split") {
      need(1, 2);
      Text s = ToText(a[0], pos);
      Text sep = a.size() > 1 ? ToText(a[1], pos) : Text(u" ");
      std::vector<Text> parts;
      if (!s.empty()) {
        size_t i = 0;
        for (;;) {
          size_t at = sep.empty() ? Text::npos : s.find(sep, i);
          if (at == Text::npos) {
            parts.push_back(s.substr(i));
            break;
          }
          parts.push_back(s.substr(i, at - i));
          if (parts.size() > size_t(kMaxArrayBound)) Throw(pos, "Out of memory: too many parts");
          i = at + sep.size();
        }
      }
      SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, ULONG(parts.size()));
      if (!sa) Throw(pos, "Out of memory");
      for (LONG i = 0; i < LONG(parts.size()); ++i) {
        CComVariant v = Str(parts[size_t(i)]);
        SafeArrayPutElement(sa, &i, &v);
      }
      CComVariant r;
      r.vt = VT_ARRAY | VT_VARIANT;
      r.parray = sa;
      return r;
    }
    if (f == u"join") {
      need(1, 2);
      if (!(a[0].vt & VT_ARRAY) || !a[0].parray || SafeArrayGetDim(a[0].parray) != 1)
        Throw(pos, "Type mismatch: " + Quote(written) + " needs an array", DISP_E_TYPEMISMATCH);
      Text sep = a.size() > 1 ? ToText(a[1], pos) : Text(u" ");
      LONG lo = 0, hi = -1;
      SafeArrayGetLBound(a[0].parray, 1, &lo);
      SafeArrayGetUBound(a[0].parray, 1, &hi);
      Text r;
      for (LONG i = lo; i <= hi; ++i) {
        CComVariant v;
        if (FAILED(SafeArrayGetElement(a[0].parray, &i, &v))) break;
        if (i > lo) r += sep;
        r += ToText(v, pos);
        if (r.size() > kMaxStringLength) Throw(pos, "Out of string space");
      }
      return Str(r);
    }
    if (f == u"ubound" || f == u"lbound") {
      need(1, 2);
      if (!(a[0].vt & VT_ARRAY) || !a[0].parray)
        Throw(pos, "Type mismatch: " + Quote(written) + " needs an array", DISP_E_TYPEMISMATCH);
      LONG dim = a.size() > 1 ? ToLong(a[1], pos) : 1;
      LONG r = 0;
      HRESULT hr = f == u"ubound" ? SafeArrayGetUBound(a[0].parray, UINT(dim), &r)
                                  : SafeArrayGetLBound(a[0].parray, UINT(dim), &r);
      if (FAILED(hr)) Throw(pos, "Subscript out of range: " + Quote(written), DISP_E_BADINDEX);
      return CComVariant(r);
    }
    if (f == u"isempty") {
      need(1, 1);
      return CComVariant(a[0].vt == VT_EMPTY);
    }
    if (f == u"isnumeric") {
      need(1, 1);
      if (a[0].vt == VT_EMPTY) return CComVariant(true);
      if (a[0].vt == VT_DISPATCH || (a[0].vt & VT_ARRAY) || a[0].vt == VT_NULL) return CComVariant(false);
      CComVariant r;
      return CComVariant(SUCCEEDED(VariantChangeType(&r, &a[0], 0, VT_R8)));
    }
    if (f == u"isobject") {
      need(1, 1);
      return CComVariant(a[0].vt == VT_DISPATCH || a[0].vt == VT_UNKNOWN);
    }
    if (f == u"chr") {
      need(1, 1);
      LONG c = ToLong(a[0], pos);
      if (c < 0 || c > 0xFFFF) Throw(pos, "Invalid procedure call or argument: " + Quote(written), 0x800A0005);
      return Str(Text(1, char16_t(c)));
    }
    if (f == u"asc") {
      need(1, 1);
      Text s = ToText(a[0], pos);
      if (s.empty()) Throw(pos, "Invalid procedure call or argument: " + Quote(written), 0x800A0005);
      return CComVariant(SHORT(s[0]));
    }
    if (f == u"now") {
      need(0, 0);
      SYSTEMTIME st{};
      GetLocalTime(&st);
      CComVariant r;
      r.vt = VT_DATE;
      // Days since 30 December 1899.
      auto days = [](int y, int m, int d) {
        y -= m <= 2;
        int era = (y >= 0 ? y : y - 399) / 400;
        int yoe = y - era * 400;
        int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe - 693899;
      };
      r.date = days(st.wYear, st.wMonth, st.wDay) + (st.wHour * 3600 + st.wMinute * 60 + st.wSecond) / 86400.0;
      return r;
    }
    if (f == u"msgbox") {
      need(1, 3);
      std::string text = Narrow(ToText(a[0], pos));
      UINT type = given(1) ? UINT(ToLong(a[1], pos)) : MB_OK;
      std::string title = given(2) ? Narrow(ToText(a[2], pos)) : std::string("VBScript");
      int r = MessageBoxA(in_.owner_, text.c_str(), title.c_str(), type);
      Gate(pos);
      return CComVariant(SHORT(r));
    }
    if (f == u"inputbox") {
      need(1, 5);
      InputBoxState box;
      box.prompt = Narrow(ToText(a[0], pos));
      std::string title = given(1) ? Narrow(ToText(a[1], pos)) : std::string("VBScript");
      box.value = given(2) ? Narrow(ToText(a[2], pos)) : std::string();
      zui::DLGDEF def = InputBoxTemplate(title);
      INT_PTR r = DialogBoxIndirectParamA(nullptr, &def, in_.owner_, InputBoxProc, reinterpret_cast<LPARAM>(&box));
      Gate(pos);
      // Cancel gives an empty text.
      return Str(r == IDOK ? zw::ToWide(box.value, CP_UTF8) : Text());
    }
    Throw(pos, "Unknown function: " + Quote(written));
  }

 public:
  void RunBody(Program& program) {
    try {
      ExecBlock(program.body);
    } catch (std::bad_alloc&) {
      Throw({}, "Out of memory");
    }
  }
};

Interpreter::~Interpreter() = default;

bool Interpreter::Run(std::unique_ptr<Program> program, RunError& error) {
  Program& p = *program;
  programs_.push_back(std::move(program));
  for (auto& proc : p.procedures) procedures_[Fold(proc->name)] = proc.get();
  Runner runner(*this);
  try {
    try {
      runner.RunBody(p);
    } catch (std::bad_alloc&) {
      RunError e;
      e.source = kRunSource;
      e.description = "Out of memory";
      throw Failure{e};
    }
  } catch (Failure& f) {
    error = f.error;
    return false;
  }
  return true;
}

}  // namespace vbs
