/*
 * Prints one catalog to the command's output, as text for people or, with --json, as JSON. runList
 * accepts exactly one path, opens it into a session, passes the session's tree and options to one
 * of the two writers, and returns what finish gives for that session.
 */
#include <string>
#include <vector>

#include "catalog/film_fields.h"
#include "catalog_cli.h"
#include "reports/catalog_json.h"
#include "terminal_ui.h"
#include "text/cp1251.h"

namespace kestrova::cli {
namespace {

void writeText(const std::string& path, const CatalogSession& open, std::ostream& out) {
  out << "Каталог: " << path << "\n";
  out << "Настройки:\n";
  for (const auto& o : kOptionFields) {
    out << "  " << o.catalogKey << " (" << o.name
        << "): " << (open.options().*o.member ? "да" : "нет") << "\n";
  }
  const CatalogTree& tree = open.catalog().tree();
  const std::size_t discs = static_cast<std::size_t>(tree.topLevelCount());
  // The tree's count takes in the disc nodes as well, so they are subtracted: a count of 13 with 3
  // discs prints 10 films.
  out << "Дисков: " << discs << ", фильмов: " << tree.count() - discs << "\n";
  for (int d = 0; d < tree.topLevelCount(); ++d) {
    const Node* disc = tree.topLevel(d);
    out << "\nДиск «" << printable(disc->text()) << "»\n";
    for (int f = 0; f < disc->childCount(); ++f) {
      const AviInfoData* r = disc->child(f)->record();
      if (!r)
        continue;
      out << "  " << printable(r->Title) << "\n";
      std::string details;
      for (const auto& field : kFilmFields) {
        // The title has its own line and the disc name is in the heading, so the details leave
        // both out.
        if (field.is(&AviInfoData::Title) || field.is(&AviInfoData::DiscName))
          continue;
        const std::string_view value = field.text(*r);
        if (value.empty())
          continue;
        // The separator goes before a part, not after it, so skipped empty fields leave no stray
        // "; ".
        if (!details.empty())
          details += "; ";
        details += std::string(field.label) + ": " + printable(value);
      }
      if (!details.empty())
        out << "    " << details << "\n";
    }
  }
}

}  // namespace

int runList(const ParsedArgs& args, CliIo& io) {
  if (args.names.size() != 1)
    return usageError(io, kOneCatalog);
  const std::string& path = args.names[0];
  TerminalUi ui(io, false);
  CatalogSession session(ui);
  if (const int status = openForReading(path, session, io); status != kExitOk)
    return status;
  if (args.has("--json")) {
    writeCatalogJson(session.catalog().tree(), session.options(), io.out);
    io.out << "\n";
  } else {
    writeText(path, session, io.out);
  }
  return finish(session);
}

}  // namespace kestrova::cli
