// The app folder's files as archive entries: links followed inside the folder, refused when they
// leave it or loop, every refusal collected so that one run names them all.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lumarin::pack {

struct AppFile {
  std::filesystem::path path;  // where to read it (through links as found)
  std::string entryName;       // DirName/relative path, "/" at the end for folders
  bool folder = false;
  std::uint64_t size = 0;
};

struct AppFiles {
  std::vector<AppFile> files;          // sorted by entry name
  std::vector<std::string> problems;   // one line per refused path
  std::vector<std::string> notes;      // what was left out on purpose, and why
};

// Walks appDir. The settings file at its top and `skip` (the output, when it lies inside) are left
// out. A link to a file or folder inside appDir is packed under the link's name; a link leading
// outside, a dangling link, a link back to a folder it sits in, and anything neither file nor
// folder are problems, as are names an archive entry cannot hold.
AppFiles collectAppFiles(const std::filesystem::path& appDir, const std::string& dirName,
                         const std::filesystem::path& skip);

}  // namespace lumarin::pack
