#include "modbuilder.h"

#include "toolchain/ieee695.h"

namespace qrmapout_test {
using namespace tc::ieee;

std::string ramp(std::size_t count, std::uint8_t first) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) s.push_back(static_cast<char>(first + i));
  return s;
}

namespace {
void relative(std::string& out, std::uint32_t section, std::uint32_t offset) {
  putByte(out, letter('R'));
  putNumber(out, section);
  putNumber(out, offset);
  putByte(out, 0xA5);
}
}  // namespace

void ModuleBuilder::section(const std::string& sectionName, std::uint32_t address, std::uint32_t size,
                            const std::string& data, const std::string& kind) {
  const std::uint32_t n = ++sectionCount_;
  putByte(sections_, kST);
  putNumber(sections_, n);
  putByte(sections_, letter('A'));
  putByte(sections_, letter('S'));
  for (char c : kind) putByte(sections_, letter(c));
  putName(sections_, sectionName);
  putByte(sections_, kAS);
  putByte(sections_, kASS);
  putNumber(sections_, n);
  putNumber(sections_, size);
  putByte(sections_, kAS);
  putByte(sections_, kASL);
  putNumber(sections_, n);
  putNumber(sections_, address);
  if (data.empty()) return;
  putByte(data_, kSB);
  putNumber(data_, n);
  putByte(data_, kAS);
  putByte(data_, kASP);
  putNumber(data_, n);
  putNumber(data_, address);
  for (std::size_t i = 0; i < data.size(); i += 127) {
    const std::string piece = data.substr(i, 127);
    putByte(data_, kLD);
    putNumber(data_, static_cast<std::uint32_t>(piece.size()));
    data_ += piece;
  }
}

void ModuleBuilder::publicSymbol(const std::string& symbol, std::uint32_t section, std::uint32_t offset, int ati) {
  const std::uint32_t index = externalIndex_++;
  putByte(externals_, kNI);
  putNumber(externals_, index);
  putName(externals_, symbol);
  if (ati >= 0) {
    externals_ += std::string("\xF1\xC9", 2);
    putNumber(externals_, index);
    putNumber(externals_, static_cast<std::uint32_t>(ati));
    putByte(externals_, 0x13);
    putNumber(externals_, 0);
  }
  putByte(externals_, kAS);
  putByte(externals_, kASI);
  putNumber(externals_, index);
  relative(externals_, section, offset);
}

void ModuleBuilder::external(const std::string& symbol, int sizeCode) {
  const std::uint32_t index = externalIndex_++;
  putByte(externals_, kNX);
  putNumber(externals_, index);
  putName(externals_, symbol);
  externals_ += std::string("\xF1\xD8", 2);
  putNumber(externals_, index);
  putByte(externals_, 3);
  putByte(externals_, 0x80);
  putByte(externals_, static_cast<std::uint8_t>(sizeCode));
}

void ModuleBuilder::sourceBlock(const std::string& file, int hour, int month) {
  debug_ += std::string("\xF8\x05\x84\x00\x00\x00\x00", 7);
  putName(debug_, file);
  for (std::uint32_t v : {2003u, static_cast<std::uint32_t>(month), 29u, static_cast<std::uint32_t>(hour), 5u, 0u})
    putNumber(debug_, v);
}

void ModuleBuilder::toolBlock(const std::string& file) {
  debug_ += std::string("\xF8\x0A\x84\x00\x00\x00\x00", 7);
  putName(debug_, file);
  putName(debug_, "");
  putNumber(debug_, 5);
  putName(debug_, "1.0");
}

void ModuleBuilder::moduleBlock(const std::string& file) {
  debug_ += std::string("\xF8\x03\x84\x00\x00\x00\x00", 7);
  putName(debug_, file);
}

void ModuleBuilder::endBlock() { putByte(debug_, kBE); }

void ModuleBuilder::line(long number, std::uint32_t section, std::uint32_t offset, bool plain) {
  const std::uint32_t index = nameIndex_++;
  putByte(debug_, kNN);
  putNumber(debug_, index);
  putName(debug_, "");
  debug_ += std::string("\xF1\xCE", 2);
  putNumber(debug_, index);
  putNumber(debug_, 0);
  putNumber(debug_, 7);
  putNumber(debug_, static_cast<std::uint32_t>(number));
  putNumber(debug_, 1);
  putByte(debug_, kAS);
  putByte(debug_, kASN);
  putNumber(debug_, index);
  if (plain)
    putNumber(debug_, offset);
  else
    relative(debug_, section, offset);
}

void ModuleBuilder::local(const std::string& symbol, std::uint32_t section, std::uint32_t offset, int attribute) {
  const std::uint32_t index = nameIndex_++;
  putByte(debug_, kNN);
  putNumber(debug_, index);
  putName(debug_, symbol);
  debug_ += std::string("\xF1\xCE", 2);
  putNumber(debug_, index);
  putNumber(debug_, 0);
  putNumber(debug_, static_cast<std::uint32_t>(attribute));
  putByte(debug_, kAS);
  putByte(debug_, kASN);
  putNumber(debug_, index);
  relative(debug_, section, offset);
}

std::string ModuleBuilder::build() const {
  std::string m;
  putByte(m, kMB);
  putName(m, processor);
  putName(m, name);
  m += std::string("\xEC\x08\x04\xCC", 4);
  std::size_t pointers[8];
  for (unsigned i = 0; i < 8; ++i) {
    putByte(m, kAS);
    putByte(m, kASW);
    putNumber(m, i);
    pointers[i] = m.size();
    putLongNumber(m, 0);
  }
  std::uint32_t at[8] = {};
  at[0] = static_cast<std::uint32_t>(m.size());
  m += std::string("\xF0\x20\x00\xF1\xCE\x20\x00\x25\x04\x00\xF1\xCE\x20\x00\x26\x01\xF1\xCE\x20\x00\x27\x02", 22);
  at[1] = static_cast<std::uint32_t>(m.size());
  m += std::string("\xF0\x21\x00\xF1\xCE\x21\x00\x34\x00\xF1\xCE\x21\x00\x36", 14);
  putNumber(m, tool);
  m += std::string("\x02\x00\xCC", 3);
  at[2] = static_cast<std::uint32_t>(m.size());
  m += sections_;
  at[3] = externals_.empty() ? 0 : static_cast<std::uint32_t>(m.size());
  m += externals_;
  at[4] = debug_.empty() ? 0 : static_cast<std::uint32_t>(m.size());
  m += debug_;
  at[5] = static_cast<std::uint32_t>(m.size());
  m += data_;
  at[6] = at[7] = static_cast<std::uint32_t>(m.size());
  putByte(m, kME);
  for (unsigned i = 0; i < 8; ++i) patchLongNumber(m, pointers[i], at[i]);
  return m;
}

}  // namespace qrmapout_test
