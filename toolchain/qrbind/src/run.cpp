/*
 * Sets up and closes a link run and answers its environment lookups. The destructor closes
 * whatever is still open, and closeAll clears each pointer it closes, so an earlier call to it
 * does no harm.
 */
#include "qrbind/run.h"

#include <unistd.h>

#include <string>

#include "qrbind/chain.h"
#include "toolchain/names.h"
#include "win/env.h"

namespace qrbind {

void ModuleList::append(LinkModule* m) { AppendToChain(first, last, m); }

LinkRun::LinkRun(const LinkIo& ioIn)
    : io(ioIn), pools([this](std::size_t bytes) { reporter.fatal(131, std::to_string(bytes).c_str()); }) {}

LinkRun::~LinkRun() { closeAll(*this, true); }

namespace {
// A leading blank counts as not given, so " x" is ignored like an empty string.
bool given(const std::string& v) { return !v.empty() && v[0] != ' '; }
}  // namespace

std::optional<std::string> LinkRun::lookupEnv(std::string_view name) const {
  if (passArgs.fromEnvironment) {
    if (name == "QRHOME" && given(passArgs.home)) return passArgs.home;
    if (name == "TMP" && given(passArgs.tmp)) return passArgs.tmp;
    // Any name that begins with QRHOME lands here, and so does QRHOME itself when no home was
    // given.
    if (name.substr(0, 6) == "QRHOME" && given(passArgs.familyHome)) return passArgs.familyHome;
    // Otherwise the block is the process environment.
    for (const std::string& entry : environment) {
      std::size_t eq = entry.find('=');
      if (eq != std::string::npos && tc::equal_nocase(std::string_view(entry).substr(0, eq), name)) {
        std::string v = entry.substr(eq + 1);
        // An empty value reads as unset, and the search stops at the first entry of the name.
        if (v.empty()) return std::nullopt;
        return v;
      }
    }
    return std::nullopt;
  }
  std::optional<std::string> v = zw::GetEnv(name);
  if (!v || v->empty()) return std::nullopt;
  return v;
}

void closeAll(LinkRun& run, bool removeOutput) {
  if (run.reporter.messageFile) {
    std::fclose(run.reporter.messageFile);
    run.reporter.messageFile = nullptr;
  }
  run.temps.closeAndRemove(run.temps.messages);
  if (run.mapFile) {
    std::fclose(run.mapFile);
    run.mapFile = nullptr;
  }
  if (run.readingStream) {
    std::fclose(run.readingStream);
    run.readingStream = nullptr;
  }
  run.temps.closeAndRemove(run.temps.carry);
  // Only an output this run made is ever removed; -zr keeps what a failing
  // run wrote under the output's name.
  if (removeOutput)
    settleOutput(run, run.settings.keepOutput);
  else if (run.outputFile) {
    // The writer's own block has to reach the stream before the stream is closed.
    run.output.handOverQuietly();
    std::fclose(run.outputFile);
    run.outputFile = nullptr;
  }
}

}  // namespace qrbind
