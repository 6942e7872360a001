// A temporary file for a whole-file write: a new file under one of our temporary names
// (temporaryFileName) in the target's folder, opened for writing with its delete disposition set,
// so that the system removes it when the process ends before it is moved into place.
#pragma once
#include <windows.h>

#include <string>

namespace lumarin::win {

class TemporaryFile {
 public:
  // folder ends with a separator. valid() tells whether the file was made; error() why not.
  explicit TemporaryFile(const std::wstring& folder);
  ~TemporaryFile();  // closes the file, which removes it unless it was moved into place
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE handle() const { return handle_; }
  DWORD error() const { return error_; }

  // Keeps the file, closes it and moves it to target (replacing a file there when replace);
  // false with error() set, the temporary file then removed.
  bool moveTo(const std::wstring& target, bool replace);

 private:
  std::wstring path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  DWORD error_ = ERROR_SUCCESS;
};

// The folder part of path up to and including its last "\" or "/"; empty when there is none.
std::wstring folderOf(const std::wstring& path);

// Removes the temporary files in folder (ending with a separator) that isStaleTemporaryFile names.
void removeStaleTemporaryFiles(const std::wstring& folder);

}  // namespace lumarin::win
