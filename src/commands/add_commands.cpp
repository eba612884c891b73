#include "commands/main_commands.h"
#include "commands/messages.h"
#include "session/kept_poster.h"
#include "text/cp1251.h"

// "Добавить": the film that the form describes is filed by the add rules.

namespace kestrova {
namespace {

// Whether the film filed is the file opened last, its title perhaps typed anew: the
// picture beside that file is its poster then, and no other film's.
bool isOpenedFilm(const FileTexts& filed, FileTexts opened) {
  FileTexts untitled = filed;
  untitled.Title.clear();
  opened.Title.clear();
  return untitled == opened;
}

}  // namespace

AddResult MainCommands::SD() {
  if (!CheckFormInput()) {
    AddResult incomplete;
    incomplete.message = status_;
    return incomplete;
  }
  catalog_.FillAviData(form_.cdName, form_.file, form_.type, form_.quality);
  // The texts about the film are the form's too, not those of the film shown before.
  setAboutTexts(catalog_.CurrentData, form_.about);
  AskTheUser questions(ui_);
  FilingRun run = session_.filing(questions);
  AddResult result = run.file(catalog_.CurrentData);
  if (result.outcome == AddResult::Outcome::Duplicate)
    ui_.showInfo(result.message);
  if (result.film) {
    // A film that made its disc is selected with the form as typed, its texts uncut; one
    // added to an existing disc is shown as stored.
    showSelection_ = !result.newDisc;
    catalog_.tree().select(result.film);
    showSelection_ = true;
    showTooltips();
    setStatus(std::string(messages::kAddedPrefix) + cp1251ToUtf8(result.film->text()) +
              std::string(messages::kAddedMiddle) + cp1251ToUtf8(result.film->parent()->text()) +
              std::string(messages::kAddedSuffix));
  }
  if (result.outcome == AddResult::Outcome::Added) {
    showTooltips();
    // The poster beside the film goes beside the catalog file, which a catalog never saved
    // does not have yet.
    PosterKept poster;
    const FileTexts filed = fileTextsOf(*result.film->record());
    if (!dataFileName_.empty() && !lastOpenedFilm_.empty() && isOpenedFilm(filed, lastOpenedTexts_))
      poster = keepFilmPoster(dataFileName_, lastOpenedFilm_, filed);
    if (poster.found && !poster.kept())
      ui_.showError(std::string(messages::kPosterNotKeptPrefix) + poster.picture + ": " +
                    poster.problem);
    setStatus(std::string(messages::kAddedPrefix) + cp1251ToUtf8(result.film->text()) +
              std::string(messages::kAddedMiddle) + cp1251ToUtf8(result.film->parent()->text()) +
              std::string(messages::kAddedSuffix));
  }
  run.finish();
  return result;
}

}  // namespace kestrova
