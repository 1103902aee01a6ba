// CDumpOmf: the text dump of a loaded model, written next to the object
// file as "<name>.dmp".  The whole text is built first and written with a
// rename, so a failing dump leaves no half-written file and never touches
// the load.
#include "objread/dumpomf.h"

#include <cstdarg>
#include <cstring>

#include "objread/decode.h"
#include "objread/program.h"
#include "objread/types.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"
#include "win/registry.h"
#include "win/text.h"

namespace objread {

namespace {
constexpr const char* kMaskNames[CDumpOmf::kMasks] = {
    "OmfIEEE695", "OIMod",  "OIHed",  "OITyp",         "OILif",         "OIReg",    "OISym",
    "OIDlt",      "OIFun",  "OISec",  "OISrc",         "OIStm",         "OIEnmMmb", "OIRecMmb",
    "OIArgMmb",   "OITypN", "OITypP", "OITyph",        "OITypT",        "OITypZ",   "OITypg",
    "OITypn",     "OITypj", "OITypi", "CSymStorePage", "CSymStoreArea", "OIDed",    "OITypx",
};

// A name in double quotes; a missing one as (NULL).
std::string Quoted(const char* text) { return text ? "\"" + std::string(text) + "\"" : std::string("(NULL)"); }

const char* Plain(const char* text) { return text ? text : "(NULL)"; }

const char* SectionKindText(int kind) {
  switch (kind) {
    case 1:
      return "16bit code";
    case 2:
      return "32bit code";
    case 3:
      return "ROM data";
    case 4:
      return "data";
    case -1:
      return "mix";
    default:
      return "unknown";
  }
}

const char* SymbolTag(int kind) {
  switch (kind) {
    case 0:
      return "<label>\t";
    case 1:
      return "<auto>\t";
    case 2:
      return "<register>\t";
    case 3:
      return "<private>\t";
    case 8:
      return "<global>\t";
    case 10:
      return "<auto/register>\t";
    case 16:
      return "<const string>\t";
    case 17:
      return "<const value>\t";
    case 19:
      return "<asmsymbol>\t";
    default:
      return nullptr;
  }
}

const char* FunctionAttributeText(int attribute) {
  switch (attribute) {
    case 3:
      return "static";
    case 8:
      return "global";
    case 70:
      return "block";
    case 71:
      return "inline";
    default:
      return "unknown <undefined>";
  }
}

const char* EnableText(int on) { return on ? "enable" : "disable"; }
}  // namespace

CDumpOmf::CDumpOmf() {
  for (DWORD& m : m_masks) m = 0xFFFFFFFFu;
}

CDumpOmf::~CDumpOmf() = default;

void CDumpOmf::Print(DWORD maskIndex, DWORD bit, const char* format, ...) {
  if (!m_printing || !(m_masks[maskIndex] & bit)) return;
  va_list args;
  va_start(args, format);
  m_text += std::string(static_cast<std::size_t>(m_depth) * 4, ' ');
  m_text += zw::FormatV(format, args);
  va_end(args);
}

void CDumpOmf::Count(const char* name, std::size_t size) {
  ClassCount& c = m_counts[name];
  ++c.count;
  c.size = size;
}

void CDumpOmf::Name(const char* text) {
  if (text) m_stringLength += static_cast<std::int64_t>(std::strlen(text)) + 1;
}

void CDumpOmf::ReadRegistryMasks() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\SymStore\\", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return;
  for (int i = 0; i < kMasks; ++i) {
    const std::string name = std::string("SymStoreDebugMmbOutput") + kMaskNames[i];
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD)
      m_masks[i] = value;
  }
  RegCloseKey(key);
}

bool CDumpOmf::Write(const char* loadPath, int level) {
  if (!loadPath || !*loadPath || level <= 0) return false;
  std::string path = loadPath;
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  path += ".dmp";

  if (level == 1) m_printing = false;
  if (level == 3) ReadRegistryMasks();
  WalkTables();
  m_printing = true;
  if (level == 1 || level == 2) WriteSummary();
  return zw::WriteFileAtomic(zw::ToNative(path), m_text);
}

