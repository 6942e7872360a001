#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/bridge/functions/dialog_functions.h"
#include "core/bridge/ports/dialog_port.h"
#include "tests/unit/bridge_test_support.h"

namespace lumarin {
namespace {

using testing::BridgeHarness;

// Records what each dialog was asked to show and answers with the next scripted choice.
class FakeDialogs : public DialogPort {
 public:
  FileDialogResult showOpenFileDialog(const FileDialogRequest& request) override {
    opened.push_back(request);
    return answer;
  }
  FileDialogResult showSaveFileDialog(const FileDialogRequest& request) override {
    saved.push_back(request);
    return answer;
  }
  std::optional<std::string> showFolderDialog(const FolderDialogRequest& request) override {
    folders.push_back(request);
    return folderAnswer;
  }

  std::vector<FileDialogRequest> opened, saved;
  std::vector<FolderDialogRequest> folders;
  FileDialogResult answer;  // cancelled, first type selected
  std::optional<std::string> folderAnswer;
};

class BridgeDialogs : public ::testing::Test {
 protected:
  BridgeContext context(PathStyle style = PathStyle::Windows) {
    BridgeContext c;
    c.dialogs = &dialogs;
    c.pathStyle = style;
    return c;
  }
  FakeDialogs dialogs;
};

TEST(BridgeDialogsFileTypes, KeepsWellFormedEntriesInOrder) {
  struct Case {
    const char* text;
    std::vector<FileType> types;
  };
  const Case cases[] = {
      {"", {}},
      {"Text files|*.txt;All files|*.*", {{"Text files", "*.txt"}, {"All files", "*.*"}}},
      // A mask cannot carry ";": the rest of it has no bar and is dropped.
      {"Images|*.png;*.jpg;All|*.*", {{"Images", "*.png"}, {"All", "*.*"}}},
      {"No bar;Two|bars|here;Ok|*.ok", {{"Ok", "*.ok"}}},
      {"Text|*.txt;", {{"Text", "*.txt"}}},
      {"|", {{"", ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseFileTypes(c.text), c.types) << c.text;
}

TEST_F(BridgeDialogs, OpenWithoutArgumentsAndCancelResolvesEmpty) {
  BridgeHarness h(context());
  EXPECT_EQ(h.call(20001), BridgeHarness::resolved(R"("")"));
  ASSERT_EQ(dialogs.opened.size(), 1u);
  EXPECT_EQ(dialogs.opened[0].title, "Open file");
  EXPECT_EQ(dialogs.opened[0].fileName, "");
  EXPECT_TRUE(dialogs.opened[0].fileTypes.empty());
  EXPECT_FALSE(dialogs.opened[0].overwritePrompt);
}

TEST_F(BridgeDialogs, ConfirmedPathTravelsAsJsonString) {
  BridgeHarness h(context());
  dialogs.answer.path = R"(C:\Users\Ann\notes "1".txt)";
  EXPECT_EQ(h.call(20001, R"({"fileName": "notes.txt", "title": "Pick", "fileTypes": "Text|*.txt"})"),
            BridgeHarness::resolved(R"("C:\\Users\\Ann\\notes \"1\".txt")"));
  EXPECT_EQ(dialogs.opened[0].fileName, "notes.txt");
  EXPECT_EQ(dialogs.opened[0].title, "Pick");
  EXPECT_EQ(dialogs.opened[0].fileTypes, (std::vector<FileType>{{"Text", "*.txt"}}));

  EXPECT_EQ(h.call(20002, R"({"fileTypes": "Text|*.txt"})"), BridgeHarness::resolved(R"("C:\\Users\\Ann\\notes \"1\".txt")"));
  EXPECT_EQ(dialogs.saved[0].title, "Save file");
}

TEST_F(BridgeDialogs, SaveReadsOverwritePrompt) {
  BridgeHarness h(context());
  struct Case {
    const char* data;
    bool prompt;
  };
  const Case cases[] = {
      {R"({})", false}, {R"({"overwritePrompt": true})", true}, {R"({"overwritePrompt": "TRUE"})", true},
      {R"({"overwritePrompt": 0})", false}, {R"({"overwritePrompt": null})", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(h.call(20002, c.data), BridgeHarness::resolved(R"("")")) << c.data;
    EXPECT_EQ(dialogs.saved.back().overwritePrompt, c.prompt) << c.data;
  }
}

// An argument of the wrong type ends the call before any dialog shows.
TEST_F(BridgeDialogs, UnreadableArgumentsShowNothingAndGetNoReply) {
  BridgeHarness h(context());
  EXPECT_EQ(h.call(20001, R"({"title": {}})"), "");
  EXPECT_EQ(h.call(20001, R"({"fileTypes": ["Text|*.txt"]})"), "");
  EXPECT_EQ(h.call(20002, R"({"overwritePrompt": "maybe"})"), "");
  EXPECT_EQ(h.call(20003, R"({"title": []})"), "");
  EXPECT_TRUE(dialogs.opened.empty());
  EXPECT_TRUE(dialogs.saved.empty());
  EXPECT_TRUE(dialogs.folders.empty());
}

// Each file dialog opens on the type its user last left selected, first use on the first type.
TEST_F(BridgeDialogs, EachFileDialogRemembersItsSelectedType) {
  BridgeHarness h(context());
  const std::string three = R"({"fileTypes": "A|*.a;B|*.b;C|*.c"})";
  dialogs.answer.typeIndex = 2;  // the user picks C, then cancels
  h.call(20001, three);
  EXPECT_EQ(dialogs.opened.back().typeIndex, 0u);

  dialogs.answer.typeIndex = 1;
  h.call(20001, three);
  EXPECT_EQ(dialogs.opened.back().typeIndex, 2u);
  h.call(20002, three);
  EXPECT_EQ(dialogs.saved.back().typeIndex, 0u) << "the save dialog keeps its own position";

  // A call without types leaves the position alone; a shorter list starts on its first type.
  h.call(20001, "{}");
  h.call(20001, three);
  EXPECT_EQ(dialogs.opened.back().typeIndex, 1u);
  h.call(20001, R"({"fileTypes": "A|*.a"})");
  EXPECT_EQ(dialogs.opened.back().typeIndex, 0u);
}

TEST_F(BridgeDialogs, FolderEndsWithSeparatorAndOpensNextTimeOnIt) {
  BridgeHarness h(context());
  EXPECT_EQ(h.call(20003), BridgeHarness::resolved(R"("")"));
  EXPECT_EQ(dialogs.folders[0].title, "Save file");
  EXPECT_EQ(dialogs.folders[0].folder, "");

  dialogs.folderAnswer = R"(C:\Projects)";
  EXPECT_EQ(h.call(20003, R"({"title": "Where"})"), BridgeHarness::resolved(R"("C:\\Projects\\")"));
  EXPECT_EQ(dialogs.folders[1].title, "Where");

  dialogs.folderAnswer = R"(D:\)";
  EXPECT_EQ(h.call(20003), BridgeHarness::resolved(R"("D:\\")"));
  EXPECT_EQ(dialogs.folders[2].folder, R"(C:\Projects)");

  // Cancelling keeps the folder last chosen.
  dialogs.folderAnswer.reset();
  EXPECT_EQ(h.call(20003), BridgeHarness::resolved(R"("")"));
  h.call(20003);
  EXPECT_EQ(dialogs.folders.back().folder, R"(D:\)");
}

TEST_F(BridgeDialogs, FolderUsesThePlatformSeparator) {
  BridgeHarness h(context(PathStyle::Posix));
  dialogs.folderAnswer = "/home/ann";
  EXPECT_EQ(h.call(20003), BridgeHarness::resolved(R"("\/home\/ann\/")"));
  dialogs.folderAnswer = "/";
  EXPECT_EQ(h.call(20003), BridgeHarness::resolved(R"("\/")"));
}

TEST_F(BridgeDialogs, NoDialogPortNoReply) {
  BridgeHarness h;
  EXPECT_EQ(h.call(20001), "");
  EXPECT_EQ(h.call(20002), "");
  EXPECT_EQ(h.call(20003), "");
}

}  // namespace
}  // namespace lumarin
