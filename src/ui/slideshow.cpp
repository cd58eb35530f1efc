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
    QObject::connect(&fadeIn_, &QPropertyAnimation::finished, image_, [this] { opacity_->setEnabled(false); });
    fadeOut_.setTargetObject(opacity_);
    fadeOut_.setPropertyName("opacity");
    fadeOut_.setDuration(4000);
    fadeOut_.setEndValue(0.0);
    fadeIn_.setTargetObject(opacity_);
    fadeIn_.setPropertyName("opacity");
    fadeIn_.setDuration(2000);
    fadeIn_.setEndValue(1.0);
    TimerDiapo.onTimer = [this] { TimerDiapoTimer(); };
}

void Slideshow::InitDiapo() {
    image_->setScaledContents(false);
    image_->setAlignment(Qt::AlignCenter);
    image_->setStyleSheet("background-color: #0000FF;");
    image_->clear();
    opacity_->setOpacity(1);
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
    fadeIn_.stop();
    opacity_->setEnabled(true);
    fadeOut_.setStartValue(opacity_->opacity());
    fadeOut_.start();
    pictureIndex = (pictureIndex + 1) % kMaxPictures;
    if (pictureIndex >= pictureCount) pictureIndex = 0;
    // The next picture fades in over what the fade-out has begun.
    fadeOut_.stop();
    ShowDiapo();
    fadeIn_.setStartValue(opacity_->opacity() * 0.3);
    fadeIn_.start();
}

} // namespace veltrim
