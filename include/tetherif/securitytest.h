// The link-security test: the text the emulator object sends after the
// link is scrambled, and the reply a pod's firmware gives to it.
#pragma once

namespace tetherif {

inline constexpr const char* kSecurityTestText = "ZELT-LINK-SECURITY-TEST-012345678";
inline constexpr const char* kSecurityTestReply = "ZELT-LINK-REPLY1";
static_assert(__builtin_strlen(kSecurityTestText) == 33);
static_assert(__builtin_strlen(kSecurityTestReply) == 16);

}  // namespace tetherif
