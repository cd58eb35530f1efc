// The slideshow of ship pictures in the top-right corner: one picture every
// 12 seconds, in the order of the folder listing, with a fade.
#pragma once

#include "session/timer.hpp"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QStringList>
#include <QTimer>

namespace veltrim {

class Slideshow {
public:
    Slideshow(Scheduler& scheduler, QLabel* image, const QString& folder);

    static constexpr int kMaxPictures = 255;
    Timer TimerDiapo;
    QStringList pictures;   // at most 255 names
    int pictureCount = 0;
    int pictureIndex = 0;
    bool slideshowRunning = false;
    bool switchOn = false;  // SwitchDiapos

    void InitDiapo();
    void LoadDiapo();
    void ShowDiapo();
    void StartDiapo();
    void StopDiapo();
    void SwitchDiaposSwitch(bool on);
    void TimerDiapoTimer();
    QString current() const { return pictureCount ? pictures[pictureIndex] : QString(); }

private:
    QLabel* image_;
    QString folder_;
    // A fade in ten steps a second: smooth enough for a picture, light on the CPU.
    void fade(double from, double to, int ms);
    QGraphicsOpacityEffect* opacity_;
    QTimer fadeTimer_;
    double fadeFrom_ = 1, fadeTo_ = 1;
    int fadeSteps_ = 0, fadeStep_ = 0;
};

} // namespace veltrim
