/*
 * Runs findFilms over real folder trees made in temporary directories and checks which files it
 * takes, in what order, and what it reports. The walk starts at the canonical root, takes films by
 * extension, and counts a DVD video folder as one film. Links below the root are not followed, an
 * unreadable folder becomes an entry in problems, and a root that cannot be walked throws
 * ScanError. A cancel flag and a progress callback are passed in by the caller.
 */
#include "scan/avi_finder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <vector>

#include "scan_fixtures.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

void writeFile(const fs::path& path, const std::string& bytes) {
  test::writeFileIn(path, bytes);
}

// Cuts off the root and the slash after it. Each path must lie below the root: a film that is the
// root itself has nothing after it, and substr would throw, so the VIDEO_TS root case compares the
// full path instead.
std::vector<std::string> relativePaths(const FoundFiles& found) {
  std::vector<std::string> rel;
  for (const FoundFile& f : found.files)
    rel.push_back(f.path.substr(found.root.size() + 1));
  return rel;
}

TEST(AviFinder, ExtensionMatchesInAnyLetterCase) {
  // The dot is required and the extension must be the very end: "avi" and "filmavi" fail, and so
  // does a trailing space. A name that is only ".avi" counts.
  const struct {
    const char* name;
    bool avi;
  } cases[] = {
      {"film.avi", true}, {"FILM.AVI", true},      {"Film.Avi", true},   {"x.aVI", true},
      {".avi", true},     {"film.avi.bak", false}, {"filmavi", false},   {"film.av", false},
      {"avi", false},     {"film.divx", false},    {"film.avi ", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hasAviExtension(c.name), c.avi) << c.name;
}

TEST(AviFinder, PathOrderKeepsAFoldersFilesTogether) {
  // The slash has to rank below every other character. By bytes "-" is 0x2D and "/" is 0x2F, which
  // would put sub-x ahead of sub.
  EXPECT_TRUE(pathLess("/d/sub/z.avi", "/d/sub-x/a.avi"));  // as bytes "-" < "/"
  EXPECT_TRUE(pathLess("/d/B.avi", "/d/a.avi"));            // bytes, capitals first
  EXPECT_TRUE(pathLess("/d/a.avi", "/d/\xd0\x90.avi"));     // unsigned: Cyrillic after Latin
  EXPECT_FALSE(pathLess("/d/a.avi", "/d/a.avi"));
}

TEST(AviFinder, FindsAviFilesInNestedFoldersInPathOrder) {
  TempDir dir;
  writeFile(dir.path("a.avi"), "12345");
  writeFile(dir.path("B.AVI"), "");
  writeFile(dir.path(".avi"), "");
  writeFile(dir.path("sub/c.Avi"), "");
  writeFile(dir.path("sub/deeper/d.aVi"), "");
  writeFile(dir.path("sub/notes.txt"), "");
  writeFile(dir.path("sub/e.avi.bak"), "");
  writeFile(dir.path("sub-x/g.avi"), "");
  writeFile(dir.path("folder.avi/f.avi"), "");  // a folder with the extension is walked, not taken
  ASSERT_EQ(::mkfifo(dir.path("pipe.avi").c_str(), 0600), 0);  // opening it would hang the scan

  std::size_t lastCount = 0;
  // The trailing slash is deliberate: the reported root must come out without it, or the relative
  // paths would lose their first letter.
  const FoundFiles found =
      findFilms(dir.str() + "/", nullptr, [&](std::size_t n) { lastCount = n; });

  EXPECT_EQ(found.root, fs::canonical(dir.str()).string());
  EXPECT_EQ(relativePaths(found),
            (std::vector<std::string>{".avi", "B.AVI", "a.avi", "folder.avi/f.avi", "sub/c.Avi",
                                      "sub/deeper/d.aVi", "sub-x/g.avi"}));
  // Index 2 is "a.avi", the one file written with content, five bytes long.
  EXPECT_EQ(found.files[2].size, 5u);
  // The callback gets the running number of films, so its last call carries the total of seven.
  EXPECT_EQ(lastCount, 7u);
  EXPECT_TRUE(found.problems.empty());
  EXPECT_FALSE(found.cancelled);
}

TEST(AviFinder, FindsFilmsOfEveryContainerAndEachDvdVideoFolderAsOneFilm) {
  TempDir dir;
  for (const char* name : {"a.mkv",  "b.WEBM", "c.Mp4", "d.m4v", "e.MOV",  "f.3gp",  "g.mpg",
                           "h.mpeg", "i.m2v",  "j.vob", "k.ts",  "l.M2TS", "m.mts",  "n.wmv",
                           "o.asf",  "p.ogm",  "q.ogv", "r.flv", "s.rm",   "t.rmvb", "u.divx"})
    writeFile(dir.path(std::string("films/") + name), "");
  writeFile(dir.path("films/song.mp3"), "");
  writeFile(dir.path("films/subs.srt"), "");
  writeFile(dir.path("vcd/MPEGAV/AVSEQ01.DAT"), "");
  writeFile(dir.path("vcd/EXT/SCANDATA.DAT"), "");  // .dat outside MPEGAV is not video
  writeFile(dir.path("dvd/VIDEO_TS/VIDEO_TS.IFO"), "");
  writeFile(dir.path("dvd/VIDEO_TS/VTS_01_1.VOB"), "");
  writeFile(dir.path("dvd/AUDIO_TS/x.vob"), "");
  writeFile(dir.path("other/video_ts/vts_01_1.vob"), "");

  const FoundFiles found = findFilms(dir.str(), nullptr, {});
  const std::vector<std::string> paths = relativePaths(found);
  // 21 films by extension, one .DAT inside MPEGAV, one .vob in AUDIO_TS, and two video folders
  // that count as one film each.
  EXPECT_EQ(paths.size(), 21u + 1 + 1 + 2) << ::testing::PrintToString(paths);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "dvd/VIDEO_TS"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "other/video_ts"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "dvd/AUDIO_TS/x.vob"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "vcd/MPEGAV/AVSEQ01.DAT"), 1);
  for (const auto& p : paths) {
    // The folder stands for everything in it, so its parts must not be listed beside it.
    EXPECT_EQ(p.find("VTS_"), std::string::npos) << p;
    EXPECT_FALSE(p.ends_with(".mp3") || p.ends_with(".srt") || p.ends_with("SCANDATA.DAT")) << p;
  }

  // A VIDEO_TS folder given as the root is the one film.
  const FoundFiles dvd = findFilms(dir.path("dvd/VIDEO_TS"), nullptr, {});
  ASSERT_EQ(dvd.files.size(), 1u);
  EXPECT_EQ(dvd.files[0].path, dvd.root);
}

