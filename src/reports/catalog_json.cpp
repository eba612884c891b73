#include "reports/catalog_json.h"

#include "catalog/film_fields.h"
#include "text/cp1251.h"
#include "text/json.h"

namespace kestrova {

void writeCatalogJson(const CatalogTree& tree, const Options& options, std::ostream& out) {
  JsonWriter j(out);
  j.beginObject().key("options").beginObject();
  for (const auto& o : kOptionFields)
    j.member(o.name, options.*o.member);
  j.endObject().key("discs").beginArray();
  for (int d = 0; d < tree.topLevelCount(); ++d) {
    const Node* disc = tree.topLevel(d);
    j.beginObject().member("name", cp1251ToUtf8(disc->text())).key("films").beginArray();
    for (int f = 0; f < disc->childCount(); ++f) {
      const AviInfoData* r = disc->child(f)->record();
      if (!r)
        continue;
      j.beginObject();
      for (const auto& field : kFilmFields) {
        // As in the catalog file: what is known about a film is there only when it is, so a
        // catalog nobody described gives the JSON it always gave.
        if (field.writtenWhenSet && field.text(*r).empty())
          continue;
        j.member(field.name, cp1251ToUtf8(field.text(*r)));
      }
      j.endObject();
    }
    j.endArray().endObject();
  }
  j.endArray().endObject();
}

}  // namespace kestrova
