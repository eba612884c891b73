#pragma once

#include <string>

namespace kestrova {

// The two pages the toolbar opens: "Посетить сайт программы" and "Помощь". The help page is
// the user manual that ships with the program; the front end knows where it was installed
// and points HelpForumAddress at it at start-up.
struct WebSettings {
  static const char* HomePageAddress();
  static const char* HelpForumAddress();
  // A URL or a local file the front end can open (e.g. "file:///usr/share/doc/…/manual.html").
  static void setHelpForumAddress(std::string address);
};

}  // namespace kestrova
