/*
 * Merges a catalog file saved by another program into the open catalog. A BaseVersion observes the
 * tree and keeps hashes of the films as last loaded or saved, with a tag from a film's node to its
 * place in that list. windowFilms lists the tree's films; planMerge compares them with the base
 * prints and the other side's films and answers in list positions, without touching the tree.
 * applyMerge then carries the plan out on the nodes, so the tree must not change between
 * windowFilms and applyMerge.
 */
#include "catalog/catalog_merge.h"

#include <functional>
#include <memory>
#include <unordered_set>

#include "catalog/film_fields.h"
#include "catalog/stored_text.h"
#include "catalog/upper_case_rus.h"

namespace kestrova {
namespace {

// Starting values other than 0 keep these two hashes on chains of their own, apart from the
// whole-record hash, which starts at 0.
constexpr std::uint64_t kFactsSeed = 0x66616374735f5f31ull;
constexpr std::uint64_t kPlaceSeed = 0x706c6163655f5f32ull;

// The disc's name as stored and folded, as the lookups of a disc compare it; without
// building either text, since every film of a loaded catalog is printed.
std::uint64_t foldedDiscHash(const AviInfoData& film) {
  const std::string_view name = trimmedAsRead(film.DiscName);
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : name) {
    h ^= static_cast<unsigned char>(upperCaseRusByte(storedByte(c)));
    h *= 1099511628211ull;
  }
  return (h ^ name.size()) * 1099511628211ull;
}

// The order of the arguments matters: the shifts mix only `a`, so swapping the two generally gives
// another hash.
std::uint64_t combine(std::uint64_t a, std::uint64_t b) {
  return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
}

// A hash that is never 0, which marks "no key".
std::uint64_t key(std::uint64_t h) {
  return h == 0 ? 1 : h;
}

using Pairing = std::vector<std::optional<std::uint32_t>>;  // other film → base film

// Pairs what is still unpaired on both sides by `keyOf` where the key is unique on each.
void pairByUniqueKey(const std::vector<FilmPrint>& base, const std::vector<FilmPrint>& other,
                     std::vector<bool>& basePaired, Pairing& otherBase,
                     const std::function<std::uint64_t(const FilmPrint&)>& keyOf) {
  // Marks a key seen more than once; no list position can reach this value.
  constexpr std::size_t kMany = static_cast<std::size_t>(-1);
  std::unordered_map<std::uint64_t, std::size_t> baseByKey, otherByKey;
  auto count = [&](std::unordered_map<std::uint64_t, std::size_t>& map, std::uint64_t k,
                   std::size_t i) {
    if (k == 0)
      return;
    // The first film with a key stores its position, a second turns the entry into kMany, and
    // later ones leave it there. Keys 7, 9, 7 at positions 0, 1, 2 end as kMany for 7 and 1 for 9.
    auto [it, inserted] = map.try_emplace(k, i);
    if (!inserted)
      it->second = kMany;
  };
  // Films paired by earlier passes are left out, so facts shared by two films become unique once
  // one of the two has been paired by its whole record.
  for (std::size_t b = 0; b < base.size(); ++b) {
    if (!basePaired[b])
      count(baseByKey, keyOf(base[b]), b);
  }
  for (std::size_t o = 0; o < other.size(); ++o) {
    if (!otherBase[o])
      count(otherByKey, keyOf(other[o]), o);
  }
  // The map's unspecified order does not affect the result: a film is counted under one key, so
  // two keys cannot claim the same film.
  for (const auto& [k, o] : otherByKey) {
    if (o == kMany)
      continue;
    const auto found = baseByKey.find(k);
    if (found == baseByKey.end() || found->second == kMany)
      continue;
    otherBase[o] = static_cast<std::uint32_t>(found->second);
    basePaired[found->second] = true;
  }
}

// Which base film each of the other side's films is (see the header for the passes).
Pairing pairWithBase(const std::vector<FilmPrint>& base, const std::vector<FilmPrint>& other) {
  Pairing otherBase(other.size());
  std::vector<bool> basePaired(base.size(), false);
  // Unchanged films, identical ones paired in order.
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> baseByRecord;
  // Filling from the end puts the lowest position at the back, where it is taken first. Identical
  // films at base positions 2 and 5 give the list 5, 2, so the first match on the other side takes
  // 2 and the next takes 5.
  for (std::size_t b = base.size(); b-- > 0;)
    baseByRecord[base[b].record].push_back(static_cast<std::uint32_t>(b));
  for (std::size_t o = 0; o < other.size(); ++o) {
    const auto found = baseByRecord.find(other[o].record);
    if (found == baseByRecord.end() || found->second.empty())
      continue;
    otherBase[o] = found->second.back();
    basePaired[found->second.back()] = true;
    found->second.pop_back();
  }
  // This pass has to precede the one by facts alone: films with equal facts on two different discs
  // are ambiguous there, but the disc tells them apart here.
  pairByUniqueKey(base, other, basePaired, otherBase,
                  [](const FilmPrint& p) { return p.factsOnDisc; });
  pairByUniqueKey(base, other, basePaired, otherBase, [](const FilmPrint& p) { return p.facts; });
  pairByUniqueKey(base, other, basePaired, otherBase,
                  [](const FilmPrint& p) { return p.titleOnDisc; });
  return otherBase;
}

}  // namespace

