#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/avi_info_data.h"
#include "catalog/node_index.h"

namespace kestrova {

class CatalogTree;

// Pictures of the node image list: a disc shows the third, a film the fourth.
inline constexpr int kDiscPicture = 2;
inline constexpr int kFilmPicture = 3;

// One node of the two-level catalog tree: a disc at the top level (no record) or a film
// under its disc (owning its `el`).
class Node {
 public:
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  KESTROVA_POOLED_NEW

  const std::string& text() const { return text_; }
  // Records change only through the tree (setData, setRecord), which keeps its indexes.
  const el* data() const { return data_.get(); }
  // The film record of a film node, or nullptr for a disc.
  const AviInfoData* record() const { return data_ ? &data_->data : nullptr; }

  int imageIndex() const { return imageIndex_; }
  int selectedIndex() const { return selectedIndex_; }
  void setImageIndex(int normal, int selected) {
    imageIndex_ = normal;
    selectedIndex_ = selected;
  }
  bool hasChildren() const { return hasChildren_; }
  void setHasChildren(bool on) { hasChildren_ = on; }

  // nullptr for a top-level node.
  Node* parent() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Node* child(int i) const { return children_[static_cast<std::size_t>(i)].get(); }
  Node* firstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
  Node* lastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
  // Position among its siblings (the top-level nodes for a disc).
  int index() const { return index_; }
  Node* nextSibling() const;
  Node* prevSibling() const;
  // Pre-order walk: first child, else next sibling, else the next sibling of the
  // nearest ancestor that has one; nullptr after the last node.
  Node* next() const;
  Node* previous() const;
  int level() const { return parent_ && parent_->parent_ ? 1 : 0; }
  // A disc is a top-level node; a film is filed under one.
  bool isDisc() const { return level() == 0; }

 private:
  friend class CatalogTree;
  Node(CatalogTree* tree, Node* parent, std::string text)
      : tree_(tree), parent_(parent), text_(std::move(text)) {}

  CatalogTree* tree_;
  Node* parent_;  // the hidden root for top-level nodes
  std::string text_;
  std::unique_ptr<el> data_;
  int imageIndex_ = 0;
  int selectedIndex_ = 0;
  bool hasChildren_ = false;
  int index_ = 0;
  std::vector<std::unique_ptr<Node>> children_;
};

// What a view needs to follow the tree (the desktop program's item model listens here).
// `parent` is nullptr for the top level.
class TreeObserver {
 public:
  virtual ~TreeObserver() = default;
  virtual void nodeAboutToBeInserted(Node* /*parent*/, int /*row*/) {}
  virtual void nodeInserted(Node* /*node*/) {}
  virtual void nodeAboutToBeRemoved(Node* /*node*/) {}
  virtual void nodeRemoved(Node* /*parent*/, int /*row*/) {}
  virtual void treeAboutToBeCleared() {}
  virtual void treeCleared() {}
  virtual void levelAboutToBeReordered(Node* /*parent*/) {}
  virtual void levelReordered(Node* /*parent*/) {}
  virtual void nodeChanged(Node* /*node*/) {}
  virtual void selectionChanged(Node* /*selected*/) {}
};

// Three-way comparison of two node texts: negative, zero or positive.
using TextCollation = std::function<int(std::string_view, std::string_view)>;

// The catalog tree: disc nodes at the top level, film nodes under them.
class CatalogTree {
 public:
  CatalogTree();
  ~CatalogTree();
  CatalogTree(const CatalogTree&) = delete;
  CatalogTree& operator=(const CatalogTree&) = delete;

  Node* first() const { return root_.firstChild(); }
  Node* last() const;  // the last node in pre-order
  // The node at a pre-order position (0 is the first node); throws std::out_of_range.
  Node* at(std::size_t position) const;
  std::size_t count() const { return count_; }
  int topLevelCount() const { return root_.childCount(); }
  Node* topLevel(int i) const { return root_.child(i); }
  // The children of `parent`, or the top-level nodes when `parent` is nullptr.
  int childCountOf(const Node* parent) const;
  Node* childOf(const Node* parent, int row) const;

