// memory: what the process holds now, for long runs that watch for growth.

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "driver/commands.h"

namespace driver {

namespace {

// Resident set size in bytes, from the kernel's own account of the process.
long long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return -1;
  return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

void AddMemoryCommands(Driver& driver) {
  driver.AddCommand("memory", [](Command& c) {
    c.ExpectArgs(0, 0);
    const struct mallinfo2 heap = mallinfo2();
    // Under a sanitizer's allocator the C library's counts stay at zero; the resident size
    // still tells.
    const long long heapBytes = static_cast<long long>(heap.uordblks + heap.hblkhd);
    c.Print({{"memory", {{"heap", heapBytes}, {"resident", ResidentBytes()}}}});
  });
}

}  // namespace driver
