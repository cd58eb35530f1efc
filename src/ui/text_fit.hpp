// Whether every text of a window fits its control at the font it is drawn
// with: labels, entries, buttons, boxes and their titles. A text wider than
// its control is cut by the toolkit ("N VIRE A…"), silently.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace veltrim {

struct ClippedText {
    QString control; // object name, or class and text when unnamed
    QString text;
    int needed = 0;    // pixels the text takes (width, or height when wrapped)
    int available = 0; // pixels the control gives it
};

// The texts of `root` and its children that do not fit, hidden controls
// included (their text shows the moment they do).
std::vector<ClippedText> ClippedTexts(const QWidget* root);

} // namespace veltrim
