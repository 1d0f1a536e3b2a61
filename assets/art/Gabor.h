// The Gabor patches of the pair-matching game: a sinusoidal grating under a round Gaussian window
// on a mid-grey disc. The table below fixes every patch; the game only needs equal numbers to look
// equal and different numbers to look clearly different at a 160-unit cell.
#pragma once

#include <array>
#include <vector>

namespace art::gabor {

struct Patch {
  double orientationDeg;  // stripe direction, degrees clockwise from vertical
  double cycles;          // grating periods across the picture's side
  double sigma;           // Gaussian window, as a fraction of the side
};

inline constexpr int kCount = 24;
// The picture side in pixels; the largest cell that shows a patch is 340 units with a 10-unit rim.
inline constexpr int kSide = 320;
inline constexpr double kGrey = 0.5;

// Four spatial frequencies; the coarser a grating, the fewer and the wider apart its orientations,
// since a coarse grating under the window shows only a few stripes to judge the direction by.
// Patch number n (1 to 24) is entry n - 1.
inline constexpr std::array<Patch, kCount> kTable = {{
    // 2.5 cycles: four orientations, 45 degrees apart
    {0, 2.5, 0.19},
    {45, 2.5, 0.19},
    {90, 2.5, 0.19},
    {135, 2.5, 0.19},
    // 4.5 cycles: six orientations, 30 degrees apart
    {0, 4.5, 0.19},
    {30, 4.5, 0.19},
    {60, 4.5, 0.19},
    {90, 4.5, 0.19},
    {120, 4.5, 0.19},
    {150, 4.5, 0.19},
    // 7 cycles: six orientations between those of the 4.5-cycle row
    {15, 7, 0.19},
    {45, 7, 0.19},
    {75, 7, 0.19},
    {105, 7, 0.19},
    {135, 7, 0.19},
    {165, 7, 0.19},
    // 11 cycles: eight orientations, 22.5 degrees apart
    {0, 11, 0.19},
    {22.5, 11, 0.19},
    {45, 11, 0.19},
    {67.5, 11, 0.19},
    {90, 11, 0.19},
    {112.5, 11, 0.19},
    {135, 11, 0.19},
    {157.5, 11, 0.19},
}};

// Luminance 0..1 of a side x side picture of `patch`, row by row: grey plus the windowed grating
// at full contrast, cosine phase so the centre stripe is bright.
std::vector<float> Luminance(const Patch& patch, int side);

}  // namespace art::gabor
