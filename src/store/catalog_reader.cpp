#include "store/catalog_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/upper_case_rus.h"
#include "store/atomic_file.h"
#include "store/catalog_keys.h"
#include "store/text_lines.h"

namespace kestrova {
namespace {

using text_lines::lineEnd;
using text_lines::plainNumber;
using text_lines::skipBlanks;
using text_lines::trim;

// What one film costs in the tree beside its longer texts: its node, its record and the
// record's short strings. The tree a text builds is held to a small multiple of the text: a
// text of millions of one-letter films would otherwise take gigabytes before the memory ran
// out.
constexpr std::size_t kFilmCost = sizeof(Node) + sizeof(el) + 64;
constexpr std::size_t kTreeBudgetFactor = 3;
constexpr std::size_t kMinimumTreeBudget = std::size_t{16} << 20;
// The text already read is given back a large page or more at a time: one call per film
// would cost more than it gives back.
constexpr std::size_t kReleaseStep = std::size_t{2} << 20;

// Whether `key` is the key written `written` and folded `folded`. The key as this program
// writes it is tried first: the fold is for files that other hands have touched.
bool keyIs(std::string_view key, std::string_view written, std::string_view folded) {
  if (key.size() != folded.size())
    return false;
  if (key == written)
    return true;
  return std::equal(key.begin(), key.end(), folded.begin(),
                    [](char k, char f) { return upperCaseRusByte(k) == f; });
}

std::string tooLongMessage(std::uint32_t number) {
  return "текст фильма в разделе [" + std::to_string(number) + "] длиннее " +
         std::to_string(kLongestFilmText >> 20) + " МиБ; он обрезан, остальное не прочитано";
}

struct Line {
  const char* begin;  // the first byte that is no blank
  const char* end;    // the CR or LF that ends it, or the end of the text
  std::string_view view() const { return {begin, static_cast<std::size_t>(end - begin)}; }
};

// "key = value" with both trimmed; false for a line without "=" and for a comment.
bool splitKey(const Line& line, std::string_view& key, std::string_view& value) {
  if (*line.begin == ';')
    return false;
  const auto* eq = static_cast<const char*>(
      std::memchr(line.begin, '=', static_cast<std::size_t>(line.end - line.begin)));
  if (!eq)
    return false;
  const char* kb = line.begin;
  const char* ke = eq;
  const char* vb = eq + 1;
  const char* ve = line.end;
  trim(kb, ke);
  trim(vb, ve);
  key = {kb, static_cast<std::size_t>(ke - kb)};
  value = {vb, static_cast<std::size_t>(ve - vb)};
  return true;
}

// A text keeps up to 15 bytes in itself; a longer one is a block of its own.
std::size_t textCost(std::size_t size) {
  return size > CompactText::kInlineSize ? size + 17 : 0;
}

std::size_t costOf(const el& record) {
  std::size_t cost = kFilmCost + record.kept.size();
  for (const FilmField& f : kFilmFields)
    cost += textCost(f.text(record.data).size());
  return cost;
}

// Whether the `size` bytes at `a` and `b` are the same: keys are a few words long, too
// short for a call of memcmp to pay.
bool sameBytes(const char* a, const char* b, std::size_t size) {
  for (; size >= 8; a += 8, b += 8, size -= 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y)
      return false;
  }
  for (; size > 0; ++a, ++b, --size) {
    if (*a != *b)
      return false;
  }
  return true;
}

// A film section read and not filed yet.
struct ReadFilm {
  std::unique_ptr<el> record;
  bool cut = false;  // a text of it was longer than the longest kept
  // What it costs in the tree; while its section is read, what its texts cost, counted as
  // they come (a key given twice is counted twice).
  std::size_t cost = 0;
  bool titled() const { return !record->data.Title.empty(); }
};

void assign(ReadFilm& film, const CatalogKeys::FilmKey& field, std::string_view value) {
  if (value.size() > kLongestFilmText) {
    value = value.substr(0, kLongestFilmText);
    film.cut = true;
  }
  field.field->setText(film.record->data, value);
  film.cost += textCost(value.size());
}

class Reader {
 public:
  Reader(TextBuffer& text, Catalog& catalog, const CatalogFault& fault);
  CatalogTextSummary read(Options& options);

