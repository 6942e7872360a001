#include "tools/pack/app_files.h"

#include <algorithm>
#include <set>

#include "core/archive/archive_layout.h"
#include "core/archive/zip_writer.h"
#include "core/settings/load_settings.h"
#include "tools/pack/commands.h"
#include "tools/pack/paths.h"

namespace fs = std::filesystem;

namespace lumarin::pack {

namespace {

std::string show(const fs::path& p) { return "\"" + utf8Of(p) + "\""; }

bool inside(const fs::path& root, const fs::path& path) {
  auto r = root.begin(), p = path.begin();
  for (; r != root.end(); ++r, ++p)
    if (p == path.end() || *r != *p) return false;
  return true;
}

struct Walker {
  fs::path root;  // canonical
  std::string dirName;
  fs::path skip;  // canonical, or empty
  AppFiles result;

  void add(const fs::path& path, const std::string& relative, bool folder, std::uint64_t size) {
    const std::string entry = appEntryName(dirName, relative) + (folder ? "/" : "");
    if (auto problem = entryNameProblem(entry)) {
      result.problems.push_back(show(path) + ": " + *problem);
      return;
    }
    result.files.push_back({path, entry, folder, size});
  }

  // `chain`: the canonical folders from the root down to this one, for loops through links.
  void walk(const fs::path& folder, const std::string& prefix, std::vector<fs::path>& chain) {
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
    if (error) {
      result.problems.push_back(show(folder) + ": cannot read the folder: " + error.message());
      return;
    }
    std::sort(entries.begin(), entries.end());
    for (const fs::directory_entry& e : entries) {
      const std::u8string leaf = e.path().filename().u8string();
      const std::string name = prefix + std::string(leaf.begin(), leaf.end());
      if (name == kSettingsEntryName) continue;  // the settings travel at the archive's root only
      const fs::file_status own = e.symlink_status(error);
      fs::path real = e.path();
      if (fs::is_symlink(own)) {
        real = fs::canonical(e.path(), error);
        if (error) {
          result.problems.push_back(show(e.path()) + ": a link to " + show(fs::read_symlink(e.path(), error)) +
                                    ", which does not exist");
          continue;
        }
        if (!inside(root, real)) {
          result.problems.push_back(show(e.path()) + ": a link leading out of the app folder (to " + show(real) +
                                    "); copy what it names into the folder instead");
          continue;
        }
      } else {
        real = fs::canonical(e.path(), error);
      }
      if (!skip.empty() && real == skip) {
        result.notes.push_back("left out " + show(e.path()) + ": it is the output");
        continue;
      }
      const fs::file_status status = fs::status(e.path(), error);
      if (fs::is_directory(status)) {
        if (std::find(chain.begin(), chain.end(), real) != chain.end()) {
          result.problems.push_back(show(e.path()) + ": a link back to the folder " + show(real) +
                                    " it lies in, which would repeat it without end");
          continue;
        }
        add(e.path(), name, true, 0);
        chain.push_back(real);
        walk(e.path(), name + "/", chain);
        chain.pop_back();
      } else if (fs::is_regular_file(status)) {
        add(e.path(), name, false, fs::file_size(e.path(), error));
      } else {
        result.problems.push_back(show(e.path()) + ": neither a file nor a folder");
      }
    }
  }
};

}  // namespace

AppFiles collectAppFiles(const fs::path& appDir, const std::string& dirName, const fs::path& skip) {
  std::error_code error;
  if (!fs::is_directory(appDir, error)) throw PackError("app folder " + show(appDir) + " is not a folder");
  Walker walker{fs::canonical(appDir, error), dirName, {}, {}};
  if (error) throw PackError("cannot read app folder " + show(appDir) + ": " + error.message());
  if (!skip.empty()) walker.skip = fs::weakly_canonical(skip, error);
  std::vector<fs::path> chain{walker.root};
  walker.walk(appDir, "", chain);
  std::sort(walker.result.files.begin(), walker.result.files.end(),
            [](const AppFile& a, const AppFile& b) { return a.entryName < b.entryName; });
  return std::move(walker.result);
}

}  // namespace lumarin::pack
