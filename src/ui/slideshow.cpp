#include "ui/slideshow.hpp"

#include <QDir>
#include <QPixmap>
#include <QTimer>

namespace veltrim {

Slideshow::Slideshow(Scheduler& scheduler, QLabel* image, const QString& folder)
    : TimerDiapo(scheduler, "TimerDiapo", 10000), image_(image), folder_(folder),
      opacity_(new QGraphicsOpacityEffect(image)) {
    // The effect is only on while a fade runs: a plain picture costs nothing to show.
    image_->setGraphicsEffect(opacity_);
    opacity_->setEnabled(false);
    fadeTimer_.setInterval(100);
    QObject::connect(&fadeTimer_, &QTimer::timeout, image_, [this] {
        ++fadeStep_;
        opacity_->setOpacity(fadeFrom_ + (fadeTo_ - fadeFrom_) * fadeStep_ / fadeSteps_);
        if (fadeStep_ >= fadeSteps_) {
            fadeTimer_.stop();
            if (fadeTo_ >= 1) opacity_->setEnabled(false);
        }
    });
    TimerDiapo.onTimer = [this] { TimerDiapoTimer(); };
}

void Slideshow::fade(double from, double to, int ms) {
    opacity_->setEnabled(true);
    opacity_->setOpacity(from);
    fadeFrom_ = from;
    fadeTo_ = to;
    fadeStep_ = 0;
    fadeSteps_ = std::max(1, ms / 100);
    fadeTimer_.start();
}

void Slideshow::InitDiapo() {
    image_->setScaledContents(false);
    image_->setAlignment(Qt::AlignCenter);
    image_->setStyleSheet("background-color: #0000FF;");
    image_->clear();
    opacity_->setOpacity(1);
    opacity_->setEnabled(false);
    TimerDiapo.setEnabled(false);
    TimerDiapo.setInterval(12000);
    pictureIndex = 0;
    slideshowRunning = false;
}

void Slideshow::LoadDiapo() {
    // Missing or empty folder: the slideshow stays blue and idle.
    QDir dir(folder_);
    QStringList names = dir.exists() ? dir.entryList(QDir::Files, QDir::Name) : QStringList();
    pictures = names.mid(0, kMaxPictures);
    pictureCount = int(pictures.size());
    pictureIndex = 0;
    if (pictureCount) ShowDiapo();
}

void Slideshow::ShowDiapo() {
    if (!pictureCount) return;
    QPixmap pix(folder_ + "/" + pictures[pictureIndex]);
    if (!pix.isNull()) pix = pix.scaled(image_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image_->setPixmap(pix);
    image_->setProperty("picture", pictures[pictureIndex]);
}

void Slideshow::StartDiapo() {
    if (!pictureCount) return; // nothing to show
    slideshowRunning = true;
    TimerDiapo.setEnabled(true);
}

void Slideshow::StopDiapo() {
    slideshowRunning = false;
    TimerDiapo.setEnabled(false);
}

void Slideshow::SwitchDiaposSwitch(bool on) {
    switchOn = on;
    on ? StartDiapo() : StopDiapo();
}

void Slideshow::TimerDiapoTimer() {
    if (!pictureCount) return;
    // The fade-out (4 s) begins; the next picture then comes in over it (2 s).
    fade(opacity_->isEnabled() ? opacity_->opacity() : 1.0, 0.0, 4000);
    pictureIndex = (pictureIndex + 1) % kMaxPictures;
    if (pictureIndex >= pictureCount) pictureIndex = 0;
    ShowDiapo();
    fade(opacity_->opacity() * 0.3, 1.0, 2000);
}

} // namespace veltrim