void CDumpOmf::WalkTables() {
  ModelRoots& r = Roots();
  const DWORD tables = m_masks[0];
  if ((tables & 0x1) && r.header) DumpHeader(*r.header);
  if ((tables & 0x2) && r.modules) {
    Print(1, 1, "<<MODULE: %d>>\n", r.modules->GetCount());
    for (std::int32_t i = 0; i < r.modules->GetCount(); ++i) DumpModule(*r.modules->GetAt(i));
  }
  if (tables & 0x4) DumpSections(r.sections);
  if (tables & 0x8) DumpSections(r.loadSections);
  if (tables & 0x10) DumpSymbols(r.publics);
  if (tables & 0x20) DumpSymbols(r.globalVariables);
  if (tables & 0x40) DumpSymbols(r.staticVariables);
  if (tables & 0x80) DumpSymbols(r.enumConstants);
  if (tables & 0x100) DumpSymbols(r.namedValues);
  if (tables & 0x200) DumpFunctions(r.globalFunctions);
  if (tables & 0x400) DumpFunctions(r.localFunctions);
  if (tables & 0x800) DumpSources(r.primarySources);
  if (tables & 0x1000) DumpSources(r.includedSources);
  if (tables & 0x2000) DumpTypes(r.globalTypes);
  if ((tables & 0x4000) && r.overloads) {
    Print(0, 0x4000, "<<OVERLOADED FUNCTION:%d>>\n", r.overloads->GetCount());
    for (std::int32_t i = 0; i < r.overloads->GetCount(); ++i) {
      COverloadFunctionManager* e = r.overloads->GetAt(i);
      Print(0, 0x4000, "name: %s, num = %d, entry-address = 0x%08lx\n", Quoted(e->Name()).c_str(), e->GetCount(),
            static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(e) & 0xFFFFFFFFu));
      for (std::int32_t k = 0; k < e->GetCount(); ++k) {
        CString signature;
        e->GetSignature(k, signature);
        OIFun* f = e->GetAt(k);
        Print(0, 0x4000, "(0x%08lX)    %s, 0x%08x\n",
              static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(f) & 0xFFFFFFFFu),
              static_cast<const char*>(signature), f->m_start);
      }
    }
  }
  if (tables & 0x8000) DumpSymbols(r.allSymbols);
  TableMemory(r.modules ? r.modules->GetCapacity() : 0);
}

void CDumpOmf::DumpHeader(const OIHed& h) {
  Count("OIHed", sizeof(OIHed));
  static const char* kStatus[] = {"unknown", "success", "warning", "error", "fatal"};
  static const char* kHost[] = {"unknown", "VAX/VMS", "MS-DOS", "UNIX", "HP-UX"};
  const std::string start =
      h.startAddress == -1 ? std::string("<none>") : zw::Format("%08lX", static_cast<unsigned long>(h.startAddress));
  Print(2, 0x1, "<<Header:>>\n");
  Print(2, 0x1, "processor nam: %s.\n", Quoted(h.processor.Get()).c_str());
  Print(2, 0x2, "module nam:    %s.\n", Quoted(h.moduleName.Get()).c_str());
  Print(2, 0x4, "command nam:    %s.\n", Quoted(h.command.Get()).c_str());
  Print(2, 0x8, "start address: %s.\n", start.c_str());
  Print(2, 0x10, "bits/bytes:    %d.\n", h.bitsPerUnit);
  Print(2, 0x20, "bytes/pointer: %d.\n", h.unitsPerAddress);
  Print(2, 0x40, "endian:        %s.\n", h.byteOrder == 1 ? "little" : "big");
  Print(2, 0x80, "OMF version:   %d.\n", h.formatVersion);
  Print(2, 0x100, "OMF revision:  %d.\n", h.formatRevision);
  Print(2, 0x200, "OMF type:      %s.\n", h.moduleType == 1 ? "absolute" : "<illegal type>");
  Print(2, 0x400, "OMF character: %s.\n", h.nameCase == 1 ? "all" : "case");
  Print(2, 0x800, "OMF create:    %d/%d/%d %02d:%02d:%02d.\n", h.year, h.month, h.day, h.hour, h.minute, h.second);
  Print(2, 0x1000, "create status: %s.\n",
        kStatus[h.creationStatus >= 1 && h.creationStatus <= 4 ? h.creationStatus : 0]);
  Print(2, 0x2000, "create host:   %s.\n", kHost[h.creationHost >= 1 && h.creationHost <= 4 ? h.creationHost : 0]);
  Print(2, 0x4000, "tool:          %d, %d/%d/%c.\n", h.toolNumber, h.toolVersion, h.toolRevision,
        h.toolRevisionLetter ? h.toolRevisionLetter : ' ');
  Print(2, 0x8000, "PIC/PID Support:    %s\n", EnableText(h.picSupport));
  Print(2, 0x10000, "Object code size:   0x%x\n", h.codeSize);
  Print(2, 0x20000, "Object data size:   0x%x\n", h.dataSize);
  Print(2, 0x40000, "EncodeName Support: %s\n", EnableText(h.encodedNames));
  Print(2, 0x80000, "C++ Support:        %s\n", EnableText(h.cppSupport));
}

