/*
 * Keeps a catalog as an ordered tree under a hidden root and finds nodes in it by text or by film.
 * A node owns its children and stores its own position among its siblings, so removing and sorting
 * renumber the level. Top-level texts are in a map that is kept current from the start; the texts
 * below them and the records are in two hash indexes, built at the first lookup that needs them
 * and maintained from then on. A change to an indexed text or record takes the node out of its
 * index first and puts it back afterwards, then raises the revision and tells the observers.
 */
#include "catalog/catalog_tree.h"

#include <algorithm>
#include <stdexcept>

#include "catalog/catalog.h"
#include "catalog/upper_case_rus.h"
#include "text/collation.h"

namespace kestrova {
namespace {

// Folds while hashing, so a raw text and its folded form hash alike as long as folding a folded
// byte leaves it as it is. firstChildWithFoldedText relies on this when it passes a folded text.
std::uint64_t foldHash(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : text) {
    h ^= static_cast<unsigned char>(upperCaseRusByte(c));
    h *= 1099511628211ull;
  }
  return h;
}

// Only `text` is folded here; `folded` must arrive folded. Passing both ends to std::equal makes
// texts of different lengths unequal.
bool foldedEquals(std::string_view text, std::string_view folded) {
  return std::equal(text.begin(), text.end(), folded.begin(), folded.end(),
                    [](char t, char f) { return upperCaseRusByte(t) == f; });
}

// The positions of a node and of its ancestors among their siblings, from the top.
std::vector<int> pathOf(const Node* node) {
  // Node::parent() hides the root, so the path begins at the top level: the third film of the
  // second disc gives 1, 2.
  std::vector<int> path;
  for (const Node* n = node; n; n = n->parent())
    path.push_back(n->index());
  std::reverse(path.begin(), path.end());
  return path;
}

// The first in pre-order of the nodes under `key` that `matches` accepts.
template <typename Match>
Node* firstInPreOrder(const NodeIndex& index, std::uint64_t key, Match matches) {
  Node* best = nullptr;
  std::vector<int> bestPath;
  // Different contents can share a hash, so a node counts only once `matches` has checked the
  // content itself.
  index.forEach(key, [&](Node* n) {
    if (!matches(*n))
      return;
    if (!best) {
      best = n;
      return;
    }
    // Paths are built only when a second match turns up; a single match costs no climb through the
    // tree.
    if (bestPath.empty())
      bestPath = pathOf(best);
    // Paths compare element by element: 1, 5 comes before 2, 0, so a film of an earlier disc wins
    // whatever its own position.
    std::vector<int> path = pathOf(n);
    // A node comes before its descendants, whose paths it begins.
    if (path < bestPath) {
      best = n;
      bestPath = std::move(path);
    }
  });
  return best;
}

}  // namespace

// The hidden root has no parent_ of its own, which is how a top-level node is recognised: it
// reports nullptr instead of the root.
Node* Node::parent() const {
  return parent_ && parent_->parent_ ? parent_ : nullptr;
}

Node* Node::nextSibling() const {
  if (!parent_)
    return nullptr;
  // Relies on index_ being the node's place in its parent's list, which renumberFrom restores
  // after a removal or a sort.
  const auto next = static_cast<std::size_t>(index_) + 1;
  return next < parent_->children_.size() ? parent_->children_[next].get() : nullptr;
}

Node* Node::prevSibling() const {
  if (!parent_ || index_ == 0)
    return nullptr;
  return parent_->children_[static_cast<std::size_t>(index_) - 1].get();
}

// A pre-order step: the first child, or else the next sibling of the nearest node on the way up
// that has one. The climb stops at the hidden root, so the last node gives nullptr.
Node* Node::next() const {
  if (!children_.empty())
    return children_.front().get();
  for (const Node* n = this; n && n->parent_; n = n->parent_) {
    if (Node* sibling = n->nextSibling())
      return sibling;
  }
  return nullptr;
}

// The reverse of next(): the node just before this one is the deepest last descendant of its
// previous sibling, or the parent when there is no such sibling.
Node* Node::previous() const {
  Node* sibling = prevSibling();
  if (!sibling)
    return parent();
  while (!sibling->children_.empty())
    sibling = sibling->children_.back().get();
  return sibling;
}

CatalogTree::CatalogTree() : root_(this, nullptr, {}) {}

CatalogTree::~CatalogTree() = default;

Node* CatalogTree::last() const {
  Node* n = root_.lastChild();
  while (n && n->lastChild())
    n = n->lastChild();
  return n;
}

