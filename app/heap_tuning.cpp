#include "app/heap_tuning.hpp"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace renovo::app {

void tuneHeapForFrames() {
#if defined(__GLIBC__)
  // Either setting alone leaves some of the churn: mapped blocks without the first,
  // trimming after the heap's largest frees without the second.
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace renovo::app
