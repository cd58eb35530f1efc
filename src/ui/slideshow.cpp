#include "ui/slideshow.hpp"

#include <QDir>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

namespace veltrim {

namespace {
const QColor kGround(0x00, 0x00, 0xFF); // the control's blue, seen through a fading picture
}

Slideshow::Slideshow(Scheduler& scheduler, QLabel* image, const QString& folder)
    : TimerDiapo(scheduler, "TimerDiapo", 10000), image_(image), folder_(folder) {
    image_->installEventFilter(this);
    image_->setAttribute(Qt::WA_OpaquePaintEvent);
    fadeTimer_.setInterval(kFadeStepMs);
    QObject::connect(&fadeTimer_, &QTimer::timeout, image_, [this] {
        ++fadeStep_;
        showBlend(fadeFrom_ + (fadeTo_ - fadeFrom_) * fadeStep_ / fadeSteps_);
        if (fadeStep_ >= fadeSteps_) fadeTimer_.stop();
    });
    TimerDiapo.onTimer = [this] { TimerDiapoTimer(); };
}

void Slideshow::fade(double from, double to, int ms) {
    fadeFrom_ = from;
    fadeTo_ = to;
    fadeStep_ = 0;
    fadeSteps_ = std::max(1, ms / kFadeStepMs);
    showBlend(from);
    fadeTimer_.start();
}

void Slideshow::showBlend(double opacity) {
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    image_->update();
}

bool Slideshow::eventFilter(QObject*, QEvent* e) {
    if (e->type() != QEvent::Paint) return false;
    // The blue ground and the picture over it, in one pass, straight onto the window.
    QPainter p(image_);
    const QRect at(QPoint((image_->width() - picture_.width()) / 2, (image_->height() - picture_.height()) / 2),
                   picture_.size());
    // The ground only where it shows: around the picture, and under it while it fades.
    const QRegion ground = opacity_ < 1 ? QRegion(image_->rect()) : QRegion(image_->rect()).subtracted(at);
    for (const QRect& r : ground) p.fillRect(r, kGround);
    if (!picture_.isNull()) {
        p.setOpacity(opacity_);
        p.drawImage(at.topLeft(), picture_);
    }
    return true;
}

void Slideshow::InitDiapo() {
    image_->setScaledContents(false);
    image_->setAlignment(Qt::AlignCenter);
    image_->setStyleSheet("background-color: #0000FF;");
    picture_ = QImage();
    opacity_ = 1;
    image_->update();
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
    // Each picture is read and scaled once for the control's size, as long as
    // the pictures together stay within the cache.
    if (cacheSize_ != image_->size()) {
        cache_.clear();
        cacheBytes_ = 0;
        cacheSize_ = image_->size();
    }
    if (auto hit = cache_.find(pictureIndex); hit != cache_.end()) {
        picture_ = hit->second;
    } else {
        QImage pic(folder_ + "/" + pictures[pictureIndex]);
        if (!pic.isNull()) pic = pic.scaled(image_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture_ = pic.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (cacheBytes_ + picture_.sizeInBytes() <= kCacheBytes) {
            cache_[pictureIndex] = picture_;
            cacheBytes_ += picture_.sizeInBytes();
        }
    }
    image_->setProperty("picture", pictures[pictureIndex]);
    showBlend(opacity_);
}

void Slideshow::StartDiapo() {
    if (!pictureCount) return; // nothing to show
    slideshowRunning = true;
    TimerDiapo.setEnabled(onScreen_);
}

void Slideshow::setOnScreen(bool shown) {
    if (shown == onScreen_) return;
    onScreen_ = shown;
    if (!shown && fadeTimer_.isActive()) {
        // The fade ends where it was going, without the frames in between.
        fadeTimer_.stop();
        showBlend(fadeTo_);
    }
    TimerDiapo.setEnabled(shown && slideshowRunning);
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
    // The old picture gives way at once to the next, which comes up out of
    // the blue ground to full strength in 2 s.
    pictureIndex = (pictureIndex + 1) % kMaxPictures;
    if (pictureIndex >= pictureCount) pictureIndex = 0;
    opacity_ = 0.3 * opacity_;
    ShowDiapo();
    fade(opacity_, 1.0, 2000);
}

} // namespace veltrim
