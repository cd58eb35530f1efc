// The window's layout on screens of every size, and texts that fit and can
// be read.
#include "app_fixture.hpp"
#include "ui/contrast.hpp"
#include "ui/layout_scaler.hpp"
#include "ui/main_window.hpp"
#include "ui/screen_fit.hpp"
#include "ui/text_fit.hpp"

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace veltrim;

TEST(ScreenFit, TheWindowFitsTheScreenCentred) {
    const QSize chrome(4, 4 + 24);
    struct Case {
        QRect screen;
        bool smaller; // the surface scaled down (else up)
    } cases[] = {{QRect(0, 0, 1366, 768), true},
                 {QRect(0, 32, 1366, 736), true}, // a panel at the top
                 {QRect(0, 0, 1920, 1080), false},
                 {QRect(1920, 0, 2560, 1440), false}}; // a second screen on the right
    for (const Case& c : cases) {
        const QRect g = WindowPlacement(c.screen, MainWindow::kSurface, chrome);
        const QRect outer = g.marginsAdded(kTypicalFrame);
        EXPECT_TRUE(c.screen.contains(outer)) << c.screen.width() << "x" << c.screen.height();
        EXPECT_LE(std::abs((outer.left() - c.screen.left()) - (c.screen.right() - outer.right())), 1);
        EXPECT_LE(std::abs((outer.top() - c.screen.top()) - (c.screen.bottom() - outer.bottom())), 1);
        const QSize surface = g.size() - chrome;
        EXPECT_EQ(surface.width() < 1600, c.smaller);
        // Proportions kept, and the screen used on one side at least.
        EXPECT_NEAR(double(surface.width()) / surface.height(), 1600.0 / 940, 0.005);
        EXPECT_TRUE(outer.width() >= c.screen.width() - 2 || outer.height() >= c.screen.height() - 2);
    }
}

TEST(ScreenFit, ScaledRectsKeepTheirNeighbours) {
    for (double s : {0.71, 0.75, 1.0, 1.13, 1.5}) {
        const QRect a(24, 8, 377, 570), b(401, 8, 20, 570); // side by side
        EXPECT_EQ(ScaledRect(a, s).right() + 1, ScaledRect(b, s).left()) << s;
    }
    EXPECT_EQ(LayoutScaler::ScaledStyleSheet("color: red; font-size: 20px; font-weight: bold;", 0.75),
              "color: red; font-size: 15px; font-weight: bold;");
    EXPECT_EQ(LayoutScaler::ScaledStyleSheet("QPushButton { font-size: 15pt; } x { font-size:18pt }", 1.2),
              "QPushButton { font-size: 18.0pt; } x { font-size: 21.6pt }");
}

// A control deleted and another made where it was in memory (a help page
// closed and opened again) follows the scale like any new control.
TEST(ScreenFit, AControlMadeAgainAtTheSameAddressIsScaled) {
    QWidget root;
    root.resize(200, 100);
    auto* first = new QLabel("a", &root);
    first->setGeometry(10, 10, 100, 20);
    LayoutScaler scaler(&root);
    scaler.setScale(0.5);
    const void* where = first;
    delete first;
    auto* again = new QLabel("b", &root); // the allocator usually hands the same place back
    again->setGeometry(5, 5, 50, 10);    // placed at the present scale, as a new page is
    if (static_cast<const void*>(again) != where) std::printf("(another address: the plain case)\n");
    scaler.setScale(1.0);
    EXPECT_EQ(again->geometry(), QRect(10, 10, 100, 20));
}

namespace {

struct Layout : ::testing::Test {
    TestFolders dirs;
    AppInstance a{dirs.folders};
    std::unique_ptr<MainWindow> w;

