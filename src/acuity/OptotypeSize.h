// Physical sizing of optotypes: the holder's side in UI units such that the optotype's height on
// the glass is magnification x ESize millimetres, whatever the display's density and the UI root's
// scale.
#pragma once

namespace acuity {

// Millimetres per inch.
inline constexpr float kInchMillimetres = 25.4f;

// The training games draw their E at the 50 cm factor.
inline constexpr float kTrainingMagnification = 0.1f;

// Screen pixels covering `mm` millimetres vertically on a display of `ydpi` pixels per inch.
float MillimetresToPixels(float mm, float ydpi);

// UI units covering `mm` millimetres: the screen pixels divided by the root's scale (pixels per UI
// unit). Widths are set in UI units, so sizing an optotype in raw pixels would make it too large on
// a display taller than the 1080-unit canvas and too small on a shorter one.
// Throws std::invalid_argument for a negative or non-finite mm, or a ydpi or scale that is not
// positive and finite.
float MillimetresToUiUnits(float mm, float ydpi, float rootScale);

// UI units covering `pixels` screen pixels under a root of `rootScale` pixels per unit.
// Throws std::invalid_argument for negative or non-finite pixels or a scale that is not positive.
float PixelsToUiUnits(float pixels, float rootScale);

// Height on the glass, in millimetres, of line `line`'s optotype at the given size factor.
// Throws std::out_of_range for a line outside 0..13.
float OptotypeMillimetres(int line, float magnification);

// The display's limit: the smallest stroke (one fifth of the optotype, the critical detail) that
// is drawn faithfully. With anti-aliased coverage a stroke or gap of 1.5 pixels keeps at least one
// pixel 75 % covered wherever it falls on the pixel grid, so each bar and gap keeps at least 75 %
// of full contrast; at 1 pixel it can fall to 50 % and the line reads harder than it is.
inline constexpr float kFaithfulStrokePixels = 1.5f;

// The highest line (0..13) whose stroke spans at least kFaithfulStrokePixels on a display of
// `ydpi` pixels per inch at the given size factor; -1 when not even line 0 does.
int FaithfulTopLine(float magnification, float ydpi);

// Side of the square optotype holder in UI units for line `line` at the given size factor.
float OptotypeSide(int line, float magnification, float ydpi, float rootScale);

// The same through the screen facts' own conversion: `GetMMY`(mm) answers screen pixels, which are
// turned into UI units here, where the optotype is sized.
template <class ScreenT>
float OptotypeSide(const ScreenT& screen, int line, float magnification, float rootScale) {
  return PixelsToUiUnits(screen.GetMMY(OptotypeMillimetres(line, magnification)), rootScale);
}

}  // namespace acuity
