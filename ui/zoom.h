#pragma once
// Zooming and panning the active window: the zoom command's dialog texts and typed factor, the
// keys of the world view, and the zoom item's caption and checked state.

#include <string>
#include <string_view>

struct Simulation;

inline constexpr std::string_view kZoomDialogTitle = "Set Zoom Factor";
inline constexpr std::string_view kZoomDialogPrompt =
    "You may choose to zoom in on the center, but note that life-forms outside of the area displayed will be "
    "suspended in time until you zoom back out.\r\n\r\nPlease enter the desired zoom factor, in the range of 1 to 20";
inline constexpr std::string_view kZoomDialogDefault = "2";


/// The command asks for a factor only at exactly 1; otherwise it returns to 1 at once.
inline bool zoomCommandAsks(float zoomFactor) { return zoomFactor == 1; }

/// The factor a typed answer gives: its leading number as a float, or 1 when that lies outside
/// 1..20, is unreadable, or the dialog was cancelled (empty text).
float typedZoomFactor(std::string_view text);

/// One key of the world view by its virtual-key code: pans by a tenth of the active window,
/// recentres, or steps the zoom; then keeps the zoom within its floor and ceiling. Any other
/// code only clamps.
void applyZoomKey(Simulation& sim, int virtualKey);

/// The zoom item is checked exactly while the view is zoomed (factor not 1).
inline bool zoomItemChecked(float zoomFactor) { return zoomFactor != 1; }
/// "Zoom Factor = 1.5", or "Zoom In (normal = 1)" at 1.
std::string zoomItemCaption(float zoomFactor);