    void SetUp() override {
        a.app.Create();
        a.scheduler.advance(500);
        w = std::make_unique<MainWindow>(a.app, a.app.serialPanel, a.app.networkPanel, a.prompts);
        w->refreshTimer.stop();
        w->show();
    }
    template <typename T = QWidget> T* find(const char* name) {
        T* t = w->findChild<T*>(name);
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    QRect onWindow(QWidget* c) { return QRect(c->mapTo(w.get(), QPoint()), c->size()); }
};

} // namespace

// A 1366 x 768 laptop: the whole surface, monitor, sounder and legend
// included, is in the window, every part at the same scale; the controls
// still answer.
TEST_F(Layout, ASmallWindowShowsTheWholeSurfaceScaled) {
    const QRect design = onWindow(find("ImageControl1"));
    const int designFont = find("EdHDG")->font().pointSizeF() > 0 ? int(find("EdHDG")->font().pointSizeF() * 100) : 0;
    w->resize(1200, 700);
    const double s = w->layoutScale();
    EXPECT_NEAR(s, std::min(1200.0 / 1604, (700.0 - (w->height() - w->centralWidget()->height()) - 4) / 940), 0.01);
    for (const char* name : {"ImageControl1", "MemoNMEA", "ImageProf", "ImgDiapo", "FMXCompass1", "GroupBox6"}) {
        const QRect r = onWindow(find(name));
        EXPECT_TRUE(w->rect().contains(r)) << name;
    }
    const QRect legend = onWindow(find("ImageControl1"));
    EXPECT_NEAR(legend.width(), design.width() * s, 2);
    EXPECT_NEAR(legend.height(), design.height() * s, 2);
    if (designFont) EXPECT_NEAR(find("EdHDG")->font().pointSizeF() * 100, designFont * s, 30);
    QTest::mouseClick(find<QPushButton>("BtCalC"), Qt::LeftButton);
    EXPECT_TRUE(a.app.sim.tickDriver.enabled());
    // Back to the design's size: the design's places exactly.
    const int border = 2 * static_cast<QFrame*>(w->centralWidget())->frameWidth();
    w->resize(MainWindow::kSurface + (w->size() - w->centralWidget()->size()) + QSize(border, border));
    EXPECT_EQ(w->layoutScale(), 1.0);
    EXPECT_EQ(onWindow(find("ImageControl1")), design);
}

namespace {

std::string Report(const std::vector<ClippedText>& clipped) {
    std::string r;
    for (const ClippedText& c : clipped)
        r += "  " + c.control.toStdString() + ": \"" + c.text.toStdString() + "\" needs " + std::to_string(c.needed) +
             " px, has " + std::to_string(c.available) + "\n";
    return r;
}

} // namespace

// Every text fits its control, in its longest form, at the design's scale and
// at a small screen's, in the window and in each dialog.
TEST_F(Layout, EveryTextFitsItsControl) {
    MainPanel& m = a.app.sim.win;
    // The longest texts the controls take while sailing.
    m.EdModCap.setText("ON VIRE A TRIBORD DE 19 deg.");
    m.EdModCap.visible = true;
    m.LabTypVent.setText(" Vent surface SW");
    m.EdCAP.setText("200.0");
    m.EdAM.setText("TRIBORD AMURE");
    a.app.networkPanel.EdConnex.setText("Client connecté : 127.100.100.200");
    a.app.sim.param.LabWarningCat.visible = true;
    w->refresh();
    w->paramDialog->refresh();
    w->nmeaDialog->refresh();
    w->wifiDialog->refresh();
    w->trafficDialog->refresh();
    for (QWidget* d : std::initializer_list<QWidget*>{w->paramDialog, w->nmeaDialog, w->wifiDialog, w->about,
                                                      w->trafficDialog}) {
        d->show(); // a dialog laid out by Qt takes its sizes when shown
        const auto clipped = ClippedTexts(d);
        d->hide();
        EXPECT_TRUE(clipped.empty()) << d->objectName().toStdString() << ":\n" << Report(clipped);
    }
    // The sentence list shows each sentence on one line, whole.
    w->nmeaDialog->show();
    auto* memo = w->nmeaDialog->findChild<QPlainTextEdit*>("MemoPNMEA");
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0);
    w->nmeaDialog->hide();
    for (QSize size : {QSize(), QSize(1200, 720)}) {
        if (size.isValid()) w->resize(size);
        const auto clipped = ClippedTexts(w->surface);
        EXPECT_TRUE(clipped.empty()) << "at scale " << w->layoutScale() << ":\n" << Report(clipped);
    }
}

// The heading read-out lies off the rose: no bearing label under it.
TEST_F(Layout, TheHeadingReadOutLeavesTheRoseClear) {
    QWidget* rose = find("FMXCompass1");
    const QRect cap(find("EdCAP")->mapTo(w.get(), QPoint()) - rose->mapTo(w.get(), QPoint()), find("EdCAP")->size());
    const QPointF c(rose->width() / 2.0, rose->height() / 2.0);
    const double R = std::min(rose->width(), rose->height()) / 2.0;
    for (QPointF corner : {cap.topLeft(), cap.topRight(), cap.bottomLeft(), cap.bottomRight()})
        EXPECT_GT(std::hypot(corner.x() - c.x(), corner.y() - c.y()), R) << corner.x() << "," << corner.y();
}

// The controls around the rose, each whole and visible: no two of them
// overlap, so none hides another (the heading read-out once covered NAV).
TEST_F(Layout, TheControlsAroundTheRoseDoNotOverlap) {
    const char* names[] = {"SBtVire", "SBtEmp", "SpBTAUTO", "SpBtStdBY", "SpBtNAV", "SpBtROUTE", "SpBt10R", "SpBtR",
                           "SpBtL", "SpBT10L", "TrackBarre", "zerolabarre", "EdCAP", "LabNav"};
    std::vector<std::pair<std::string, QRect>> rects;
    for (const char* n : names) rects.emplace_back(n, onWindow(find(n)));
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t k = i + 1; k < rects.size(); ++k)
            EXPECT_FALSE(rects[i].second.intersects(rects[k].second)) << rects[i].first << " and " << rects[k].first;
}

