/*
 * Builds the JSON object for one probed file in a string stream. A failed probe yields just the
 * path, "ok": false and the message; a successful one yields the texts, numbers and container.
 */
#include <sstream>

#include "catalog/film_fields.h"
#include "probe_output.h"
#include "text/cp1251.h"
#include "text/json.h"

namespace kestrova::cli {

std::string probeJson(const std::string& path, const ProbeResult& result) {
  std::ostringstream out;
  JsonWriter j(out);
  j.beginObject().member("file", path);
  if (!result.ok()) {
    j.member("ok", false).member("error", probeFailureMessage(result, path)).endObject();
    return out.str();
  }
  j.member("ok", true);
  const FileTexts& t = result.texts;
  // These texts are written even when empty, unlike the about texts below, so their keys are
  // present in every successful result.
  for (const FilmField* f : kFileTextFields)
    j.member(f->name, cp1251ToUtf8(t.*f->fileText));
  j.member("Width", result.Width)
      .member("Height", result.Height)
      .member("FrameCount", result.FrameCount)
      .member("SelectsDVD", result.selectsDvd)
      .member("Container", result.container)
      .member("SizeBytes", result.sizeBytes)
      .member("DurationSeconds", result.durationSeconds);
  for (const FilmField* f : kAboutTextFields) {
    if (const std::string_view text = result.about.*f->aboutText; !text.empty())
      j.member(f->name, cp1251ToUtf8(text));
  }
  j.endObject();
  return out.str();
}

}  // namespace kestrova::cli
