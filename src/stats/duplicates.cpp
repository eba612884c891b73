#include "stats/duplicates.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "catalog/about_texts.h"
#include "catalog/film_fields.h"
#include "stats/film_figures.h"

namespace kestrova {
namespace {

enum class TitleByte { Keep, Blank, Drop };

TitleByte classify(unsigned char b) {
  switch (b) {
    case '\'':
    case '`':
    case 0x91:  // ‘
    case 0x92:  // ’
      return TitleByte::Drop;
    case 0x82:  // ‚
    case 0x84:  // „
    case 0x85:  // …
    case 0x8B:  // ‹
    case 0x93:  // “
    case 0x94:  // ”
    case 0x95:  // •
    case 0x96:  // –
    case 0x97:  // —
    case 0x9B:  // ›
    case 0xA0:  // no-break space
    case 0xAB:  // «
    case 0xB7:  // ·
    case 0xBB:  // »
      return TitleByte::Blank;
    default:
      break;
  }
  if (b <= 0x20 || b == 0x7F)
    return TitleByte::Blank;
  if (b < 0x80 && !(b >= '0' && b <= '9') && !(b >= 'A' && b <= 'Z') && !(b >= 'a' && b <= 'z'))
    return TitleByte::Blank;  // ASCII punctuation
  return TitleByte::Keep;
}

char foldTitleByte(unsigned char b) {
  if (b >= 'a' && b <= 'z')
    return static_cast<char>(b - 0x20);
  if (b >= 0xE0)
    return static_cast<char>(b - 0x20);
  if (b == 0xB8 || b == 0xA8)  // ё, Ё
    return static_cast<char>(0xC5);
  return static_cast<char>(b);
}

// Union–find over film positions.
class Groups {
 public:
  explicit Groups(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
  std::size_t root(std::size_t i) {
    while (parent_[i] != i) {
      parent_[i] = parent_[parent_[i]];
      i = parent_[i];
    }
    return i;
  }
  void join(std::size_t a, std::size_t b) {
    a = root(a);
    b = root(b);
    if (a != b)
      parent_[std::max(a, b)] = std::min(a, b);  // the earlier film stays the root
  }

 private:
  std::vector<std::size_t> parent_;
};

// The texts that CompareData compares, as one key.
std::string sameFilmKey(const AviInfoData& f) {
  std::string key;
  for (const FilmField& field : kFilmFields) {
    if (!field.compared)
      continue;
    key += field.text(f);
    key += '\0';
  }
  return key;
}

struct Film {
  const Node* node;
  std::optional<std::int64_t> seconds;
  int year;  // 0 when the film has none
};

// Appends the title's key to `key` (which may hold other keys before it).
void appendTitleKey(std::string& key, std::string_view title) {
  const std::size_t start = key.size();
  bool blankDue = false;
  for (const char c : title) {
    const auto b = static_cast<unsigned char>(c);
    switch (classify(b)) {
      case TitleByte::Drop:
        break;
      case TitleByte::Blank:
        blankDue = key.size() > start;
        break;
      case TitleByte::Keep:
        if (blankDue)
          key += ' ';
        blankDue = false;
        key += foldTitleByte(b);
        break;
    }
  }
}

}  // namespace

std::string duplicateTitleKey(std::string_view title) {
  std::string key;
  key.reserve(title.size());
  appendTitleKey(key, title);
  return key;
}

QualityScore qualityScoreOf(const AviInfoData& film) {
  const FilmFigures f = figuresOf(film);
  QualityScore score;
  if (f.frame)
    score.pixels = std::int64_t{f.frame->width} * f.frame->height;
  if (f.bitsPerPixel)
    score.bitsPerPixel = *f.bitsPerPixel;
  if (f.videoKbps || f.audioKbps)
    score.kbps = f.videoKbps.value_or(0) + f.audioKbps.value_or(0);
  return score;
}

namespace {

constexpr std::size_t kNoFilm = static_cast<std::size_t>(-1);

// The catalog's films in tree order with their title keys: every key in one string,
// [start, end) per film, since 100,000 keys of their own would be as many allocations.
struct KeyedFilms {
  std::vector<Film> films;
  std::string keyText;
  std::vector<std::size_t> keyEnd;

