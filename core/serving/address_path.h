// The file name a file address's path stands for.
#pragma once
#include <string>
#include <string_view>

namespace lumarin {

// The path with its percent-escapes decoded, the bytes read as UTF-8 (as the URL standard encodes
// a name): "%20" a space, "%2B" a "+", "%23" a "#", "%25" a "%", "%C3%A9" an "é". An escape stays
// as written when it is not "%" and two hexadecimal digits, when its bytes are not well-formed
// UTF-8 (a lone byte of a legacy code page, an overlong form, a surrogate), and when it would give
// "/", "\" or NUL: no escape moves the lookup into another folder or ends the name. Literal bytes
// pass unchanged. The query and fragment are the caller's to cut first.
std::string decodeAddressPath(std::string_view path);

}  // namespace lumarin
