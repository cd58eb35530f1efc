/*
 * Creates Qt widgets bound to the core's control models and keeps one refresher per widget.
 * refresh runs them all, and each pushes the model's text, check state and enabled and visible
 * flags into its widget only when they differ. User actions go the other way, through Qt signals,
 * into the model or a handler. Models are captured by reference, so each must outlive its widget
 * and the Bindings.
 */
#include "ui/bindings.hpp"

#include <memory>

namespace veltrim {

QColor ToQColor(Argb c) { return QColor::fromRgba(c); }

void Bindings::showState(QWidget* w, const Control& c) {
    // Setters run only on a change; isHidden equal to visible means the widget's visibility is
    // wrong.
    if (w->isEnabled() != c.enabled) w->setEnabled(c.enabled);
    if (w->isHidden() == c.visible) w->setVisible(c.visible);
}

void Bindings::refresh() {
    // Refreshers run in the order their widgets were bound.
    for (auto& r : refreshers_) r();
}

QLineEdit* Bindings::edit(QWidget* parent, TextField& f, QRect r, Qt::Alignment align, bool readOnly) {
    auto* e = new QLineEdit(QString::fromStdString(f.text), parent);
    e->setGeometry(r);
    e->setAlignment(align);
    e->setReadOnly(readOnly);
    if (!f.hint.empty()) e->setToolTip(QString::fromStdString(f.hint));
    // textEdited fires only for the user's typing, not for the refresher's setText, so the model
    // never hears its own echo.
    if (!readOnly)
        QObject::connect(e, &QLineEdit::textEdited, e, [&f](const QString& t) { f.setText(t.toStdString()); });
    // Refreshed 20 times a second: touch the widget only when its model changed.
    auto shown = std::make_shared<std::string>(f.text);
    // This flag and the shown text above are shared by every copy of the refresher, so they
    // survive from one refresh to the next.
    auto invalid = std::make_shared<bool>(false);
    add([e, &f, shown, invalid] {
        // An entry being typed in (focused and modified) keeps what the hand wrote.
        const bool typing = e->hasFocus() && !e->isReadOnly() && e->isModified();
        const bool resync = e->property("resync").toBool();
        // resync forces a rewrite even when the model did not change. If a commit is refused and
        // the model still holds "12", the entry would otherwise keep showing what was typed.
        if ((f.text != *shown || resync) && !typing) {
            if (resync) e->setProperty("resync", false);
            *shown = f.text;
            const QString t = QString::fromStdString(f.text);
            if (e->text() != t) e->setText(t);
            // Cleared so that the entry counts as untouched until the user types again.
            e->setModified(false);
        }
        showState(e, f);
        // A field the number reader could not read gets a red frame.
        if (f.invalid != *invalid) {
            *invalid = f.invalid;
            // Once the entry reads again, a faulty instrument's frame comes back.
            const QString frame = f.invalid                     ? "border: 2px solid red;"
                                  : e->property("panne").toBool() ? kFaultFrame
                                                                  : "";
            // baseStyle keeps the edit's own style; the frame is appended to it, not put in its
            // place.
            e->setStyleSheet(e->property("baseStyle").toString() + frame);
        }
    });
    // After Entrée or leaving, the entry is no longer being typed in, so the next refresh can
    // overwrite it.
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] { e->setModified(false); });
    return e;
}

void Bindings::onCommit(QLineEdit* e, std::function<void(const QString&)> commit) {
    auto typed = std::make_shared<bool>(false);
    // editingFinished fires on Entrée and on every loss of focus; this flag keeps a mere visit
    // from committing.
    QObject::connect(e, &QLineEdit::textEdited, e, [typed] { *typed = true; });
    QObject::connect(e, &QLineEdit::editingFinished, e, [e, typed, commit] {
        if (!*typed) return; // left without a change
        *typed = false;
        commit(e->text());
        // The entry's refresher shows the model again at the next refresh, whatever the commit
        // did.
        e->setProperty("resync", true);
    });
}

QLabel* Bindings::label(QWidget* parent, TextField& f, QRect r, Qt::Alignment align) {
    auto* l = new QLabel(QString::fromStdString(f.text), parent);
    l->setGeometry(r);
    l->setAlignment(align);
    if (!f.hint.empty()) l->setToolTip(QString::fromStdString(f.hint));
    auto shown = std::make_shared<std::string>(f.text);
    add([l, &f, shown] {
        if (f.text != *shown) {
            *shown = f.text;
            l->setText(QString::fromStdString(f.text));
        }
        // A label follows text and visibility only, not the enabled flag.
        if (l->isHidden() == f.visible) l->setVisible(f.visible);
    });
    return l;
}

QLabel* Bindings::text(QWidget* parent, const QString& t, QRect r, const QString& style, Qt::Alignment align) {
    auto* l = new QLabel(t, parent);
    l->setGeometry(r);
    l->setAlignment(align);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

QPushButton* Bindings::button(QWidget* parent, Button& b, QRect r, std::function<void()> onClick) {
    auto* p = new QPushButton(QString::fromStdString(b.caption), parent);
    p->setGeometry(r);
    if (!b.hint.empty()) p->setToolTip(QString::fromStdString(b.hint));
    // A click runs onClick only; the Button model itself is not changed by it.
    QObject::connect(p, &QPushButton::clicked, p, [onClick] { onClick(); });
    auto shown = std::make_shared<std::string>(b.caption);
    add([p, &b, shown] {
        if (b.caption != *shown) {
            *shown = b.caption;
            p->setText(QString::fromStdString(b.caption));
        }
        showState(p, b);
    });
    return p;
}

QPushButton* Bindings::button(QWidget* parent, const QString& caption, QRect r, std::function<void()> onClick) {
    auto* p = new QPushButton(caption, parent);
    p->setGeometry(r);
    QObject::connect(p, &QPushButton::clicked, p, [onClick] { onClick(); });
    // No refresher: caption and state stay as created.
    return p;
}

QRadioButton* Bindings::radio(QWidget* parent, CheckBox& c, QRect r, std::function<void()> onClick,
                              const QString& caption) {
    auto* b = new QRadioButton(caption, parent);
    b->setGeometry(r);
    b->setAutoExclusive(false); // the models hold the pairs
    if (!c.hint.empty()) b->setToolTip(QString::fromStdString(c.hint));
    QObject::connect(b, &QRadioButton::clicked, b, [&c, onClick, b] {
        // With auto-exclusion off, a click on a checked radio would uncheck it, so it is forced
        // back on. The model is set here only when no handler is given; a handler must update it,
        // or the next refresh restores the old state.
        b->setChecked(true);
        if (onClick) onClick();
        else c.setChecked(true);
    });
    add([b, &c] {
        // Checked and enabled follow the model; visibility is not synced.
        if (b->isChecked() != c.checked) b->setChecked(c.checked);
        if (b->isEnabled() != c.enabled) b->setEnabled(c.enabled);
    });
    return b;
}

QCheckBox* Bindings::check(QWidget* parent, CheckBox& c, QRect r, const QString& caption,
                           std::function<void()> onClick) {
    auto* b = new QCheckBox(caption, parent);
    b->setGeometry(r);
    QObject::connect(b, &QCheckBox::clicked, b, [&c, onClick](bool on) {
        // The new state reaches the model before onClick, so the handler sees it.
        c.setChecked(on);
        if (onClick) onClick();
    });
    add([b, &c] {
        if (b->isChecked() != c.checked) b->setChecked(c.checked);
        if (b->isEnabled() != c.enabled) b->setEnabled(c.enabled);
    });
    return b;
}

} // namespace veltrim
