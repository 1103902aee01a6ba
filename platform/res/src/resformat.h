// The resource text format: model, parser and writer.  Shared by the
// build-time compiler (rescomp) and the reader (zres); depends on nothing
// but the standard library.  The format is described in
// platform/README.md ("Resource modules").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zres::fmt {

// A resource name: a number, or a text compared without case.
struct Name {
  bool isId = true;
  std::uint32_t id = 0;
  std::string text;
};

enum MenuFlags : std::uint32_t {
  kGrayed = 0x0001,
  kDisabled = 0x0002,
  kChecked = 0x0008,
  kMenuBarBreak = 0x0020,
  kMenuBreak = 0x0040,
  kHelp = 0x4000,
};

struct MenuItem {
  enum Kind { Item, Separator, Popup } kind = Item;
  std::uint32_t id = 0;
  std::string text;
  std::uint32_t flags = 0;
  std::vector<MenuItem> children;
};

struct Accel {
  std::uint8_t fVirt = 0;
  std::uint16_t key = 0;
  std::uint16_t cmd = 0;
};

struct DialogItem {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint16_t id = 0;
  std::string className;
  std::string text;
  std::uint32_t helpId = 0;  // the control's context help id
};

struct Dialog {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::string caption;
  std::string fontFace;
  std::uint16_t fontSize = 0;
  std::string menu;
  std::vector<DialogItem> items;
};

enum class Kind { String, Menu, Accelerators, Dialog, Bitmap, Icon, Cursor, ToolBar };

struct Resource {
  Kind kind = Kind::String;
  Name name;
  std::uint16_t language = 0;
  std::string text;  // String
  std::vector<MenuItem> menu;
  std::vector<Accel> accels;
  Dialog dialog;
  std::int32_t width = 0, height = 0;  // Bitmap, Icon; ToolBar: a button image
  std::vector<std::uint32_t> buttons;  // ToolBar: command ids, 0 for a separator
  // Bitmap pixels when given: 1-bit rows of (width + 7) / 8 bytes, the most
  // significant bit leftmost, 1 white; empty: no pixels (drawn black).
  std::vector<std::uint8_t> monoBits;
  // Colour pixels when given (Bitmap, Icon): rows top-down of 0xAARRGGBB,
  // width * height of them; alpha 0 transparent.  A source names them as a
  // .bmp or .ico file (FILE "name", read through the include reader); the
  // compiled form holds them as PIXELS <hex>.
  std::vector<std::uint32_t> pixels;
};

struct Module {
  std::vector<Resource> resources;
  // Version record (the platform's text form), "" when none.
  std::string version;
};

// Reads the source an INCLUDE statement names: its text, or false with a
// reason in error.
using IncludeReader = std::function<bool(const std::string& name, std::string& text, std::string& error)>;

// Parses a source or compiled module.  On error answers false with
// "line N: what" in error.  INCLUDE "name" takes in another source through
// include (refused without one): it starts in the includer's language, and
// its LANGUAGE statements hold for itself only.
bool Parse(std::string_view text, Module& out, std::string& error, const IncludeReader& include = nullptr);
// The compiled form: one canonical text, read back by Parse.
std::string Write(const Module& module);

// Names compare without case (ASCII).
bool SameName(const Name& a, const Name& b);

}  // namespace zres::fmt
