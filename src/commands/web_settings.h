#pragma once

#include <string>

namespace kestrova {

// The two pages the toolbar opens: "Посетить сайт программы" and "Помощь". Both are the user
// manual that ships with the program (its front page), "manual.html" until the front end,
// which knows where it was installed, points them at the file at start-up.
struct WebSettings {
  static const char* HomePageAddress();
  static const char* HelpForumAddress();
  // A URL or a local file the front end can open (e.g. "file:///usr/share/doc/…/manual.html").
  static void setHomePageAddress(std::string address);
  static void setHelpForumAddress(std::string address);
};

}  // namespace kestrova
