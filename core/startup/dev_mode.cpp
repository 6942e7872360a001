#include "core/startup/dev_mode.h"

#include "core/ports/environment.h"
#include "core/startup/dev_builds.h"
#include "core/system/app_paths.h"

namespace lumarin {

namespace {

std::optional<ZipArchive> openBuild(const std::string& folder, const std::string& name) {
  const char separator = kNativePathStyle == PathStyle::Windows ? '\\' : '/';
  const std::string path = folder.empty() || folder.back() == separator ? folder + name : folder + separator + name;
  try {
    ExeUtils build(path);
    if (!build.ExeHasAttachedStub()) return std::nullopt;
    return openAttachedArchive(build);  // the archive keeps the build's file open
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

bool openDevBuild(StartupState& state) {
  const std::optional<std::string> folder = ports::environmentVariable(kDevBuildsVariable);
  if (!folder || folder->empty()) return false;
  const std::optional<std::string> newest = newestDevBuild(ports::fileNamesIn(*folder));
  if (!newest) return false;
  std::optional<ZipArchive> archive = openBuild(*folder, *newest);
  if (!archive) return false;
  state.AppArchive.emplace(std::move(*archive));
  state.devBuildsFolder = *folder;
  state.devBuild = *newest;
  return true;
}

bool takeNewerDevBuild(StartupState& state) {
  if (state.devBuildsFolder.empty() || !state.AppArchive) return false;
  const std::optional<std::string> newest = newestDevBuild(ports::fileNamesIn(state.devBuildsFolder));
  if (!newest || *newest == state.devBuild) return false;
  std::optional<ZipArchive> archive = openBuild(state.devBuildsFolder, *newest);
  state.devBuild = *newest;  // a build that cannot be read is not tried again
  if (!archive) return false;
  *state.AppArchive = std::move(*archive);
  return true;
}

}  // namespace lumarin
