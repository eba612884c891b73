#include "commands/web_settings.h"

namespace kestrova {
namespace {

// Kestrova has no site on the web: both pages are the manual that ships with it. A bare
// file name is a shipped document that the front end finds where the program was
// installed; at start it points the addresses at the file it found.
constexpr const char* kManual = "manual.html";

std::string& homePageAddress() {
  static std::string address = kManual;
  return address;
}

std::string& helpAddress() {
  static std::string address = kManual;
  return address;
}

}  // namespace

const char* WebSettings::HomePageAddress() {
  return homePageAddress().c_str();
}

const char* WebSettings::HelpForumAddress() {
  return helpAddress().c_str();
}

void WebSettings::setHomePageAddress(std::string address) {
  homePageAddress() = std::move(address);
}

void WebSettings::setHelpForumAddress(std::string address) {
  helpAddress() = std::move(address);
}

}  // namespace kestrova
