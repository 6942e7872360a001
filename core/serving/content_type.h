// The Content-Type of a served file: its media type and, for text, the character encoding.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumarin {

// Text that a browser decodes by a character encoding: text/*, JavaScript, JSON and XML (with
// their "+json" and "+xml" kin, SVG and XHTML among them). Any case; parameters are ignored.
bool isTextMediaType(std::string_view mediaType);

// The encoding label a file names for itself in the form its type provides, read from its first
// bytes: an HTML page's <meta charset> or <meta http-equiv="Content-Type" content="...charset=">
// within its first 1024 bytes (as a browser's prescan finds it), the encoding of an XML
// declaration (XML types, SVG and XHTML included), a style sheet's leading @charset "...";
// nullopt when it names none or its type has no such form (JavaScript, JSON, plain text).
std::optional<std::string> declaredEncoding(std::string_view mediaType, std::span<const std::uint8_t> head);

// The media type an answer carries, with its parameters: text is labelled "; charset=utf-8",
// unless the file names an encoding other than UTF-8 itself, which the browser then follows
// (the label would override it). Other types never carry a charset: a browser may refuse them
// with one, as WebAssembly's streaming compile refuses "application/wasm; charset=utf-8".
std::string answerMediaType(std::string_view mediaType, std::span<const std::uint8_t> body);

}  // namespace lumarin
