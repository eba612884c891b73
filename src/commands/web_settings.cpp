#include "commands/web_settings.h"

namespace kestrova {
namespace {

constexpr const char* kHomePage = "https://kestrova.example.org/";

// Until the front end finds the installed manual, Help opens the manual on the home page.
std::string& helpAddress() {
  static std::string address = std::string(kHomePage) + "manual/";
  return address;
}

}  // namespace

const char* WebSettings::HomePageAddress() {
  return kHomePage;
}

const char* WebSettings::HelpForumAddress() {
  return helpAddress().c_str();
}

void WebSettings::setHelpForumAddress(std::string address) {
  helpAddress() = std::move(address);
}

}  // namespace kestrova
