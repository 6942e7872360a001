// The password of the attached archive, derived from two build-time strings.
#pragma once
#include <string>

namespace lumarin {
// Printable ASCII; the same text on every call. The packer encrypts with it, the runtime decrypts.
std::string DeriveArchivePassword();
}  // namespace lumarin
