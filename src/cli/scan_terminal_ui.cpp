/*
 * Writes questions and messages to the error stream, apart from the command's regular output, and
 * reads an answer as one line of input.
 */
#include "scan_terminal_ui.h"

#include <string>

namespace kestrova::cli {

bool ScanTerminalUi::askYesNo(const std::string& text, const std::string& caption) {
  io_.err << caption << ": " << text;
  if (yesToAll_) {
    io_.err << " — да (--yes)\n";
    return true;
  }
  if (!io_.interactive) {
    io_.err << " — нет (не терминал; «да» даёт --yes)\n";
    return false;
  }
  io_.err << " [д/н] " << std::flush;
  std::string answer;
  // End of input counts as No, and so does any line that isn't exactly one of the answers below,
  // such as "YES".
  if (!std::getline(io_.in, answer))
    return false;
  return answer == "д" || answer == "Д" || answer == "да" || answer == "Да" || answer == "y" ||
         answer == "Y" || answer == "yes";
}

void ScanTerminalUi::showInfo(const std::string& text) {
  io_.err << text << "\n";
}

void ScanTerminalUi::showError(const std::string& text) {
  io_.err << "Ошибка: " << text << "\n";
}

}  // namespace kestrova::cli