 private:
  bool nextLine(Line& line);
  bool bodyLine(Line& line);
  void readSection();
  void readSettings();
  void readFilm(std::uint32_t number);
  void keepSection(const Line& header);
  void keepLine(KeptLines& kept, const Line& line);
  void charge(std::size_t cost);
  void replace(std::map<std::uint32_t, ReadFilm>& films, std::uint32_t number, ReadFilm film);
  void keepSpare(std::unique_ptr<el> record);
  void filmRead(std::uint32_t number, ReadFilm film);
  void file(ReadFilm film);
  void fileWaiting();
  void refileAll();
  void endOfList();
  void giveBack();

  TextBuffer& text_;
  Catalog& catalog_;
  const CatalogFault& fault_;
  const CatalogKeys& keys_;
  const char* p_;
  const char* end_;
  // The section header that ended the last body read, when one did.
  bool atHeader_ = false;
  Line header_{};
  std::string_view headerName_;
  // Where kept sections stand: before every known section, or after the highest film
  // number met so far.
  bool knownSeen_ = false;
  std::uint32_t highestFilm_ = 0;
  bool settings_ = false;
  std::array<bool, std::tuple_size_v<decltype(CatalogKeys::options)>> yes_{};
  // Films are filed as their sections come, while they come in order (as saves write them).
  // A section ahead of its turn waits for it; a later copy of a film already filed makes
  // the films be filed anew at the end.
  std::uint32_t next_ = 1;
  std::vector<Node*> filed_;
  std::map<std::uint32_t, ReadFilm> waiting_;
  std::map<std::uint32_t, ReadFilm> again_;
  std::unique_ptr<el> spare_;
  KeptSections kept_;
  std::size_t cost_ = 0;
  std::size_t budget_ = 0;
  std::size_t released_ = 0;
};

Reader::Reader(TextBuffer& text, Catalog& catalog, const CatalogFault& fault)
    : text_(text), catalog_(catalog), fault_(fault), keys_(catalogKeys()) {
  p_ = text.data();
  end_ = text.data() + text.size();
  // The text ends at its first zero byte. Zero padding at the end costs nothing; anything
  // else after the zero is lost text.
  if (const void* nul = text.empty() ? nullptr : std::memchr(p_, '\0', text.size())) {
    const char* const zero = static_cast<const char*>(nul);
    if (std::any_of(zero, end_, [](char c) { return !text_lines::isBlank(c); })) {
      fault_("текст каталога обрывается на нулевом байте; всё, что после него, не прочитано");
    }
    end_ = zero;
  }
  budget_ = kTreeBudgetFactor * static_cast<std::size_t>(end_ - p_) + kMinimumTreeBudget;
}

bool Reader::nextLine(Line& line) {
  const char* const p = skipBlanks(p_, end_);
  if (p == end_) {
    p_ = p;
    return false;
  }
  line.begin = p;
  line.end = lineEnd(p, end_);
  p_ = line.end;
  return true;
}

// The next line of the section being read; false at the next section's header (kept in
// header_) or at the end of the text.
bool Reader::bodyLine(Line& line) {
  atHeader_ = false;
  if (!nextLine(line))
    return false;
  if (*line.begin != '[')
    return true;
  const char* b = line.begin;
  const char* e = line.end;
  trim(b, e);
  if (e - b < 2 || e[-1] != ']')
    return true;  // a key line that begins with "["
  const char* nb = b + 1;
  const char* ne = e - 1;
  trim(nb, ne);
  headerName_ = {nb, static_cast<std::size_t>(ne - nb)};
  header_ = line;
  atHeader_ = true;
  return false;
}

CatalogTextSummary Reader::read(Options& options) {
  Line line;
  // Lines before the first section belong to none: kept where they stand.
  while (bodyLine(line))
    keepLine(kept_.leading, line);
  while (atHeader_)
    readSection();
  if (!again_.empty())
    refileAll();
  endOfList();

  for (std::size_t i = 0; i < keys_.options.size(); ++i) {
    const auto option = keys_.options[i].option;
    // Loading may turn sorting on, never off.
    if (option != &Options::SortCB || yes_[i])
      options.*option = yes_[i];
  }
  // The current film is the last one read, as the file gave it.
  if (!filed_.empty())
    catalog_.CurrentData = *filed_.back()->record();
  catalog_.tree().keptSections() = std::move(kept_);
  return {settings_, filed_.size()};
}

void Reader::readSection() {
  const Line header = header_;
  std::uint32_t number = 0;
  if (plainNumber(headerName_, number) && number > 0) {
    knownSeen_ = true;
    highestFilm_ = std::max(highestFilm_, number);
    readFilm(number);
  } else if (keyIs(headerName_, keys_.settingsSection, keys_.settingsFolded)) {
    knownSeen_ = true;
    readSettings();
  } else {
    keepSection(header);
  }
  giveBack();
}

void Reader::readSettings() {
  // The last settings section wins whole.
  settings_ = true;
  yes_.fill(false);
  kept_.settings.clear();
  Line line;
  while (bodyLine(line)) {
    std::string_view key, value;
    bool known = false;
    if (splitKey(line, key, value)) {
      for (std::size_t i = 0; i < keys_.options.size() && !known; ++i) {
        known = keyIs(key, keys_.options[i].key, keys_.options[i].foldedKey);
        if (known)
          yes_[i] = value == keys_.yes;
      }
    }
    if (!known)
      keepLine(kept_.settings, line);
  }
}

void Reader::readFilm(std::uint32_t number) {
  // The record of a section that only replaced another is read into again: a text of the
  // same section given a million times costs one record, not a million freed ones.
  if (!spare_)
    spare_ = std::make_unique<el>();
  ReadFilm film{std::move(spare_)};
  const auto& fields = keys_.film;
  std::size_t keyLine = 0;
  Line line;
  for (;;) {
    // The line as a save writes it: the expected key, then "=". Such a line is neither a
    // section's header nor the text's end, and its key holds no line break, so only its
    // value is searched for the end of the line.
    if (keyLine < fields.size()) {
      const char* const p = skipBlanks(p_, end_);
      const std::string& expected = fields[keyLine].key;
      if (static_cast<std::size_t>(end_ - p) > expected.size() && p[expected.size()] == '=' &&
          sameBytes(p, expected.data(), expected.size())) {
        const char* vb = p + expected.size() + 1;
        const char* ve = lineEnd(vb, end_);
        p_ = ve;
        trim(vb, ve);
        assign(film, fields[keyLine], {vb, static_cast<std::size_t>(ve - vb)});
        ++keyLine;
        continue;
      }
    }
    if (!bodyLine(line))
      break;
    std::string_view key, value;
    if (splitKey(line, key, value)) {
      // Keys mostly come in the order they are written: the line's own place is tried first.
      const CatalogKeys::FilmKey* field = nullptr;
      if (keyLine < fields.size() && keyIs(key, fields[keyLine].key, fields[keyLine].foldedKey)) {
        field = &fields[keyLine];
      } else {
        for (const auto& f : fields) {
          if (keyIs(key, f.key, f.foldedKey)) {
            field = &f;
            break;
          }
        }
      }
      ++keyLine;
      if (field) {
        assign(film, *field, value);
        continue;
      }
    }
    std::string_view kept = line.view();
    if (kept.size() > kLongestFilmText) {
      kept = kept.substr(0, kLongestFilmText);
      film.cut = true;
    }
    film.record->kept.append(kept);
  }
  film.cost += kFilmCost + film.record->kept.size();
  filmRead(number, std::move(film));
}

void Reader::keepSection(const Line& header) {
  KeptLines* into = &kept_.leading;
  if (knownSeen_) {
    if (kept_.blocks.empty() || kept_.blocks.back().afterFilm != highestFilm_)
      kept_.blocks.push_back({highestFilm_, {}});
    into = &kept_.blocks.back().sections;
  }
  keepLine(*into, header);
  Line line;
  while (bodyLine(line))
    keepLine(*into, line);
}

void Reader::keepLine(KeptLines& kept, const Line& line) {
  std::string_view text = line.view();
  if (text.size() > kLongestFilmText) {
    text = text.substr(0, kLongestFilmText);
    fault_("строка каталога длиннее " + std::to_string(kLongestFilmText >> 20) +
           " МиБ; она обрезана, остальное не прочитано");
  }
  charge(text.size() + 2);
  kept.append(text);
}

void Reader::charge(std::size_t cost) {
  cost_ += cost;
  if (cost_ > budget_) {
    throw StoreError(
        "Каталог состоит из слишком мелких фильмов: в памяти он занял бы во много раз больше, "
        "чем его текст; это не каталог, чтение прервано");
  }
}

void Reader::replace(std::map<std::uint32_t, ReadFilm>& films, std::uint32_t number,
                     ReadFilm film) {
  auto [it, added] = films.try_emplace(number);
  if (added) {
    it->second = std::move(film);
    return;
  }
  // The last section of a number wins whole.
  cost_ -= it->second.cost;
  std::swap(it->second, film);
  keepSpare(std::move(film.record));
}

void Reader::keepSpare(std::unique_ptr<el> record) {
  AviInfoData& data = record->data;
  for (const FilmField& f : kFilmFields)
    f.setText(data, {});
  data.description = {};
  record->kept.clear();
  spare_ = std::move(record);
}

void Reader::filmRead(std::uint32_t number, ReadFilm film) {
  charge(film.cost);
  if (number < next_) {
    replace(again_, number, std::move(film));
  } else if (number == next_ && film.titled()) {
    if (const auto it = waiting_.find(number); it != waiting_.end()) {
      cost_ -= it->second.cost;
      keepSpare(std::move(it->second.record));
      waiting_.erase(it);
    }
    file(std::move(film));
    fileWaiting();
  } else {
    replace(waiting_, number, std::move(film));
  }
}

void Reader::file(ReadFilm film) {
  if (film.cut)
    fault_(tooLongMessage(next_));
  filed_.push_back(catalog_.fileRecord(std::move(film.record)));
  ++next_;
}

void Reader::fileWaiting() {
  while (!waiting_.empty() && waiting_.begin()->first == next_ &&
         waiting_.begin()->second.titled()) {
    ReadFilm film = std::move(waiting_.begin()->second);
    waiting_.erase(waiting_.begin());
    file(std::move(film));
  }
}

// A film section given again after its film was filed: the last copy wins whole, and the
// films are filed anew in the order of their numbers, as if every section had come in
// turn. Files that this program writes never get here.
void Reader::refileAll() {
  std::map<std::uint32_t, ReadFilm> films = std::move(waiting_);
  for (std::uint32_t number = 1; number <= filed_.size(); ++number) {
    auto again = again_.find(number);
    if (again != again_.end()) {
      films[number] = std::move(again->second);
    } else {
      const el& filed = *filed_[number - 1]->data();
      films[number] = ReadFilm{std::make_unique<el>(filed), false, costOf(filed)};
    }
  }
  again_.clear();
  waiting_ = std::move(films);
  filed_.clear();
  catalog_.tree().clear();
  next_ = 1;
  fileWaiting();
}

// The films end at the first number without a titled section; film sections beyond it are
// in the file but not in the tree, and must not be lost by the next save.
void Reader::endOfList() {
  if (waiting_.contains(next_)) {
    fault_("раздел [" + std::to_string(next_) +
           "] без названия обрывает список фильмов; фильмы после него не прочитаны");
  } else if (!waiting_.empty()) {
    fault_("в нумерации разделов пропущен номер " + std::to_string(next_) +
           "; фильмы после него не прочитаны");
  }
}

// The text before the section header just met is not needed again: the tree that grows
// from it takes the place it gives back, so the load never holds both whole.
void Reader::giveBack() {
  const char* const upTo = atHeader_ ? header_.begin : end_;
  const auto done = static_cast<std::size_t>(upTo - text_.data());
  if (done >= released_ + kReleaseStep)
    released_ = text_.releaseFront(done);
}

}  // namespace

CatalogTextSummary readCatalogText(TextBuffer& text, Catalog& catalog, Options& options,
                                   const CatalogFault& fault) {
  return Reader(text, catalog, fault).read(options);
}

}  // namespace kestrova
