#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "session/user_interface.h"

namespace kestrova {

// What filing one film did (or, in a dry run, would do).
struct AddResult {
  enum class Outcome {
    Added,
    Incomplete,         // a required field is empty: the message says which
    Duplicate,          // the same film is already filed; the message says where
    SameTitleDeclined,  // "Предупреждение" answered No
    DiscDeclined,       // "Диск уже сушествует" answered No
  };
  Outcome outcome = Outcome::Incomplete;
  Node* film = nullptr;  // the new film node when added (a real run only)
  bool newDisc = false;  // added under a disc that this film created
  // Whether the same-title question was asked (whatever the answer).
  bool askedSameTitle = false;
  // A dry run's duplicate or namesake that is no catalog film but an earlier film of the
  // same run: its position in the run's list of films.
  std::size_t earlierFilm = kNone;
  std::string foundTitle;  // the duplicate's or the namesake's title (Windows-1251)
  std::string message;     // UTF-8: what the user is told; empty when added
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
};

// The two questions of the add rules. The texts come with them (UTF-8); the front end may
// show them as they stand or answer on the user's behalf.
class FilingQuestions {
 public:
  virtual ~FilingQuestions() = default;
  // "Предупреждение": a film of this very title is already filed. Yes files it all the same.
  virtual bool fileDespiteSameTitle(const std::string& text, const std::string& caption) = 0;
  // "Диск уже сушествует": file into this existing disc?
  virtual bool fileIntoExistingDisc(const std::string& text, const std::string& caption) = 0;
};

// The questions put to the user through the front end's question box, as they stand.
class AskTheUser : public FilingQuestions {
 public:
  explicit AskTheUser(UserInterface& ui) : ui_(ui) {}
  bool fileDespiteSameTitle(const std::string& text, const std::string& caption) override {
    return ui_.askYesNo(text, caption);
  }
  bool fileIntoExistingDisc(const std::string& text, const std::string& caption) override {
    return ui_.askYesNo(text, caption);
  }

 private:
  UserInterface& ui_;
};

// Files films by the add rules of "Добавить", one after another, without any form: every
// front end (the window, kestrova-cli add and scan, the whole-disc dialog) files through
// it. A film is checked for the required fields, its file texts are cut to
// kFileTextLimit, it is refused when the same film is filed, the same-title question is asked
// when the first film found by its folded title carries its title byte for byte, and it goes
// under the disc of its folded name (made when missing; an existing one asked about unless
// AddToDiscCB is off, once per run, never about a disc this run made). It neither selects
// nor sorts: finish() runs the name order once when SortCB is on and a film got as far as
// the ordering step.
//
// A dry run applies the same rules and asks the same questions, but changes nothing: the
// films it would file are kept aside and met by the lookups of later films, where the tree
// would put them (after the last film of their disc).
class FilingRun {
 public:
  FilingRun(Catalog& catalog, const Options& options, FilingQuestions& questions);
  static FilingRun dryRun(const Catalog& catalog, const Options& options,
                          FilingQuestions& questions);
  ~FilingRun() { finish(); }
  FilingRun(FilingRun&&) = default;
  FilingRun(const FilingRun&) = delete;
  FilingRun& operator=(const FilingRun&) = delete;

  // Files `film` (its DiscName, DiscType, Quality, Title and file texts).
  AddResult file(const AviInfoData& film);
  // What file() would answer now, asking the questions, but filing nothing even in a real
  // run and remembering no answer.
  AddResult check(const AviInfoData& film);
  // tSortTree when SortCB is on and a film got as far as the ordering step (real runs).
  void finish();

 private:
  // A film found by a lookup: a node of the catalog or an earlier film of a dry run.
  struct Found {
    const Node* node = nullptr;
    std::size_t pending = AddResult::kNone;
    explicit operator bool() const { return node || pending != AddResult::kNone; }
  };
  // A film that a dry run would have filed, with where the tree would put it.
  struct Pending {
    AviInfoData record;
    std::size_t discRank;  // top-level position of its disc (new discs after the catalog's)
    std::size_t filmRank;  // position among its disc's films
  };
  struct Disc {
    Node* node = nullptr;
    std::size_t pendingDisc = AddResult::kNone;  // a disc that this dry run made
    std::string text;
  };

  FilingRun(Catalog* catalog, const Catalog& view, const Options& options,
            FilingQuestions& questions);
  AddResult run(const AviInfoData& film, bool commit);
  // The same film filed already, or a namesake the user would not file beside: true, with
  // `r` saying so.
  bool refusedAsFiled(const AviInfoData& film, AddResult& r);
  // The disc step: under the disc of the film's folded name, asked about when it exists.
  void fileUnderDisc(AviInfoData film, bool commit, AddResult& r);
  void fileUnderNewDisc(AviInfoData film, const std::string& folded, AddResult& r);
  void keepAside(AviInfoData film, std::size_t discRank);
  Found sameFilm(const AviInfoData& f) const;
  Found firstTitled(const std::string& title) const;
  Disc disc(const std::string& folded) const;
  std::string_view titleOf(const Found& f) const;
  std::string discOf(const Found& f) const;
  bool precedes(const Found& a, const Found& b) const;

  Catalog* catalog_;  // null in a dry run
  const Catalog& view_;
  const Options options_;  // as they stood when the run began
  FilingQuestions& questions_;
  std::map<std::string, bool> discAnswers_;  // by folded disc name
  bool sortDue_ = false;
  // A dry run's films kept aside, and its new discs (folded name → rank among them).
  std::vector<Pending> pending_;
  std::unordered_multimap<std::uint64_t, std::size_t> pendingByContent_;
  std::unordered_multimap<std::string, std::size_t> pendingByTitle_;
  std::map<std::string, std::size_t> pendingDiscs_;
  std::vector<std::string> pendingDiscTexts_;
  std::map<std::size_t, std::size_t> filmsAddedToDisc_;  // disc rank → films added so far
};

}  // namespace kestrova
