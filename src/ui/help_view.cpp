/*
 * Shows HTML help pages over a given surface widget. Three buttons are created hidden beside the
 * page. Open puts a text browser over the surface and shows them, and closing deletes the browser
 * and hides them again. The Wi-Fi help hides the network dialog first and shows it again on close.
 */
#include "ui/help_view.hpp"

#include <QUrl>
#include <QVBoxLayout>

namespace veltrim {

namespace {
// The buttons start hidden. Open shows them.
QPushButton* helpButton(QWidget* parent, const QString& text, const char* name, QRect r) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    b->setStyleSheet("QPushButton { color: red; font-size: 18pt; font-weight: bold; text-decoration: underline;"
                     " border-radius: 20px; background-color: #FFF5E6; border: 2px solid red; }");
    b->hide();
    return b;
}
} // namespace

HelpView::HelpView(QWidget* surface, const QString& helpFolder) : surface_(surface), folder_(helpFolder) {
    close_ = helpButton(surface, "Fermer\nl'aide", "BtCloseHelp", QRect(1450, 31, 120, 90));
    // Beside the page, on the slideshow's side.
    back_ = helpButton(surface, "RETOUR", "BtGoBackHELP", QRect(1450, 150, 132, 90));
    forward_ = helpButton(surface, "AVANCE", "BtAvanceHelp", QRect(1450, 260, 132, 90));
    QObject::connect(close_, &QPushButton::clicked, close_, [this] { BtCloseHelpClick(); });
    QObject::connect(back_, &QPushButton::clicked, back_, [this] { BtGoBackHELPClick(); });
    QObject::connect(forward_, &QPushButton::clicked, forward_, [this] { BtAvanceHelpClick(); });
}

void HelpView::Open(const QString& page) {
    // The close button's visibility marks an open page, so a second Open is ignored.
    if (close_->isVisible()) return; // one page at a time
    close_->show();
    back_->show();
    forward_->show();
    // Over the scroll box, 150 pixels in from each side, 10 from top and bottom.
    layout_ = new QWidget(surface_);
    layout_->setObjectName("HelpLayout");
    // On a 1600 by 900 surface, the page covers 1300 by 880, starting at (150, 10).
    const QRect area = surface_->rect().adjusted(150, 10, -150, -10);
    layout_->setGeometry(area);
    auto* box = new QVBoxLayout(layout_);
    box->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(layout_);
    browser_->setObjectName("HelpBrowser");
    browser_->setOpenLinks(true);
    browser_->setSearchPaths({folder_});
    box->addWidget(browser_);
    browser_->setSource(QUrl::fromLocalFile(folder_ + "/" + page));
    layout_->show();
    // The page widget is created after the buttons and would cover them; raising keeps them on
    // top.
    close_->raise();
    back_->raise();
    forward_->raise();
}

void HelpView::UtilWifiHELP(QWidget* networkDialog) {
    if (close_->isVisible()) return;
    if (networkDialog && networkDialog->isVisible()) {
        networkDialog->hide();
        // Remembered so that closing the help shows the dialog again.
        hiddenDialog_ = networkDialog;
    }
    Open("VTN_ConnexWIFI_p3.html");
}

void HelpView::BtCloseHelpClick() {
    if (hiddenDialog_) {
        hiddenDialog_->show();
        hiddenDialog_ = nullptr;
    }
    // Deleting the container also deletes the browser inside it. browser_ is cleared so the back
    // and forward handlers see null.
    delete layout_;
    layout_ = nullptr;
    browser_ = nullptr;
    close_->hide();
    back_->hide();
    forward_->hide();
}

void HelpView::BtGoBackHELPClick() {
    if (browser_ && browser_->isBackwardAvailable()) browser_->backward();
}

void HelpView::BtAvanceHelpClick() {
    if (browser_ && browser_->isForwardAvailable()) browser_->forward();
}

} // namespace veltrim
