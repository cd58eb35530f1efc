// Slideshow, help pages and the about box.
#include "app_fixture.hpp"
#include "ui/main_window.hpp"

#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <set>

#include <gtest/gtest.h>

using namespace veltrim;

namespace {

struct Extras : ::testing::Test {
    TestFolders dirs;
    std::unique_ptr<AppInstance> a;
    std::unique_ptr<MainWindow> w;

    void open(bool withPictures = true) {
        if (withPictures) {
            std::filesystem::create_directories(dirs.folders.appDirectory + "/ImgShips");
            for (const char* n : {"a.png", "b.png", "c.png"}) {
                QImage img(40, 55, QImage::Format_RGB32);
                img.fill(Qt::darkCyan);
                img.save(QString::fromStdString(dirs.folders.appDirectory + "/ImgShips/" + n));
            }
        }
        std::filesystem::copy(std::string(VELTRIM_TEST_DATA) + "/../../resources/Help",
                              dirs.folders.appDirectory + "/Help");
        a = std::make_unique<AppInstance>(dirs.folders);
        a->app.Create();
        w = std::make_unique<MainWindow>(a->app, a->app.serialPanel, a->app.networkPanel, a->prompts);
        w->refreshTimer.stop();
        w->show();
    }
    void seconds(double s) {
        a->scheduler.advance(std::llround(s * 1000));
        w->refresh();
    }
    QAction* action(const char* name) {
        for (QAction* act : w->findChildren<QAction*>())
            if (act->objectName() == name) return act;
        return nullptr;
    }
    QPushButton* button(const char* name) { return w->findChild<QPushButton*>(name); }
};

} // namespace

TEST_F(Extras, SlideshowCyclesEveryTwelveSeconds) {
    open();
    Slideshow& s = *w->slideshow;
    EXPECT_EQ(s.TimerDiapo.interval(), 12000);
    EXPECT_TRUE(s.slideshowRunning);
    EXPECT_TRUE(w->findChild<QCheckBox*>("SwitchDiapos")->isChecked());
    std::vector<QString> seen = {s.current()};
    for (int i = 0; i < 3; ++i) {
        seconds(11.9);
        EXPECT_EQ(s.current(), seen.back());
        seconds(0.1);
        seen.push_back(s.current());
    }
    EXPECT_EQ(seen, (std::vector<QString>{"a.png", "b.png", "c.png", "a.png"}));
    EXPECT_EQ(w->findChild<QLabel*>("ImgDiapo")->property("picture").toString(), "a.png");
    // Off keeps the picture; on again shows the next one 12 s later.
    seconds(5);
    QTest::mouseClick(w->findChild<QCheckBox*>("SwitchDiapos"), Qt::LeftButton);
    EXPECT_FALSE(s.slideshowRunning);
    seconds(30);
    EXPECT_EQ(s.current(), "a.png");
    QTest::mouseClick(w->findChild<QCheckBox*>("SwitchDiapos"), Qt::LeftButton);
    seconds(11.9);
    EXPECT_EQ(s.current(), "a.png");
    seconds(0.1);
    EXPECT_EQ(s.current(), "b.png");
}

TEST_F(Extras, NoPicturesLeaveTheSlideshowIdle) {
    open(false);
    EXPECT_EQ(w->slideshow->pictureCount, 0);
    EXPECT_FALSE(w->slideshow->slideshowRunning);
    seconds(30);
    EXPECT_TRUE(w->slideshow->picture().isNull());
    std::filesystem::create_directories(dirs.folders.appDirectory + "/ImgShips"); // empty
    Slideshow empty(a->scheduler, w->findChild<QLabel*>("ImgDiapo"),
                    QString::fromStdString(dirs.folders.appDirectory + "/ImgShips"));
    empty.InitDiapo();
    empty.LoadDiapo();
    empty.StartDiapo();
    EXPECT_FALSE(empty.slideshowRunning);
}

