#include <string>
#include <vector>

#include "catalog/film_fields.h"
#include "catalog_cli.h"
#include "json.h"
#include "text/cp1251.h"

namespace kestrova::cli {
namespace {

// Film fields in the order of the JSON object, with their Russian labels.
constexpr const auto& kFields = kFilmFields;

void writeJson(const OpenCatalog& open, std::ostream& out) {
  JsonWriter j(out);
  j.beginObject().key("options").beginObject();
  for (const auto& o : optionNames())
    j.member(o.name, open.options.*o.option);
  j.endObject().key("discs").beginArray();
  const CatalogTree& tree = open.catalog.tree();
  for (int d = 0; d < tree.topLevelCount(); ++d) {
    const Node* disc = tree.topLevel(d);
    j.beginObject().member("name", cp1251ToUtf8(disc->text())).key("films").beginArray();
    for (int f = 0; f < disc->childCount(); ++f) {
      const AviInfoData* r = disc->child(f)->record();
      if (!r)
        continue;
      j.beginObject();
      for (const auto& field : kFields)
        j.member(field.key, cp1251ToUtf8(r->*field.text));
      j.endObject();
    }
    j.endArray().endObject();
  }
  j.endArray().endObject();
  out << "\n";
}

void writeText(const std::string& path, const OpenCatalog& open, std::ostream& out) {
  out << "Каталог: " << path << "\n";
  out << "Настройки:\n";
  for (const auto& o : optionNames()) {
    out << "  " << o.label << " (" << o.name << "): " << (open.options.*o.option ? "да" : "нет")
        << "\n";
  }
  const CatalogTree& tree = open.catalog.tree();
  const std::size_t discs = static_cast<std::size_t>(tree.topLevelCount());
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
      for (const auto& field : kFields) {
        if (field.text == &AviInfoData::Title || field.text == &AviInfoData::DiscName)
          continue;
        const std::string& value = r->*field.text;
        if (value.empty())
          continue;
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

int runList(const Args& args, CliIo& io) {
  bool json = false;
  std::vector<std::string> paths;
  bool optionsEnded = false;
  for (const auto& a : args) {
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && a == "--json") {
      json = true;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      return fail(io, "list: неизвестный ключ «" + a + "»", kExitUsage);
    } else {
      paths.push_back(a);
    }
  }
  if (paths.size() != 1) {
    return fail(io, "list: нужен ровно один каталог: kestrova-cli list [--json] КАТАЛОГ",
                kExitUsage);
  }
  OpenCatalog open;
  if (const int status = loadCatalog(paths[0], open, io); status != kExitOk)
    return status;
  if (json) {
    writeJson(open, io.out);
  } else {
    writeText(paths[0], open, io.out);
  }
  return finish(open);
}

}  // namespace kestrova::cli
