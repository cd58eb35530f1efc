// Help pages shown over the middle of the window, one at a time, with
// "Fermer l'aide", "RETOUR" and "AVANCE".
#pragma once

#include <QPushButton>
#include <QTextBrowser>
#include <QWidget>

#include <functional>

namespace veltrim {

class HelpView {
public:
    HelpView(QWidget* surface, const QString& helpFolder);

    // Opens a page of the help folder unless one is already open.
    void Open(const QString& page);
    // The network dialog's "AIDE": hides that dialog until the help closes.
    void UtilWifiHELP(QWidget* networkDialog);
    void BtCloseHelpClick();
    void BtGoBackHELPClick();
    void BtAvanceHelpClick();
    bool isOpen() const { return close_->isVisible(); }
    QTextBrowser* browser() const { return browser_; }

private:
    QWidget* surface_;
    QString folder_;
    QWidget* layout_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QPushButton *close_, *back_, *forward_;
    QWidget* hiddenDialog_ = nullptr;
};

} // namespace veltrim
