// Thin bindings between Qt widgets and the control models of the core: a
// widget shows its model at each refresh and hands the user's actions back.
#pragma once

#include "session/controls.hpp"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <vector>

namespace veltrim {

// The red frame of a read-out whose instrument is faulty (its "panne"
// property set), added to the edit's own style.
inline constexpr char kFaultFrame[] = " border: 2px solid #B22222;";

QColor ToQColor(Argb c);

class Bindings {
public:
    // An edit showing `f`; what the user types goes to `f` (and its handler).
    QLineEdit* edit(QWidget* parent, TextField& f, QRect r, Qt::Alignment align = Qt::AlignCenter,
                    bool readOnly = false);
    // A read-only text shown as a label.
    QLabel* label(QWidget* parent, TextField& f, QRect r, Qt::Alignment align = Qt::AlignCenter);
    QLabel* text(QWidget* parent, const QString& t, QRect r, const QString& style = {},
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    QPushButton* button(QWidget* parent, Button& b, QRect r, std::function<void()> onClick);
    QPushButton* button(QWidget* parent, const QString& caption, QRect r, std::function<void()> onClick);
    // A radio button or check box showing `c`; a click sets it and runs `onClick`.
    QRadioButton* radio(QWidget* parent, CheckBox& c, QRect r, std::function<void()> onClick = {},
                        const QString& caption = {});
    QCheckBox* check(QWidget* parent, CheckBox& c, QRect r, const QString& caption,
                     std::function<void()> onClick = {});
    void add(std::function<void()> refresher) { refreshers_.push_back(std::move(refresher)); }
    // What the user typed in an entry of `edit` goes to `commit` when he
    // presses Entrée or leaves it; the entry then shows its model again.
    static void onCommit(QLineEdit* e, std::function<void(const QString& typed)> commit);
    void refresh();
    static void showState(QWidget* w, const Control& c);

private:
    std::vector<std::function<void()>> refreshers_;
};

} // namespace veltrim
