#include "runtime/linux/single_instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace lumarin {
namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lumarin-lock-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

// Twenty processes race for the lock at once: exactly one gets it, and it is free again once
// every holder has ended.
TEST_F(InstanceLockTest, OneOfTwentySimultaneousStartsHoldsTheLock) {
  constexpr int kStarts = 20;
  const std::string appId = "com.example/odd id";
  int go[2], results[2], release[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(results), 0);
  ASSERT_EQ(pipe(release), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kStarts; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(go[1]);
      close(results[0]);
      close(release[1]);
      char byte;
      (void)!read(go[0], &byte, 1);  // returns when the parent closes its end: all start together
      const char outcome = static_cast<char>(acquireInstanceLock(appId, "/nonexistent"));
      (void)!write(results[1], &outcome, 1);
      (void)!read(release[0], &byte, 1);  // hold the lock until the parent lets go
      _exit(0);
    }
    children.push_back(pid);
  }
  close(go[0]);
  close(results[1]);
  close(release[0]);
  close(go[1]);

  int acquired = 0, heldElsewhere = 0;
  for (int i = 0; i < kStarts; ++i) {
    char outcome;
    ASSERT_EQ(read(results[0], &outcome, 1), 1);
    acquired += outcome == static_cast<char>(InstanceLock::Acquired);
    heldElsewhere += outcome == static_cast<char>(InstanceLock::HeldElsewhere);
  }
  EXPECT_EQ(acquired, 1);
  EXPECT_EQ(heldElsewhere, kStarts - 1);

  close(release[1]);
  for (pid_t pid : children) waitpid(pid, nullptr, 0);
  close(results[0]);
  EXPECT_EQ(acquireInstanceLock(appId, "/nonexistent"), InstanceLock::Acquired);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/lumarin-com.example%2Fodd%20id.lock"));
}

TEST_F(InstanceLockTest, WithoutRuntimeFolderTheFallbackFolderHoldsTheLock) {
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(acquireInstanceLock("app", dir_), InstanceLock::Acquired);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/lumarin-app.lock"));
  EXPECT_EQ(acquireInstanceLock("app", dir_ + "/missing"), InstanceLock::Unavailable);
}

}  // namespace
}  // namespace lumarin
