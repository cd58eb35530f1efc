// The slideshow of ship pictures in the top-right corner: one picture every
// 12 seconds, in the order of the folder listing, with a fade.
#pragma once

#include "engine/timer.hpp"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QStringList>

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
    QGraphicsOpacityEffect* opacity_;
    QPropertyAnimation fadeOut_, fadeIn_;
};

} // namespace veltrim