Node* CatalogTree::at(std::size_t position) const {
  if (position >= count_)
    throw std::out_of_range("tree position out of range");
  // With 3 films on the first disc, position 5 skips that disc's 4 nodes and leaves 1; one step on
  // from the second disc then reaches its first film.
  Node* n = first();
  // Skip whole subtrees where possible: a disc's films are one contiguous run.
  while (position > 0) {
    const std::size_t size = subtreeSize(n);
    if (position >= size && n->nextSibling()) {
      position -= size;
      n = n->nextSibling();
    } else {
      n = n->next();
      --position;
    }
  }
  return n;
}

int CatalogTree::childCountOf(const Node* parent) const {
  return parent ? parent->childCount() : root_.childCount();
}

Node* CatalogTree::childOf(const Node* parent, int row) const {
  const Node& p = parent ? *parent : root_;
  if (row < 0 || row >= p.childCount())
    return nullptr;
  return p.child(row);
}

// Observers hear of the row before the child list grows, and of the node once it is numbered and
// indexed. A new node has no record yet; setData indexes that when it arrives.
Node* CatalogTree::attach(Node* parent, std::string text) {
  Node& p = parent ? *parent : root_;
  notify([&](TreeObserver& o) { o.nodeAboutToBeInserted(parent, p.childCount()); });
  auto node = std::unique_ptr<Node>(new Node(this, &p, std::move(text)));
  node->index_ = p.childCount();
  Node* raw = node.get();
  p.children_.push_back(std::move(node));
  ++count_;
  ++revision_;
  if (!parent)
    indexTopLevel(raw);
  else
    indexText(raw);
  notify([&](TreeObserver& o) { o.nodeInserted(raw); });
  return raw;
}

Node* CatalogTree::addTopLevel(std::string text) {
  return attach(nullptr, std::move(text));
}

// The parent must be a real node, since its flag is set here; addTopLevel serves the top level.
Node* CatalogTree::addChild(Node* parent, std::string text) {
  Node* child = attach(parent, std::move(text));
  parent->hasChildren_ = true;
  return child;
}

std::size_t CatalogTree::subtreeSize(const Node* node) {
  std::size_t size = 1;
  for (const auto& c : node->children_)
    size += subtreeSize(c.get());
  return size;
}

// A node counts as containing itself, so remove also notices when the node that goes is the
// selected one.
bool CatalogTree::contains(const Node* ancestor, const Node* node) const {
  for (; node; node = node->parent_) {
    if (node == ancestor)
      return true;
  }
  return false;
}

Node* CatalogTree::neighbourAfterRemoval(Node* node) const {
  if (Node* n = node->nextSibling())
    return n;
  if (Node* p = node->prevSibling())
    return p;
  return node->parent();
}

void CatalogTree::remove(Node* node) {
  const bool selectionGoes = selected_ && contains(node, selected_);
  // Chosen while the node still has its siblings, but selected only at the very end, when the
  // level is renumbered and observers know of the removal.
  Node* neighbour = selectionGoes ? neighbourAfterRemoval(node) : nullptr;

  notify([&](TreeObserver& o) { o.nodeAboutToBeRemoved(node); });
  Node& p = *node->parent_;
  Node* viewParent = node->parent();
  const auto row = static_cast<std::size_t>(node->index_);
  // Index entries are found again by the node's text and record, so they must go while both still
  // exist.
  unindexSubtree(node);
  count_ -= subtreeSize(node);
  ++revision_;
  // Cleared before the node is freed, so that observers told of the removal do not meet a
  // selection pointing at freed memory.
  if (selectionGoes)
    selected_ = nullptr;
  // Taking the node out of the list first lets the siblings close up and be renumbered before it
  // is destroyed.
  std::unique_ptr<Node> doomed = std::move(p.children_[row]);
  p.children_.erase(p.children_.begin() + static_cast<std::ptrdiff_t>(row));
  renumberFrom(&p, row);
  if (viewParent && p.children_.empty())
    p.hasChildren_ = false;
  doomed.reset();
  notify([&](TreeObserver& o) { o.nodeRemoved(viewParent, static_cast<int>(row)); });

  if (selectionGoes)
    select(neighbour);
}

void CatalogTree::clear() {
  notify([](TreeObserver& o) { o.treeAboutToBeCleared(); });
  selected_ = nullptr;
  root_.children_.clear();
  topLevelByFold_.clear();
  dropChildIndexes();
  kept_.clear();
  count_ = 0;
  // The revision counts on instead of starting over. Catalog reuses its last disc's pointer while
  // the revision stands still, and a repeated value could bring back a freed node.
  ++revision_;
  notify([](TreeObserver& o) { o.treeCleared(); });
}

void CatalogTree::renumberFrom(Node* parent, std::size_t from) {
  for (std::size_t i = from; i < parent->children_.size(); ++i) {
    parent->children_[i]->index_ = static_cast<int>(i);
  }
}

