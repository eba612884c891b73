#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalog/avi_info_data.h"
#include "catalog/catalog_tree.h"

namespace kestrova {

enum class NodeKind { Disc, Film };

// The catalog: the disc→film tree and the current film through which films travel
// between the probe, the form, the loader and the tree.
class Catalog {
 public:
  CatalogTree& tree() { return tree_; }
  const CatalogTree& tree() const { return tree_; }

  AviInfoData CurrentData;

  // Whether the catalog's content changed since it was last loaded or saved (the catalog
  // store marks both). The current film and the selection are no content.
  bool hasUnsavedChanges() const { return tree_.revision() != savedRevision_; }
  // A save only reads the catalog; what it has written is bookkeeping.
  void markSaved() const { savedRevision_ = tree_.revision(); }

  // The first node (pre-order) of the kind whose folded text equals the folded name, found
  // through the tree's indexes.
  Node* SearchNodeItem(std::string_view name, NodeKind kind) const;
  // The first film node (pre-order) whose record describes the same film as `f`, found
  // through the tree's index.
  Node* SearchDataItem(const AviInfoData& f) const;

  // Fills CurrentData: disc name and title whole, the file texts cut to 24 bytes,
  // disc type and quality from the two lists' current texts. Width, Height and
  // FrameCount stay as they are.
  void FillAviData(std::string_view discName, const FileTexts& texts, std::string_view discType,
                   std::string_view quality);
  // A copy of CurrentData in a new record, or nullptr for an empty title.
  std::unique_ptr<el> AddHeapData(std::string_view title) const;
  // Files a film under its disc (made when missing, matched by the folded name), with a
  // copy of CurrentData as its record, which keeps its DiscName in its own letter case. A
  // film with an empty title is ignored. Neither selects nor sorts.
  void AddToData(const AviInfoData& f);
  // The same for a record of the caller's (the loader's): filed under the disc of its own
  // DiscName. Gives the film's node, or nullptr for an empty title.
  Node* fileRecord(std::unique_ptr<el> record);

  // The node factory. A new disc goes after the last disc, a new film after the last film
  // of its disc, with `record` as its own record. Neither selects nor sorts.
  Node* addDisc(std::string name);
  Node* addFilm(Node* disc, AviInfoData record);

  // Removes a film; the only film of a disc takes its disc with it.
  void removeFilm(Node* film);
  // Removes a disc with its films, the last film first.
  void removeDisc(Node* disc);

 private:
  Node* fileUnder(std::string_view discName, std::unique_ptr<el> record);
  Node* attachFilm(Node* disc, std::unique_ptr<el> record);

  CatalogTree tree_;
  mutable std::uint64_t savedRevision_ = 0;
  // The disc the last film was filed under, by the name it was asked for: while nothing
  // else has changed the tree, the next film of that name goes there without a lookup
  // (a loaded catalog's films come disc by disc).
  Node* lastDisc_ = nullptr;
  std::string lastDiscName_;
  std::uint64_t lastDiscRevision_ = 0;
};

// Whether two records describe the same film: the texts of the fields marked compared in
// kFilmFields equal byte for byte, letter case included, as the catalog file will give them
// back (storedText): a film is the same film before and after a save.
bool CompareData(const AviInfoData& a, const AviInfoData& b);
// A hash that agrees with CompareData: records it calls the same film hash alike.
std::uint64_t filmHash(const AviInfoData& f);

// The file texts (all but the title) hold at most this many bytes once filed.
inline constexpr std::size_t kFileTextLimit = 24;
// Cuts the file texts marked cut in kFilmFields to kFileTextLimit bytes, as filing does.
void cutFileTexts(AviInfoData& f);

}  // namespace kestrova