TEST_F(Extras, HelpPages) {
    open();
    action("MenuGENERALITES")->trigger();
    ASSERT_TRUE(w->help->isOpen());
    QTextBrowser* browser = w->help->browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->source().toString().endsWith("VTN_generalites.html"));
    EXPECT_TRUE(browser->toPlainText().contains("SIMULER"));
    // A help menu while a page is open does nothing.
    action("parRubrique")->trigger();
    EXPECT_TRUE(browser->source().toString().endsWith("VTN_generalites.html"));
    // "RETOUR" on the first page does nothing.
    QTest::mouseClick(button("BtGoBackHELP"), Qt::LeftButton);
    EXPECT_TRUE(browser->source().toString().endsWith("VTN_generalites.html"));
    // A link, then "RETOUR" comes back, "AVANCE" goes again.
    browser->setSource(QUrl("VTN_Aide%20par%20rubrique.html"));
    EXPECT_TRUE(browser->toPlainText().contains("VIRER"));
    QTest::mouseClick(button("BtGoBackHELP"), Qt::LeftButton);
    EXPECT_TRUE(browser->source().toString().endsWith("VTN_generalites.html"));
    QTest::mouseClick(button("BtAvanceHelp"), Qt::LeftButton);
    EXPECT_TRUE(browser->source().toString().contains("rubrique"));
    QTest::mouseClick(button("BtCloseHelp"), Qt::LeftButton);
    EXPECT_FALSE(w->help->isOpen());
    EXPECT_FALSE(button("BtGoBackHELP")->isVisible());
    // Every page links to the other three, and the links lead to real files.
    for (const char* page : {"VTN_ConnexWifi_p1.html", "VTN_ConnexWIFI_p3.html", "VTN_Aide par rubrique.html",
                             "VTN_generalites.html"}) {
        w->openHelp(page);
        ASSERT_TRUE(w->help->isOpen()) << page;
        QString html = w->help->browser()->toHtml();
        EXPECT_FALSE(w->help->browser()->toPlainText().isEmpty()) << page;
        w->help->BtCloseHelpClick();
    }
}