  std::string_view key(std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : keyEnd[i - 1];
    return {keyText.data() + start, keyEnd[i] - start};
  }
};

KeyedFilms keyedFilmsOf(const CatalogTree& tree) {
  KeyedFilms k;
  k.films.reserve(tree.count());
  k.keyText.reserve(tree.count() * 24);
  k.keyEnd.reserve(tree.count());
  for (int d = 0; d < tree.topLevelCount(); ++d) {
    const Node* disc = tree.topLevel(d);
    for (int i = 0; i < disc->childCount(); ++i) {
      const Node* node = disc->child(i);
      const AviInfoData* record = node->record();
      if (!record)
        continue;
      k.films.push_back(
          {node, parseDurationSeconds(record->Duration), yearOf(record->about().Year).value_or(0)});
      appendTitleKey(k.keyText, record->Title);
      k.keyEnd.push_back(k.keyText.size());
    }
  }
  return k;
}

// How far apart two films of one title are in duration when they count as copies of one
// film: both unknown (0), or both known and at most kSameFilmSeconds apart; none otherwise.
std::optional<std::int64_t> durationGap(const Film& a, const Film& b) {
  if (!a.seconds && !b.seconds)
    return 0;
  if (!a.seconds || !b.seconds)
    return std::nullopt;
  const std::int64_t gap =
      *a.seconds > *b.seconds ? *a.seconds - *b.seconds : *b.seconds - *a.seconds;
  if (gap > kSameFilmSeconds)
    return std::nullopt;
  return gap;
}

// Joins the neighbours of `members` (films of one title, unknown durations first, then by
// duration) that are copies of one film by their durations.
void joinNeighbours(const std::vector<Film>& films, const std::vector<std::size_t>& members,
                    Groups& groups) {
  for (std::size_t m = 1; m < members.size(); ++m) {
    if (durationGap(films[members[m - 1]], films[members[m]]))
      groups.join(members[m - 1], members[m]);
  }
}

// Joins the films of one title key whose durations are within kSameFilmSeconds of each
// other (or both unknown) and whose years do not differ, and the films of an empty key
// that CompareData finds the same.
void joinSameFilms(const KeyedFilms& k, Groups& groups) {
  const std::vector<Film>& films = k.films;
  // Films of one title key, chained through `nextOfKey` from the first of them: a vector
  // per key would cost an allocation per film.
  std::vector<std::size_t> nextOfKey(films.size(), kNoFilm);
  std::unordered_map<std::string_view, std::pair<std::size_t, std::size_t>> firstAndLast;
  firstAndLast.reserve(films.size());
  std::unordered_map<std::string, std::size_t> firstSame;
  for (std::size_t i = 0; i < films.size(); ++i) {
    const std::string_view key = k.key(i);
    if (key.empty()) {
      // Films the same for CompareData share their title, and so their key, and their
      // duration: the title search below finds them, except when the key is empty.
      const auto [it, added] = firstSame.try_emplace(sameFilmKey(*films[i].node->record()), i);
      if (!added)
        groups.join(it->second, i);
      continue;
    }
    const auto [it, added] = firstAndLast.try_emplace(key, i, i);
    if (!added) {
      nextOfKey[it->second.second] = i;
      it->second.second = i;
    }
  }
  std::vector<std::size_t> members;
  std::vector<std::size_t> sameYear;
  std::vector<std::size_t> noYear;
  for (const auto& [key, ends] : firstAndLast) {
    if (ends.first == ends.second)
      continue;
    members.clear();
    for (std::size_t i = ends.first; i != kNoFilm; i = nextOfKey[i])
      members.push_back(i);
    // By year, those without one first; then unknown durations first, then by duration.
    std::sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
      if (films[a].year != films[b].year)
        return films[a].year < films[b].year;
      return films[a].seconds < films[b].seconds;
    });
    const auto known = std::find_if(members.begin(), members.end(),
                                    [&](std::size_t i) { return films[i].year != 0; });
    noYear.assign(members.begin(), known);
    joinNeighbours(films, noYear, groups);
    // A remake has a year of its own: copies whose years are known and differ are two films.
    for (auto from = known; from != members.end();) {
      const int year = films[*from].year;
      const auto to =
          std::find_if(from, members.end(), [&](std::size_t i) { return films[i].year != year; });
      sameYear.assign(from, to);
      joinNeighbours(films, sameYear, groups);
      from = to;
    }
    // A copy without a year goes with the copy of a known year nearest to it in duration, so
    // that it never makes one film of a remake and its original.
    for (const std::size_t n : noYear) {
      std::size_t nearest = kNoFilm;
      std::int64_t nearestGap = 0;
      for (auto y = known; y != members.end(); ++y) {
        const auto gap = durationGap(films[n], films[*y]);
        if (gap && (nearest == kNoFilm || *gap < nearestGap)) {
          nearest = *y;
          nearestGap = *gap;
        }
      }
      if (nearest != kNoFilm)
        groups.join(n, nearest);
    }
  }
}

// The members of each group of two films or more, in tree order. Roots are the earliest
// film of each group, so the groups come in tree order too; films alone in their group
// (nearly all) are passed over without a list of their own.
std::vector<std::vector<std::size_t>> membersOfGroups(std::size_t count, Groups& groups) {
  std::vector<std::size_t> size(count, 0);
  for (std::size_t i = 0; i < count; ++i)
    ++size[groups.root(i)];
  std::vector<std::size_t> listOfRoot(count, kNoFilm);
  std::vector<std::vector<std::size_t>> lists;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t r = groups.root(i);
    if (size[r] < 2)
      continue;
    if (listOfRoot[r] == kNoFilm) {
      listOfRoot[r] = lists.size();
      lists.emplace_back();
    }
    lists[listOfRoot[r]].push_back(i);
  }
  return lists;
}

// A group as the user sees it: none when all its copies are on one disc; otherwise its
// films, the best copy first.
std::optional<DuplicateGroup> rankedGroup(const std::vector<std::size_t>& members,
                                          const std::vector<Film>& films) {
  DuplicateGroup g;
  const Node* lastDisc = nullptr;
  for (std::size_t i : members) {
    const Node* disc = films[i].node->parent();
    if (disc != lastDisc)
      ++g.discs;  // members come in tree order, so a disc's copies are together
    lastDisc = disc;
  }
  if (g.discs < 2)
    return std::nullopt;
  std::vector<std::pair<QualityScore, const Node*>> ranked;
  ranked.reserve(members.size());
  for (std::size_t i : members)
    ranked.emplace_back(qualityScoreOf(*films[i].node->record()), films[i].node);
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [score, node] : ranked)
    g.films.push_back(node);
  return g;
}

}  // namespace

std::vector<DuplicateGroup> findDuplicates(const CatalogTree& tree) {
  const KeyedFilms keyed = keyedFilmsOf(tree);
  Groups groups(keyed.films.size());
  joinSameFilms(keyed, groups);
  std::vector<DuplicateGroup> result;
  for (const auto& members : membersOfGroups(keyed.films.size(), groups)) {
    if (auto group = rankedGroup(members, keyed.films))
      result.push_back(std::move(*group));
  }
  return result;
}

}  // namespace kestrova
