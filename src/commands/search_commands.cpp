#include "commands/main_commands.h"
#include "commands/messages.h"
#include "text/cp1251.h"

// The search dialog: "Искать" finds the first node whose name contains the text, "Далее"
// the next one, starting over from the tree's second node at the end.

namespace kestrova {

Node* MainCommands::FindNodeByText(const std::string& pattern, Node* start) const {
  return session_.find(pattern, start);
}

void MainCommands::SearchButton1Click(const std::string& pattern) {
  CatalogTree& tree = catalog_.tree();
  if (pattern.empty() || tree.count() == 0)
    return;
  searchNode_ = FindNodeByText(pattern, tree.first());
  if (searchNode_)
    tree.select(searchNode_);
  reportSearch(pattern);
}

void MainCommands::reportSearch(const std::string& pattern) {
  std::string text = std::string(messages::kSearchPrefix) + cp1251ToUtf8(pattern);
  if (searchNode_) {
    text += std::string(messages::kFoundMiddle) + cp1251ToUtf8(searchNode_->text()) +
            std::string(messages::kFoundSuffix);
  } else {
    text += messages::kNotFoundSuffix;
  }
  setStatus(std::move(text));
}

void MainCommands::SearchButton2Click(const std::string& pattern) {
  CatalogTree& tree = catalog_.tree();
  if (pattern.empty() || !searchNode_)
    return;
  searchNode_ = FindNodeByText(pattern, searchNode_->next());
  if (!searchNode_) {
    // The wrapped search starts at the second node: the first disc is found only by "Искать".
    Node* first = tree.first();
    searchNode_ = FindNodeByText(pattern, first ? first->next() : nullptr);
  }
  if (searchNode_)
    tree.select(searchNode_);
  reportSearch(pattern);
}

}  // namespace kestrova
