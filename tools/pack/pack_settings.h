// The settings file as the packer stores it, and what it finds wrong with it.
#pragma once
#include <string>
#include <vector>

#include "core/settings/ini_store.h"
#include "tools/pack/commands.h"

namespace lumarin::pack {

struct PackedSettings {
  std::string label;               // how messages name the file ("vimo.ini", or the --ini path)
  std::string bytes;               // what goes into the archive
  IniStore store;                  // what the runtime will read from them
  std::vector<std::string> findings;  // keys and sections the runtime would not read as written
  std::vector<std::string> notes;     // what the packer changed on the way, and why
};

// The app folder's vimo.ini (or --ini), with the --set keys changed, the password hashed and a
// UTF-8 mark added where the runtime would misread the text without one.
PackedSettings packedSettings(const PackOptions& options);

}  // namespace lumarin::pack
