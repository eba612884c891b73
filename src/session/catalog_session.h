#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_merge.h"
#include "catalog/options.h"
#include "reports/report_kinds.h"
#include "reports/reports.h"
#include "session/filing.h"
#include "session/kept_frames.h"
#include "session/user_interface.h"
#include "store/catalog_lock.h"
#include "store/catalog_store.h"
#include "store/frame_store.h"

namespace kestrova {

struct FilmField;

// What a save does when another program saved the catalog file since this session read or
// wrote it.
enum class ChangedFilePolicy {
  Ask,      // the user chooses, through UserInterface::askFileChanged
  Merge,    // the other program's changes are taken in, this session's kept
  Replace,  // this session's catalog is written, the other program's file kept as a backup
  Cancel,   // nothing is written
};

// What opening a catalog file did.
struct OpenResult {
  enum class Outcome {
    Opened,      // read, perhaps in part (load.partial)
    NotCatalog,  // refused: the session is as it was before
    Unreadable,  // the file could not be read: the session has it, empty, and is unread()
  };
  Outcome outcome = Outcome::Opened;
  LoadResult load;
  std::string problem;  // UTF-8, why it was refused or unreadable
  bool ok() const { return outcome == Outcome::Opened; }
};

// What a save did. A failure has been told through the interface, with the offer of
// another file where the folder will not take it.
struct SaveOutcome {
  bool saved = false;
  bool savedElsewhere = false;  // the user chose another file, which is now the session's
  // Copies kept of damaged or replaced files before they were written over: the user
  // should know where they went.
  std::vector<std::string> backups;
  std::vector<std::string> warnings;  // UTF-8; the save itself succeeded
  // What a merge with another program's save took in; none when there was no merge.
  struct Merged {
    std::size_t merged = 0, removed = 0, conflicts = 0;
  };
  std::optional<Merged> merge;
};

// What a removal took away, and from where: enough to put it back.
struct Removal {
  bool removed = false;            // false: nothing to remove, or the user said No
  std::string discName;            // the disc's text (Windows-1251)
  int discIndex = -1;              // the disc's top-level position before the removal
  bool discRemoved = false;        // the disc went too: a whole disc, or its only film
  int firstFilm = 0;               // the first removed film's position among its disc's films
  std::vector<AviInfoData> films;  // the removed films' records, in order
};

// The catalog's whole content at one moment, with the options: enough to make the catalog
// that again (a merge with another program's save taken back).
struct CatalogContent {
  struct Film {
    std::string text;  // the node's text, as the tree shows it
    el data;
  };
  struct Disc {
    std::string text;
    std::vector<Film> films;
  };
  std::vector<Disc> discs;
  KeptSections kept;
  Options options;
};

// What a change of one film replaced.
struct Change {
  bool changed = false;
  AviInfoData previous;       // the film's record before the change
  std::string framesProblem;  // UTF-8: the film's frames could not follow its new texts
};

// The order of the discs and of each disc's films, as nodes.
struct TreeOrder {
  std::vector<Node*> discs;
  std::vector<std::vector<Node*>> films;  // per disc, in the order of `discs`
  bool operator==(const TreeOrder&) const = default;
};
TreeOrder orderOf(const CatalogTree& tree);

// How an order change moved the nodes, by position only (the nodes themselves may be made
// anew by the time it is undone): for each position after the change, the position the node
// there had before.
struct Reordering {
  std::vector<int> discs;
  std::vector<std::vector<int>> films;  // per disc, by the disc's position after the change
  bool moved() const;
};
// The reordering from `before` (taken just before the change) to the tree as it is now.
Reordering reorderingSince(const TreeOrder& before, const CatalogTree& now);

// What a report asks beyond the session's options.
struct ReportRequest {
  bool brief = false;  // brief whatever EasyGenCB says
  bool frames = true;  // a page carries the frames kept beside the catalog file
};

// One catalog file open for work: its catalog and options, the version of the file last read
// or written, and the verbs that change it. Every front end works through it: the window's
// commands keep the form and the status around it, the command line opens one per run. The
// verbs that change the catalog return what they replaced, so that each change can be
// reversed. Questions and boxes reach the user through the UserInterface.
class CatalogSession {
 public:
  explicit CatalogSession(UserInterface& ui);
  CatalogSession(const CatalogSession&) = delete;
  CatalogSession& operator=(const CatalogSession&) = delete;

  UserInterface& ui() const { return ui_; }
  Catalog& catalog() { return catalog_; }
  const Catalog& catalog() const { return catalog_; }
  // Edited in place by the options dialog; setOptions() is the verb.
  Options& options() { return options_; }
  const Options& options() const { return options_; }
  // The catalog file (UTF-8); empty when there is none to save to.
  const std::string& path() const { return path_; }
  const LoadResult& lastLoad() const { return lastLoad_; }
  // The last open failed with an error, or there is no catalog file: the catalog in memory
  // is not the file's content (a save keeps that file as a backup first).
  bool unread() const { return unread_; }
  // The catalog or the options changed since the file was last loaded or saved.
  bool hasUnsavedChanges() const {
    return catalog_.hasUnsavedChanges() || options_ != savedOptions_;
  }

