#pragma once

#include "cli_io.h"
#include "commands/user_interface.h"

namespace kestrova::cli {

// The window's questions and boxes on the terminal while a scanned disc is filed (the same
// answers as kestrova-cli add gives). A question is answered Yes by --yes; otherwise it is
// asked on a terminal, and without one the answer is No: a script adds nothing unasked.
class ScanTerminalUi : public UserInterface {
 public:
  ScanTerminalUi(CliIo& io, bool yesToAll) : io_(io), yesToAll_(yesToAll) {}

  bool askYesNo(const std::string& text, const std::string& caption) override;
  void showInfo(const std::string& text) override;
  void showError(const std::string& text) override;
  std::optional<std::string> chooseAviFile() override { return std::nullopt; }
  std::optional<std::string> chooseCatalogFile() override { return std::nullopt; }
  std::optional<std::string> chooseReportFile(int, const std::string&) override {
    return std::nullopt;
  }
  void openUrl(const std::string&) override {}

 private:
  CliIo& io_;
  bool yesToAll_;
};

}  // namespace kestrova::cli
