// Real faults during a save — a full disk, too many open files, a folder that goes away,
// a folder in the way, a crash at any moment — against every kind of save. After each
// fault the file on disk must hold a whole version (the last one saved, or the new one
// when the save got through) and nothing else in the folder may change.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "fault_harness.h"
#include "save_subjects.h"
#include "store/atomic_file.h"

namespace kestrova::test {
namespace {
namespace fs = std::filesystem;

int envOr(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Files that stand beside the catalog and must outlive every fault.
void addNeighbours(const fs::path& folder) {
  writeFile(folder / "notes.txt", "неприкосновенно\n");
  writeFile(folder / "other.pkb", std::string("\x78\xda\x03\x00\x00\x00\x00\x01", 8));
  fs::create_directory(folder / "covers");
  writeFile(folder / "covers" / "a.jpg", "jpeg");
}

class SaveFaults : public ::testing::TestWithParam<SubjectKind> {
 protected:
  void SetUp() override {
    subject_ = GetParam().make();
    path_ = folder_.file(subject_->fileName());
    addNeighbours(folder_.path());
  }

  // Every file in the folder except the ones a save may leave after a crash.
  std::map<std::string, std::string> contents() const { return folderContents(folder_.path()); }

  TempFolder folder_;
  std::unique_ptr<SaveSubject> subject_;
  std::string path_;
};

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

TEST_P(SaveFaults, ASaveThatHitsALimitFailsAndChangesNothing) {
  subject_->save(path_, 1);
  const auto before = contents();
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
    EXPECT_EQ(subject_->load(path_), 1);
    EXPECT_EQ(contents(), before);
  }
  const ChildEnd end = saveInChild([&] { subject_->save(path_, 2); }, fileSizeLimit(size * 4));
  EXPECT_TRUE(end.exited && end.code == kSaveSucceeded) << end.describe();
  EXPECT_EQ(subject_->load(path_), 2);
}

// The same on a real full file system: a small tmpfs in a mount namespace of its own, where
// the disk is filled up to a few bytes before the save. Skipped where mounting is not allowed.
TEST_P(SaveFaults, ASaveOnAFullDiskFailsAndChangesNothing) {
  constexpr int kNoMount = 77;
  const fs::path mountPoint = folder_.path() / "disk";
  fs::create_directory(mountPoint);
  const std::size_t size = subject_->largestWrite();
  const ChildEnd end = runInChild([&]() -> int {
    if (::unshare(CLONE_NEWNS) != 0)
      return kNoMount;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return kNoMount;
    const std::string options = "size=" + std::to_string(size * 4 + (1 << 20));
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0)
      return kNoMount;
    const std::string path = (mountPoint / subject_->fileName()).string();
    addNeighbours(mountPoint);
    subject_->save(path, 1);
    const auto before = folderContents(mountPoint);
    for (const std::size_t room : {std::size_t{0}, std::size_t{4096}, size / 2}) {
      // Fill the disk, then give back `room` bytes.
      const fs::path filler = mountPoint / "filler";
      {
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::ftruncate(fd, ::lseek(fd, 0, SEEK_END) - static_cast<off_t>(room));
        ::close(fd);
      }
      try {
        subject_->save(path, 2);
        std::cerr << "a save to a full disk (" << room << " bytes free) reported success\n";
        return 1;
      } catch (const StoreError&) {
      }
      fs::remove(filler);
      if (subject_->load(path) != 1 || folderContents(mountPoint) != before) {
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
  fs::remove_all(folder_.path());
  EXPECT_THROW(subject_->save(path_, 1), StoreError);
  EXPECT_FALSE(fs::exists(folder_.path()));
  fs::create_directory(folder_.path());  // for the fixture's own clean-up
}

TEST_P(SaveFaults, AFolderInTheWayOfASaveIsLeftAsItWas) {
  subject_->save(path_, 1);
  std::vector<std::string> inTheWay = subject_->companionPaths(path_);
  inTheWay.insert(inTheWay.begin(), path_);
  for (const std::string& blocked : inTheWay) {
    SCOPED_TRACE(blocked);
    const bool isTarget = blocked == path_;
    if (isTarget)
      fs::remove(blocked);
    fs::create_directory(blocked);
    writeFile(fs::path(blocked) / "keep.txt", "keep");
    const auto before = contents();
    bool saved = false;
    try {
      subject_->save(path_, 2);
      saved = true;
    } catch (const StoreError& e) {
      EXPECT_STRNE(e.what(), "");
    }
    EXPECT_EQ(saved, !isTarget) << "a save must refuse only a folder at its own path";
    if (!isTarget) {
      EXPECT_EQ(subject_->load(path_), 2);
    } else {
      EXPECT_EQ(contents(), before);
    }
    EXPECT_TRUE(fs::is_directory(blocked));
    std::ifstream kept(fs::path(blocked) / "keep.txt");
    EXPECT_TRUE(kept.good());
    fs::remove_all(blocked);
    subject_->save(path_, 1);
  }
}

// Reads every version number the child has reported as saved; the last one counts.
int lastReported(int fd, int fallback) {
  int version = fallback;
  int got = 0;
  while (::read(fd, &got, sizeof got) == static_cast<ssize_t>(sizeof got))
    version = got;
  return version;
}

// A child saves new versions over and over; the folder moves away at a random moment. The
// child must fail cleanly, and the moved folder must hold a whole version.
TEST_P(SaveFaults, AFolderMovedAwayDuringSavesKeepsAWholeVersion) {
  const fs::path moved = folder_.path().string() + ".moved";
  std::mt19937 random(envOr("KESTROVA_FAULT_SEED", 20240601));
  const int rounds = envOr("KESTROVA_MOVE_ROUNDS", 10);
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
    fs::rename(folder_.path(), moved);
    const ChildEnd end = child.wait(10000);
    const int done = lastReported(pipeFds[0], 1);
    ::close(pipeFds[0]);
    EXPECT_TRUE(end.exited && end.code == kSaveRefused) << end.describe();
    const std::optional<int> found = subject_->load((moved / subject_->fileName()).string());
    EXPECT_TRUE(found == done || found == done + 1)
        << "saved up to " << done << ", found " << (found ? std::to_string(*found) : "garbage");
    EXPECT_FALSE(fs::exists(folder_.path())) << "a save recreated the folder";
    std::ifstream notes(moved / "notes.txt");
    EXPECT_TRUE(notes.good());
    fs::rename(moved, folder_.path());
  }
}

// The heart of it: a child saves new versions over and over and is killed with SIGKILL at
// random moments, hundreds of times. After every kill the file holds the last version the
// child finished or the one it was writing, never a mixture or a cut file, and every
// neighbour is intact.
TEST_P(SaveFaults, KilledAtRandomMomentsLeavesAWholeVersion) {
  const int kills = envOr("KESTROVA_CRASH_KILLS", 100);
  std::mt19937 random(envOr("KESTROVA_FAULT_SEED", 20240601));
  int onDisk = 1;
  subject_->save(path_, onDisk);
  const auto neighbours = [&] {
    return folderContents(folder_.path(), [&](const std::string& name) {
      return name.rfind(subject_->fileName(), 0) == 0;  // the file and its temporaries
    });
  };
  const auto before = neighbours();

  // One save's duration sets the scale of the random moments.
  const auto start = std::chrono::steady_clock::now();
  subject_->save(path_, onDisk);
  const auto saveTime = std::chrono::steady_clock::now() - start;
  const auto spread =
      std::chrono::duration_cast<std::chrono::microseconds>(saveTime * 3).count() + 1;

  int newerFound = 0;
  for (int kill = 0; kill < kills; ++kill) {
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_NONBLOCK), 0);
    const int first = onDisk + 1;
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
    const int done = lastReported(pipeFds[0], onDisk);
    ::close(pipeFds[0]);
    const std::optional<int> found = subject_->load(path_);
    ASSERT_TRUE(found == done || found == done + 1)
        << "kill " << kill << ": saved up to " << done << ", found "
        << (found ? std::to_string(*found) : "no whole version");
    if (*found != onDisk)
      ++newerFound;
    ASSERT_EQ(neighbours(), before) << "kill " << kill;
    onDisk = *found;
  }
  std::size_t strays = 0;
  for (const auto& entry : fs::directory_iterator(folder_.path())) {
    strays += entry.path().filename() != subject_->fileName() &&
              entry.path().filename().string().rfind(subject_->fileName(), 0) == 0;
  }
  RecordProperty("kills", kills);
  std::cout << kills << " kills survived; " << newerFound
            << " of them after a newer version had landed; " << strays
            << " unfinished temporary files left beside the file\n";
}

INSTANTIATE_TEST_SUITE_P(Subjects, SaveFaults,
                         ::testing::Values(SubjectKind{"AtomicFile", makeAtomicFileSubject}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kestrova::test