void CDumpOmf::DumpModule(OIMod& m) {
  Count("OIMod", sizeof(OIMod));
  Name(m.Name());
  Print(1, 1, "[nam: %s, tool version: %d, tool code: %d]\n", Quoted(m.Name()).c_str(), m.m_toolVersion, m.m_toolCode);
  ++m_depth;
  DumpSections(m.m_sections);
  DumpTypes(m.m_types);
  DumpFunctions(m.m_functions);
  DumpSymbols(m.m_typed);
  DumpSymbols(m.m_untyped);
  DumpSymbols(m.m_constants);
  Print(1, 1, "<<Link Source>>\n");
  if (m.m_mainSource) {
    Print(1, 1, "nam(path):%s\n", Quoted(m.m_mainSource->m_path.Get()).c_str());
    Print(1, 1, "nam(tail):%s\n", Quoted(m.m_mainSource->m_fileName.Get()).c_str());
  }
  --m_depth;
}

void CDumpOmf::DumpSections(OIMSec* table) {
  if (!table) return;
  TableMemory(table->GetCapacity());
  Print(9, 1, "<<SECTION:%d>>\n", table->GetCount());
  for (std::int32_t i = 0; i < table->GetCount(); ++i) {
    OISec* s = table->GetAt(i);
    Count("OISec", sizeof(OISec));
    Name(s->Name());
    Print(9, 1, "L%03d, nam:%s, adr:%08lX, siz:%lx, (%s).\n", s->m_index, Quoted(s->Name()).c_str(),
          static_cast<unsigned long>(s->m_start), static_cast<unsigned long>(s->m_size), SectionKindText(s->m_kind));
    const INT_PTR areas = s->m_areas ? s->m_areas->GetSize() : 0;
    Print(25, 1, "<<Total area number of section: %d>>\n", static_cast<int>(areas));
    for (INT_PTR a = 0; a < areas; ++a) {
      CSymStoreArea* area = s->m_areas->GetAt(a);
      if (!area) continue;
      Count("CSymStoreArea", sizeof(CSymStoreArea));
      Print(25, 1, "\t<<Area>> adr: %08lX, siz:%lx, (%s).\n", static_cast<unsigned long>(area->m_start),
            static_cast<unsigned long>(area->m_total), Quoted(s->Name()).c_str());
      m_areaLines += zw::Format("Section Name: %s Size: %d\n", Quoted(s->Name()).c_str(), area->m_total);
      m_objectSize += area->m_total;
      for (INT_PTR p = 0; p < area->m_pages.GetSize(); ++p) {
        CSymStorePage* page = area->m_pages.GetAt(p);
        if (!page) continue;
        Count("CSymStorePage", sizeof(CSymStorePage));
        Print(24, 1, "\t<<Page>> ");
        for (std::int32_t k = 0; k < page->m_used; ++k) {
          Print(24, 1, "%02lx ", static_cast<unsigned long>(page->m_data[k]));
          if (k % 16 == 15) Print(24, 1, "\n");
        }
        Print(24, 1, "\n");
      }
    }
  }
}

