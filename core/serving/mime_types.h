// Media types of served files by extension: a built-in table that the OS records override, then
// built-in rows for the formats of today's web apps that neither of them knows.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumarin {

inline constexpr std::string_view kDefaultMimeType = "application/octet-stream";

class MimeTable {
 public:
  // The built-in table only.
  static MimeTable builtIn();
  // Later records replace earlier ones and built-in rows; both parts are lower-cased here.
  void applyRecords(const std::vector<std::pair<std::string, std::string>>& records);
  // Type for an extension with its dot (".html"), any case; empty when the table has none.
  std::string find(std::string_view extension) const;
  // Type for a file name's extension: the table's, else webFormatType's, else
  // "application/octet-stream".
  std::string typeFor(std::string_view fileName) const;
  std::size_t size() const { return types_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> types_;
};

// The last resort for an extension with its dot, any case: the type of a format of today's web
// apps that the built-in table leaves out (".json", ".mjs", ".wasm", ".map", web fonts, ...); empty
// for any other extension. Rows from mime-db (core/serving/mime_web_formats.inc).
std::string_view webFormatType(std::string_view extension);

// The lower-cased text from the last "." of the file name (the part after the last "/" or "\"),
// dot included; empty when the file name has no dot.
std::string fileExtension(std::string_view fileName);

// Records parsed from the text of an /etc/mime.types file ("type ext ext ..." lines, # comments).
std::vector<std::pair<std::string, std::string>> parseMimeTypesFile(std::string_view text);

// Records parsed from the text of a shared-mime-info "globs" file ("type:*.ext" lines, # comments).
// Only simple "*.ext" globs count; a glob with an upper-case letter is case-sensitive there and is
// skipped. The file lists the preferred type first, so only the first record per extension is kept.
std::vector<std::pair<std::string, std::string>> parseGlobsFile(std::string_view text);

namespace StrUtils {
// MimeTable::typeFor of the table made of the built-in rows and the OS records, built once per
// process.
std::string GetFileMIMEType(std::string_view fileName);
}  // namespace StrUtils

}  // namespace lumarin