  // New nodes go after the last node of their level, whatever their texts.
  Node* addTopLevel(std::string text);
  Node* addChild(Node* parent, std::string text);
  // Removes the node with everything below it. When the selection lay inside, a
  // neighbour is selected (next sibling, else previous, else the parent) and the change
  // event runs for it; when the tree is left empty the selection is none.
  void remove(Node* node);
  void clear();

  // Setting a different text re-sorts the node's level by the collation (stable; by
  // default the user's locale's case-sensitive order, text/collation.h); setting the same
  // bytes changes nothing.
  void setText(Node* node, std::string text);
  // Sets the text without the re-sort: for the ordering commands that move nodes themselves.
  void setTextInPlace(Node* node, std::string text);
  void setData(Node* node, std::unique_ptr<el> data);
  // Replaces the film record of a node that has one; the rest of its `el` stays.
  void setRecord(Node* node, AviInfoData record);
  void setCollation(TextCollation collation);

  Node* selected() const { return selected_; }
  // Selects the node (or none) and runs the change event at once, inside this call.
  void select(Node* node);
  void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

  // Orders the children of `parent` (the top level for nullptr) by `less`, stably;
  // with `recursive`, every level below as well.
  void sortLevel(Node* parent, const std::function<bool(const Node&, const Node&)>& less,
                 bool recursive);

  // Lookups through indexes that the tree keeps up to date, so that filing a film does not
  // walk the tree. Each gives what a pre-order walk would find first, or nullptr. The two
  // indexes of the nodes below the top level are built whole by the first lookup that needs
  // them and kept up to date from then on: a load files every film without them, and a tree
  // that is only shown never builds them. A lookup may thus change the tree's bookkeeping:
  // like every other call, not from two threads at once.
  // The top-level node whose folded text (UpperCaseRus) equals `folded`.
  Node* firstTopLevelWithFoldedText(const std::string& folded) const;
  // The node below the top level whose folded text equals `folded`.
  Node* firstChildWithFoldedText(std::string_view folded) const;
  // The node whose record describes the same film as `film` (CompareData).
  Node* firstSameFilm(const AviInfoData& film) const;

  // What the catalog file held beyond the settings and the films: written back by the next
  // save, emptied with the tree.
  KeptSections& keptSections() { return kept_; }
  const KeptSections& keptSections() const { return kept_; }

  // Goes up with every change of the catalog's content: nodes, texts, records, order
  // (not the selection).
  std::uint64_t revision() const { return revision_; }

  void addObserver(TreeObserver* observer);
  void removeObserver(TreeObserver* observer);

 private:
  Node* attach(Node* parent, std::string text);
  void renumberFrom(Node* parent, std::size_t from);
  void indexTopLevel(Node* node);
  void unindexTopLevel(Node* node);
  void indexText(Node* node);
  void unindexText(Node* node);
  void indexRecord(Node* node);
  void unindexRecord(Node* node);
  void unindexSubtree(Node* node);
  void buildChildIndexes() const;
  void dropChildIndexes();
  Node* neighbourAfterRemoval(Node* node) const;
  static std::size_t subtreeSize(const Node* node);
  bool contains(const Node* ancestor, const Node* node) const;
  template <typename F>
  void notify(F&& f) {
    for (TreeObserver* o : observers_)
      f(*o);
  }

  Node root_;
  std::size_t count_ = 0;
  std::uint64_t revision_ = 0;
  Node* selected_ = nullptr;
  std::function<void()> onChange_;
  TextCollation collation_;
  std::unordered_map<std::string, std::vector<Node*>> topLevelByFold_;
  // Films by a hash of their folded text, and by filmHash of their record; lookups check
  // the candidates and take the first in pre-order. Empty until `childIndexesBuilt_`.
  mutable NodeIndex childrenByFoldHash_;
  mutable NodeIndex recordsByHash_;
  mutable bool childIndexesBuilt_ = false;
  std::vector<TreeObserver*> observers_;
  KeptSections kept_;
};

}  // namespace kestrova
