#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/options.h"

namespace kestrova {

// Three-way merge of a catalog: the version both sides started from (the base), the
// window's catalog as it is now, and the catalog file as another program saved it since.
//
// How a film is known across versions:
// - On the window's side exactly: every film node read from the base is tagged with its
//   place in the base, and the tag stays with the node through renames, edits and sorts.
//   A node without a tag is a film the window filed; a base film without a node is one the
//   window deleted.
// - On the other side by its content, in passes over what is still unpaired: first the
//   whole record (an unchanged film); then the file facts (the texts the probe gives:
//   size, duration, frame size, FourCC, codecs, bitrates, bits per pixel) on the same disc
//   (a new title, quality or type); then the file facts alone (a film moved to another
//   disc); then the title on the same disc (file facts typed anew). A pass pairs a key only
//   when exactly one unpaired film on each side carries it; files facts that are all empty
//   (a film typed by hand) are no key. What stays unpaired is a film the other program
//   deleted (base) or added (file): an ambiguous film counts as deleted and added.
//
// Only fingerprints of the base are kept, a few 64-bit hashes per film.

// What tells a film's versions apart and what finds it again, as the catalog file gives
// the texts back.
struct FilmPrint {
  std::uint64_t record = 0;       // every stored text: the same version or not
  std::uint64_t facts = 0;        // the file texts the probe gives; 0 when they are all empty
  std::uint64_t factsOnDisc = 0;  // the file texts and the folded disc name; 0 as above
  std::uint64_t titleOnDisc = 0;  // the title and the folded disc name
};
FilmPrint filmPrintOf(const AviInfoData& film);

// A film of the window's catalog: its record and, when it was read from the base, its place
// there.
struct WindowFilm {
  const AviInfoData* record = nullptr;
  std::optional<std::uint32_t> base;
};

// What the merge does to the window's catalog, by positions in the window's and the other
// side's lists of films (the other side's read from its file, as records the caller keeps).
struct MergePlan {
  struct Change {
    std::size_t window;  // the film to give
    std::size_t other;   // this version of the other side's
  };
  std::vector<std::size_t> remove;  // window films the other program deleted
  std::vector<Change> change;       // window films the other program changed
  std::vector<std::size_t> add;     // the other program's new films
  // Films both sides changed differently (an edit or a deletion each): the window's
  // version stays, the other one is in the file the save keeps as a backup.
  std::size_t conflicts = 0;

  std::size_t merged() const { return change.size() + add.size(); }
  std::size_t removed() const { return remove.size(); }
};

// `otherWhole` is false when the other file was read only in part: the films it lacks are
// then not taken as deleted.
MergePlan planMerge(const std::vector<FilmPrint>& base, const std::vector<WindowFilm>& window,
                    const std::vector<const AviInfoData*>& other, bool otherWhole = true);

// Each option as the side that changed it has it; the window's when both did.
Options mergeOptions(const Options& base, const Options& window, const Options& other);

// The base version of a catalog tree: the prints of its films as last read or saved, and
// each node's place among them. It follows the tree: a node that goes loses its tag.
class BaseVersion : private TreeObserver {
 public:
  explicit BaseVersion(CatalogTree& tree);
  ~BaseVersion() override;
  BaseVersion(const BaseVersion&) = delete;
  BaseVersion& operator=(const BaseVersion&) = delete;

  // The tree as it stands is the base now (after a load or a save).
  void remember();
  const std::vector<FilmPrint>& prints() const { return prints_; }
  std::optional<std::uint32_t> baseOf(const Node* film) const;
  void tag(const Node* film, std::uint32_t base) { tags_[film] = base; }
  // The window's films in pre-order, with their nodes.
  std::vector<WindowFilm> windowFilms(std::vector<Node*>& nodes) const;

 private:
  void nodeAboutToBeRemoved(Node* node) override;
  void treeAboutToBeCleared() override { tags_.clear(); }

  CatalogTree& tree_;
  std::vector<FilmPrint> prints_;
  std::unordered_map<const Node*, std::uint32_t> tags_;
};

// Carries out the plan on the catalog whose films `nodes` are (as windowFilms gave them),
// with the other side's films: changed films keep their nodes (and base tags), a film whose
// disc changed moves to that disc, new films are filed as a load files them. Neither sorts
// nor selects.
void applyMerge(Catalog& catalog, BaseVersion& base, const std::vector<Node*>& nodes,
                const std::vector<const AviInfoData*>& other, const MergePlan& plan);

}  // namespace kestrova
