#include "testkit/program.h"

#include "testkit/text.h"

namespace zt {

ProgramRun RunInProcess(const ProgramEntry& entry, const std::vector<std::string>& argv,
                        const std::vector<std::string>& environment, const std::string& input) {
  std::vector<const char*> av, ev;
  for (const auto& a : argv) av.push_back(a.c_str());
  av.push_back(nullptr);
  for (const auto& e : environment) ev.push_back(e.c_str());
  ev.push_back(nullptr);
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ProgramRun r;
  if (!in || !out || !err) {
    for (std::FILE* f : {in, out, err})
      if (f) std::fclose(f);
    ADD_FAILURE() << "no temporary files for the run's streams";
    r.status = -1;
    return r;
  }
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  r.status = entry(static_cast<int>(argv.size()), av.data(), ev.data(), in, out, err);
  std::fclose(in);
  r.out = ReadAndClose(out);
  r.err = ReadAndClose(err);
  return r;
}

}  // namespace zt
