// The file, folder and base64 host functions, over a recording file system.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/archive/zip_reader.h"
#include "core/bridge/ports/file_system_port.h"
#include "core/settings/ini_store.h"
#include "core/system/app_paths.h"
#include "core/text/str_utils.h"
#include "tests/unit/archive_fixtures.h"
#include "tests/unit/bridge_test_support.h"

using namespace lumarin;
using namespace lumarin::testing;

namespace {

// Answers from fixed sets of files and folders and logs every call that reaches it.
class FakeFileSystem : public FileSystemPort {
 public:
  bool fileExists(const std::string& path) override { return note("fileExists", path), files.count(path) > 0; }
  bool dirExists(const std::string& path) override { return note("dirExists", path), folders.count(path) > 0; }
  bool deleteFile(const std::string& path) override { return note("deleteFile", path), files.erase(path) > 0; }
  bool deleteFolderTree(const std::string& path) override { return note("deleteFolderTree", path), folders.erase(path) > 0; }
  bool createFolders(const std::string& path) override { return note("createFolders", path), true; }
  FileWriteResult writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, NewFileAccess access) override {
    note("write", path);
    accessOf[path] = access;
    if (writeResult.status == FileWriteResult::Status::Ok) written[path] = std::string(bytes.begin(), bytes.end());
    return writeResult;
  }
  void removeStaleTemporaryFiles(const std::string& folder) override { swept.push_back(folder); }
  std::string knownFolder(KnownFolder folder) override { return known[folder]; }

  std::set<std::string> files, folders;
  std::map<KnownFolder, std::string> known;
  FileWriteResult writeResult;
  std::map<std::string, std::string> written;
  std::map<std::string, NewFileAccess> accessOf;
  std::vector<std::string> log, swept;

 private:
  void note(const char* what, const std::string& path) { log.push_back(std::string(what) + " " + path); }
};

std::string json(std::string_view text) { return StrUtils::StringToJsonString(text); }

// A Windows program in C:\app\ with the application folder "app" in its archive.
class BridgeFiles : public ::testing::Test {
 protected:
  BridgeContext context(PathStyle style = PathStyle::Windows) {
    BridgeContext c;
    c.files = &fs;
    c.pathStyle = style;
    c.AppExecutableDir = style == PathStyle::Windows ? "C:\\app\\" : "/opt/app/";
    c.ExeZip = &archive;
    c.ProjectINI = &settings;
    return c;
  }

  void SetUp() override { settings.loadFromText("[App]\nDirName=app\n"); }

  FakeFileSystem fs;
  IniStore settings;
  Bytes archiveBytes = packerArchive({{"app/", ""}, {"app/data/x.bin", std::string("hello\0world", 11)}}, "pw");
  ZipArchive archive = [&] {
    ZipArchive a = ZipArchive::open(archiveBytes);
    a.setPassword("pw");
    return a;
  }();
};

