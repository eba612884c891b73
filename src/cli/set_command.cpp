// kestrova-cli set: gives one film's description new texts (year, genre, director …), as
// the window's "О фильме" panel does, and saves the catalog.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "argument_check.h"
#include "catalog/about_texts.h"
#include "catalog/film_fields.h"
#include "catalog/upper_case_rus.h"
#include "catalog_cli.h"
#include "cli_io.h"
#include "terminal_ui.h"
#include "text/cp1251.h"

namespace kestrova::cli {
namespace {

std::string aboutFieldNames() {
  std::string names;
  for (const FilmField* f : kAboutTextFields)
    names += (names.empty() ? "" : ", ") + std::string(f->name);
  return names;
}

struct Setting {
  const FilmField* field;
  std::string value;  // Windows-1251; empty clears the field
};

// The value as the catalog keeps it, or nullopt having said why it is refused: a rating is
// a number from 0 to 10, a year starts with four digits.
std::optional<std::string> checkedValue(const FilmField& field, std::string value, CliIo& io) {
  if (value.empty())
    return value;
  if (field.is(&AboutTexts::Rating)) {
    if (auto rating = normalRating(value))
      return rating;
    complain(io) << field.name << ": оценка — число от 0 до 10 с одним знаком после точки\n";
    return std::nullopt;
  }
  if (field.is(&AboutTexts::Year) && !yearOf(value)) {
    complain(io) << field.name << ": год — четыре цифры (1979)\n";
    return std::nullopt;
  }
  return value;
}

// The FIELD=VALUE operands, or nullopt having told the user of each one refused.
std::optional<std::vector<Setting>> settingsOf(const std::vector<std::string>& operands,
                                               CliIo& io) {
  std::vector<Setting> settings;
  bool sound = true;
  for (const std::string& operand : operands) {
    const std::size_t eq = operand.find('=');
    const std::string name = operand.substr(0, eq);
    const FilmField* const* field =
        std::find_if(kAboutTextFields.begin(), kAboutTextFields.end(),
                     [&](const FilmField* f) { return f->name == name; });
    if (eq == std::string::npos || field == kAboutTextFields.end()) {
      complain(io) << "«" << terminalText(operand)
                   << "»: нужно ПОЛЕ=ЗНАЧЕНИЕ, поля: " << aboutFieldNames() << "\n";
      sound = false;
      continue;
    }
    std::optional<std::string> value = catalogText(name, operand.substr(eq + 1), io);
    if (value)
      value = checkedValue(**field, std::move(*value), io);
    if (!value) {
      sound = false;
      continue;
    }
    // The last of one field's settings holds, as with options given twice.
    std::erase_if(settings, [&](const Setting& s) { return s.field == *field; });
    settings.push_back({*field, std::move(*value)});
  }
  return sound ? std::optional(std::move(settings)) : std::nullopt;
}

}  // namespace

int runSet(const ParsedArgs& args, CliIo& io) {
  if (args.names.empty())
    return usageError(io, "не указан файл каталога");
  const auto discUtf8 = args.value("--disc");
  const auto filmUtf8 = args.value("--film");
  if (!discUtf8)
    return usageError(io, "не указан диск (--disc)");
  if (!filmUtf8)
    return usageError(io, "не указан фильм (--film)");
  if (args.names.size() < 2)
    return usageError(io, "не указано ни одного ПОЛЕ=ЗНАЧЕНИЕ; поля: " + aboutFieldNames());
  const auto disc = catalogText("--disc", *discUtf8, io);
  const auto title = catalogText("--film", *filmUtf8, io);
  const auto settings =
      settingsOf(std::vector<std::string>(args.names.begin() + 1, args.names.end()), io);
  if (!disc || !title || !settings)
    return kExitUsage;

  const std::string& catalog = args.names.front();
  TerminalUi ui(io, false);
  CatalogSession session(ui);
  if (const int status = openForChange(catalog, session, io, {}); status != kExitOk)
    return status;

  // Names are found as the window's lookups find them: letter case aside.
  Node* const discNode = session.catalog().SearchNodeItem(*disc, NodeKind::Disc);
  if (!discNode)
    return fail(io, "нет диска «" + printable(*disc) + "»; каталог не изменён");
  const std::string folded = UpperCaseRus(*title);
  std::vector<Node*> films;
  for (int i = 0; i < discNode->childCount(); ++i) {
    Node* film = discNode->child(i);
    if (film->record() && UpperCaseRus(film->text()) == folded)
      films.push_back(film);
  }
  if (films.empty()) {
    return fail(io, "на диске «" + printable(discNode->text()) + "» нет фильма «" +
                        printable(*title) + "»; каталог не изменён");
  }
  if (films.size() > 1) {
    return fail(io, "на диске «" + printable(discNode->text()) + "» несколько фильмов «" +
                        printable(*title) + "»; каталог не изменён");
  }

  AviInfoData record = *films.front()->record();
  for (const Setting& s : *settings)
    s.field->setText(record, s.value);
  if (record == *films.front()->record()) {
    io.out << "«" << printable(record.Title) << "»: без изменений\n";
    return finish(session);
  }
  session.change(films.front(), std::move(record));
  if (saveChanges(session, io) != kExitOk)
    return kExitFailure;
  io.out << "«" << printable(films.front()->text()) << "» на диске «" << printable(discNode->text())
         << "» изменён; каталог сохранён в «" << catalog << "»\n";
  return finish(session);
}

}  // namespace kestrova::cli