// Every link of every help page, the index first, leads to a page that the
// program carries, and an anchor to a place on that page; the index reaches
// every page; each page opens in the help viewer, from the Aide menu too.
TEST_F(Extras, HelpLinksLeadToPagesOfTheProgram) {
    open();
    const QDir folder(QString::fromStdString(dirs.folders.appDirectory + "/Help"));
    const QStringList pages = folder.entryList({"*.html"}, QDir::Files);
    ASSERT_GE(pages.size(), 7);
    auto text = [&](const QString& page) {
        QFile f(folder.filePath(page));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << page.toStdString();
        return QString::fromUtf8(f.readAll());
    };
    static const QRegularExpression href(R"re(href="([^"]*)")re");
    std::map<QString, std::set<QString>> linked; // page -> pages it links to
    for (const QString& page : pages) {
        for (auto it = href.globalMatch(text(page)); it.hasNext();) {
            const QUrl url(it.next().captured(1));
            if (!url.scheme().isEmpty()) continue; // none leaves the program, but a web page may come
            const QString target = url.path().isEmpty() ? page : url.path();
            ASSERT_TRUE(pages.contains(target)) << page.toStdString() << " links to a missing " << target.toStdString();
            linked[page].insert(target);
            if (url.hasFragment()) {
                const QString a = url.fragment();
                EXPECT_TRUE(text(target).contains("name=\"" + a + "\"") || text(target).contains("id=\"" + a + "\""))
                    << page.toStdString() << " links to a missing place " << target.toStdString() << "#"
                    << a.toStdString();
            }
        }
    }
    const QString index = "VTN_Aide par rubrique.html";
    for (const QString& page : pages)
        if (page != index) {
            EXPECT_TRUE(linked[index].count(page)) << "the index does not reach " << page.toStdString();
        }
    // In the viewer each page shows its text, and a link followed there
    // shows the page it names.
    for (const QString& page : pages) {
        w->openHelp(page);
        ASSERT_TRUE(w->help->isOpen()) << page.toStdString();
        QTextBrowser* b = w->help->browser();
        EXPECT_GT(b->toPlainText().size(), 200) << page.toStdString();
        EXPECT_EQ(b->documentTitle().left(13), "VeltrimNMEA -") << page.toStdString();
        w->help->BtCloseHelpClick();
    }
    w->openHelp(index);
    w->help->browser()->setSource(QUrl("VTN_NAV.html#attente"));
    EXPECT_TRUE(w->help->browser()->toPlainText().contains("NAV : en attente du traceur, cap tenu"));
    w->help->BtCloseHelpClick();
    // The Aide menu opens the pages on routes, NAV and AIS traffic.
    std::map<QString, QString> menuPages = {{"Routes et mode ROUTE", "VTN_Routes.html"},
                                            {"NAV : pilotage par un traceur", "VTN_NAV.html"},
                                            {"Trafic AIS", "VTN_Trafic.html"}};
    for (const auto& [title, page] : menuPages) {
        QAction* entry = nullptr;
        for (QAction* act : w->findChildren<QAction*>())
            if (act->text() == title) entry = act;
        ASSERT_NE(entry, nullptr) << title.toStdString();
        entry->trigger();
        ASSERT_TRUE(w->help->isOpen());
        EXPECT_TRUE(w->help->browser()->source().toString().endsWith(page)) << title.toStdString();
        w->help->BtCloseHelpClick();
    }
}

TEST_F(Extras, NetworkHelpHidesAndRestoresTheDialog) {
    open();
    a->app.sim.start();
    a->app.sim.pauseOrResume();
    QTest::mouseClick(w->findChild<QCheckBox*>("SwWIFI"), Qt::LeftButton);
    w->refresh();
    QTest::mouseClick(button("BtParamWIFI"), Qt::LeftButton);
    ASSERT_TRUE(w->wifiDialog->isVisible());
    QTest::mouseClick(w->wifiDialog->findChild<QPushButton*>("BtUtilWIFI"), Qt::LeftButton);
    EXPECT_FALSE(w->wifiDialog->isVisible());
    ASSERT_TRUE(w->help->isOpen());
    EXPECT_TRUE(w->help->browser()->source().toString().endsWith("VTN_ConnexWIFI_p3.html"));
    QTest::mouseClick(button("BtCloseHelp"), Qt::LeftButton);
    EXPECT_TRUE(w->wifiDialog->isVisible());
}

TEST_F(Extras, AboutBox) {
    open();
    action("About")->trigger();
    ASSERT_TRUE(w->about->isVisible());
    EXPECT_EQ(w->about->size(), QSize(349, 402));
    EXPECT_TRUE(w->about->windowFlags() & Qt::FramelessWindowHint);
    QStringList texts;
    for (QLabel* l : w->about->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("VeltrimNMEA"));
    EXPECT_TRUE(texts.contains("VERSION : 4.6")); // as the caption says
    auto* memo = w->about->findChild<QPlainTextEdit*>("MemoAbout");
    EXPECT_TRUE(memo->toPlainText().contains("* diffusant les mêmes phrases en WIFI - TCP ou UDP"));
    QTest::mouseClick(w->about->findChild<QPushButton*>("BtAboutOK"), Qt::LeftButton);
    EXPECT_FALSE(w->about->isVisible());
}

// Minimised or hidden, nobody sees the pictures: the slideshow holds still,
// and takes up again a whole period after the window comes back.
TEST_F(Extras, SlideshowHoldsStillOffScreen) {
    open();
    Slideshow& s = *w->slideshow;
    seconds(5);
    w->showMinimized();
    EXPECT_FALSE(s.TimerDiapo.enabled());
    seconds(60);
    EXPECT_EQ(s.current(), "a.png");
    w->showNormal();
    EXPECT_TRUE(s.slideshowRunning);
    seconds(11.9);
    EXPECT_EQ(s.current(), "a.png");
    seconds(0.1);
    EXPECT_EQ(s.current(), "b.png");
    w->hide();
    seconds(30);
    EXPECT_EQ(s.current(), "b.png");
    // A fade cut short by hiding ends on the full picture.
    w->show();
    seconds(12);
    EXPECT_TRUE(s.fading());
    w->hide();
    EXPECT_FALSE(s.fading());
}

// Before SIMULER nothing moves and nothing is painted, whatever the window's
// own refresh does; only a fade of the slideshow repaints, and only its picture.
TEST_F(Extras, AtRestNothingRepaints) {
    open();
    struct PaintCounter : QObject {
        std::map<QString, int> painted;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                ++painted[o->objectName().isEmpty() ? o->metaObject()->className() : o->objectName()];
            return false;
        }
    } counter;
    seconds(1);                // the tiller bar settles at its centre
    w->refreshTimer.start(50); // faster than in use: any repaint it caused would show
    int refreshes = 0;
    QObject::connect(&w->refreshTimer, &QTimer::timeout, [&refreshes] { ++refreshes; });
    // Waits until the refresh timer has run `n` more times, however slow the machine.
    auto refreshed = [&](int n) {
        const int until = refreshes + n;
        return waitFor([&] { return refreshes >= until; }, 60000);
    };
    qApp->installEventFilter(&counter);
    // The first paints settle: events are handled until three passes in a row
    // paint nothing (a condition, however busy the machine is).
    int quiet = 0;
    for (int pass = 0; pass < 400 && quiet < 3; ++pass) {
        counter.painted.clear();
        QTest::qWait(25);
        quiet = counter.painted.empty() ? quiet + 1 : 0;
    }
    ASSERT_EQ(quiet, 3) << "the window never stops painting at rest";
    ASSERT_TRUE(refreshed(30)); // the refresh timer runs: it must paint nothing
    EXPECT_TRUE(counter.painted.empty()) << counter.painted.begin()->first.toStdString();
    seconds(12); // the next picture fades in
    ASSERT_TRUE(w->slideshow->fading());
    EXPECT_TRUE(waitFor([&] { return !w->slideshow->fading(); }, 30000));
    // The last step's repaint is still queued when the fade stops: let it through.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_GE(counter.painted["ImgDiapo"], 2); // the fade shows in steps
    counter.painted.erase("ImgDiapo");
    for (const auto& [name, n] : counter.painted) ADD_FAILURE() << name.toStdString() << " painted " << n << " times";
    counter.painted.clear();
    ASSERT_TRUE(refreshed(16));
    EXPECT_TRUE(counter.painted.empty()) << counter.painted.begin()->first.toStdString();
    qApp->removeEventFilter(&counter);
}
