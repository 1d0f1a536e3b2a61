#pragma once

namespace desktop {

// Sets the C heap up for a program that makes and drops many picture-sized blocks (decoded
// pictures, surfaces, textures of several megabytes each): such blocks come from one heap that
// keeps the memory it was given instead of mapping and unmapping every block, and that heap asks
// the kernel for large pages, so a fresh full-screen buffer costs a few page faults, not
// thousands; the first part of it the program grows into is backed before the first frame. Call
// it first thing in main, before anything large is allocated.
void TuneHeapForPictures();

}  // namespace desktop
