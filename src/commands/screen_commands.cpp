// The main window's frame commands.
#include "commands/frame_commands.h"
#include "commands/main_commands.h"
#include "commands/messages.h"
#include "store/frame_store.h"

namespace kestrova {

void MainCommands::ScreenBtnClick() {
  if (lastOpenedFilm_.empty()) {
    ui_.showInfo(std::string(messages::kNoFilmForFrames));
    return;
  }
  // The frames go to the film the form shows when that is the opened file, its title
  // perhaps typed anew before "Добавить"; otherwise to the film as the file was opened.
  FileTexts untitledForm = form_.file, untitledOpened = lastOpenedTexts_;
  untitledForm.Title.clear();
  untitledOpened.Title.clear();
  const FileTexts& film = untitledForm == untitledOpened ? form_.file : lastOpenedTexts_;
  const FramesTaken taken = takeAndKeepFrames(dataFileName_, lastOpenedFilm_, film);
  if (!taken.ok()) {
    ui_.showError(std::string(messages::kFramesFailedPrefix) + lastOpenedFilm_ + ": " +
                  taken.problem);
    return;
  }
  setStatus(std::string(messages::kFramesTakenPrefix) + framesFolderOf(dataFileName_) +
            std::string(messages::kFramesTakenSuffix));
  ui_.formChanged();
}

std::vector<std::string> MainCommands::formFilmFrames() const {
  if (form_.file.Title.empty())
    return {};
  return filmFramePaths(dataFileName_, form_.file);
}

}  // namespace kestrova
