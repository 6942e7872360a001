// Changing single settings keys while keeping the rest of the text as written.
#include <gtest/gtest.h>

#include "core/settings/ini_edit.h"
#include "core/settings/ini_store.h"

using lumarin::IniStore;
using lumarin::setIniValue;

TEST(SettingsEdit, RewritesAddsOrCreates) {
  struct Case {
    const char* what;
    const char* text;
    const char* expected;
  } cases[] = {
      {"replaces the last occurrence, any case", "[App]\r\nWidth=1\r\nwidth = 2\r\n; note\r\n",
       "[App]\r\nWidth=1\r\nWidth=900\r\n; note\r\n"},
      {"appends to the last App block", "[App]\nID=x\n[Other]\nA=1\n[app]\nName=y\n\n[Tail]\n",
       "[App]\nID=x\n[Other]\nA=1\n[app]\nName=y\nWidth=900\n\n[Tail]\n"},
      {"adds the section", "; only a comment", "; only a comment\r\n[App]\r\nWidth=900\r\n"},
      {"empty text", "", "[App]\r\nWidth=900\r\n"},
      {"last line without line end", "[App]\nID=x", "[App]\nID=x\nWidth=900"},
      {"other sections' keys stay", "[Other]\nWidth=5\n[App]\n", "[Other]\nWidth=5\n[App]\nWidth=900\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(setIniValue(c.text, "App", "Width", "900"), c.expected) << c.what;
}

TEST(SettingsEdit, ResultReadsBackTheNewValue) {
  std::string text = "[App]\nID=demo\nWidth=10\n[App]\nWidth=20\n";
  IniStore store;
  store.loadFromText(setIniValue(text, "App", "width", "1024"));
  EXPECT_EQ(store.ReadInteger("App", "Width", 0), 1024);
  EXPECT_EQ(store.ReadString("App", "ID", ""), "demo");
}
