// The Linux system port against the real system: command output, the command line, refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/system/command_line.h"
#include "platform/linux/system_port.h"

namespace lumarin {
namespace {

TEST(LinuxSystemPort, CommandOutputInOrderFromBothStreams) {
  LinuxSystemPort port;
  EXPECT_EQ(port.runCommand("echo one; echo two >&2; echo three", "", false), "one\ntwo\nthree\n");
  // The working folder applies; a background child holding the pipe is waited for.
  EXPECT_EQ(port.runCommand("pwd", "/tmp", false), "/tmp\n");
  EXPECT_EQ(port.runCommand("(sleep 0.2; echo late) & echo early", "", false), "early\nlate\n");
  // The command reaches the shell unchanged, quotes and all.
  EXPECT_EQ(port.runCommand("printf '%s|' \"a b\" c", "", false), "a b|c|");
  // A folder that does not exist: the command cannot start, no output.
  EXPECT_EQ(port.runCommand("echo x", "/no/such/folder", false), "");
}

TEST(LinuxSystemPort, OutputBecomesValidUtf8) {
  LinuxSystemPort port;
  EXPECT_EQ(port.commandOutputToUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(port.commandOutputToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
}

TEST(LinuxSystemPort, CommandLineIsTheProcessArgv) {
  LinuxSystemPort port;
  const ProcessCommandLine line = port.commandLine();
  ASSERT_FALSE(line.argv.empty());
  EXPECT_FALSE(line.text);
  EXPECT_NE(line.executablePath.find("runtime_linux_tests"), std::string::npos) << line.executablePath;
}

TEST(LinuxSystemPort, StartsProgramsWithSplitArgumentsAndRefusesMissingPaths) {
  LinuxSystemPort port;
  const std::string out = "/tmp/lumarin-system-port-" + std::to_string(getpid());
  const std::string script = out + ".sh";
  ASSERT_EQ(port.runCommand("printf '#!/bin/sh\\nprintf \"%%s|\" \"$@\" > " + out + "\\n' > " + script + " && chmod +x " + script,
                            "", false),
            "");
  const SystemOutcome started = port.shellExecute(script, "one \"two three\" 'four'");
  ASSERT_TRUE(started.accepted) << started.errorText;
  std::string written;
  for (int i = 0; i < 50 && written.empty(); ++i) {
    usleep(100000);
    written = port.runCommand("cat " + out + " 2>/dev/null", "", false);
  }
  EXPECT_EQ(written, "one|two three|'four'|");
  std::remove(out.c_str());
  std::remove(script.c_str());

  const SystemOutcome missing = port.shellExecute("/no/such/file.txt", "");
  EXPECT_FALSE(missing.accepted);
  EXPECT_FALSE(missing.errorText.empty());
  EXPECT_FALSE(port.shellExplore("/no/such/folder/file.txt").accepted);
}

}  // namespace
}  // namespace lumarin
