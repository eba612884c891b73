/*
 * Films are filed one at a time by one path that serves real and dry runs alike: run() checks the
 * required fields, refusedAsFiled() looks for the same film or a namesake, and fileUnderDisc()
 * settles the disc. Lookups read view_ in both kinds of run, while catalog_ is the handle for
 * changes and is null in a dry run. A dry run puts its films in pending_ instead, with maps that
 * index it, and the lookups merge those with the catalog's films by tree position. The name order
 * is left to finish(), which the destructor calls too.
 */
#include "session/filing.h"

#include "catalog/ordering.h"
#include "catalog/upper_case_rus.h"
#include "session/session_messages.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

using Outcome = AddResult::Outcome;

// Catalog texts are Windows-1251; what the user reads is UTF-8.
std::string quoted(std::string_view prefix, std::string_view cp1251, std::string_view suffix) {
  return std::string(prefix) + cp1251ToUtf8(cp1251) + std::string(suffix);
}

}  // namespace

FilingRun::FilingRun(Catalog& catalog, const Options& options, FilingQuestions& questions)
    : FilingRun(&catalog, catalog, options, questions) {}

FilingRun::FilingRun(Catalog* catalog, const Catalog& view, const Options& options,
                     FilingQuestions& questions)
    : catalog_(catalog), view_(view), options_(options), questions_(questions) {}

FilingRun FilingRun::dryRun(const Catalog& catalog, const Options& options,
                            FilingQuestions& questions) {
  return FilingRun(nullptr, catalog, options, questions);
}

AddResult FilingRun::file(const AviInfoData& film) {
  return run(film, true);
}

AddResult FilingRun::check(const AviInfoData& film) {
  return run(film, false);
}

// Clearing the flag makes a second call harmless: the destructor calls this again after an
// explicit finish() and finds nothing due.
void FilingRun::finish() {
  if (sortDue_ && catalog_ && options_.SortCB)
    tSortTree(catalog_->tree());
  sortDue_ = false;
}

AddResult FilingRun::run(const AviInfoData& input, bool commit) {
  AddResult r;
  // A fresh AddResult already says Incomplete, so these early returns need to set the message
  // alone.
  if (input.Title.empty()) {
    r.message = messages::kNoTitle;
    return r;
  }
  if (input.DiscName.empty() || input.Quality.empty() || input.DiscType.empty()) {
    r.message = messages::kMissingFields;
    return r;
  }
  // The file texts are cut before any lookup, so the film is compared and hashed in the form in
  // which it would be filed.
  AviInfoData film = input;
  cutFileTexts(film);
  if (refusedAsFiled(film, r))
    return r;
  // Set before the disc question, so a film whose disc is declined still makes the sort due, while
  // a duplicate or a declined namesake does not. check() leaves the flag alone.
  if (commit)
    sortDue_ = true;  // from here on the name order follows, whatever is answered
  fileUnderDisc(std::move(film), commit, r);
  return r;
}

bool FilingRun::refusedAsFiled(const AviInfoData& film, AddResult& r) {
  // The same film is looked for first, so a true duplicate is refused without the same-title
  // question. For a catalog film same.pending is kNone, which leaves earlierFilm unset.
  if (const Found same = sameFilm(film)) {
    r.outcome = Outcome::Duplicate;
    r.earlierFilm = same.pending;
    r.foundTitle = titleOf(same);
    r.message = std::string(messages::kDuplicatePrefix) + cp1251ToUtf8(titleOf(same)) +
                std::string(messages::kDuplicateMiddle) + cp1251ToUtf8(discOf(same)) +
                std::string(messages::kDuplicateSuffix);
    return true;
  }
  // Only a title equal byte for byte asks; one that differs in letter case does not.
  const Found namesake = firstTitled(film.Title.str());
  // Only the first film with the folded title is compared. If "Film" stands before "FILM", adding
  // "FILM" finds "Film", the bytes differ, and nothing is asked.
  if (!namesake || titleOf(namesake) != film.Title)
    return false;
  r.askedSameTitle = true;
  r.earlierFilm = namesake.pending;
  r.foundTitle = titleOf(namesake);
  std::string text =
      quoted(messages::kSameTitlePrefix, titleOf(namesake), messages::kSameTitleSuffix);
  if (questions_.fileDespiteSameTitle(text, std::string(messages::kSameTitleCaption)))
    return false;
  r.outcome = Outcome::SameTitleDeclined;
  r.message = std::move(text);
  return true;
}

