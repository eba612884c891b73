// Real faults during a save — a full disk, too many open files, a folder that goes away,
// a folder in the way, a crash at any moment — against every kind of save. After each
// fault every file the save writes holds a whole version (the last one saved, or the new
// one when the save got through) and nothing else in the folder changes.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "fault_harness.h"
#include "save_subjects.h"
#include "store/atomic_file.h"
#include "temp_dir.h"

namespace kestrova::test {
namespace {
namespace fs = std::filesystem;

int envOr(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

// Files that stand beside the saved file and must outlive every fault.
void addNeighbours(const fs::path& folder) {
  writeFile((folder / "notes.txt").string(), "неприкосновенно\n");
  writeFile((folder / "other.pkb").string(), std::string("\x78\xda\x03\x00\x00\x00\x00\x01", 8));
  fs::create_directory(folder / "covers");
  writeFile((folder / "covers" / "a.jpg").string(), "jpeg");
}

ChildLimits fileSizeLimit(rlim_t bytes) {
  ChildLimits limits;
  limits.fileSize = bytes;
  return limits;
}

ChildLimits openFilesLimit(rlim_t count) {
  ChildLimits limits;
  limits.openFiles = count;
  return limits;
}

// The lowest free descriptor: a limit there makes the next open fail.
rlim_t lowestFreeDescriptor() {
  const int fd = ::dup(0);
  ::close(fd);
  return static_cast<rlim_t>(fd);
}

// Reads every version number a child has reported as saved; the last one counts.
int lastReported(int fd, int fallback) {
  int version = fallback;
  int got = 0;
  while (::read(fd, &got, sizeof got) == static_cast<ssize_t>(sizeof got))
    version = got;
  return version;
}

std::string describe(const std::optional<int>& version) {
  return version ? "version " + std::to_string(*version) : "no whole version";
}

class SaveFaults : public ::testing::TestWithParam<SubjectKind> {
 protected:
  void SetUp() override {
    subject_ = GetParam().make();
    path_ = dir_.path(subject_->fileName());
    addNeighbours(folder());
  }

  fs::path folder() const { return dir_.str(); }

  // Whether a file of the folder is one the save writes, or a temporary of one.
  bool owned(const std::string& name) const {
    for (const std::string& p : subject_->writtenPaths(path_)) {
      if (name.rfind(fs::path(p).filename().string(), 0) == 0)
        return true;
    }
    return false;
  }

  // Every file the save writes, found in `where`, holds a whole version from `oldest` to
  // `newest`. A save that writes two files and dies between them leaves one file newer.
  void expectWholeVersions(const fs::path& where, int oldest, int newest) {
    for (const std::string& p : subject_->writtenPaths(path_)) {
      const std::optional<int> found = subject_->load((where / fs::path(p).filename()).string());
      EXPECT_TRUE(found && *found >= oldest && *found <= newest)
          << fs::path(p).filename() << " holds " << describe(found) << ", expected " << oldest
          << " to " << newest;
    }
  }

  TempDir dir_;
  std::unique_ptr<SaveSubject> subject_;
  std::string path_;
};

TEST_P(SaveFaults, ASaveThatHitsALimitFailsAndChangesNothing) {
  subject_->save(path_, 1);
  const auto before = folderContents(folder());
  const rlim_t size = subject_->largestWrite();
  struct Case {
    const char* fault;
    ChildLimits limits;
  };
  const Case cases[] = {
      {"no room for a byte", fileSizeLimit(0)},
      {"room for one byte", fileSizeLimit(1)},
      {"room for one block", fileSizeLimit(4096)},
      {"room for half", fileSizeLimit(size / 2)},
      {"one byte short", fileSizeLimit(size - 1)},
      {"no descriptor left", openFilesLimit(lowestFreeDescriptor())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const ChildEnd end = saveInChild([&] { subject_->save(path_, 2); }, c.limits);
    EXPECT_TRUE(end.exited && end.code == kSaveRefused) << end.describe();
    EXPECT_EQ(folderContents(folder()), before);
  }
  const ChildEnd end = saveInChild([&] { subject_->save(path_, 2); }, fileSizeLimit(size * 4));
  EXPECT_TRUE(end.exited && end.code == kSaveSucceeded) << end.describe();
  expectWholeVersions(folder(), 2, 2);
}

// The same on a real full file system: a small tmpfs in a mount namespace of its own, where
// the disk is filled up to a few bytes before the save. Skipped where mounting is not allowed.
TEST_P(SaveFaults, ASaveOnAFullDiskFailsAndChangesNothing) {
  constexpr int kNoMount = 77;
  const fs::path disk = folder() / "disk";
  fs::create_directory(disk);
  const std::size_t size = subject_->largestWrite();
  const std::string path = (disk / subject_->fileName()).string();
  const ChildEnd end = runInChild([&]() -> int {
    if (::unshare(CLONE_NEWNS) != 0)
      return kNoMount;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return kNoMount;
    const std::string options = "size=" + std::to_string(size * 4 + (1 << 20));
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, options.c_str()) != 0)
      return kNoMount;
    addNeighbours(disk);
    subject_->save(path, 1);
    const auto before = folderContents(disk);
    for (const std::size_t room : {std::size_t{0}, std::size_t{4096}, size / 2}) {
      // Fill the disk, then give back `room` bytes.
      const fs::path filler = disk / "filler";
      const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const std::string block(4096, 'x');
      while (::write(fd, block.data(), block.size()) > 0) {
      }
      if (::ftruncate(fd, ::lseek(fd, 0, SEEK_END) - static_cast<off_t>(room)) != 0)
        return 4;
      ::close(fd);
      try {
        subject_->save(path, 2);
        std::cerr << "a save to a full disk (" << room << " bytes free) reported success\n";
        return 1;
      } catch (const StoreError&) {
      }
      fs::remove(filler);
      if (folderContents(disk) != before) {
        std::cerr << "a failed save on a full disk (" << room
                  << " bytes free) changed the folder\n";
        return 2;
      }
    }
    subject_->save(path, 2);
    return subject_->load(path) == 2 ? 0 : 3;
  });
  if (end.exited && end.code == kNoMount)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_TRUE(end.exited && end.code == 0) << end.describe();
}

TEST_P(SaveFaults, ASaveIntoAVanishedFolderFailsAndCreatesNothing) {
  fs::remove_all(folder());
  EXPECT_THROW(subject_->save(path_, 1), StoreError);
  EXPECT_FALSE(fs::exists(folder()));
  fs::create_directory(folder());  // for the fixture's own clean-up
}

// A folder standing where the save writes a file is refused; one standing on a path the
// save does not write (a staging file's) is no obstacle. Either way it stays, contents
// and all, and every file holds a whole version.
TEST_P(SaveFaults, AFolderInTheWayOfASaveIsLeftAsItWas) {
  struct Blocked {
    std::string path;
    bool written;
  };
  std::vector<Blocked> blocked;
  for (const auto& p : subject_->writtenPaths(path_))
    blocked.push_back({p, true});
  for (const auto& p : subject_->companionPaths(path_))
    blocked.push_back({p, false});
  for (const Blocked& b : blocked) {
    SCOPED_TRACE(b.path);
    subject_->save(path_, 1);
    fs::remove(b.path);
    fs::create_directory(b.path);
    writeFile(b.path + "/keep.txt", "keep");
    bool saved = false;
    try {
      subject_->save(path_, 2);
      saved = true;
    } catch (const StoreError& e) {
      EXPECT_STRNE(e.what(), "");
    }
    EXPECT_EQ(saved, !b.written);
    EXPECT_EQ(readFile(b.path + "/keep.txt"), "keep");
    fs::remove_all(b.path);
    if (saved) {
      expectWholeVersions(folder(), 2, 2);
    } else if (b.path != path_) {
      // The files written before the one in the way may already hold the new version.
      subject_->save(path_, 1);
    }
  }
}

// A child saves new versions over and over; the folder moves away at a random moment. The
// child must fail cleanly, and the moved folder must hold a whole version.
TEST_P(SaveFaults, AFolderMovedAwayDuringSavesKeepsAWholeVersion) {
  const fs::path moved = dir_.str() + ".moved";
  std::mt19937 random(envOr("KESTROVA_FAULT_SEED", 20240601));
  const int rounds = envOr("KESTROVA_MOVE_ROUNDS", 5);
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    subject_->save(path_, 1);
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_NONBLOCK), 0);
    RunningChild child([&]() -> int {
      ::close(pipeFds[0]);
      for (int version = 2;; ++version) {
        try {
          subject_->save(path_, version);
        } catch (const StoreError&) {
          return kSaveRefused;
        }
        ::write(pipeFds[1], &version, sizeof version);
      }
    });
    ::close(pipeFds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 200000));
    fs::rename(folder(), moved);
    const ChildEnd end = child.wait(20000);
    const int done = lastReported(pipeFds[0], 1);
    ::close(pipeFds[0]);
    EXPECT_TRUE(end.exited && end.code == kSaveRefused) << end.describe();
    expectWholeVersions(moved, done, done + 1);
    EXPECT_FALSE(fs::exists(folder())) << "a save recreated the folder";
    EXPECT_EQ(readFile((moved / "notes.txt").string()), "неприкосновенно\n");
    fs::rename(moved, folder());
  }
}

