#pragma once

class QWidget;

// A value control on a scrolling page takes the wheel only while it has the keyboard focus
// (a click or Tab gives it, the wheel never does); otherwise the wheel goes on to the page,
// which scrolls, and the value stays as it was.
namespace WheelGuard {

void install(QWidget* control);

}  // namespace WheelGuard