void CDumpOmf::DumpSymbols(OIMSym* table) {
  if (!table) return;
  TableMemory(table->GetCapacity());
  IndexMemory(*table);
  Print(6, 1, "<<SYMBOL:%d>>\n", table->GetCount());
  for (std::int32_t i = 0; i < table->GetCount(); ++i) {
    OISym* s = table->GetAt(i);
    Count("OISym", sizeof(OISym));
    Name(s->Name());
    const char* tag = SymbolTag(s->m_kind);
    if (!tag) {
      Print(6, 1, "<unknown symbol>\n");
      continue;
    }
    std::string location;
    switch (s->m_kind) {
      case 3:
      case 8:
        location = zw::Format("adr: %08lX", static_cast<unsigned long>(s->m_location));
        break;
      case 1:
        location = zw::Format("ofs: %X", s->m_location);
        break;
      case 16:
        location = zw::Format("str: %s", Plain(s->ValueText()));
        break;
      case 17:
        location = zw::Format("str: %08lX", static_cast<unsigned long>(s->m_location));
        break;
      default:
        location = zw::Format("ofs: %u", static_cast<unsigned>(s->m_location));
    }
    Print(6, 1, "%s%s, tix: 0x%x, %s, Encode-Name: %s\n", tag, Quoted(s->Name()).c_str(), s->m_typeIndex,
          location.c_str(), Quoted(s->SecondName()).c_str());
    if (s->IsRegisterKind() && s->m_registers) {
      ++m_depth;
      Print(5, 1, "<<REG INFO:%d>>\n", s->m_registers->GetCount());
      for (std::int32_t k = 0; k < s->m_registers->GetCount(); ++k) {
        OIReg* reg = s->m_registers->GetAt(k);
        Count("OIReg", sizeof(OIReg));
        Print(5, 1, "rno:%u\n", static_cast<unsigned>(reg->m_index));
        const std::int32_t lives = reg->m_lives ? reg->m_lives->GetCount() : 0;
        Print(4, 1, "<<LIFE:%d>>\n", lives);
        for (std::int32_t l = 0; l < lives; ++l) {
          OILif* life = reg->m_lives->GetAt(l);
          Count("OILif", sizeof(OILif));
          Print(4, 1, "life:%X-%X\n", life->m_start, life->m_end);
        }
      }
      --m_depth;
    }
  }
}

void CDumpOmf::DumpFunctions(OIMFun* table) {
  if (!table) return;
  TableMemory(table->GetCapacity());
  IndexMemory(*table);
  Print(8, 1, "<<FUNCTION: %d>>\n", table->GetCount());
  static const char* kKinds[] = {"normal-function", "constructor-function", "destructor-function",
                                 "conversion-function", "operator-function"};
  static const char* kAccess[] = {"public", "protected", "private"};
  for (std::int32_t i = 0; i < table->GetCount(); ++i) {
    OIFun* f = table->GetAt(i);
    Count("OIFun", sizeof(OIFun));
    Name(f->Name());
    Print(8, 1, "nam: %s, adr: %08lX, attribute: %s, size: %X, tix: T%X, dltloc: %ld, dltpsh: %ld, SP/FP: %s, ",
          Quoted(f->Name()).c_str(), static_cast<unsigned long>(f->m_start), FunctionAttributeText(f->m_attribute),
          f->m_size, f->m_typeIndex, static_cast<long>(f->m_frameSize), static_cast<long>(f->m_pushedBytes),
          f->m_spFrame ? "SP" : "FP");
    Print(8, 1, "Return tix: T%X, push mask: 0x%08lx\n", f->m_returnTypeIndex,
          static_cast<unsigned long>(f->m_pushMask));
    Print(8, 1, "Encode-name: %s\n", Quoted(f->m_linkName.Get()).c_str());
    Print(8, 1, "Internal-name: %s\n", Quoted(f->m_typingName.Get()).c_str());
    Print(8, 1, "Prototype-name: %s", Quoted(f->m_decodedName.Get()).c_str());
    const int kind = f->m_memberKind >= 16 && f->m_memberKind <= 20 ? f->m_memberKind - 16 : 0;
    const int access = f->m_access == 256 ? 1 : f->m_access == 512 ? 2 : 0;
    Print(8, 1, " kind: %s, access: %s, static: %s", kKinds[kind], kAccess[access], f->m_static ? "YES" : "NO");
    if (f->m_memberKind == 19)
      Print(8, 1, ", conversion tix: T%X\n", f->m_extra);
    else if (f->m_memberKind == 20)
      Print(8, 1, ", operator type: %d\n", f->m_extra);
    else
      Print(8, 1, "\n");
    ++m_depth;
    DumpSymbols(f->Locals());
    DumpFunctions(f->m_nested);
    if (OIMDlt* deltas = f->Deltas()) {
      Print(7, 1, "<<STACK DELTA:%d>>\n", deltas->GetCount());
      for (std::int32_t k = 0; k < deltas->GetCount(); ++k) {
        OIDlt* d = deltas->GetAt(k);
        Count("OIDlt", sizeof(OIDlt));
        Print(7, 1, "ofs:%lx,\tdlt:%lx\n", static_cast<unsigned long>(d->m_offset),
              static_cast<unsigned long>(d->m_delta));
      }
    }
    if (OIMDed* ends = f->RegisterEnds())
      for (std::int32_t k = 0; k < ends->GetCount(); ++k) {
        OIDed* e = ends->GetAt(k);
        Count("OIDed", sizeof(OIDed));
        Print(26, 1, "rno:%d, end:%08lX\n", e->m_index, static_cast<unsigned long>(e->m_end));
      }
    --m_depth;
  }
}

