#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "catalog/block_pool.h"
#include "catalog/compact_text.h"
#include "catalog/kept_lines.h"

namespace kestrova {

// The texts of the file panel, in the order the window shows them. The probe gives
// them, and the form hands them to FillAviData. src/catalog/film_fields.h describes each.
struct FileTexts {
  CompactText Title;
  CompactText FileSize;
  CompactText Duration;
  CompactText FrameSize;
  CompactText FourCC;
  CompactText VideoCodec;
  CompactText VideoBitrate;
  CompactText AudioCodec;
  CompactText AudioBitrate;
  CompactText Bpp;

  bool operator==(const FileTexts&) const = default;
};

// What a collector knows about a film beyond its header, from the files beside it, its
// container's tags, its name or the user. Every text may be empty, and an empty one is not
// written to the catalog file. src/catalog/film_fields.h describes each.
struct AboutTexts {
  CompactText Year;
  CompactText OriginalTitle;
  CompactText Genre;  // several joined with ", "
  CompactText Director;
  CompactText Cast;  // names joined with ", "
  CompactText Country;
  CompactText Rating;  // 0–10 with at most one decimal
  CompactText Plot;
  CompactText Notes;

  bool operator==(const AboutTexts&) const = default;
};

// What is known about a film, held apart from its record: most films of a large catalog
// have none, and nine empty texts in every record would cost a third of its memory. Copies
// are deep; one without texts holds nothing.
class FilmDescription {
 public:
  FilmDescription() = default;
  FilmDescription(const FilmDescription& other) { *this = other; }
  FilmDescription(FilmDescription&&) noexcept = default;
  FilmDescription& operator=(const FilmDescription& other) {
    if (this != &other)
      set(other.texts());
    return *this;
  }
  FilmDescription& operator=(FilmDescription&&) noexcept = default;

  const AboutTexts& texts() const { return texts_ ? *texts_ : none(); }
  // The texts to change; made when there were none.
  AboutTexts& change() {
    if (!texts_)
      texts_ = std::make_unique<AboutTexts>();
    return *texts_;
  }
  void set(const AboutTexts& texts) {
    if (texts == none()) {
      texts_.reset();
    } else if (texts_) {
      *texts_ = texts;
    } else {
      texts_ = std::make_unique<AboutTexts>(texts);
    }
  }
  bool empty() const { return texts() == none(); }

  bool operator==(const FilmDescription& other) const { return texts() == other.texts(); }

 private:
  static const AboutTexts& none() {
    static const AboutTexts empty;
    return empty;
  }
  std::unique_ptr<AboutTexts> texts_;
};

// The film record: the file texts, the disc's, and what is known about the film. Texts are
// Windows-1251 bytes of any length; the three integers come from the probe and are neither
// shown, compared, stored nor reported.
struct AviInfoData : FileTexts {
  CompactText DiscType;
  CompactText DiscName;
  CompactText Quality;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t FrameCount = 0;
  FilmDescription description;

  const AboutTexts& about() const { return description.texts(); }

  bool operator==(const AviInfoData&) const = default;
};

// The record a film node owns: the film, one integer that nothing reads, and the lines of
// its section in the catalog file that this program does not read.
struct el {
  AviInfoData data;
  std::int32_t reserved = 0;
  KeptLines kept;

  KESTROVA_POOLED_NEW
};

inline FileTexts fileTextsOf(const AviInfoData& r) {
  return r;
}

inline void setFileTexts(AviInfoData& r, const FileTexts& t) {
  static_cast<FileTexts&>(r) = t;
}

inline AboutTexts aboutTextsOf(const AviInfoData& r) {
  return r.about();
}

inline void setAboutTexts(AviInfoData& r, const AboutTexts& t) {
  r.description.set(t);
}

}  // namespace kestrova
