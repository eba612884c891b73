#pragma once

#include <optional>
#include <string>

#include "session/user_interface.h"

namespace kestrova::test {

// A user who answers "Да" to every question, reads no message and picks no file: filing
// runs that must not stop for anyone. Shared by the tests and the benchmarks.
class YesUi : public UserInterface {
 public:
  bool askYesNo(const std::string&, const std::string&) override { return true; }
  void showInfo(const std::string&) override {}
  void showError(const std::string&) override {}
  std::optional<std::string> chooseAviFile() override { return std::nullopt; }
  std::optional<std::string> chooseCatalogFile() override { return std::nullopt; }
  std::optional<std::string> chooseReportFile(int, const std::string&) override {
    return std::nullopt;
  }
  void openUrl(const std::string&) override {}
};

}  // namespace kestrova::test
