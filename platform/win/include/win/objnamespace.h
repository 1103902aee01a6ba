// The namespace of a process's named kernel objects and memory mappings.
// Processes meet by name only inside one namespace, named by the
// environment variable ZELT_OBJECT_NAMESPACE; without it (a user's
// programs) every process of the user shares the one unnamed namespace.
// The value "*" gives the process a namespace of its own, which it writes
// back into its environment: the programs it starts inherit it.  Every
// test case runs so (cmake/Zelt.cmake), so two test processes running at
// once never meet by name while a test and the programs it starts do.
#pragma once

#include <string>

namespace zw {

inline constexpr const char* kObjectNamespaceVariable = "ZELT_OBJECT_NAMESPACE";

// The namespace as settled when the layer loads: "p<process id>" for "*",
// else the variable's letters, digits, '-', '_' and '.', at most 40 of
// them; "" without it.
const std::string& ObjectNamespace();

}  // namespace zw
