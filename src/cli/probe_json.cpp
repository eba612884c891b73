#include <cstdio>

#include "probe_output.h"
#include "text/cp1251.h"
#include "text/utf8_repair.h"

namespace kestrova::cli {
namespace {

// A JSON string literal of valid UTF-8 text.
std::string jsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

void addText(std::string& out, const char* key, const std::string& cp1251) {
  out += ",\"";
  out += key;
  out += "\":";
  out += jsonString(cp1251ToUtf8(cp1251));
}

void addNumber(std::string& out, const char* key, long long value) {
  out += ",\"";
  out += key;
  out += "\":";
  out += std::to_string(value);
}

}  // namespace

std::string probeJson(const std::string& path, const ProbeResult& result) {
  std::string out = "{\"file\":" + jsonString(replaceInvalidUtf8(path));
  if (!result.ok()) {
    out += ",\"ok\":false,\"error\":";
    out += jsonString(probeFailureMessage(result, path));
    return out + "}";
  }
  out += ",\"ok\":true";
  const FileTexts& t = result.texts;
  addText(out, "Title", t.Title);
  addText(out, "FileSize", t.FileSize);
  addText(out, "Duration", t.Duration);
  addText(out, "FrameSize", t.FrameSize);
  addText(out, "FourCC", t.FourCC);
  addText(out, "VideoCodec", t.VideoCodec);
  addText(out, "VideoBitrate", t.VideoBitrate);
  addText(out, "AudioCodec", t.AudioCodec);
  addText(out, "AudioBitrate", t.AudioBitrate);
  addText(out, "Bpp", t.Bpp);
  addNumber(out, "Width", result.Width);
  addNumber(out, "Height", result.Height);
  addNumber(out, "FrameCount", result.FrameCount);
  out += ",\"SelectsDVD\":";
  out += result.selectsDvd ? "true" : "false";
  return out + "}";
}

}  // namespace kestrova::cli