TEST(Contrast, RatiosOfTheAccessibilityRules) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01); // the grey just below AA
    EXPECT_EQ(ReadableTextOn(QColor(0xF0, 0xFF, 0xFF)), QColor(0x10, 0x10, 0x10)); // azure: dark text
    EXPECT_EQ(ReadableTextOn(QColor(0x00, 0x80, 0x00)), QColor(Qt::white));        // green: white
    EXPECT_EQ(ReadableShade(QColor(Qt::black), Qt::white), QColor(Qt::black));       // already readable
    const QColor grey = ReadableShade(QColor(0x80, 0x80, 0x80), Qt::white);        // a grey, deepened
    EXPECT_GE(ContrastRatio(grey, Qt::white), kTextContrast);
    EXPECT_LT(ContrastRatio(grey, Qt::white), 5.0);
    EXPECT_EQ(grey.red(), grey.blue());
    for (QColor ground : {QColor(Qt::red), QColor(Qt::yellow), QColor(0x48, 0x3D, 0x8B), QColor(Qt::gray)})
        EXPECT_GE(ContrastRatio(ReadableTextOn(ground), ground), kTextContrast) << ground.name().toStdString();
    QImage text(40, 20, QImage::Format_RGB32);
    text.fill(QColor(0xF0, 0xFF, 0xFF));
    text.setPixel(3, 3, QColor(Qt::white).rgb());
    text.setPixel(4, 3, QColor(0x80, 0x80, 0x80).rgb());
    const DrawnContrast d = MeasureDrawnText(text);
    EXPECT_EQ(d.ground, QColor(0xF0, 0xFF, 0xFF));
    EXPECT_EQ(d.ink, QColor(0x80, 0x80, 0x80));
}

namespace {

// Each enabled control's text, as drawn, against its own ground.
std::string UnreadableTexts(QWidget* top) {
    const QImage shot = top->grab().toImage();
    std::string r;
    for (QWidget* c : top->findChildren<QWidget*>()) {
        if (!c->isVisible() || !c->isEnabled()) continue;
        QString text;
        QRect area(c->mapTo(top, QPoint()), c->size());
        if (auto* l = qobject_cast<QLabel*>(c)) text = l->pixmap().isNull() ? l->text() : QString();
        else if (auto* e = qobject_cast<QLineEdit*>(c)) text = e->text(), area = area.adjusted(3, 3, -3, -3);
        else if (auto* b = qobject_cast<QPushButton*>(c)) text = b->text(), area = area.adjusted(3, 3, -3, -3);
        else if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text(), area = area.adjusted(22, 0, 0, 0);
        else if (auto* g = qobject_cast<QGroupBox*>(c))
            text = g->title(), area.setHeight(g->fontMetrics().height() + 1), area.setWidth(g->fontMetrics().horizontalAdvance(text) + 10);
        if (text.trimmed().isEmpty() || area.isEmpty()) continue;
        const DrawnContrast d = MeasureDrawnText(shot.copy(area));
        if (d.ratio < kTextContrast)
            r += "  " + c->objectName().toStdString() + " \"" + text.toStdString() + "\": " + d.ink.name().toStdString() +
                 " on " + d.ground.name().toStdString() + " = " + std::to_string(d.ratio) + "\n";
    }
    return r;
}

// The mark of a ticked box or a chosen radio button against the field it is
// drawn in: the pixels that ticking changes.
double MarkContrast(QAbstractButton* b) {
    const bool was = b->isChecked();
    b->setChecked(false);
    const QImage off = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    b->setChecked(true);
    const QImage on = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    b->setChecked(was);
    double best = 1;
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < std::min(on.width(), 20); ++x)
            if (on.pixel(x, y) != off.pixel(x, y))
                best = std::max(best, ContrastRatio(QColor(on.pixel(x, y)), QColor(off.pixel(x, y))));
    return best;
}

} // namespace

// Texts read at 4.5:1 and ticks at 3:1, in the window before the first start
// and while sailing, and in the dialogs.
TEST_F(Layout, TextsAndMarksAreReadable) {
    w->refresh();
    EXPECT_EQ(UnreadableTexts(w.get()), "") << "before SIMULER";
    QTest::mouseClick(find<QPushButton>("BtCalC"), Qt::LeftButton);
    a.scheduler.advance(2000);
    w->refresh();
    EXPECT_EQ(UnreadableTexts(w.get()), "") << "sailing";
    for (const char* state : {"TRIBORD AMURE", "BABORD AMURE"}) {
        // Both tacks' colours under their texts.
        a.app.sim.win.EdAM.setText(state);
        a.app.sim.win.EdAM.background = std::string(state) == "TRIBORD AMURE" ? 0xFF008000 : 0xFFFF0000;
        w->refresh();
        const QImage am = find("EdAM")->grab().toImage();
        EXPECT_GE(MeasureDrawnText(am.copy(am.rect().adjusted(3, 3, -3, -3))).ratio, kTextContrast) << state;
    }
    for (QDialog* d : std::initializer_list<QDialog*>{w->paramDialog, w->nmeaDialog, w->wifiDialog, w->trafficDialog}) {
        d->show();
        EXPECT_EQ(UnreadableTexts(d), "") << d->objectName().toStdString();
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
                EXPECT_GE(MarkContrast(b), kMarkContrast) << b->objectName().toStdString();
        d->hide();
    }
}
