// What the file and folder functions need of the platform's file system. Paths are UTF-8 and
// reach the port exactly as the core formed them; a relative path is relative to the process's
// current folder. Nothing in a path is special: no wildcards, no variables, no shell expansion.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace lumarin {

enum class KnownFolder {
  Temp,            // the user's temporary folder, in its long form
  Documents,       // the user's documents folder
  Desktop,         // the user's desktop folder
  RoamingAppData,  // the user's roaming application-data folder itself
};

// Who may read a file a write creates (a replaced file keeps its own permissions).
enum class NewFileAccess {
  Usual,      // as the system gives new files (the umask, the folder's inherited rights)
  OwnerOnly,  // the owner alone (0600); Windows: the folder's inherited rights, which for the
              // per-user folder are the user's
};

// How a whole-file write ended.
struct FileWriteResult {
  enum class Status {
    Ok,
    CannotCreate,  // the file could not be created or could not replace the existing one
    CannotWrite,   // created, but the data could not be written in full (a full disk, say)
  };
  Status status = Status::Ok;
  // The system's description of the cause, without a trailing period or line break; empty for Ok.
  std::string systemMessage;
};

class FileSystemPort {
 public:
  virtual ~FileSystemPort() = default;

  // A file (not a folder) exists at path; a symbolic link counts as what it points to.
  virtual bool fileExists(const std::string& path) = 0;
  // A folder exists at path; a symbolic link counts as what it points to.
  virtual bool dirExists(const std::string& path) = 0;

  // Deletes the file at path; false when that failed for any reason (missing, a folder, no
  // access). A symbolic link is removed itself.
  virtual bool deleteFile(const std::string& path) = 0;

  // Deletes the folder at path with everything in it, for good and without any user interface.
  // Symbolic links met on the way (path itself included) are removed, never followed. False when
  // anything could not be removed; what was removed before stays removed.
  virtual bool deleteFolderTree(const std::string& path) = 0;

  // Creates the folder at path and any missing parents (a trailing separator is allowed). False
  // when the folder does not exist afterwards.
  virtual bool createFolders(const std::string& path) = 0;

  // Replaces the file at path with exactly bytes, atomically: the data goes to a new temporary
  // file in the same folder (named by temporaryFileName, readable by the owner alone while it is
  // written, and removed by the system itself if the process dies where it can), is flushed to
  // the disk, takes the permissions of the file it replaces (or those access asks for) and then
  // takes the place of path in one step. On any failure the temporary file is removed and an
  // existing file at path stays as it was. A symbolic link at path is followed: the file it
  // points to is the one replaced.
  virtual FileWriteResult writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                              NewFileAccess access) = 0;

  // Removes the temporary files in folder (not below it) that isStaleTemporaryFile names stale.
  virtual void removeStaleTemporaryFiles(const std::string& folder) = 0;

  // The folder as the system gives it, with or without a trailing separator; empty when the
  // system cannot tell.
  virtual std::string knownFolder(KnownFolder folder) = 0;
};

}  // namespace lumarin
