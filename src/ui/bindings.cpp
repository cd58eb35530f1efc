#include "ui/bindings.hpp"

namespace veltrim {

QColor ToQColor(Argb c) { return QColor::fromRgba(c); }

void Bindings::refresh() {
    for (auto& r : refreshers_) r();
}

QLineEdit* Bindings::edit(QWidget* parent, TextField& f, QRect r, Qt::Alignment align, bool readOnly) {
    auto* e = new QLineEdit(QString::fromStdString(f.text), parent);
    e->setGeometry(r);
    e->setAlignment(align);
    e->setReadOnly(readOnly);
    if (!f.hint.empty()) e->setToolTip(QString::fromStdString(f.hint));
    if (!readOnly)
        QObject::connect(e, &QLineEdit::textEdited, e, [&f](const QString& t) { f.setText(t.toStdString()); });
    add([e, &f] {
        const QString t = QString::fromStdString(f.text);
        if (e->text() != t && !(e->hasFocus() && !e->isReadOnly() && e->isModified())) {
            e->setText(t);
            e->setModified(false);
        }
        e->setEnabled(f.enabled);
        e->setVisible(f.visible);
        // A field the number reader could not read gets a red frame.
        const QString style = f.invalid ? "border: 2px solid red;" : QString();
        if (e->property("invalidStyle").toString() != style) {
            e->setProperty("invalidStyle", style);
            e->setStyleSheet(e->property("baseStyle").toString() + style);
        }
    });
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] { e->setModified(false); });
    return e;
}

QLabel* Bindings::label(QWidget* parent, TextField& f, QRect r, Qt::Alignment align) {
    auto* l = new QLabel(QString::fromStdString(f.text), parent);
    l->setGeometry(r);
    l->setAlignment(align);
    if (!f.hint.empty()) l->setToolTip(QString::fromStdString(f.hint));
    add([l, &f] {
        const QString t = QString::fromStdString(f.text);
        if (l->text() != t) l->setText(t);
        l->setVisible(f.visible);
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
    QObject::connect(p, &QPushButton::clicked, p, [onClick] { onClick(); });
    add([p, &b] {
        const QString t = QString::fromStdString(b.caption);
        if (p->text() != t) p->setText(t);
        p->setEnabled(b.enabled);
        p->setVisible(b.visible);
    });
    return p;
}

QPushButton* Bindings::button(QWidget* parent, const QString& caption, QRect r, std::function<void()> onClick) {
    auto* p = new QPushButton(caption, parent);
    p->setGeometry(r);
    QObject::connect(p, &QPushButton::clicked, p, [onClick] { onClick(); });
    return p;
}

QRadioButton* Bindings::radio(QWidget* parent, CheckBox& c, QRect r, std::function<void()> onClick,
                              const QString& caption) {
    auto* b = new QRadioButton(caption, parent);
    b->setGeometry(r);
    b->setAutoExclusive(false); // the models hold the pairs
    if (!c.hint.empty()) b->setToolTip(QString::fromStdString(c.hint));
    QObject::connect(b, &QRadioButton::clicked, b, [&c, onClick, b] {
        b->setChecked(true);
        if (onClick) onClick();
        else c.setChecked(true);
    });
    add([b, &c] {
        if (b->isChecked() != c.checked) b->setChecked(c.checked);
        b->setEnabled(c.enabled);
    });
    return b;
}

QCheckBox* Bindings::check(QWidget* parent, CheckBox& c, QRect r, const QString& caption,
                           std::function<void()> onClick) {
    auto* b = new QCheckBox(caption, parent);
    b->setGeometry(r);
    QObject::connect(b, &QCheckBox::clicked, b, [&c, onClick](bool on) {
        c.setChecked(on);
        if (onClick) onClick();
    });
    add([b, &c] {
        if (b->isChecked() != c.checked) b->setChecked(c.checked);
        b->setEnabled(c.enabled);
    });
    return b;
}

} // namespace veltrim
