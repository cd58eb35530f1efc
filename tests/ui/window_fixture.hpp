// The main window over a fresh application, its timers driven by the test:
// find a control by its object name, click it, let simulated seconds pass.
#pragma once

#include "app_fixture.hpp"
#include "ui/main_window.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

struct WindowFixture : ::testing::Test {
    TestFolders dirs;
    AppInstance a{dirs.folders};
    std::unique_ptr<veltrim::MainWindow> w;

    void SetUp() override {
        a.app.Create();
        a.scheduler.advance(500); // the tiller bar settles at its centre
        w = std::make_unique<veltrim::MainWindow>(a.app, a.app.serialPanel, a.app.networkPanel, a.prompts);
        w->refreshTimer.stop(); // the test refreshes after driving the timers
        w->show();
    }
    // In the window, or in `in` (a dialog).
    template <typename T = QWidget> T* find(const char* name, QWidget* in = nullptr) {
        T* t = (in ? in : w.get())->findChild<T*>(name);
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    QString text(const char* name) { return find<QLineEdit>(name)->text(); }
    void click(const char* name, QWidget* in = nullptr) {
        QTest::mouseClick(find<QAbstractButton>(name, in), Qt::LeftButton);
        w->refresh();
    }
    void seconds(double s) {
        a.scheduler.advance(std::llround(s * 1000));
        w->refresh();
    }
    QAction* action(const char* name) {
        for (QAction* act : w->findChildren<QAction*>())
            if (act->objectName() == name) return act;
        ADD_FAILURE() << name;
        return nullptr;
    }
};
