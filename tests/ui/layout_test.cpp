// The window's layout on screens of every size, and texts that fit and can
// be read.
#include "app_fixture.hpp"
#include "ui/layout_scaler.hpp"
#include "ui/main_window.hpp"
#include "ui/screen_fit.hpp"
#include "ui/text_fit.hpp"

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

namespace {

struct Layout : ::testing::Test {
    TestFolders dirs;
    AppInstance a{dirs.folders};
    std::unique_ptr<MainWindow> w;

    void SetUp() override {
        a.app.Create();
        a.scheduler.advance(500);
        w = std::make_unique<MainWindow>(a.app, a.app.serial, a.app.network, a.prompts);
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
    EXPECT_TRUE(a.app.sim.TimerAT.enabled());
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
    MainWindowModel& m = a.app.sim.win;
    // The longest texts the controls take while sailing.
    m.EdModCap.setText("ON VIRE A TRIBORD DE 19 deg.");
    m.EdModCap.visible = true;
    m.LabTypVent.setText(" Vent surface SW");
    m.EdCAP.setText("200.0");
    m.EdAM.setText("TRIBORD AMURE");
    a.app.network.EdConnex.setText("Client connecté : 192.168.100.200");
    a.app.sim.param.LabWarningCat.visible = true;
    w->refresh();
    w->paramDialog->refresh();
    w->nmeaDialog->refresh();
    w->wifiDialog->refresh();
    for (QWidget* d : std::initializer_list<QWidget*>{w->paramDialog, w->nmeaDialog, w->wifiDialog, w->about}) {
        const auto clipped = ClippedTexts(d);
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
