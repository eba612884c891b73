#pragma once

#include <string>
#include <utility>

#include "cli_io.h"
#include "session/user_interface.h"

namespace kestrova::cli {

// Questions and boxes on the terminal, for the commands that change a catalog. A question
// is answered Yes by --yes; otherwise it is asked on a terminal, and without one the answer
// is No: a script adds nothing unasked. Errors carry the subcommand's prefix. The terminal
// has no file dialogs; what a save does over another program's changes is the command
// line's policy (kChangedFilePolicy), never a question.
class TerminalUi : public UserInterface {
 public:
  TerminalUi(CliIo& io, bool yesToAll) : io_(io), yesToAll_(yesToAll) {}

  bool askYesNo(const std::string& text, const std::string& caption) override;
  void showInfo(const std::string& text) override;
  void showError(const std::string& text) override;
  // The terminal has no file dialog, and --yes cannot choose a file name.
  bool asksForFileNames() const override { return false; }
  // Whether information boxes are echoed (a command may tell them in its own lines).
  void setEchoInfo(bool on) { echoInfo_ = on; }

 private:
  CliIo& io_;
  bool yesToAll_;
  bool echoInfo_ = true;
};

// The decimal separator of the probe's numbers for the user's locale: its Windows-1251
// byte, or "." when it has none or more than one.
char localeDecimalSeparator();

}  // namespace kestrova::cli
