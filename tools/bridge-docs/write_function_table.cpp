// Writes the bridge's function table as JSON (docs/BRIDGE_API.json) to the path given, or to the
// standard output.
#include <cstdio>
#include <fstream>
#include <string>

#include "core/bridge/function_table.h"

int main(int argc, char** argv) {
  const std::string json = lumarin::bridgeFunctionsJson();
  if (argc < 2) return std::fwrite(json.data(), 1, json.size(), stdout) == json.size() ? 0 : 1;
  std::ofstream out(argv[1], std::ios::binary);
  out << json;
  return out ? 0 : 1;
}
