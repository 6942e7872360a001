// Paths a page passes to the host, resolved against the program folder.
#pragma once
#include <string>
#include <string_view>

namespace lumarin {

// Windows: absolute = a drive ("C:") or a share ("\\"), relative paths use "\".
// Posix: absolute = starts with "/", relative paths use "/".
enum class PathStyle { Windows, Posix };

inline constexpr PathStyle kNativePathStyle =
#ifdef _WIN32
    PathStyle::Windows;
#else
    PathStyle::Posix;
#endif

// An absolute path unchanged; a relative one with its separators made native, after the
// program folder (which ends with a separator), without adding or removing any separator.
std::string ResolveAppPath(std::string_view path, std::string_view programFolder, PathStyle style);

// A NUL ends the name the system sees: "a\0b" would be "a". Such a path names nothing; the ports
// refuse it as the invalid name it is.
inline bool hasNul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

}  // namespace lumarin
