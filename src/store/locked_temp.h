#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "store/atomic_file.h"

namespace kestrova {

// The temporary files that a write puts beside its target ("<target>.XXXXXX", six letters
// or digits) are held under an exclusive flock by their writer from the moment they have a
// name until they are renamed into place or removed. A writer killed midway loses the lock
// with its life, so a temporary that can be locked has no live owner: that is the proof a
// clean-up goes by, whatever catalog lock the writer held.

// A temporary file made in the folder `dirFd` (AT_FDCWD for a path) named `target` plus a
// random suffix, opened to write with `mode` and already locked. Never follows a link;
// retries when the name is taken or a clean-up removed the file before it was locked.
struct LockedTemp {
  FileDescriptor fd;
  std::string name;  // relative to dirFd, as `target` was given
};
// None on a failure, whose errno is left in `error`.
std::optional<LockedTemp> createLockedTemp(int dirFd, const std::string& target, mode_t mode,
                                           int& error);

// Whether `name` is a temporary of `target`'s: target "." and six letters or digits.
bool isTemporaryOf(std::string_view name, std::string_view target);

// Removes the regular file `name` in `dirFd` when no process holds its lock, never through
// a link. Whether it went.
bool removeIfOrphan(int dirFd, const std::string& name);

}  // namespace kestrova