void CatalogTree::indexTopLevel(Node* node) {
  topLevelByFold_[UpperCaseRus(node->text_)].push_back(node);
}

// Must run while text_ still holds the text the node was indexed under; otherwise the old entry is
// not found.
void CatalogTree::unindexTopLevel(Node* node) {
  auto it = topLevelByFold_.find(UpperCaseRus(node->text_));
  if (it == topLevelByFold_.end())
    return;
  std::erase(it->second, node);
  // An empty list must not stay in the map: firstTopLevelWithFoldedText dereferences the smallest
  // element of whatever list it finds.
  if (it->second.empty())
    topLevelByFold_.erase(it);
}

// Until the indexes are built there is nothing to maintain: buildChildIndexes takes in the tree as
// it stands at that moment.
void CatalogTree::indexText(Node* node) {
  if (childIndexesBuilt_)
    childrenByFoldHash_.insert(foldHash(node->text_), node);
}

void CatalogTree::unindexText(Node* node) {
  if (childIndexesBuilt_)
    childrenByFoldHash_.erase(foldHash(node->text_), node);
}

void CatalogTree::indexRecord(Node* node) {
  // Nodes without a record stay out of this index, which is why firstSameFilm can read data_
  // without checking it.
  if (childIndexesBuilt_ && node->data_)
    recordsByHash_.insert(filmHash(node->data_->data), node);
}

void CatalogTree::unindexRecord(Node* node) {
  if (childIndexesBuilt_ && node->data_)
    recordsByHash_.erase(filmHash(node->data_->data), node);
}

void CatalogTree::buildChildIndexes() const {
  if (childIndexesBuilt_)
    return;
  std::vector<NodeIndex::Entry> texts, records;
  texts.reserve(count_);
  records.reserve(count_);
  // A large catalog's nodes, records and long titles lie all over memory, and waiting for
  // each in turn is most of the work: the ones a few steps ahead are asked for early.
  constexpr std::size_t kNodesAhead = 24;
  constexpr std::size_t kRecordsAhead = 16;
  constexpr std::size_t kTitlesAhead = 8;
  const auto indexLevel = [&](const Node& parent, const auto& self) -> void {
    const auto& children = parent.children_;
    const std::size_t count = children.size();
    for (std::size_t i = 0; i < count; ++i) {
      // The three distances form a chain, as a step reads what an earlier one asked for. Child 40
      // is requested at i = 16, read at 24 to request its text and record, and its title's bytes
      // are requested at 32, ready for hashing at 40.
      if (i + kNodesAhead < count)
        __builtin_prefetch(children[i + kNodesAhead].get());
      if (i + kRecordsAhead < count) {
        const Node& ahead = *children[i + kRecordsAhead];
        __builtin_prefetch(ahead.text_.data());
        if (const el* record = ahead.data_.get()) {
          __builtin_prefetch(&record->data.Title);
          __builtin_prefetch(&record->data.FileSize);
          __builtin_prefetch(&record->data.Duration);
        }
      }
      if (i + kTitlesAhead < count) {
        if (const el* record = children[i + kTitlesAhead]->data_.get())
          __builtin_prefetch(record->data.Title.data());
      }
      Node* n = children[i].get();
      // Top-level texts have their own map, so only nodes below that level enter the text index.
      if (&parent != &root_)
        texts.emplace_back(foldHash(n->text_), n);
      if (n->data_)
        records.emplace_back(filmHash(n->data_->data), n);
      if (!n->children_.empty())
        self(*n, self);
    }
  };
  indexLevel(root_, indexLevel);
  childrenByFoldHash_.assign(std::move(texts));
  recordsByHash_.assign(std::move(records));
  // Set last, so a build cut short by an exception is run again at the next lookup.
  childIndexesBuilt_ = true;
}

// Uses parent() to tell which index holds the text, so it has to run while the node is still
// linked into the tree.
void CatalogTree::unindexSubtree(Node* node) {
  if (node->parent())
    unindexText(node);
  else
    unindexTopLevel(node);
  unindexRecord(node);
  for (const auto& c : node->children_)
    unindexSubtree(c.get());
}

void CatalogTree::dropChildIndexes() {
  childrenByFoldHash_.clear();
  recordsByHash_.clear();
  childIndexesBuilt_ = false;
}

Node* CatalogTree::firstChildWithFoldedText(std::string_view folded) const {
  buildChildIndexes();
  return firstInPreOrder(childrenByFoldHash_, foldHash(folded),
                         [&](const Node& n) { return foldedEquals(n.text_, folded); });
}

Node* CatalogTree::firstSameFilm(const AviInfoData& film) const {
  buildChildIndexes();
  return firstInPreOrder(recordsByHash_, filmHash(film),
                         [&](const Node& n) { return CompareData(n.data_->data, film); });
}

