/*
 * One atomic counter; the release/acquire pair lets whoever reads a count also see memory written
 * before it.
 */
#include "device/data_writes.hpp"

#include <atomic>

namespace renovo::device {

namespace {
std::atomic<std::uint64_t> writes{0};
}

void noteDataWritten() { writes.fetch_add(1, std::memory_order_release); }
std::uint64_t dataWriteCount() { return writes.load(std::memory_order_acquire); }

}  // namespace renovo::device
