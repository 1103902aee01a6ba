// The notice line every toolchain program prints under its banner.  It
// holds "Copyright(C)", by which the build service drops it from reports.
#pragma once

namespace tc {
constexpr char kNoticeLine[] = "Copyright(C) Vantori Corporation";
}  // namespace tc