  void setDecimalSeparator(char separator) { decimalSeparator_ = separator; }
  char decimalSeparator() const { return decimalSeparator_; }
  void setReportCollation(TextCollation collation) { reportCollation_ = std::move(collation); }
  void setReportSortKey(ReportSortKey key) { reportSortKey_ = std::move(key); }

  // Reads the catalog at `path`. With `lock` (of `path`, taken before the call), the lock is
  // held until the session goes or releaseLock(), and saves use it; without one, each save
  // takes its own. A file that is no catalog is refused and the session stays as it was.
  OpenResult open(const std::string& path, std::unique_ptr<CatalogLock> lock = nullptr);
  // The session keeps its catalog but has no file: a save asks where to write.
  void detachFromFile();
  void releaseLock() { heldLock_.reset(); }
  // Another program saved the catalog file since this session read or wrote it.
  bool changedOnDisk() const;
  // The file as it stands now counts as read (a file that became no catalog is told once).
  void acceptDiskVersion();
  // Writes the catalog to its file; `onChange` decides when another program saved it since.
  SaveOutcome save(ChangedFilePolicy onChange);

  // Files films by the add rules, with the session's catalog and options.
  FilingRun filing(FilingQuestions& questions) { return FilingRun(catalog_, options_, questions); }
  // Files one film, the questions put to the user; the name order runs after it.
  AddResult file(const AviInfoData& film);
  // Removes a film, or a disc with its films (asked first when RemDiscCB is on and
  // `askFirst`: a removal done again by a redo is not asked).
  Removal remove(Node* node, bool askFirst = true);
  // Puts back what `removal` took away, each disc and film where it was, and gives the first
  // film put back (nullptr when nothing was removed). The tree must be as the removal left it.
  Node* restore(const Removal& removal);
  // Gives the film `film` the record `record` (its disc stays: DiscName is not read). The
  // film's frames follow its new texts.
  Change change(Node* film, AviInfoData record);
  // The name order; the order before it.
  TreeOrder sort();
  // Moves every disc and film back to where it was before `reordering`; the tree must be
  // as that change left it.
  void undoReordering(const Reordering& reordering);
  // The options before.
  Options setOptions(const Options& options);
  // The catalog and the options as they stand.
  CatalogContent content() const;
  // Makes the catalog and the options `content`. The films are made anew; those whose
  // record is one the catalog had keep what the next merge knows them by. The selection
  // stays at its place when there is still a node there.
  void setContent(const CatalogContent& content);
  // The first node from `start` on (pre-order) whose name holds `pattern` (Windows-1251),
  // letter case aside; every such node.
  Node* find(const std::string& pattern, Node* start) const;
  std::vector<Node*> findAll(const std::string& pattern) const;
  // Every film, in tree order, one of whose `fields` holds `pattern` (Windows-1251), letter
  // case aside; with each, the first such field.
  struct FieldHit {
    Node* film;
    const FilmField* field;
  };
  std::vector<FieldHit> findInFields(const std::string& pattern,
                                     std::span<const FilmField* const> fields) const;
  // A report of the catalog: its bytes (throws StoreError when frames cannot be read).
  std::string report(ReportKind kind, const ReportRequest& request = {}) const;
  // Writes a report of the catalog to `target`; the reason it could not (UTF-8), or empty.
  std::string writeReport(ReportKind kind, const std::string& target,
                          const ReportRequest& request = {}) const;
  // Takes the frames of the film file at `filmPath` and keeps them beside the catalog file.
  FramesTaken takeFrames(const std::string& filmPath, const FileTexts& film) const;
  // The keys of the films whose frames stay: those of this catalog and of its file as it is
  // on disk. Throws StoreError when that file cannot be read whole.
  FrameKeys framesInUse() const;

 private:
  // false when the file was refused as no catalog.
  OpenResult load(const std::string& path);
  bool saveTo(bool checkVersion, ChangedFilePolicy onChange, SaveOutcome& outcome);
  bool offerSaveElsewhere(SaveOutcome& outcome);
  SaveOutcome::Merged mergeFileIntoCatalog();
  void markSaved();

  UserInterface& ui_;
  Catalog catalog_;
  Options options_;
  Options savedOptions_;  // as last loaded or saved
  CatalogStore store_;
  std::string path_;
  LoadResult lastLoad_;
  bool unread_ = false;
  // The file as it was when it was read or last saved: a save over a file that another
  // program wrote since is decided by the caller's policy.
  FileVersion diskVersion_;
  // The catalog as last loaded or saved, for the merge with another program's save.
  BaseVersion base_;
  std::unique_ptr<CatalogLock> heldLock_;
  char decimalSeparator_ = '.';
  TextCollation reportCollation_;
  ReportSortKey reportSortKey_;
};

}  // namespace kestrova