TEST_F(BridgeFiles, MissingArgumentsAreRejectedBeforeTheFileSystemIsTouched) {
  BridgeHarness h(context());
  struct Case {
    int number;
    std::string data, message;
  };
  const Case cases[] = {
      {30001, "{}", "Missing filePath"},
      {30002, R"({"filePath": ""})", "Missing filePath"},
      {30003, R"({"filePath": null, "contents": "x"})", "Missing filePath"},
      {90001, R"({"contents": "AQID"})", "Missing filePath"},
      {40001, R"({"filePath": "a"})", "Missing dirPath"},
      {40002, "{}", "Missing dirPath"},
      {30004, R"({"targetFile": "t"})", "Missing sourceFile"},
      {30004, R"({"sourceFile": "/data/x.bin", "targetFile": ""})", "Missing targetFile"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(h.call(c.number, c.data), BridgeHarness::rejected("\"" + c.message + "\"")) << c.number << c.data;
  EXPECT_TRUE(fs.log.empty());
}

TEST_F(BridgeFiles, ExistenceAndDeletionWorkOnTheResolvedPath) {
  fs.files = {"C:\\app\\data\\a.txt"};
  fs.folders = {"C:\\app\\data"};
  BridgeHarness h(context());
  const std::string yes = BridgeHarness::resolved("true"), no = BridgeHarness::resolved("false");

  EXPECT_EQ(h.call(30001, R"({"filePath": "data/a.txt"})"), yes);
  EXPECT_EQ(h.call(30001, R"({"filePath": "data"})"), no);
  EXPECT_EQ(h.call(40001, R"({"dirPath": "data"})"), yes);
  EXPECT_EQ(h.call(40001, R"({"dirPath": "data/a.txt"})"), no);
  EXPECT_EQ(h.call(30002, R"({"filePath": "C:\\app\\data\\a.txt"})"), yes);
  EXPECT_EQ(h.call(30002, R"({"filePath": "data/a.txt"})"), no);
  EXPECT_EQ(fs.log, (std::vector<std::string>{
                        "fileExists C:\\app\\data\\a.txt", "fileExists C:\\app\\data", "dirExists C:\\app\\data",
                        "dirExists C:\\app\\data\\a.txt", "deleteFile C:\\app\\data\\a.txt", "deleteFile C:\\app\\data\\a.txt"}));
}

TEST_F(BridgeFiles, DeleteDirRemovesOnlyFolders) {
  fs.files = {"C:\\app\\f"};
  fs.folders = {"C:\\app\\d"};
  BridgeHarness h(context());

  EXPECT_EQ(h.call(40002, R"({"dirPath": "f"})"), BridgeHarness::resolved("false"));
  EXPECT_EQ(h.call(40002, R"({"dirPath": "missing"})"), BridgeHarness::resolved("false"));
  EXPECT_EQ(h.call(40002, R"({"dirPath": "d"})"), BridgeHarness::resolved("true"));
  EXPECT_EQ(fs.files.count("C:\\app\\f"), 1u);
  EXPECT_EQ(fs.log, (std::vector<std::string>{"dirExists C:\\app\\f", "dirExists C:\\app\\missing", "dirExists C:\\app\\d",
                                              "deleteFolderTree C:\\app\\d"}));
}

TEST_F(BridgeFiles, WriteTextFileMakesItsFoldersThenWritesTheWholeFile) {
  BridgeHarness h(context());
  EXPECT_EQ(h.call(30003, R"({"filePath": "a/b/c.txt", "contents": "a\nb"})"), BridgeHarness::resolved("true"));
  EXPECT_EQ(h.call(30003, R"({"filePath": "D:\\top.txt"})"), BridgeHarness::resolved("true"));
  EXPECT_EQ(fs.log, (std::vector<std::string>{"createFolders C:\\app\\a\\b\\", "write C:\\app\\a\\b\\c.txt",
                                              "createFolders D:\\", "write D:\\top.txt"}));
  EXPECT_EQ(fs.written["C:\\app\\a\\b\\c.txt"], "\xEF\xBB\xBF" "a\r\nb\r\n");
  EXPECT_EQ(fs.written["D:\\top.txt"], "\xEF\xBB\xBF");
}

TEST_F(BridgeFiles, NewFilesInThePerUserFolderAreTheOwnersAndLeftoverTemporaryFilesGoOncePerFolder) {
  BridgeContext c = context();
  c.AppDataDir = "C:\\Users\\u\\AppData\\Local\\Demo\\";
  BridgeHarness h(std::move(c));
  EXPECT_EQ(fs.swept, (std::vector<std::string>{"C:\\Users\\u\\AppData\\Local\\Demo\\"}));  // at start
  for (const char* path : {R"(C:\users\U\appdata\local\demo\state.json)", R"(C:/Users/u/AppData/Local/Demo/sub/x.txt)",
                           R"(C:\Users\u\AppData\Local\Demo2\y.txt)", "a.txt", "b.txt", "a.txt"}) {
    EXPECT_EQ(h.call(30003, std::string(R"({"filePath": )") + json(path) + "}"), BridgeHarness::resolved("true")) << path;
  }
  EXPECT_EQ(fs.accessOf["C:\\users\\U\\appdata\\local\\demo\\state.json"], NewFileAccess::OwnerOnly);
  EXPECT_EQ(fs.accessOf["C:/Users/u/AppData/Local/Demo/sub/x.txt"], NewFileAccess::OwnerOnly);
  EXPECT_EQ(fs.accessOf["C:\\Users\\u\\AppData\\Local\\Demo2\\y.txt"], NewFileAccess::Usual);
  EXPECT_EQ(fs.accessOf["C:\\app\\a.txt"], NewFileAccess::Usual);
  // Each folder once; one named in another spelling again, which does no harm.
  EXPECT_EQ(fs.swept, (std::vector<std::string>{"C:\\Users\\u\\AppData\\Local\\Demo\\", "C:\\users\\U\\appdata\\local\\demo\\",
                                                "C:/Users/u/AppData/Local/Demo/sub/", "C:\\Users\\u\\AppData\\Local\\Demo2\\",
                                                "C:\\app\\"}));
}

TEST_F(BridgeFiles, PosixPathsUseSlashes) {
  fs.known[KnownFolder::Temp] = "/tmp";
  BridgeHarness h(context(PathStyle::Posix));
  EXPECT_EQ(h.call(30003, R"({"filePath": "a\\b.txt", "contents": ""})"), BridgeHarness::resolved("true"));
  EXPECT_EQ(h.call(40003), BridgeHarness::resolved(json("/tmp/")));
  EXPECT_EQ(h.call(40004), BridgeHarness::resolved(json("/")));
  EXPECT_EQ(fs.log, (std::vector<std::string>{"createFolders /opt/app/a/", "write /opt/app/a/b.txt"}));
}

TEST_F(BridgeFiles, FailedWritesRejectWithTheFileAndTheCause) {
  BridgeHarness h(context());
  fs.writeResult = {FileWriteResult::Status::CannotCreate, "Access is denied"};
  EXPECT_EQ(h.call(30003, R"({"filePath": "x.txt", "contents": "a"})"),
            BridgeHarness::rejected(R"("Cannot create file \"C:\\app\\x.txt\". Access is denied")"));
  fs.writeResult = {FileWriteResult::Status::CannotWrite, "There is not enough space on the disk"};
  EXPECT_EQ(h.call(90001, R"({"filePath": "y.bin", "contents": "AQID"})"),
            BridgeHarness::rejected(R"("Cannot write file \"C:\\app\\y.bin\". There is not enough space on the disk")"));
  EXPECT_TRUE(fs.written.empty());
}

TEST_F(BridgeFiles, DecodeToFileWritesExactlyTheDecodedBytes) {
  BridgeHarness h(context());
  EXPECT_EQ(h.call(90001, R"({"filePath": "out/three.bin", "contents": "AQID"})"), BridgeHarness::resolved("true"));
  EXPECT_EQ(h.call(90001, R"({"filePath": "empty.bin"})"), BridgeHarness::resolved("true"));
  EXPECT_EQ(fs.written["C:\\app\\out\\three.bin"], "\x01\x02\x03");
  EXPECT_EQ(fs.written["C:\\app\\empty.bin"], "");
}

TEST_F(BridgeFiles, DecodeToFileRefusesMalformedDataWithoutTouchingAnything) {
  BridgeHarness h(context());
  EXPECT_EQ(h.call(90001, R"({"filePath": "out/x.png", "contents": "data:image/png;base64,AQID"})"),
            BridgeHarness::rejected(json("Invalid Base64 data: unexpected character at index 4")));
  EXPECT_TRUE(fs.log.empty());
}

TEST_F(BridgeFiles, ExtractFileCopiesTheEntryUnderDirName) {
  BridgeHarness h(context());
  EXPECT_EQ(h.call(30004, R"({"sourceFile": "/data/x.bin", "targetFile": "out\\x.bin"})"), BridgeHarness::resolved("true"));
  // The target is not resolved and its folder is not made.
  EXPECT_EQ(fs.log, std::vector<std::string>{"write out\\x.bin"});
  EXPECT_EQ(fs.written["out\\x.bin"], std::string("hello\0world", 11));

  // DirName is read again at every call.
  settings.loadFromText("[App]\nDirName=ap\n");
  EXPECT_EQ(h.call(30004, R"({"sourceFile": "p/data/x.bin", "targetFile": "t"})"), BridgeHarness::resolved("true"));
}

TEST_F(BridgeFiles, ExtractFileRejectsMissingOrUnreadableEntriesWithoutWriting) {
  BridgeHarness h(context());
  EXPECT_EQ(h.call(30004, R"({"sourceFile": "data/x.bin", "targetFile": "t"})"), BridgeHarness::rejected(json("File not found")));
  EXPECT_EQ(h.call(30004, R"({"sourceFile": "/data/y.bin", "targetFile": "t"})"), BridgeHarness::rejected(json("File not found")));

  archive.setPassword("not it");
  EXPECT_EQ(h.call(30004, R"({"sourceFile": "/data/x.bin", "targetFile": "t"})"),
            BridgeHarness::rejected(json("Cannot extract \"/data/x.bin\": wrong password")));

  BridgeContext noArchive = context();
  noArchive.ExeZip = nullptr;
  BridgeHarness bare(noArchive);
  EXPECT_EQ(bare.call(30004, R"({"sourceFile": "/data/x.bin", "targetFile": "t"})"), BridgeHarness::rejected(json("File not found")));
  EXPECT_TRUE(fs.log.empty());
}

TEST_F(BridgeFiles, FolderTextsEndWithOneSeparator) {
  fs.known = {{KnownFolder::Temp, "C:\\Users\\me\\AppData\\Local\\Temp\\"},
              {KnownFolder::Documents, "C:\\Users\\me\\Documents"},
              {KnownFolder::Desktop, ""},
              {KnownFolder::RoamingAppData, "C:\\Users\\me\\AppData\\Roaming"}};
  BridgeHarness h(context());
  EXPECT_EQ(h.call(40003), BridgeHarness::resolved(R"("C:\\Users\\me\\AppData\\Local\\Temp\\")"));
  EXPECT_EQ(h.call(40004), BridgeHarness::resolved(R"("C:\\Users\\me\\Documents\\")"));
  EXPECT_EQ(h.call(40005), BridgeHarness::resolved(R"("\\")"));
  EXPECT_EQ(h.call(40006), BridgeHarness::resolved(R"("C:\\app\\")"));
  EXPECT_EQ(h.call(40007), BridgeHarness::resolved(R"("C:\\Users\\me\\AppData\\Roaming\\")"));
}

TEST_F(BridgeFiles, NoReplyWithoutAPortOrForUnreadableArguments) {
  BridgeContext noPort = context();
  noPort.files = nullptr;
  BridgeHarness bare(noPort);
  for (int number : {30001, 30002, 30003, 30004, 40001, 40002, 40003, 40004, 40005, 40007, 90001})
    EXPECT_EQ(bare.call(number, R"({"filePath": "a", "dirPath": "a", "sourceFile": "/data/x.bin", "targetFile": "t"})"), "")
        << number;
  EXPECT_EQ(bare.call(40006), BridgeHarness::resolved(R"("C:\\app\\")"));

  BridgeHarness h(context());
  EXPECT_EQ(h.call(30001, R"({"filePath": {}})"), "");
  EXPECT_EQ(h.call(30003, R"({"filePath": "a", "contents": ["x"]})"), "");
  EXPECT_EQ(h.call(90001, R"({"filePath": "a", "contents": {"x": 1}})"), "");
  EXPECT_TRUE(fs.log.empty());
}

}  // namespace
