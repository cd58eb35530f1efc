/*
 * Walks a widget tree and, for each label, line entry, button and group box with plain text,
 * compares the pixels the text needs with those its control gives, at the control's own font. Each
 * kind is measured against the area its style actually draws text in, with small allowances for
 * descenders and the padding each control keeps. A control yields at most two entries, one for
 * width and one for height, and only for a shortfall.
 */
#include "ui/text_fit.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

namespace veltrim {

namespace {

// The widest line of a text, and the height of its lines.
QSize TextSize(const QFontMetrics& fm, const QString& text) {
    int width = 0;
    const QStringList lines = text.split('\n');
    for (const QString& l : lines) width = std::max(width, fm.horizontalAdvance(l));
    // Height is the line height times the line count: "A\nBB" takes two lines.
    return QSize(width, fm.height() * int(lines.size()));
}

QString NameOf(const QWidget* w, const QString& text) {
    // An unnamed control is named by class and quoted text, as QLabel "Cap".
    return w->objectName().isEmpty() ? QString(w->metaObject()->className()) + " \"" + text + "\"" : w->objectName();
}

} // namespace

std::vector<ClippedText> ClippedTexts(const QWidget* root) {
    std::vector<ClippedText> out;
    auto check = [&](const QWidget* w, const QString& text, int needed, int available) {
        if (needed > available) out.push_back({NameOf(w, text), text, needed, available});
    };
    QList<QWidget*> all = root->findChildren<QWidget*>();
    // The root is measured too, before its children.
    all.prepend(const_cast<QWidget*>(root));
    for (QWidget* w : all) {
        // Polishing first applies any style sheet font, so the metrics match what is drawn.
        w->ensurePolished();
        const QFontMetrics fm(w->font());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString t = l->text();
            // Rich text is laid out by the toolkit, not by these plain metrics, so it is left
            // unmeasured.
            if (t.isEmpty() || Qt::mightBeRichText(t)) continue;
            const QRect box = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
            if (l->wordWrap()) {
                // A wrapping label never runs out of width; what matters is the height it needs at
                // its present width.
                check(l, t, l->heightForWidth(l->width()), l->height());
            } else {
                const QSize need = TextSize(fm, t);
                check(l, t, need.width(), box.width());
                check(l, t, need.height(), box.height() + 2); // a descender may touch the edge
            }
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QString t = e->text();
            if (t.isEmpty()) continue;
            QStyleOptionFrame opt;
            opt.initFrom(e);
            // With the frame width set, SE_LineEditContents removes the frame as the entry does
            // when it paints.
            opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
            const QRect inner = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e)
                                    .marginsRemoved(e->textMargins());
            // The entry keeps two pixels on each side of its text.
            check(e, t, fm.horizontalAdvance(t), inner.width() - 4);
            // Two pixels of slack in height, as for labels.
            check(e, t, fm.height(), inner.height() + 2);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            const QString t = b->text();
            if (t.isEmpty()) continue;
            if (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b)) {
                // The size hint counts the indicator and the spacing beside the text as well.
                check(b, t, b->sizeHint().width(), b->width());
            } else {
                // The face of the button, inside its frame, with a pixel to spare on each side.
                QStyleOptionButton opt;
                opt.initFrom(b);
                const QRect face = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
                const QSize need = TextSize(fm, t);
                // A pixel to spare on each side: two in all.
                check(b, t, need.width() + 2, face.width());
                check(b, t, need.height(), face.height() + 2);
            }
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty()) continue;
            // The title starts a few pixels in from the box's left edge.
            check(g, g->title(), fm.horizontalAdvance(g->title()) + 8, g->width());
        }
    }
    // Entries come in tree order, the root first.
    return out;
}

} // namespace veltrim
