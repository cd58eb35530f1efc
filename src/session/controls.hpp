// Plain models of the window controls that the simulation drives: texts,
// captions, enabled and visible flags, colours. A window mirrors them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace veltrim {

using Argb = std::uint32_t;

struct Control {
    bool enabled = true;
    bool visible = true;
    std::string hint;
};

// An edit or label. `onNewText` runs only when the text really changes.
struct TextField : Control {
    TextField() = default;
    explicit TextField(std::string initial) : text(std::move(initial)) {}
    std::string text;
    Argb color = 0xFF000000;      // text colour
    Argb background = 0x00000000; // style element colour, 0 = the style's own
    bool italic = false;
    bool invalid = false;         // marked when the text is not a number
    std::function<void()> onNewText;

    void setText(const std::string& t) {
        if (t == text) return;
        text = t;
        if (onNewText) onNewText();
    }
    // The text of a number written by `format`; skipped when the number and
    // its form are those last written (the tick rewrites some fields 20 times
    // a second).
    template <typename Format> void setNumber(double v, int p, int d, Format format) {
        if (hasNumber_ && v == number_ && p == p_ && d == d_ && text == numberText_) return;
        setText(format(v, p, d));
        hasNumber_ = true;
        number_ = v;
        p_ = p;
        d_ = d;
        numberText_ = text;
    }

private:
    bool hasNumber_ = false;
    double number_ = 0;
    int p_ = 0, d_ = 0;
    std::string numberText_;
};

struct Button : Control {
    Button() = default;
    explicit Button(std::string c) : caption(std::move(c)) {}
    std::string caption;
    Argb color = 0;
};

struct CheckBox : Control {
    bool checked = false;
    std::function<void()> onToggle; // runs only when the tick really changes
    void setChecked(bool c) {
        if (c == checked) return;
        checked = c;
        if (onToggle) onToggle();
    }
};

struct Glyph {
    int imageIndex = 0;
};

struct TrackBar : Control {
    double value = 15;
    double min = 0, max = 30;
};

struct SpinBox : Control {
    double value = 100;
    double min = 50, max = 100;
};

} // namespace veltrim