TEST(AviFinder, FollowsNoLinksSoLoopsEndAndNothingOutsideIsTaken) {
  TempDir outside;
  writeFile(outside.path("elsewhere.avi"), "");
  TempDir dir;
  writeFile(dir.path("sub/a.avi"), "");
  // The target is resolved from the link's own folder, so ".." in sub leads back to the walked
  // root and would loop if followed.
  fs::create_directory_symlink("..", dir.path("sub/loop"));
  fs::create_directory_symlink(dir.str(), dir.path("sub/absolute-loop"));
  fs::create_directory_symlink(outside.str(), dir.path("outside"));
  fs::create_symlink(outside.path("elsewhere.avi"), dir.path("linked.avi"));
  fs::create_symlink("sub/a.avi", dir.path("alias.avi"));
  // A link without a target is passed over like the others and is not a problem to report.
  fs::create_symlink("missing.avi", dir.path("dangling.avi"));

  const FoundFiles found = findFilms(dir.str(), nullptr, {});
  EXPECT_EQ(relativePaths(found), std::vector<std::string>{"sub/a.avi"});
  EXPECT_TRUE(found.problems.empty());
}

TEST(AviFinder, ARootGivenThroughALinkIsWalkedAtItsTarget) {
  TempDir dir;
  writeFile(dir.path("real/a.avi"), "");
  fs::create_directory_symlink(dir.path("real"), dir.path("link"));
  const FoundFiles found = findFilms(dir.path("link"), nullptr, {});
  // Only the root is resolved through a link. The result carries the real folder, so paths do not
  // depend on the name the user chose.
  EXPECT_EQ(found.root, fs::canonical(dir.path("real")).string());
  EXPECT_EQ(relativePaths(found), std::vector<std::string>{"a.avi"});
}

TEST(AviFinder, ARootThatCannotBeWalkedThrows) {
  TempDir dir;
  writeFile(dir.path("file.avi"), "");
  EXPECT_THROW(findFilms(dir.path("missing"), nullptr, {}), ScanError);
  // An existing film file is refused as well: the root has to be a folder.
  EXPECT_THROW(findFilms(dir.path("file.avi"), nullptr, {}), ScanError);
  try {
    findFilms(dir.path("missing"), nullptr, {});
  } catch (const ScanError& e) {
    EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
  }
}

// Root reads every folder whatever its mode, so the walk runs as an unprivileged user
// in a child process then; otherwise in this process.
template <typename F>
bool runUnprivileged(F&& body) {
  if (::geteuid() != 0)
    return body();
  const passwd* nobody = ::getpwnam("nobody");
  // Without this account the walk cannot be tried as root, and the test that relies on it fails.
  if (!nobody)
    return false;
  // The child works on a copy of the process, so only its exit code comes back. The body must
  // return its verdict as a bool; an EXPECT failing inside it would not reach the parent's
  // results.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: once the user id is given up, the process may no longer change its
    // group.
    const bool ok = ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0 && body();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal has no exit code and counts as a failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(AviFinder, AnUnreadableSubfolderIsReportedAndTheRestIsFound) {
  TempDir dir;
  writeFile(dir.path("a.avi"), "");
  writeFile(dir.path("locked/hidden.avi"), "");
  writeFile(dir.path("open/b.avi"), "");
  ::chmod(dir.str().c_str(), 0755);
  ::chmod(dir.path("open").c_str(), 0755);
  ::chmod(dir.path("locked").c_str(), 0);
  const std::string locked = fs::canonical(dir.path("locked")).string();

  // Everything is joined into one bool for the child's sake: the readable films are found, and the
  // locked folder is the single problem, with its path and message.
  const bool ok = runUnprivileged([&] {
    const FoundFiles found = findFilms(dir.str(), nullptr, {});
    return relativePaths(found) == std::vector<std::string>{"a.avi", "open/b.avi"} &&
           found.problems.size() == 1 && found.problems[0].path == locked &&
           found.problems[0].message.find("Не удалось прочитать папку") == 0;
  });
  ::chmod(dir.path("locked").c_str(), 0755);
  EXPECT_TRUE(ok);
}

TEST(AviFinder, CancelStopsTheWalk) {
  TempDir dir;
  for (int i = 0; i < 20; ++i)
    writeFile(dir.path("f" + std::to_string(i) + ".avi"), "");
  // The flag is set from the callback at the third film, so exactly three files mean that it is
  // looked at before another film is taken. Films found until then are kept in the result.
  std::atomic<bool> cancel{false};
  const FoundFiles found = findFilms(dir.str(), &cancel, [&](std::size_t n) {
    if (n == 3)
      cancel = true;
  });
  EXPECT_TRUE(found.cancelled);
  EXPECT_EQ(found.files.size(), 3u);
}

}  // namespace
}  // namespace kestrova