Node* CatalogTree::firstTopLevelWithFoldedText(const std::string& folded) const {
  auto it = topLevelByFold_.find(folded);
  if (it == topLevelByFold_.end())
    return nullptr;
  // Several discs can share a folded name only when a caller bypassed the lookup; the
  // first in tree order is the one found.
  return *std::min_element(it->second.begin(), it->second.end(),
                           [](const Node* a, const Node* b) { return a->index_ < b->index_; });
}

// An equal text changes nothing, not even the revision. The node keeps its place even where the
// new text would sort elsewhere; setText is the variant that sorts.
void CatalogTree::setTextInPlace(Node* node, std::string text) {
  if (node->text_ == text)
    return;
  const bool topLevel = node->parent() == nullptr;
  if (topLevel)
    unindexTopLevel(node);
  else
    unindexText(node);
  node->text_ = std::move(text);
  ++revision_;
  if (topLevel)
    indexTopLevel(node);
  else
    indexText(node);
  notify([&](TreeObserver& o) { o.nodeChanged(node); });
}

void CatalogTree::setText(Node* node, std::string text) {
  if (node->text_ == text)
    return;
  setTextInPlace(node, std::move(text));
  // The user's locale's order, made when first needed: most trees never re-sort a level.
  if (!collation_)
    collation_ = caseSensitiveCollation();
  // Sorts just the level the node is on. For a disc parent() is nullptr, which sortLevel takes as
  // the top level.
  sortLevel(
      node->parent(),
      [this](const Node& a, const Node& b) { return collation_(a.text_, b.text_) < 0; }, false);
}

// Takes ownership of the record; nullptr takes the node's record away. The previous one is
// destroyed here, so pointers into it must not be used afterwards.
void CatalogTree::setData(Node* node, std::unique_ptr<el> data) {
  unindexRecord(node);
  node->data_ = std::move(data);
  indexRecord(node);
  ++revision_;
  notify([&](TreeObserver& o) { o.nodeChanged(node); });
}

// Overwrites the record inside its el, so pointers to the record stay valid and see the new
// content. A node without a record is left alone, with no notice.
void CatalogTree::setRecord(Node* node, AviInfoData record) {
  if (!node->data_)
    return;
  unindexRecord(node);
  node->data_->data = std::move(record);
  indexRecord(node);
  ++revision_;
  notify([&](TreeObserver& o) { o.nodeChanged(node); });
}

// Sorts nothing by itself; the new order applies from the next setText that changes a text.
void CatalogTree::setCollation(TextCollation collation) {
  collation_ = std::move(collation);
}

// Passing nullptr clears the selection. The revision stays as it is, so selecting does not count
// as an unsaved change. Observers are told even when the same node is selected again.
void CatalogTree::select(Node* node) {
  selected_ = node;
  notify([&](TreeObserver& o) { o.selectionChanged(node); });
  if (onChange_)
    onChange_();
}

// The lookup indexes need no update here, because they file nodes by content and not by position.
// `less` must be a strict ordering, giving false for equal nodes, as the standard sorts require.
void CatalogTree::sortLevel(Node* parent, const std::function<bool(const Node&, const Node&)>& less,
                            bool recursive) {
  Node& p = parent ? *parent : root_;
  if (p.children_.size() > 1) {
    notify([&](TreeObserver& o) { o.levelAboutToBeReordered(parent); });
    const auto byLess = [&](const auto& a, const auto& b) { return less(*a, *b); };
    // A level already in order (most of them, when a sorted catalog is sorted again) costs
    // one comparison a node: a stable sort would leave it as it is.
    if (!std::is_sorted(p.children_.begin(), p.children_.end(), byLess))
      std::stable_sort(p.children_.begin(), p.children_.end(), byLess);
    // The nodes still carry their old positions: any that moved is a change of the order.
    for (std::size_t i = 0; i < p.children_.size(); ++i) {
      // This has to come before renumberFrom, which overwrites the old positions. One step of the
      // revision covers the whole level, and a sort that moves nothing does not mark the catalog
      // as changed.
      if (p.children_[i]->index_ != static_cast<int>(i)) {
        ++revision_;
        break;
      }
    }
    renumberFrom(&p, 0);
    notify([&](TreeObserver& o) { o.levelReordered(parent); });
  }
  if (recursive) {
    for (const auto& c : p.children_) {
      if (!c->children_.empty())
        sortLevel(c.get(), less, true);
    }
  }
}

// Observers are not owned: one that goes away earlier than the tree must remove itself first, as
// BaseVersion does in its destructor.
void CatalogTree::addObserver(TreeObserver* observer) {
  observers_.push_back(observer);
}

void CatalogTree::removeObserver(TreeObserver* observer) {
  std::erase(observers_, observer);
}

}  // namespace kestrova
