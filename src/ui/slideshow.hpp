// The slideshow of ship pictures in the top-right corner: one picture every
// 12 seconds, in the order of the folder listing, with a fade.
#pragma once

#include "session/timer.hpp"

#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QTimer>

#include <map>

namespace veltrim {

class Slideshow : public QObject {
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
    // While the window is minimised or hidden nobody sees the pictures: the
    // slideshow holds still and takes up again, a whole period later, when
    // the window is shown.
    void setOnScreen(bool shown);
    bool fading() const { return fadeTimer_.isActive(); }
    QString current() const { return pictureCount ? pictures[pictureIndex] : QString(); }
    const QImage& picture() const { return picture_; } // as shown, scaled to the control

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLabel* image_;
    QString folder_;
    // A fade in six steps a second: smooth enough for a slow fade, light on
    // the CPU. The control paints the picture over its blue ground itself, at the
    // opacity of the moment: no effect renders it again into a buffer.
    static constexpr int kFadeStepMs = 166;
    void fade(double from, double to, int ms);
    void showBlend(double opacity);
    QImage picture_; // the current picture, scaled to the control
    static constexpr qsizetype kCacheBytes = 24 << 20;
    std::map<int, QImage> cache_;
    QSize cacheSize_;
    qsizetype cacheBytes_ = 0;
    double opacity_ = 1;
    QTimer fadeTimer_;
    double fadeFrom_ = 1, fadeTo_ = 1;
    int fadeSteps_ = 0, fadeStep_ = 0;
    bool onScreen_ = true;
};

} // namespace veltrim
