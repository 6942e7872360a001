// A packed app opened for reading: its file and its attached archive.
#pragma once
#include <string>

#include "core/archive/exe_utils.h"
#include "core/archive/zip_reader.h"

namespace lumarin::pack {

struct OpenedApp {
  ExeUtils exe;
  ZipArchive archive;
};

// Throws PackError when the file cannot be read or carries no readable archive.
OpenedApp openPacked(const std::string& path);

}  // namespace lumarin::pack
