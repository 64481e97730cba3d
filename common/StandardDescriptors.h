#pragma once
// A program started with standard input, output or error closed would give their numbers to the
// next files it opens, and then read a password file as its input or write its output into a
// file it opened for something else. Both programs hold each closed one with /dev/null at once
// and remember which were closed, so that a command needing one can say so. Qt-free.

namespace kelvane {

/// Notes which of descriptors 0, 1 and 2 are closed and opens /dev/null on each of them. Call
/// first thing in main, before anything opens a file. Returns false when /dev/null could not be
/// opened in place of one (the program goes on; that descriptor stays closed).
bool holdClosedStandardDescriptors();

/// Whether descriptor `fd` (0, 1 or 2) was closed when holdClosedStandardDescriptors() ran.
bool wasClosedAtStart(int fd);

} // namespace kelvane