void CDumpOmf::DumpSources(OIMSrc* table) {
  if (!table) return;
  TableMemory(table->GetCapacity());
  IndexMemory(*table);
  Print(10, 1, "<<SOURCE:%d>>\n", table->GetCount());
  static const char* kTypes[] = {"c", "asm", "cpp", "h", "mac", "app", "mpp"};
  for (std::int32_t i = 0; i < table->GetCount(); ++i) {
    OISrc* s = table->GetAt(i);
    Count("OISrc", sizeof(OISrc));
    Name(s->Name());
    Print(10, 1, "nam(path):%s\n", Quoted(s->m_path.Get()).c_str());
    Print(10, 1, "nam(tail):%s\n", Quoted(s->m_fileName.Get()).c_str());
    Print(10, 1, "attribute source:%s\n",
          s->m_kind == 1   ? "main"
          : s->m_kind == 2 ? "include(no instruction)"
          : s->m_kind == 3 ? "include(an instruction)"
                           : "unknown");
    Print(10, 1, "attribute source type:%s\n",
          s->m_language >= 1 && s->m_language <= 7 ? kTypes[s->m_language - 1] : "unknown");
    Print(10, 1, "parent module name:%s\n", Quoted(s->m_module ? s->m_module->Name() : nullptr).c_str());
    const std::int32_t n = s->m_statements ? s->m_statements->GetCount() : 0;
    Print(11, 1, "<<STATEMENT:%ld>>\n", static_cast<long>(n));
    for (std::int32_t k = 0; k < n; ++k) {
      const StatementRecord& st = s->m_statements->At(k);
      const DWORD statementFlags = 0;  // a statement of this reader has none
      Count("OIStm", sizeof(OIStm));
      std::string flags;
      static const struct {
        DWORD bit;
        const char* text;
      } kFlags[] = {{0x1, "normal "},
                    {0x2, "normal(multi) "},
                    {0x4, "inline_call(same file) "},
                    {0x8, "inline_call(other file) "},
                    {0x10, "include_call "},
                    {0x8000, " [multi define]"}};
      for (const auto& fl : kFlags)
        if (statementFlags & fl.bit) flags += fl.text;
      if (flags.empty()) flags = "Unknown statement";
      Print(11, 1, "lno:%4d, adr:%08lX, size:%ld, col:%ld, attribute:%s\n", st.line,
            static_cast<unsigned long>(st.address), static_cast<long>(static_cast<std::uint16_t>(st.length)),
            static_cast<long>(st.column), flags.c_str());
    }
  }
}

