#pragma once

#include <QString>

#include <cstddef>
#include <span>

class QButtonGroup;
class QToolButton;
class QWidget;

// Checkable buttons side by side, one of them checked at a time. The checked one is filled
// with the palette's highlight and lettered in its highlighted text, as a selected list row is,
// so the choice reads at a glance.
namespace SegmentedPicker {

// The strip of one button per title, left-aligned; each button joins `group` with its index
// as id and is written to `buttons` at that index.
QWidget* make(QButtonGroup* group, std::span<const QString> titles, std::span<QToolButton*> buttons);

// Checks the one button without telling anyone.
void check(QButtonGroup* group, std::span<QToolButton* const> buttons, std::size_t which);

}  // namespace SegmentedPicker