void FilingRun::fileUnderDisc(AviInfoData film, bool commit, AddResult& r) {
  const std::string folded = UpperCaseRus(film.DiscName);
  const Disc found = disc(folded);
  // Neither the catalog nor this dry run has the disc. check() stops after setting the outcome, so
  // its answer says Added with newDisc while film stays null.
  if (!found.node && found.pendingDisc == AddResult::kNone) {
    r.outcome = Outcome::Added;
    r.newDisc = true;
    if (commit)
      fileUnderNewDisc(std::move(film), folded, r);
    return;
  }

  // Stays true when AddToDiscCB is off and no answer is stored, so the film goes into the existing
  // disc unasked.
  bool yes = true;
  const std::string question =
      quoted(messages::kDiscExistsPrefix, found.text, messages::kDiscExistsSuffix);
  // A stored answer goes before the option. After a No for "Disc 1", a later film for "DISC 1"
  // folds to the same key and is declined without a question.
  if (const auto known = discAnswers_.find(folded); known != discAnswers_.end()) {
    yes = known->second;
  } else if (options_.AddToDiscCB) {
    yes = questions_.fileIntoExistingDisc(question, std::string(messages::kDiscExistsCaption));
    if (commit)
      discAnswers_[folded] = yes;
  }
  if (!yes) {
    r.outcome = Outcome::DiscDeclined;
    r.message = question;
    return;
  }
  r.outcome = Outcome::Added;
  if (!commit)
    return;
  // The disc's name as it stands: the next load names a disc after its first film.
  film.DiscName = found.text;
  if (catalog_) {
    r.film = catalog_->addFilm(found.node, std::move(film));
  } else {
    // New discs are ranked behind the catalog's: with 3 catalog discs, the second new one
    // (pendingDisc 1) gets rank 3 + 1 = 4.
    keepAside(std::move(film), found.node ? static_cast<std::size_t>(found.node->index())
                                          : view_.tree().topLevelCount() + found.pendingDisc);
  }
}

void FilingRun::fileUnderNewDisc(AviInfoData film, const std::string& folded, AddResult& r) {
  discAnswers_[folded] = true;  // a disc this run made is not asked about
  if (catalog_) {
    Node* disc = catalog_->addDisc(film.DiscName.str());
    r.film = catalog_->addFilm(disc, std::move(film));
    return;
  }
  // Rank and map entry both use the size before the push, which is the index the new text is about
  // to get.
  const std::size_t rank = view_.tree().topLevelCount() + pendingDiscTexts_.size();
  pendingDiscs_.emplace(folded, pendingDiscTexts_.size());
  pendingDiscTexts_.push_back(film.DiscName.str());
  keepAside(std::move(film), rank);
}

void FilingRun::keepAside(AviInfoData film, std::size_t discRank) {
  // The rank counts the disc's catalog films first: in a disc of 5, the first film kept aside gets
  // 5 and the next 6. A new disc starts at 0.
  std::size_t& added = filmsAddedToDisc_[discRank];
  std::size_t filmRank = added++;
  if (discRank < static_cast<std::size_t>(view_.tree().topLevelCount()))
    filmRank +=
        static_cast<std::size_t>(view_.tree().topLevel(static_cast<int>(discRank))->childCount());
  // The maps hold positions in pending_, which only grows, so they stay valid. Both keys must be
  // computed before the film is moved away below.
  const std::size_t at = pending_.size();
  pendingByContent_.emplace(filmHash(film), at);
  pendingByTitle_.emplace(UpperCaseRus(film.Title), at);
  pending_.push_back({std::move(film), discRank, filmRank});
}

// Orders two found films by disc position, then by position in the disc. A film kept aside in disc
// 0 at (0, 5) thus comes before a catalog film at (1, 0).
bool FilingRun::precedes(const Found& a, const Found& b) const {
  auto rank = [this](const Found& f) {
    if (f.node) {
      const Node* disc = f.node->parent();
      return disc ? std::pair<std::size_t, std::size_t>(disc->index(), f.node->index())
                  : std::pair<std::size_t, std::size_t>(f.node->index(), 0);
    }
    const Pending& p = pending_[f.pending];
    return std::pair(p.discRank, p.filmRank);
  };
  return rank(a) < rank(b);
}

// The hash only narrows the candidates and CompareData decides, since different films may share a
// hash. In a real run the pending maps are empty and the catalog's answer stands.
FilingRun::Found FilingRun::sameFilm(const AviInfoData& f) const {
  Found best{view_.SearchDataItem(f)};
  auto [it, end] = pendingByContent_.equal_range(filmHash(f));
  for (; it != end; ++it) {
    const Found candidate{nullptr, it->second};
    if (CompareData(pending_[it->second].record, f) && (!best || precedes(candidate, best)))
      best = candidate;
  }
  return best;
}

FilingRun::Found FilingRun::firstTitled(const std::string& title) const {
  Found best{view_.SearchNodeItem(title, NodeKind::Film)};
  auto [it, end] = pendingByTitle_.equal_range(UpperCaseRus(title));
  // A multimap gives equal keys in no promised order, so precedes() picks the earliest film.
  for (; it != end; ++it) {
    const Found candidate{nullptr, it->second};
    if (!best || precedes(candidate, best))
      best = candidate;
  }
  return best;
}

FilingRun::Disc FilingRun::disc(const std::string& folded) const {
  if (Node* node = view_.tree().firstTopLevelWithFoldedText(folded))
    return {node, AddResult::kNone, node->text()};
  if (const auto it = pendingDiscs_.find(folded); it != pendingDiscs_.end())
    return {nullptr, it->second, pendingDiscTexts_[it->second]};
  return {};
}

// `f` must hold a film: an empty Found would index pending_ with kNone. The view may point into a
// pending record, so it must not be kept beyond a change to pending_.
std::string_view FilingRun::titleOf(const Found& f) const {
  return f.node ? std::string_view(f.node->text()) : pending_[f.pending].record.Title.view();
}

std::string FilingRun::discOf(const Found& f) const {
  if (f.node)
    return f.node->parent() ? f.node->parent()->text() : std::string();
  // DiscName already carries the disc's own text here, because fileUnderDisc() replaced it before
  // the film was kept aside.
  return pending_[f.pending].record.DiscName.str();
}

}  // namespace kestrova
