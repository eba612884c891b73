// The main window's frame commands.
#include "commands/main_commands.h"
#include "commands/messages.h"
#include "session/kept_frames.h"
#include "store/catalog_lock.h"
#include "store/frame_store.h"

namespace kestrova {
namespace {

// The question names this many files at most; the rest are counted.
constexpr std::size_t kListedFrames = 20;

std::string pruneQuestion(const std::string& folder, const std::vector<std::string>& frames) {
  std::string text = std::string(messages::kPruneFramesPrefix) + folder +
                     std::string(messages::kPruneFramesMiddle) + std::to_string(frames.size()) +
                     "\n";
  for (std::size_t i = 0; i < frames.size() && i < kListedFrames; ++i)
    text += frames[i].substr(frames[i].rfind('/') + 1) + "\n";
  if (frames.size() > kListedFrames)
    text += "… и ещё " + std::to_string(frames.size() - kListedFrames) + "\n";
  return text + std::string(messages::kPruneFramesQuestion);
}

}  // namespace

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
  const FramesTaken taken = session_.takeFrames(lastOpenedFilm_, film);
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

std::string MainCommands::formFilmPoster() const {
  if (form_.file.Title.empty() || dataFileName_.empty())
    return {};
  return filmPosterPath(dataFileName_, form_.file).value_or(std::string());
}

void MainCommands::PruneFramesClick() {
  if (dataFileName_.empty()) {
    ui_.showInfo(std::string(messages::kNoCatalogFileForFrames));
    return;
  }
  const std::string folder = framesFolderOf(dataFileName_);
  try {
    const std::vector<std::string> listed = orphanFrames(dataFileName_, session_.framesInUse());
    if (listed.empty()) {
      ui_.showInfo(std::string(messages::kNoOrphanFramesPrefix) + folder +
                   std::string(messages::kNoOrphanFramesSuffix));
      return;
    }
    if (!ui_.askYesNo(pruneQuestion(folder, listed), std::string(messages::kPruneFramesCaption)))
      return;
    // Looked at again under the lock: a film filed meanwhile keeps its frames.
    const CatalogLock lock(dataFileName_, CatalogLock::IfMissing::LeaveMissing);
    const std::vector<std::string> removed =
        pruneListedFrames(dataFileName_, session_.framesInUse(), listed);
    setStatus(std::string(messages::kFramesRemovedPrefix) + std::to_string(removed.size()));
  } catch (const StoreError& e) {
    ui_.showError(e.what());
  }
}

}  // namespace kestrova
