#pragma once
// The C library's heap set up for a frame loop. Drawing into a window through the software
// renderer allocates and frees blocks of a frame's size every frame; by default the C
// library maps each such block anew, or trims its heap when one is freed and grows it again
// for the next, which is a page fault for every page of it, hundreds a frame.
namespace renovo::app {

// Blocks up to 16 MiB come from the heap, and the heap keeps up to 64 MiB it no longer
// uses. Call before the window opens.
void tuneHeapForFrames();

}  // namespace renovo::app
