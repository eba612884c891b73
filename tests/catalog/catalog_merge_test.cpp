// The three-way merge of the window's catalog with another program's save of the same
// file: what each side did relative to the version both started from, and what the merge
// keeps of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog_merge.h"

namespace kestrova {
namespace {

// Duration and FourCC are the same for every film made here, so the size is the file fact that
// tells two of them apart. Tests that need distinct films must pass distinct sizes.
AviInfoData film(std::string disc, std::string title, std::string size) {
  AviInfoData f;
  f.DiscName = std::move(disc);
  f.DiscType = "CD";
  f.Title = std::move(title);
  f.Quality = "DVD Rip";
  f.FileSize = std::move(size);
  f.Duration = "1:30:00";
  f.FourCC = "XVID";
  return f;
}

// The version both sides read: three films on one disc, one on another.
std::vector<AviInfoData> baseFilms() {
  // The order matters as well as the content: a film's place in this list is its place in the
  // base, so B is 1. AFilmIsKnownByItsFileFactsAcrossARename relies on that number.
  return {film("D", "A", "700 MB"), film("D", "B", "701 MB"), film("D", "C", "702 MB"),
          film("E", "F", "703 MB")};
}

// Walks the whole tree in order and returns the first film with this title; disc nodes have no
// record and are passed over. A missing title marks the test as failed but does not stop it, so
// callers that use the result at once must name a film that exists.
Node* filmTitled(Catalog& c, const std::string& title) {
  for (Node* n = c.tree().first(); n; n = n->next()) {
    if (n->record() && n->text() == title)
      return n;
  }
  ADD_FAILURE() << "no film " << title;
  return nullptr;
}

// The title lives in two places, the film's record and the node's text, and a rename has to set
// both. films() reads the node's text, so a change to the record alone would not show in the
// results.
void renameInWindow(Catalog& c, const std::string& from, const std::string& to) {
  Node* n = filmTitled(c, from);
  AviInfoData r = *n->record();
  r.Title = to;
  c.tree().setRecord(n, r);
  c.tree().setText(n, to);
}

// Works on a copy of the record and hands it back through setRecord(), so the change goes through
// the tree. The node's text shows only the title and needs no update.
void setQualityInWindow(Catalog& c, const std::string& title, const std::string& quality) {
  Node* n = filmTitled(c, title);
  AviInfoData r = *n->record();
  r.Quality = quality;
  c.tree().setRecord(n, r);
}

// Returns a reference into the list, so the caller can edit the film in place; it is good only
// until the list grows or shrinks. When the title is absent the test is marked failed and the
// first film is returned, which needs a list that is not empty.
AviInfoData& inFile(std::vector<AviInfoData>& films, const std::string& title) {
  for (AviInfoData& f : films) {
    if (f.Title == title)
      return f;
  }
  ADD_FAILURE() << "no film " << title;
  return films.front();
}

// Takes out every film with this title. Unlike inFile(), it does not report a title that is not
// there.
void removeFromFile(std::vector<AviInfoData>& films, const std::string& title) {
  std::erase_if(films, [&](const AviInfoData& f) { return f.Title == title; });
}

// The pointers lead into the caller's list, which must outlive them and keep its size. Calling
// this twice on an unchanged list gives the same films at the same places, so a plan made with one
// result can be applied with another.
std::vector<const AviInfoData*> pointers(const std::vector<AviInfoData>& films) {
  std::vector<const AviInfoData*> out;
  for (const AviInfoData& f : films)
    out.push_back(&f);
  return out;
}

// The films as "disc/title/quality", sorted; the disc as its node shows it.
std::vector<std::string> films(const Catalog& c) {
  std::vector<std::string> out;
  for (const Node* n = c.tree().first(); n; n = n->next()) {
    if (n->record())
      out.push_back(n->parent()->text() + "/" + n->text() + "/" + n->record()->Quality);
  }
  // Sorting makes the comparison independent of where the merge puts a film in the tree. Equal
  // entries both stay, which the case with two films of one title needs.
  std::sort(out.begin(), out.end());
  return out;
}

using Window = std::function<void(Catalog&)>;
using Other = std::function<void(std::vector<AviInfoData>&)>;

// One row: what each side does to its own copy of the base, and what must come out. `merged`
// counts films added or changed from the other side, `removed` counts films dropped because the
// other side deleted them, and `conflicts` counts films on which the window's version won over a
// different one. The window's own edits count nowhere.
struct Case {
  const char* what;
  Window window;
  Other other;
  std::vector<std::string> result;
  std::size_t merged, removed, conflicts;
};

const Window kNothing = [](Catalog&) {};
const Other kNoChange = [](std::vector<AviInfoData>&) {};
// Must be in sorted order, because "nothing changed" compares it directly with the sorted list
// from films().
const std::vector<std::string> kBase = {"D/A/DVD Rip", "D/B/DVD Rip", "D/C/DVD Rip", "E/F/DVD Rip"};

// Builds an expected result from the base: drops the entries in `remove`, appends those in `add`
// and sorts again to match films(). An entry in `remove` that is not in the base is ignored, so a
// misspelt one shows up only as a failed comparison.
std::vector<std::string> baseWith(std::vector<std::string> remove, std::vector<std::string> add) {
  std::vector<std::string> out;
  for (const std::string& f : kBase) {
    if (std::find(remove.begin(), remove.end(), f) == remove.end())
      out.push_back(f);
  }
  out.insert(out.end(), add.begin(), add.end());
  std::sort(out.begin(), out.end());
  return out;
}

// In a conflict the window wins for the whole film, not field by field: when the window renames A
// and the other side sets its quality to TS, the result is A2 with the old quality. An edit in the
// window also outlives a deletion in the file, and a deletion in the window outlives an edit
// there. The same change on both sides is no conflict.
TEST(CatalogMerge, EachSidesAdditionsDeletionsAndChangesAreKept) {
  const Case cases[] = {
      {"nothing changed", kNothing, kNoChange, kBase, 0, 0, 0},
      {"window adds", [](Catalog& c) { c.addFilm(c.tree().topLevel(0), film("D", "G", "9")); },
       kNoChange, baseWith({}, {"D/G/DVD Rip"}), 0, 0, 0},
      {"other adds", kNothing, [](auto& f) { f.push_back(film("D", "G", "9")); },
       baseWith({}, {"D/G/DVD Rip"}), 1, 0, 0},
      {"other adds on a new disc", kNothing, [](auto& f) { f.push_back(film("New", "G", "9")); },
       baseWith({}, {"New/G/DVD Rip"}), 1, 0, 0},
      {"window deletes", [](Catalog& c) { c.removeFilm(filmTitled(c, "A")); }, kNoChange,
       baseWith({"D/A/DVD Rip"}, {}), 0, 0, 0},
      {"other deletes", kNothing, [](auto& f) { removeFromFile(f, "A"); },
       baseWith({"D/A/DVD Rip"}, {}), 0, 1, 0},
      {"other deletes a disc's only film", kNothing, [](auto& f) { removeFromFile(f, "F"); },
       baseWith({"E/F/DVD Rip"}, {}), 0, 1, 0},
      {"window deletes, other adds", [](Catalog& c) { c.removeFilm(filmTitled(c, "A")); },
       [](auto& f) { f.push_back(film("D", "G", "9")); },
       baseWith({"D/A/DVD Rip"}, {"D/G/DVD Rip"}), 1, 0, 0},
      {"window renames", [](Catalog& c) { renameInWindow(c, "A", "A2"); }, kNoChange,
       baseWith({"D/A/DVD Rip"}, {"D/A2/DVD Rip"}), 0, 0, 0},
      {"other renames", kNothing, [](auto& f) { inFile(f, "A").Title = "A2"; },
       baseWith({"D/A/DVD Rip"}, {"D/A2/DVD Rip"}), 1, 0, 0},
      {"other changes the quality", kNothing, [](auto& f) { inFile(f, "B").Quality = "TS"; },
       baseWith({"D/B/DVD Rip"}, {"D/B/TS"}), 1, 0, 0},
      {"other renames and changes the disc's letter case", kNothing,
       [](auto& f) {
         // The disc goes first because inFile() finds the film by title, which the next line
         // changes. "d" folds to the existing disc D, so the result still shows "D".
         inFile(f, "A").DiscName = "d";
         inFile(f, "A").Title = "A2";
       },
       baseWith({"D/A/DVD Rip"}, {"D/A2/DVD Rip"}), 1, 0, 0},
      {"other moves a film to another disc", kNothing,
       [](auto& f) { inFile(f, "B").DiscName = "E"; }, baseWith({"D/B/DVD Rip"}, {"E/B/DVD Rip"}),
       1, 0, 0},
      {"other probes the file again", kNothing,
       [](auto& f) {
         // The size no longer matches the base, yet the film must still be paired with its old
         // self: one change, with no deletion and no addition.
         inFile(f, "C").FileSize = "1,2 GB";
         inFile(f, "C").Quality = "TS";
       },
       baseWith({"D/C/DVD Rip"}, {"D/C/TS"}), 1, 0, 0},
      {"window renames, other edits another film", [](Catalog& c) { renameInWindow(c, "A", "A2"); },
       [](auto& f) { inFile(f, "B").Quality = "TS"; },
       baseWith({"D/A/DVD Rip", "D/B/DVD Rip"}, {"D/A2/DVD Rip", "D/B/TS"}), 1, 0, 0},
      {"window renames, other edits the same film",
       [](Catalog& c) { renameInWindow(c, "A", "A2"); },
       [](auto& f) { inFile(f, "A").Quality = "TS"; }, baseWith({"D/A/DVD Rip"}, {"D/A2/DVD Rip"}),
       0, 0, 1},
      {"both make the same change", [](Catalog& c) { setQualityInWindow(c, "A", "TS"); },
       [](auto& f) { inFile(f, "A").Quality = "TS"; }, baseWith({"D/A/DVD Rip"}, {"D/A/TS"}), 0, 0,
       0},
      {"both rename differently", [](Catalog& c) { renameInWindow(c, "A", "Mine"); },
       [](auto& f) { inFile(f, "A").Title = "Theirs"; },
       baseWith({"D/A/DVD Rip"}, {"D/Mine/DVD Rip"}), 0, 0, 1},
      {"window deletes, other edits", [](Catalog& c) { c.removeFilm(filmTitled(c, "A")); },
       [](auto& f) { inFile(f, "A").Quality = "TS"; }, baseWith({"D/A/DVD Rip"}, {}), 0, 0, 1},
      {"window edits, other deletes", [](Catalog& c) { setQualityInWindow(c, "A", "TS"); },
       [](auto& f) { removeFromFile(f, "A"); }, baseWith({"D/A/DVD Rip"}, {"D/A/TS"}), 0, 0, 1},
      {"both delete", [](Catalog& c) { c.removeFilm(filmTitled(c, "A")); },
       [](auto& f) { removeFromFile(f, "A"); }, baseWith({"D/A/DVD Rip"}, {}), 0, 0, 0},
      {"both add the same film",
       [](Catalog& c) { c.addFilm(c.tree().topLevel(0), film("D", "G", "9")); },
       [](auto& f) { f.push_back(film("D", "G", "9")); }, baseWith({}, {"D/G/DVD Rip"}), 0, 0, 0},
      {"both add the same film on other discs",
       [](Catalog& c) { c.addFilm(c.tree().topLevel(0), film("D", "G", "9")); },
       [](auto& f) { f.push_back(film("E", "G", "9")); }, baseWith({}, {"D/G/DVD Rip"}), 0, 0, 1},
      {"both add different films of one title",
       [](Catalog& c) { c.addFilm(c.tree().topLevel(0), film("D", "G", "9")); },
       [](auto& f) { f.push_back(film("D", "G", "10")); },
       baseWith({}, {"D/G/DVD Rip", "D/G/DVD Rip"}), 1, 0, 0},
  };
  for (const Case& c : cases) {
    Catalog window;
    for (const AviInfoData& f : baseFilms())
      window.fileRecord(std::make_unique<el>(el{f, 0, {}}));
    // The base is taken after filing and before either side's edit, since every difference is
    // measured against it. Taken later, the window's edits would look like part of the common
    // start.
    BaseVersion base(window.tree());
    base.remember();
    c.window(window);
    std::vector<AviInfoData> other = baseFilms();
    c.other(other);

    // windowFilms() fills this with the nodes that the plan's window indexes refer to, so
    // applyMerge() must get the same list the plan was made with.
    std::vector<Node*> nodes;
    const MergePlan plan = planMerge(base.prints(), base.windowFilms(nodes), pointers(other));
    applyMerge(window, base, nodes, pointers(other), plan);
    // These checks do not stop the loop, so one failing row still lets the others run; the row's
    // name tells which one failed.
    EXPECT_EQ(films(window), c.result) << c.what;
    EXPECT_EQ(plan.merged(), c.merged) << c.what;
    EXPECT_EQ(plan.removed(), c.removed) << c.what;
    EXPECT_EQ(plan.conflicts, c.conflicts) << c.what;

    // Merging the same file again takes nothing more: the result holds both sides.
    const MergePlan again = planMerge(base.prints(), base.windowFilms(nodes), pointers(other));
    // This holds only if applyMerge() also brings the base up to date. In "other adds" the first
    // plan takes G, and the second must find G already known.
    EXPECT_EQ(again.merged() + again.removed(), 0u) << c.what;
  }
}

// A rename on one side is a change of the same film, and the node keeps its place in the
// base: the other side's later change of that film is no second film.
TEST(CatalogMerge, AFilmIsKnownByItsFileFactsAcrossARename) {
  Catalog window;
  for (const AviInfoData& f : baseFilms())
    window.fileRecord(std::make_unique<el>(el{f, 0, {}}));
  BaseVersion base(window.tree());
  base.remember();
  // Kept from before the merge, to show that the plan aims the change at this very node.
  const Node* b = filmTitled(window, "B");

  std::vector<AviInfoData> other = baseFilms();
  AviInfoData& renamed = inFile(other, "B");
  renamed.Title = "Renamed";
  renamed.DiscName = "E";  // and moved to the other disc
  std::vector<Node*> nodes;
  MergePlan plan = planMerge(base.prints(), base.windowFilms(nodes), pointers(other));
  // Stops the test here if the count is wrong, because the next line reads the first change.
  ASSERT_EQ(plan.change.size(), 1u);
  EXPECT_EQ(nodes[plan.change[0].window], b);
  applyMerge(window, base, nodes, pointers(other), plan);
  // Looked up again by its new title, so the test does not depend on whether a move to another
  // disc keeps the node.
  const Node* moved = filmTitled(window, "Renamed");
  EXPECT_EQ(moved->parent()->text(), "E");
  // B was second in the base, so its place is 1, and it must keep that place after both the rename
  // and the move.
  EXPECT_EQ(base.baseOf(moved), std::optional<std::uint32_t>(1));
}

// Films the other side cannot be told apart by (the same file facts, typed films without
// any) are taken as deleted and added, never paired by guess; a file read in part deletes
// nothing.
TEST(CatalogMerge, AmbiguousFilmsAreDeletedAndAddedAndAPartialFileDeletesNothing) {
  std::vector<FilmPrint> basePrints;
  const std::vector<AviInfoData> typed = {film("D", "X", ""), film("D", "Y", "")};
  for (AviInfoData f : typed) {
    f.Duration.clear();
    f.FourCC.clear();
    // With size, duration and FourCC all empty, only disc and title are left to identify the film.
    basePrints.push_back(filmPrintOf(f));
  }
  std::vector<AviInfoData> other = typed;
  for (AviInfoData& f : other) {
    f.Duration.clear();
    f.FourCC.clear();
    f.Title += "2";  // both renamed: nothing left to know them by
  }
  // The window still holds X and Y as the base has them; only the other side renamed. Each entry
  // in `window` pairs a film with its place in `basePrints`.
  AviInfoData x = other[0], y = other[1];
  x.Title = "X";
  y.Title = "Y";
  const std::vector<WindowFilm> window = {{&x, 0}, {&y, 1}};
  const MergePlan plan = planMerge(basePrints, window, pointers(other));
  // X and Y are gone from the file and X2 and Y2 are new in it. Pairing X with X2 would be a
  // guess, so the plan has two deletions, two additions and no change.
  EXPECT_EQ(plan.removed(), 2u);
  EXPECT_EQ(plan.add.size(), 2u);
  EXPECT_TRUE(plan.change.empty());

  // An empty list from the other side would normally mean that both films were deleted. The last
  // argument says the file was not read completely, so absence proves nothing.
  const MergePlan partial = planMerge(basePrints, window, {}, false);
  EXPECT_EQ(partial.removed(), 0u);
}

TEST(CatalogMerge, AnOptionIsTakenFromTheSideThatChangedIt) {
  struct OptionCase {
    bool base, window, other, merged;
  };
  // All eight combinations. The window's value wins if it differs from the base, otherwise the
  // other side's is taken: base true, window false, other true gives false. With two values, sides
  // that both changed must agree, so there is no conflict to settle.
  const OptionCase cases[] = {
      {false, false, false, false}, {false, true, false, true}, {false, false, true, true},
      {false, true, true, true},    {true, false, true, false}, {true, true, false, false},
      {true, false, false, false},  {true, true, true, true},
  };
  for (const OptionCase& c : cases) {
    Options base, window, other;
    base.EasyGenCB = c.base;
    window.EasyGenCB = c.window;
    other.EasyGenCB = c.other;
    // Another option changed on the other side only comes along.
    other.RemDiscCB = !base.RemDiscCB;
    const Options merged = mergeOptions(base, window, other);
    EXPECT_EQ(merged.EasyGenCB, c.merged) << c.base << c.window << c.other;
    // The window left this option at the base's value, so the other side's change comes through
    // whatever happened to EasyGenCB.
    EXPECT_EQ(merged.RemDiscCB, other.RemDiscCB);
  }
}

}  // namespace
}  // namespace kestrova
