#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova::bench {

// A small but complete AVI file as an XviD rip looks: a main header, a video stream list
// with a 4 KB index reservation (so the audio stream's header lies past it), a PCM audio
// stream, interleaved frames and an index. Other tools read it as a whole file.
class SampleAvi {
 public:
  std::int32_t frameTimeUs = 40000;
  std::int32_t frames = 25;
  std::int32_t width = 640;
  std::int32_t height = 272;
  std::int32_t frameBytes = 200;
  std::int32_t audioByteRate = 8000;  // 8 kHz, mono, 8 bits
  // The header list ends with an "odml" list whose "dmlh" counts this many frames, as in a
  // file of the extended layout; 0 leaves it out.
  std::int32_t dmlhFrames = 0;

  std::string bytes() const {
    const std::int32_t audioPerFrame =
        static_cast<std::int32_t>(std::int64_t{audioByteRate} * frameTimeUs / 1000000);

    std::string avih;
    le32(avih, frameTimeUs);
    le32(avih, audioByteRate + frameBytes * 1000000 / frameTimeUs);
    le32(avih, 0);
    le32(avih, 0x110);  // has an index, interleaved
    le32(avih, frames);
    le32(avih, 0);
    le32(avih, 2);  // streams
    le32(avih, frameBytes);
    le32(avih, width);
    le32(avih, height);
    avih.append(16, '\0');

    std::string vstrh = "vidsXVID";
    le32(vstrh, 0);  // flags
    le32(vstrh, 0);  // priority, language
    le32(vstrh, 0);  // initial frames
    le32(vstrh, frameTimeUs);
    le32(vstrh, 1000000);
    le32(vstrh, 0);
    le32(vstrh, frames);
    le32(vstrh, frameBytes);
    le32(vstrh, -1);  // quality
    le32(vstrh, 0);
    le16(vstrh, 0), le16(vstrh, 0), le16(vstrh, width), le16(vstrh, height);

    std::string vstrf;
    le32(vstrf, 40);
    le32(vstrf, width);
    le32(vstrf, height);
    le16(vstrf, 1), le16(vstrf, 24);
    vstrf += "XVID";
    le32(vstrf, width * height * 3);
    vstrf.append(16, '\0');

    std::string astrh = "auds";
    astrh.append(4, '\0');
    le32(astrh, 0), le32(astrh, 0), le32(astrh, 0);
    le32(astrh, 1);  // scale: one byte per sample
    le32(astrh, audioByteRate);
    le32(astrh, 0);
    le32(astrh, audioPerFrame * frames);
    le32(astrh, audioPerFrame);
    le32(astrh, -1);
    le32(astrh, 1);  // sample size
    astrh.append(8, '\0');

    std::string astrf;
    le16(astrf, 1), le16(astrf, 1);  // PCM, mono
    le32(astrf, audioByteRate);
    le32(astrf, audioByteRate);
    le16(astrf, 1), le16(astrf, 8), le16(astrf, 0);

    const std::string hdrl =
        list("hdrl", chunk("avih", avih) +
                         list("strl", chunk("strh", vstrh) + chunk("strf", vstrf) +
                                          chunk("JUNK", std::string(4120, '\0'))) +
                         list("strl", chunk("strh", astrh) + chunk("strf", astrf)) +
                         (dmlhFrames ? list("odml", chunk("dmlh", dmlh())) : std::string()));

    std::string movi, idx1;
    for (std::int32_t i = 0; i < frames; ++i) {
      index(idx1, "00dc", 0x10, 4 + static_cast<std::int32_t>(movi.size()), frameBytes);
      movi += chunk("00dc", std::string(frameBytes, '\0'));
      index(idx1, "01wb", 0x10, 4 + static_cast<std::int32_t>(movi.size()), audioPerFrame);
      movi += chunk("01wb", std::string(audioPerFrame, '\x80'));
    }
    const std::string body = "AVI " + hdrl + list("movi", movi) + chunk("idx1", idx1);
    return chunk("RIFF", body);
  }

 private:
  std::string dmlh() const {
    std::string d;
    le32(d, dmlhFrames);
    d.append(244, '\0');
    return d;
  }
  static void le16(std::string& s, std::int32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  }
  static void le32(std::string& s, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
      s += static_cast<char>((u >> (8 * i)) & 0xFF);
  }
  static std::string chunk(std::string_view id, const std::string& data) {
    std::string out(id);
    le32(out, static_cast<std::int32_t>(data.size()));
    out += data;
    if (data.size() % 2)
      out += '\0';
    return out;
  }
  static std::string list(std::string_view type, const std::string& body) {
    return chunk("LIST", std::string(type) + body);
  }
  static void index(std::string& idx, std::string_view id, std::int32_t flags, std::int32_t offset,
                    std::int32_t size) {
    idx += id;
    le32(idx, flags);
    le32(idx, offset);
    le32(idx, size);
  }
};

}  // namespace kestrova::bench
