// Colour arithmetic for the pictures of the eye-function tests: sRGB coding, CIELAB, and the
// dichromat simulation of Viénot, Brettel & Mollon (1999), used both to choose the colours of the
// colour plates and to check them.
#pragma once

#include <array>
#include <cstdint>

namespace art::colour {

// Linear-light RGB with sRGB primaries, each component in 0..1.
using Rgb = std::array<double, 3>;
using Lab = std::array<double, 3>;

double SrgbToLinear(double coded);  // coded in 0..1
double LinearToSrgb(double linear);
// The linear light of an 8-bit sRGB code (a table, exact to double precision).
double DecodeByte(std::uint8_t code);
// The nearest 8-bit code of a linear value (clamped to 0..1).
std::uint8_t EncodeByte(double linear);
Rgb FromHex(unsigned rgb);  // "#RRGGBB" as a number, decoded to linear light

// Relative luminance (Y of CIE XYZ, white = 1).
double Luminance(const Rgb& c);
// CIELAB under D65 from linear sRGB.
Lab ToLab(const Rgb& c);
double DeltaE(const Lab& a, const Lab& b);  // CIE 1976

enum class Dichromat { Protan, Deutan };
// What a dichromat of that type sees, as the sRGB colour a normal observer would need to see the
// same: the missing cone's response is replaced by the one the reduced colour plane gives
// (the published transform; colours outside the gamut are clipped).
Rgb Simulate(const Rgb& c, Dichromat type);
// What an observer who sees lightness only (a rod monochromat) sees: the grey of equal luminance.
Rgb SimulateAchromat(const Rgb& c);

}  // namespace art::colour
