// kestrova-cli dupes [--json] CATALOG: films filed on more than one disc, the best copy of
// each first.

#include <ostream>

#include "catalog_cli.h"
#include "stats/duplicates.h"
#include "terminal_ui.h"
#include "text/cp1251.h"
#include "text/json.h"

namespace kestrova::cli {
namespace {

// Writes one object whose "groups" array holds each group's disc count and films. The texts are
// converted because the catalog keeps Windows-1251 while JsonWriter expects UTF-8.
void writeJson(const std::vector<DuplicateGroup>& groups, std::ostream& out) {
  JsonWriter j(out);
  j.beginObject().key("groups").beginArray();
  for (const DuplicateGroup& g : groups) {
    j.beginObject().member("discs", g.discs).key("films").beginArray();
    // Restarts at 1 for each group and follows the order of g.films, so rank 1 is whichever copy
    // findDuplicates put first.
    int rank = 0;
    for (const Node* film : g.films) {
      // Each node must be a film with a record and a disc above it: neither pointer is tested.
      const AviInfoData& r = *film->record();
      j.beginObject()
          .member("rank", ++rank)
          .member("disc", cp1251ToUtf8(film->parent()->text()))
          .member("DiscType", cp1251ToUtf8(r.DiscType))
          .member("Title", cp1251ToUtf8(r.Title))
          .member("Quality", cp1251ToUtf8(r.Quality))
          .member("FileSize", cp1251ToUtf8(r.FileSize))
          .member("Duration", cp1251ToUtf8(r.Duration))
          .member("FrameSize", cp1251ToUtf8(r.FrameSize))
          .member("Bpp", cp1251ToUtf8(r.Bpp))
          .member("VideoBitrate", cp1251ToUtf8(r.VideoBitrate))
          .member("AudioBitrate", cp1251ToUtf8(r.AudioBitrate))
          .endObject();
    }
    j.endArray().endObject();
  }
  j.endArray().endObject();
  // JsonWriter adds no line break of its own.
  out << "\n";
}

void writeText(const std::vector<DuplicateGroup>& groups, std::ostream& out) {
  // Summed beforehand because the total stands in the heading: groups of 2 and 3 films print
  // "Повторов: 2 (копий: 5)".
  std::size_t copies = 0;
  for (const auto& g : groups)
    copies += g.films.size();
  out << "Повторов: " << groups.size() << " (копий: " << copies << ")\n";
  int number = 0;
  for (const DuplicateGroup& g : groups) {
    // Needs a group with at least one film. The first copy's title names the whole group; each
    // line below still shows its own.
    out << "\n"
        << ++number << ". «" << printable(g.films.front()->record()->Title) << "» — на " << g.discs
        << " дисках\n";
    int rank = 0;
    for (const Node* film : g.films) {
      const AviInfoData& r = *film->record();
      out << "   " << ++rank << ") " << printable(film->parent()->text()) << " / "
          << printable(r.Title) << " — " << printable(r.FrameSize) << ", " << printable(r.Bpp)
          << " бит/пиксель, " << printable(r.VideoBitrate) << " + " << printable(r.AudioBitrate)
          << ", " << printable(r.FileSize) << ", " << printable(r.Duration) << ", "
          << printable(r.Quality) << "\n";
    }
  }
}

}  // namespace

int runDupes(const ParsedArgs& args, CliIo& io) {
  if (args.names.size() != 1)
    return usageError(io, kOneCatalog);
  TerminalUi ui(io, false);
  CatalogSession session(ui);
  if (const int status = openForReading(args.names[0], session, io); status != kExitOk)
    return status;
  const auto groups = findDuplicates(session.catalog().tree());
  if (args.has("--json")) {
    writeJson(groups, io.out);
  } else {
    writeText(groups, io.out);
  }
  // A partly read catalog still gets its list, but the run ends with kExitFailure, since copies
  // may be absent from it.
  return finish(session);
}

}  // namespace kestrova::cli
