/*
 * Brings the catalog back to an earlier state in three ways: content() and setContent() copy and
 * rebuild the whole tree, reorderingSince() and undoReordering() work out and reverse an order
 * change, and restore() puts a removal back. Order is changed by giving each node of a level a
 * rank and sorting the level by it, in moveTo() and reorderLevel(). setContent() clears the tree,
 * so node pointers taken before it must not be used afterwards.
 */
#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>

#include "catalog/film_fields.h"
#include "session/catalog_session.h"

// The inverses of the verbs that change the catalog: what a removal took away put back,
// an order change moved back. Both work by position, so they hold while the tree is as the
// change left it, whatever nodes were made anew in between.

namespace kestrova {
namespace {

// Moves `node` (the last of its level, as the node factory puts it) to position `at`.
void moveTo(CatalogTree& tree, Node* parent, Node* node, int at) {
  const int count = tree.childCountOf(parent);
  // The last position is where the node already stands. A position out of range leaves it there as
  // well.
  if (at < 0 || at >= count - 1)
    return;
  std::unordered_map<const Node*, int> rank;
  for (int i = 0, r = 0; i < count; ++i) {
    Node* n = tree.childOf(parent, i);
    if (n == node)
      continue;
    // Leaves a gap in the ranks for the node. With A B C N and `at` 1, A gets 0, B 2 and C 3, then
    // N takes 1, which gives A N B C.
    if (r == at)
      ++r;
    rank[n] = r++;
  }
  rank[node] = at;
  tree.sortLevel(
      parent, [&](const Node& a, const Node& b) { return rank.at(&a) < rank.at(&b); }, false);
}

// earlier[i] is the former position of the child now at i. If A B C became C A B, `earlier` is {2,
// 0, 1}, and sorting by it gives A B C again. A list of another length than the level changes
// nothing.
void reorderLevel(CatalogTree& tree, Node* parent, const std::vector<int>& earlier) {
  const int count = tree.childCountOf(parent);
  if (static_cast<int>(earlier.size()) != count)
    return;
  std::unordered_map<const Node*, int> rank;
  bool moved = false;
  for (int i = 0; i < count; ++i) {
    rank[tree.childOf(parent, i)] = earlier[static_cast<std::size_t>(i)];
    moved = moved || earlier[static_cast<std::size_t>(i)] != i;
  }
  if (moved) {
    tree.sortLevel(
        parent, [&](const Node& a, const Node& b) { return rank.at(&a) < rank.at(&b); }, false);
  }
}

// Nodes are compared by address and never read, so `before` may name nodes that are gone. A node
// that was not there before gets its present position.
std::vector<int> earlierPositions(const std::vector<Node*>& before, const std::vector<Node*>& now) {
  std::unordered_map<const Node*, int> was;
  for (std::size_t i = 0; i < before.size(); ++i)
    was[before[i]] = static_cast<int>(i);
  std::vector<int> earlier;
  earlier.reserve(now.size());
  for (std::size_t i = 0; i < now.size(); ++i) {
    const auto found = was.find(now[i]);
    earlier.push_back(found == was.end() ? static_cast<int>(i) : found->second);
  }
  return earlier;
}

// Every text of the record, one after the other: records with the same key are equal.
std::string recordKey(const AviInfoData& record) {
  std::string key;
  for (const FilmField& f : kFilmFields) {
    key += f.text(record);
    // The separator keeps neighbouring fields apart: without it "ab", "c" and "a", "bc" would give
    // the same key.
    key += '\0';
  }
  return key;
}

}  // namespace

CatalogContent CatalogSession::content() const {
  CatalogContent content;
  const CatalogTree& tree = catalog_.tree();
  content.discs.reserve(static_cast<std::size_t>(tree.topLevelCount()));
  for (int d = 0; d < tree.topLevelCount(); ++d) {
    const Node* disc = tree.topLevel(d);
    CatalogContent::Disc& kept = content.discs.emplace_back();
    kept.text = disc->text();
    kept.films.reserve(static_cast<std::size_t>(disc->childCount()));
    for (int f = 0; f < disc->childCount(); ++f) {
      const Node* film = disc->child(f);
      if (film->data())
        kept.films.push_back(
            {film->text(), el{film->data()->data, film->data()->reserved, film->data()->kept}});
    }
  }
  content.kept = tree.keptSections();
  content.options = options_;
  return content;
}

void CatalogSession::setContent(const CatalogContent& content) {
  CatalogTree& tree = catalog_.tree();
  // Where the selection is, and which films the base knows, by their records.
  int selectedDisc = -1, selectedFilm = -1;
  // Selection and tags must be gathered before clear(), which takes away the nodes they are read
  // from.
  if (const Node* selected = tree.selected()) {
    selectedDisc = selected->isDisc() ? selected->index() : selected->parent()->index();
    selectedFilm = selected->isDisc() ? -1 : selected->index();
  }
  // Equal records share a key, so their tags queue up in tree order. If two such films had tags 4
  // and 9, the first one rebuilt gets 4 and the second 9.
  std::map<std::string, std::deque<std::uint32_t>> tags;
  for (const Node* n = tree.first(); n; n = n->next()) {
    if (!n->record())
      continue;
    if (const std::optional<std::uint32_t> tag = base_.baseOf(n))
      tags[recordKey(*n->record())].push_back(*tag);
  }

  tree.clear();
  for (const CatalogContent::Disc& d : content.discs) {
    Node* disc = catalog_.addDisc(d.text);
    for (const CatalogContent::Film& f : d.films) {
      Node* film = catalog_.addFilm(disc, f.data.data);
      // addFilm() is given the record alone; the full copy set here brings back `reserved` and
      // `kept` too.
      tree.setData(film, std::make_unique<el>(f.data));
      if (film->text() != f.text)
        tree.setTextInPlace(film, f.text);
      const auto tag = tags.find(recordKey(f.data.data));
      if (tag != tags.end() && !tag->second.empty()) {
        base_.tag(film, tag->second.front());
        tag->second.pop_front();
      }
    }
  }
  tree.keptSections() = content.kept;
  options_ = content.options;

  // The selection returns by position, not by film. If the film's position no longer exists its
  // disc is selected, and if the disc's is gone nothing is.
  if (selectedDisc >= 0 && selectedDisc < tree.topLevelCount()) {
    Node* disc = tree.topLevel(selectedDisc);
    tree.select(selectedFilm >= 0 && selectedFilm < disc->childCount() ? disc->child(selectedFilm)
                                                                       : disc);
  }
}

bool Reordering::moved() const {
  const auto shifted = [](const std::vector<int>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (v[i] != static_cast<int>(i))
        return true;
    }
    return false;
  };
  return shifted(discs) || std::any_of(films.begin(), films.end(), shifted);
}

