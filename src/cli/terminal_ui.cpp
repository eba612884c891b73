/*
 * Answers the session's questions and messages on the command line, writing prompts and notices to
 * io.err so that standard output carries only a command's results.
 */
#include "terminal_ui.h"

#include <clocale>
#include <string>

#include "probe_output.h"

namespace kestrova::cli {
namespace {

bool isYes(std::string answer) {
  while (!answer.empty() && (answer.back() == ' ' || answer.back() == '\r'))
    answer.pop_back();
  while (!answer.empty() && answer.front() == ' ')
    answer.erase(0, 1);
  // Whole answers only, after trimming: " Да" followed by CR is Yes, while "дА" or an empty line
  // is No.
  for (const char* yes : {"y", "Y", "yes", "Yes", "YES", "д", "Д", "да", "Да", "ДА"}) {
    if (answer == yes)
      return true;
  }
  return false;
}

}  // namespace

bool TerminalUi::askYesNo(const std::string& text, const std::string& caption) {
  io_.err << caption << ": " << text;
  // Tested before interactive, so --yes also works in a script.
  if (yesToAll_) {
    io_.err << " — да (--yes)\n";
    return true;
  }
  if (!io_.interactive) {
    io_.err << " — нет (нет терминала; --yes отвечает «да»)\n";
    return false;
  }
  io_.err << " [y/N] " << std::flush;
  std::string answer;
  // End of input counts as No; the line break closes the prompt's line.
  if (!std::getline(io_.in, answer)) {
    io_.err << "\n";
    return false;
  }
  return isYes(answer);
}

void TerminalUi::showInfo(const std::string& text) {
  if (echoInfo_)
    io_.err << text << "\n";
}

void TerminalUi::showError(const std::string& text) {
  fail(io_, text);
}

char localeDecimalSeparator() {
  return decimalSeparatorOf(std::localeconv()->decimal_point);
}

}  // namespace kestrova::cli
