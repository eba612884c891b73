#pragma once

#include <gtest/gtest.h>

#include <string>

#include "commands/main_commands.h"
#include "scripted_ui.h"
#include "temp_dir.h"
#include "test_support.h"

namespace kestrova::test {

// The commands with a scripted front end and a folder for files. Catalog texts in the
// tests are written in UTF-8 and turned into Windows-1251 by w().
class CommandsTest : public ::testing::Test {
 protected:
  ScriptedUi ui;
  MainCommands cmds{ui};
  TempDir dir;

  // Files a film the way the loader does: no selection, no sort, no question.
  Node* file(const std::string& disc, const std::string& title, const std::string& size = "700",
             const std::string& quality = "DVD Rip") {
    AviInfoData& f = cmds.catalog().CurrentData;
    f = AviInfoData{};
    f.DiscType = "CD";
    f.DiscName = w(disc);
    f.Title = w(title);
    f.Quality = quality;
    f.FileSize = size;
    cmds.catalog().AddToData(f);
    return cmds.catalog().SearchNodeItem(w(disc), NodeKind::Disc)->lastChild();
  }

  // The form as a user fills it before "Добавить".
  void fill(const std::string& disc, const std::string& type, const std::string& quality,
            const std::string& title, const std::string& size = "700") {
    FormState& f = cmds.form();
    f.cdName = w(disc);
    f.type = type;
    f.quality = quality;
    f.file = FileTexts{};
    f.file.Title = w(title);
    f.file.FileSize = size;
  }

  // The tree in one line: "disc[film,film] disc[film]", UTF-8.
  std::string shape() {
    std::string s;
    for (int i = 0; i < cmds.tree().topLevelCount(); ++i) {
      const Node* disc = cmds.tree().topLevel(i);
      if (!s.empty())
        s += ' ';
      s += cp1251ToUtf8(disc->text()) + "[";
      for (int j = 0; j < disc->childCount(); ++j) {
        if (j > 0)
          s += ',';
        s += cp1251ToUtf8(disc->child(j)->text());
      }
      s += "]";
    }
    return s;
  }

  std::string selectedText() {
    const Node* n = cmds.tree().selected();
    return n ? cp1251ToUtf8(n->text()) : "(none)";
  }
};

}  // namespace kestrova::test