FilmPrint filmPrintOf(const AviInfoData& film) {
  FilmPrint p;
  std::uint64_t record = 0;
  std::uint64_t facts = kFactsSeed;
  bool anyFact = false;
  for (const FilmField& f : kFilmFields) {
    const std::string_view text = f.text(film);
    // The hash so far seeds the next one, so the print depends on the order of kFilmFields as well
    // as on the texts.
    record = f.is(&AviInfoData::Title) ? storedTitleHash(text, record) : storedHash(text, record);
    // The title is left out, so a film given a new title keeps its facts and can still be found by
    // them.
    if (f.fileText && !f.is(&AviInfoData::Title)) {
      facts = storedHash(text, facts);
      anyFact = anyFact || !trimmedAsRead(text).empty();
    }
  }
  p.record = record;
  const std::uint64_t disc = foldedDiscHash(film);
  if (anyFact) {
    p.facts = key(facts);
    p.factsOnDisc = key(combine(facts, disc));
  }
  p.titleOnDisc = key(combine(storedTitleHash(film.Title, kPlaceSeed), disc));
  return p;
}

MergePlan planMerge(const std::vector<FilmPrint>& base, const std::vector<WindowFilm>& window,
                    const std::vector<const AviInfoData*>& other, bool otherWhole) {
  std::vector<FilmPrint> otherPrints;
  otherPrints.reserve(other.size());
  for (const AviInfoData* f : other)
    otherPrints.push_back(filmPrintOf(*f));
  const Pairing otherBase = pairWithBase(base, otherPrints);

  // These lists turn the pairings round, from a base position to the window's and the other side's
  // positions; kNone means that side has no such film.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> windowOf(base.size(), kNone), otherOf(base.size(), kNone);
  std::vector<std::uint64_t> windowRecord(window.size());
  for (std::size_t i = 0; i < window.size(); ++i) {
    windowRecord[i] = filmPrintOf(*window[i].record).record;
    // A place outside the base is ignored. When two window films name the same place, the first
    // keeps it and the second takes no part in the loop over the base.
    if (window[i].base && *window[i].base < base.size() && windowOf[*window[i].base] == kNone)
      windowOf[*window[i].base] = i;
  }
  for (std::size_t o = 0; o < other.size(); ++o) {
    if (otherBase[o])
      otherOf[*otherBase[o]] = o;
  }

  MergePlan plan;
  // Settles one base film at a time. With base print 10, a window print of 10 and another side's
  // of 20 make a change; 30 and 20 make a conflict; 20 and 20 need nothing, as both sides made the
  // same edit.
  for (std::size_t b = 0; b < base.size(); ++b) {
    const std::size_t w = windowOf[b], o = otherOf[b];
    const bool windowDeleted = w == kNone;
    const bool windowChanged = !windowDeleted && windowRecord[w] != base[b].record;
    if (o == kNone) {
      if (!otherWhole || windowDeleted)
        continue;
      if (windowChanged)
        ++plan.conflicts;  // deleted there, edited here: the edit stays
      else
        plan.remove.push_back(w);
      continue;
    }
    if (otherPrints[o].record == base[b].record)
      continue;  // the other side left it as it was
    if (windowDeleted)
      ++plan.conflicts;  // edited there, deleted here: it stays deleted
    else if (!windowChanged)
      plan.change.push_back({w, o});
    else if (windowRecord[w] != otherPrints[o].record)
      ++plan.conflicts;  // both edited it differently: the window's edit stays
  }

  // The other side's new films, unless the window holds the very same version, or the same
  // film by the add rules in a version of its own (a conflict the window's version wins).
  std::unordered_set<std::uint64_t> windowVersions(windowRecord.begin(), windowRecord.end());
  std::unordered_multimap<std::uint64_t, std::size_t> windowBySameFilm;
  for (std::size_t i = 0; i < window.size(); ++i)
    windowBySameFilm.emplace(filmHash(*window[i].record), i);
  for (std::size_t o = 0; o < other.size(); ++o) {
    if (otherBase[o])
      continue;
    // The same version on both sides is agreement, so it is neither added nor counted as a
    // conflict.
    if (windowVersions.contains(otherPrints[o].record))
      continue;
    bool sameFilm = false;
    // The hash only narrows the search, since different films can share one; CompareData decides.
    const auto [from, to] = windowBySameFilm.equal_range(filmHash(*other[o]));
    for (auto it = from; it != to && !sameFilm; ++it)
      sameFilm = CompareData(*window[it->second].record, *other[o]);
    if (sameFilm)
      ++plan.conflicts;
    else
      plan.add.push_back(o);
  }
  return plan;
}

