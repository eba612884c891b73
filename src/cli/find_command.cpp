#include <algorithm>
#include <vector>

#include "catalog/film_fields.h"
#include "catalog_cli.h"
#include "cli_io.h"
#include "terminal_ui.h"
#include "text/cp1251.h"

// kestrova-cli find CATALOG TEXT: the search dialog's "Искать" and "Далее" run to the end of
// the tree, every hit on a line. With --in FIELDS, the films whose named fields hold TEXT.
// Exit statuses as grep's: 0 found, 1 nothing, 2 error.

namespace kestrova::cli {
namespace {

constexpr int kFindNoMatch = 1;
constexpr int kFindError = 2;

bool sameLatinName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

std::string fieldNames() {
  std::string names;
  for (const FilmField& f : kFilmFields)
    names += (names.empty() ? "" : ", ") + std::string(f.name);
  return names;
}

// The fields of "Director,Cast" (names as in JSON, letter case aside), or nullopt having
// said which name is unknown.
std::optional<std::vector<const FilmField*>> fieldsNamed(std::string_view list, CliIo& io) {
  std::vector<const FilmField*> fields;
  std::size_t at = 0;
  while (at <= list.size()) {
    std::size_t end = list.find(',', at);
    if (end == std::string_view::npos)
      end = list.size();
    std::string_view name = list.substr(at, end - at);
    while (!name.empty() && name.front() == ' ')
      name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ')
      name.remove_suffix(1);
    at = end + 1;
    if (name.empty())
      continue;
    const auto found =
        std::find_if(std::begin(kFilmFields), std::end(kFilmFields),
                     [&](const FilmField& f) { return sameLatinName(f.name, name); });
    if (found == std::end(kFilmFields)) {
      usageError(io, "нет поля «" + printable(std::string(name)) + "»; поля: " + fieldNames());
      return std::nullopt;
    }
    if (std::find(fields.begin(), fields.end(), &*found) == fields.end())
      fields.push_back(&*found);
  }
  if (fields.empty()) {
    usageError(io, "--in: не названо ни одного поля; поля: " + fieldNames());
    return std::nullopt;
  }
  return fields;
}

void printPlace(const Node* n, CliIo& io) {
  if (const Node* disc = n->parent())
    io.out << printable(disc->text()) << " / ";
  io.out << printable(n->text());
}

}  // namespace

int runFind(const ParsedArgs& parsed, CliIo& io) {
  static_assert(kFindError == kExitUsage);
  const Args& args = parsed.names;
  if (args.size() != 2)
    return usageError(io, "нужны КАТАЛОГ и ТЕКСТ");
  if (!isValidUtf8(args[1]))
    return fail(io, "текст поиска не в кодировке UTF-8", kFindError);
  const std::string pattern = utf8ToCp1251(args[1]);
  if (pattern.empty())
    return fail(io, "пустой текст поиска", kFindError);
  std::optional<std::vector<const FilmField*>> fields;
  if (const auto list = parsed.value("--in")) {
    fields = fieldsNamed(*list, io);
    if (!fields)
      return kFindError;
  }

  // The search itself is the session's, the search dialog's rule.
  TerminalUi ui(io, false);
  CatalogSession session(ui);
  if (openForReading(args[0], session, io) != kExitOk)
    return kFindError;
  std::size_t found = 0;
  if (fields) {
    for (const auto& [film, field] : session.findInFields(pattern, *fields)) {
      printPlace(film, io);
      // The name says itself; another field is shown with what it holds.
      if (!field->is(&AviInfoData::Title))
        io.out << " — " << field->label << ": " << printable(field->text(*film->record()));
      io.out << "\n";
      ++found;
    }
  } else {
    for (const Node* n : session.findAll(pattern)) {
      printPlace(n, io);
      io.out << "\n";
      ++found;
    }
  }
  if (finish(session) != kExitOk)
    return kFindError;
  return found == 0 ? kFindNoMatch : kExitOk;
}

}  // namespace kestrova::cli