// The heart of it: a child saves new versions over and over and is killed with SIGKILL at
// random moments, hundreds of times. After every kill each file holds the last version
// the child finished or the one it was writing, never a mixture or a cut file, and every
// neighbour is intact.
TEST_P(SaveFaults, KilledAtRandomMomentsLeavesAWholeVersion) {
  const int kills = envOr("KESTROVA_CRASH_KILLS", 60);
  std::mt19937 random(envOr("KESTROVA_FAULT_SEED", 20240601));
  int completed = 1;  // the last version whose save returned
  subject_->save(path_, completed);
  const auto neighbours = [&] {
    return folderContents(folder(), [&](const std::string& name) { return owned(name); });
  };
  const auto before = neighbours();

  // One save's duration sets the scale of the random moments.
  const auto start = std::chrono::steady_clock::now();
  subject_->save(path_, completed);
  const auto saveTime = std::chrono::steady_clock::now() - start;
  const auto spread =
      std::chrono::duration_cast<std::chrono::microseconds>(saveTime * 3).count() + 1;

  int newer = 0;
  int started = completed;  // the newest version a save may have begun
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_NONBLOCK), 0);
    const int first = started + 1;
    RunningChild child([&]() -> int {
      ::close(pipeFds[0]);
      for (int version = first;; ++version) {
        subject_->save(path_, version);
        ::write(pipeFds[1], &version, sizeof version);
      }
    });
    ::close(pipeFds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % spread));
    const ChildEnd end = child.kill();
    ASSERT_FALSE(end.exited) << "the saving child stopped by itself: " << end.describe();
    const int done = lastReported(pipeFds[0], completed);
    ::close(pipeFds[0]);
    // The child was killed while it saved done + 1 (first when it reported nothing), or
    // between that save and its report.
    const int newest = std::max(done + 1, first);
    expectWholeVersions(folder(), completed, newest);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(neighbours(), before);
    newer += *subject_->load(path_) > completed;
    completed = done;
    started = newest;
  }
  std::size_t strays = 0;
  for (const auto& entry : fs::directory_iterator(folder())) {
    const std::string name = entry.path().filename().string();
    strays += owned(name) && name != subject_->fileName() &&
              name != fs::path(subject_->writtenPaths(path_).back()).filename();
  }
  RecordProperty("kills", kills);
  std::cout << kills << " kills survived; " << newer << " found a newer version than before; "
            << strays << " unfinished temporary files left beside the file\n";
}

INSTANTIATE_TEST_SUITE_P(
    Subjects, SaveFaults,
    ::testing::Values(SubjectKind{"AtomicFile", makeAtomicFileSubject},
                      SubjectKind{"PackedCatalog", [] { return makeCatalogSubject("films.pkb"); }},
                      SubjectKind{"TextCatalog", [] { return makeCatalogSubject("films.ini"); }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kestrova::test