void CDumpOmf::DumpTypes(OIMTyp* table) {
  if (!table) return;
  TableMemory(table->GetCapacity());
  Print(3, 1, "<<TYPE:%d>>\n", table->GetCount());
  for (std::int32_t i = 0; i < table->GetCount(); ++i) {
    OITyp* t = table->GetAt(i);
    Count("OITyp", sizeof(OITyp));
    Name(t->Name());
    Print(3, 1, "T%X, type:%x, nam:%s, ", t->m_index, t->m_kind, Quoted(t->Name()).c_str());
    switch (t->m_kind) {
      case 'N':
        if (auto* n = dynamic_cast<OITypN*>(t->m_record)) {
          Print(15, 1, "enumrate: size: %d, sign: %s\n", n->m_size, n->m_signed ? "signed" : "unsigned");
          const std::int32_t members = n->m_members ? n->m_members->GetCount() : 0;
          Print(12, 1, "<<ENUM MEMBER: %d>>\n", members);
          for (std::int32_t k = 0; k < members; ++k) {
            Count("OIEnmMmb", sizeof(OIEnmMmb));
            Print(12, 1, "nam : %s = val : %ld\n", Quoted(n->m_members->GetAt(k)->m_name.Get()).c_str(),
                  static_cast<long>(n->m_members->GetAt(k)->m_value));
          }
        } else {
          Print(15, 1, "enumrate:\n");
        }
        break;
      case 'O':
      case 'P':
        Print(16, 1, "pointer(near/far): T%X\n", t->GetBaseTypeIndex());
        break;
      case 'T':
        Print(18, 1, "typedef: T%X\n", t->GetBaseTypeIndex());
        break;
      case 'Z':
        if (auto* z = dynamic_cast<OITypZ*>(t->m_record))
          Print(19, 1, "array: T%X, bound: %d\n", z->m_element, z->m_upper);
        break;
      case 'g':
        if (auto* g = dynamic_cast<OITypg*>(t->m_record))
          Print(20, 1, "bitfield: sign: %s, siz: %d, ofs: %d\n", g->m_signed ? "signed" : "unsigned", g->m_width,
                g->m_bitOffset);
        break;
      case 'h':
        if (OITyph* h = t->Record()) {
          Print(17, 1, "record(class/struct/union): size: %d, attribute: %s\n", h->m_size,
                h->m_recordKind == 99    ? "class"
                : h->m_recordKind == 117 ? "union"
                                         : "struct");
          const std::int32_t members = h->m_members ? h->m_members->GetCount() : 0;
          Print(13, 1, "<<RECORD MEMBER: %d>>\n", members);
          for (std::int32_t k = 0; k < members; ++k) {
            OIRecMmb* m = h->m_members->GetAt(k);
            Count("OIRecMmb", sizeof(OIRecMmb));
            Print(13, 1, "nam : %s, tix: T%X, ofs: %d\n", Quoted(m->m_name.Get()).c_str(), m->m_typeIndex, m->m_offset);
          }
        }
        break;
      case 'i':
        Print(23, 1, "reference: T%X\n", t->GetBaseTypeIndex());
        break;
      case 'j':
        Print(22, 1, "member-pointer:\n");
        break;
      case 'n':
        Print(21, 1, "qualifier: T%X\n", t->GetBaseTypeIndex());
        break;
      case 'x':
        if (auto* x = dynamic_cast<OITypx*>(t->m_record)) {
          static const char* kAttributes[] = {
              "cdecl",     "Near",  "Far", "Re-entrant", "ROMable", "Pascal nested", "No push mask available",
              "Interrupt", "adecl", "ring"};
          std::string attributes;
          for (int b = 0; b < 10; ++b)
            if (x->m_attributes & (1u << b)) attributes += std::string(kAttributes[b]) + " ";
          const std::int32_t args = x->m_arguments ? x->m_arguments->GetCount() : 0;
          Print(27, 1, "procedure: frame: %d, level: %d, mask: %X, atr: %s, argment: %s\n", x->m_frameType, x->m_level,
                x->m_pushMask, attributes.c_str(), x->m_open ? "Undefined" : "Defined");
          Print(14, 1, "<<ARGUMENT MEMBER: %d>>\n", args);
          for (std::int32_t k = 0; k < args; ++k) {
            Count("OIArgMmb", sizeof(OIArgMmb));
            Print(14, 1, "tix: T%X\n", x->m_arguments->GetAt(k)->m_typeIndex);
          }
        }
        break;
      default:
        if (t->m_kind >= 164 && t->m_kind <= 232 && t->Name())
          Print(3, 1, "`%s'\n", t->Name());
        else
          Print(3, 1, "unknown\n");
    }
  }
}

void CDumpOmf::TableMemory(std::int32_t capacity) { m_tableMemory += 4 * static_cast<std::int64_t>(capacity); }

void CDumpOmf::WriteSummary() {
  m_text += "[Used Class Size]\n";
  for (const auto& [name, c] : m_counts) m_text += zw::Format("%s:\t%d\n", name.c_str(), static_cast<int>(c.size));
  std::int64_t elements = 0;
  for (const auto& [name, c] : m_counts) {
    m_text += zw::Format("class %s:\t%d, %d\n", name.c_str(), static_cast<int>(c.count),
                         static_cast<int>(c.count * static_cast<std::int64_t>(c.size)));
    elements += c.count * static_cast<std::int64_t>(c.size);
  }
  m_text += zw::Format("Database Elements Size: %d\n", static_cast<int>(elements));
  m_text += zw::Format("String Length: %d\n", static_cast<int>(m_stringLength));
  const std::int64_t internal = m_tableMemory + m_indexLists + m_indexNodes;
  m_text += zw::Format("Internal Memory Size: %d\n", static_cast<int>(internal));
  m_text += zw::Format("Internal Memory Size(PointerHash-HashTable): %d\n", static_cast<int>(m_indexLists));
  m_text += zw::Format("Internal Memory Size(PointerHash-Chain): %d\n", static_cast<int>(m_indexNodes));
  m_text += zw::Format("*** TOTAL MEMORY SIZE: %d\n", static_cast<int>(elements + m_stringLength + internal));
  m_text += m_areaLines;
  m_text += zw::Format("*** TOTAL OBJECT SIZE: %d\n", static_cast<int>(m_objectSize));
}

}  // namespace objread
