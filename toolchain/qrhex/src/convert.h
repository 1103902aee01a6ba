// The conversion passes over the module's data part.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hexrun.h"
#include "records.h"

namespace qrhex {

class Converter {
 public:
  // spill, when given, is each output file's (see HexFile).
  Converter(Settings& s, Module& m, Messages& msg, std::string* report,
            std::function<std::optional<std::string>(const std::string&)> readFile,
            std::function<void(HexFile&)> spill = {})
      : s_(s),
        m_(m),
        msg_(msg),
        report_(report),
        readFile_(std::move(readFile)),
        spill_(std::move(spill)),
        w_(s.form, msg) {}
  void run();
  std::vector<HexFile>& files() { return done_; }

 private:
  void prepare();
  void plain();
  void ranged();
  void pass(HexFile* file, const Entry* entry, const std::vector<PaddingRange>* padding);
  HexFile* open(const std::string& name);
  void close(HexFile* f);
  void padUpTo(HexFile& f, std::uint64_t upto);
  void reportFile(const std::string& name);
  void reportSection(std::uint32_t moduleAddress, std::uint32_t outAddress);
  std::string overlayName(int number) const;
  std::uint32_t mapped(std::uint32_t source) const;

  Settings& s_;
  Module& m_;
  Messages& msg_;
  std::string* report_;
  std::function<std::optional<std::string>(const std::string&)> readFile_;
  std::function<void(HexFile&)> spill_;
  RecordWriter w_;
  std::vector<std::unique_ptr<HexFile>> open_;
  std::vector<HexFile> done_;
  // Pass state.
  const Entry* entry_ = nullptr;
  const std::vector<PaddingRange>* padding_ = nullptr;
  bool selecting_ = false;
  std::uint64_t rangeOutEnd_ = 0;  // one past the selected range's output end
  bool sectionLineDue_ = false;
};

}  // namespace qrhex