Options mergeOptions(const Options& base, const Options& window, const Options& other) {
  Options merged = window;
  // A field the window left at its base value takes the other side's value. Base 1, window 1,
  // other 2 gives 2; base 1, window 3, other 2 gives 3.
  for (const OptionField& field : kOptionFields) {
    if (window.*field.member == base.*field.member)
      merged.*field.member = other.*field.member;
  }
  return merged;
}

// The tree holds a pointer to this object until the destructor runs, so the tree must outlive it.
BaseVersion::BaseVersion(CatalogTree& tree) : tree_(tree) {
  tree_.addObserver(this);
}

BaseVersion::~BaseVersion() {
  tree_.removeObserver(this);
}

void BaseVersion::remember() {
  prints_.clear();
  tags_.clear();
  tags_.reserve(tree_.count());
  for (const Node* n = tree_.first(); n; n = n->next()) {
    if (!n->record())
      continue;
    // The tag is the position the print is about to take, so it indexes prints_ directly.
    tags_[n] = static_cast<std::uint32_t>(prints_.size());
    prints_.push_back(filmPrintOf(*n->record()));
  }
}

std::optional<std::uint32_t> BaseVersion::baseOf(const Node* film) const {
  const auto found = tags_.find(film);
  if (found == tags_.end())
    return std::nullopt;
  return found->second;
}

// The two lists run in step: nodes[i] holds the record that element i of the result points to. A
// plan's window positions index both.
std::vector<WindowFilm> BaseVersion::windowFilms(std::vector<Node*>& nodes) const {
  std::vector<WindowFilm> films;
  nodes.clear();
  for (Node* n = tree_.first(); n; n = n->next()) {
    if (!n->record())
      continue;
    nodes.push_back(n);
    films.push_back({n->record(), baseOf(n)});
  }
  return films;
}

// The tree reports only the top node of a removed subtree, so a disc's films lose their tags here
// together with it. A tag left behind could pass to a later node created at the same address.
void BaseVersion::nodeAboutToBeRemoved(Node* node) {
  tags_.erase(node);
  for (int i = 0; i < node->childCount(); ++i)
    tags_.erase(node->child(i));
}

// A window film appears at most once in the plan, as a change or a removal, so no pointer in
// `nodes` is used after its node has been freed.
void applyMerge(Catalog& catalog, BaseVersion& base, const std::vector<Node*>& nodes,
                const std::vector<const AviInfoData*>& other, const MergePlan& plan) {
  CatalogTree& tree = catalog.tree();
  for (const MergePlan::Change& c : plan.change) {
    Node* node = nodes[c.window];
    const AviInfoData& record = *other[c.other];
    // Folded names decide, as they do when fileRecord looks for a disc, so a new letter case in
    // the disc's name does not move the film.
    if (UpperCaseRus(node->parent()->text()) == UpperCaseRus(record.DiscName)) {
      tree.setRecord(node, record);
      tree.setText(node, record.Title.str());
      continue;
    }
    // The tag is read before the removal, which erases it through the observer, and is then given
    // to the new node.
    const std::optional<std::uint32_t> tag = base.baseOf(node);
    catalog.removeFilm(node);
    if (Node* moved = catalog.fileRecord(std::make_unique<el>(el{record, 0, {}})); moved && tag)
      base.tag(moved, *tag);
  }
  for (std::size_t w : plan.remove)
    catalog.removeFilm(nodes[w]);
  // Removals may have taken emptied discs with them; an added film that names such a disc gets a
  // new one after the last disc.
  for (std::size_t o : plan.add)
    catalog.fileRecord(std::make_unique<el>(el{*other[o], 0, {}}));
}

}  // namespace kestrova