Reordering reorderingSince(const TreeOrder& before, const CatalogTree& now) {
  const TreeOrder after = orderOf(now);
  Reordering r;
  r.discs = earlierPositions(before.discs, after.discs);
  for (std::size_t d = 0; d < after.discs.size(); ++d) {
    // A new disc gets its own present position from earlierPositions(), so `was` alone does not
    // prove it is known. The node at that position before must be the same one.
    const int was = r.discs[d];
    const bool known = was >= 0 && static_cast<std::size_t>(was) < before.films.size() &&
                       before.discs[static_cast<std::size_t>(was)] == after.discs[d];
    // Comparing a new disc's films with themselves gives 0, 1, 2 and so on, which moved() counts
    // as unmoved.
    r.films.push_back(
        known ? earlierPositions(before.films[static_cast<std::size_t>(was)], after.films[d])
              : earlierPositions(after.films[d], after.films[d]));
  }
  return r;
}

void CatalogSession::undoReordering(const Reordering& reordering) {
  CatalogTree& tree = catalog_.tree();
  if (static_cast<int>(reordering.discs.size()) != tree.topLevelCount())
    return;
  // Films go first, while the discs still stand where `reordering.films` was indexed. Moving the
  // discs first would apply a list to the wrong disc.
  for (std::size_t d = 0; d < reordering.films.size(); ++d)
    reorderLevel(tree, tree.topLevel(static_cast<int>(d)), reordering.films[d]);
  reorderLevel(tree, nullptr, reordering.discs);
}

Node* CatalogSession::restore(const Removal& removal) {
  if (!removal.removed)
    return nullptr;
  CatalogTree& tree = catalog_.tree();
  Node* disc = nullptr;
  if (removal.discRemoved) {
    disc = catalog_.addDisc(removal.discName);
    moveTo(tree, nullptr, disc, removal.discIndex);
  } else if (removal.discIndex >= 0 && removal.discIndex < tree.topLevelCount()) {
    disc = tree.topLevel(removal.discIndex);
  }
  if (!disc)
    return nullptr;
  Node* first = nullptr;
  // The records were taken in order, so each goes one position after the last; a whole disc starts
  // at 0.
  int at = removal.firstFilm;
  for (const AviInfoData& record : removal.films) {
    Node* film = catalog_.addFilm(disc, record);
    moveTo(tree, disc, film, at++);
    if (!first)
      first = film;
  }
  // Null also when the disc was put back but the removal held no film records.
  return first;
}

}  // namespace kestrova
