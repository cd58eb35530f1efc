/*
 * Answers the program's questions through modal Qt dialogs opened over parent_, which setParent
 * may change between calls: warnings, yes/no confirmations, and file or folder pickers. Filters
 * arrive as "label|patterns" and pass through QtFilter before any file dialog sees them.
 * InstallQtFrench installs a small code-only translator for the file dialog's type names, then
 * Qt's own French catalogue; since Qt asks the last-installed translator first, the catalogue wins
 * wherever it has a translation, and FileTypeNames fills in only where it returns nothing.
 */
#include "ui/qt_prompts.hpp"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMessageBox>
#include <QPushButton>

namespace veltrim {

// Every message the program shows reports something that went wrong (a file,
// a port, a polar): the warning icon, never the information one.
void QtPrompts::showMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, "VeltrimNMEA", QString::fromStdString(text), QMessageBox::Ok, parent_);
    box.exec();
}

namespace {

// The file dialog's "Type" column names folders and drives with words that
// Qt's French catalogue (6.4) does not carry under their present context.
class FileTypeNames : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Loads no file, so it reports itself non-empty to count as a working translator.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override {
        // Any other context gets a null string, so the lookup goes on to the other translators or
        // the English source.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const std::pair<const char*, const char*> kNames[] = {
            {"Folder", "Dossier"}, {"Drive", "Lecteur"}, {"File", "Fichier"}, {"Alias", "Raccourci"}};
        for (const auto& [english, french] : kNames)
            if (qstrcmp(source, english) == 0) return QString::fromUtf8(french);
        return {};
    }
};

} // namespace

// The first directory where "qtbase" loads for French (France) wins: Qt's own translations path,
// then the fixed system path.
bool InstallQtFrench(QCoreApplication& app) {
    QCoreApplication::installTranslator(new FileTypeNames(&app));
    auto* qt = new QTranslator(&app);
    for (const QString& dir : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QStringLiteral("/usr/share/qt6/translations")})
        if (qt->load(QLocale(QLocale::French, QLocale::France), "qtbase", "_", dir)) {
            QCoreApplication::installTranslator(qt);
            return true;
        }
    // Neither directory held the catalogue, so the unused translator goes; FileTypeNames stays
    // installed either way.
    delete qt;
    return false;
}

// Returns "O" for Oui, "N" for Non, and an empty string when the box closes without either button
// having been clicked.
std::string QtPrompts::GetConfirmation(const std::string& question) {
    QMessageBox box(QMessageBox::Question, "VeltrimNMEA", QString::fromStdString(question), QMessageBox::NoButton,
                    parent_);
    QPushButton* yes = box.addButton("Oui", QMessageBox::YesRole);
    QPushButton* no = box.addButton("Non", QMessageBox::NoRole);
    // Enter answers Non unless the user picks Oui, so a reflex keypress never confirms.
    box.setDefaultButton(no);
    box.exec();
    if (box.clickedButton() == yes) return "O";
    if (box.clickedButton() == no) return "N";
    return "";
}

// Only the first bar splits the string. Example: "Fichier ini|*.ini;*.INI" becomes "Fichier ini
// (*.ini *.INI)"; without a bar the text passes unchanged.
QString QtPrompts::QtFilter(const std::string& filter) {
    QString f = QString::fromStdString(filter);
    const int bar = f.indexOf('|');
    if (bar < 0) return f;
    return f.left(bar) + " (" + f.mid(bar + 1).replace(';', ' ') + ")";
}

// A dialog object rather than the static call, so the default suffix can be set; an empty string
// means cancelled.
std::string QtPrompts::chooseSaveFile(const std::string& title, const std::string& filter, const std::string& ext,
                                      const std::string& folder) {
    QFileDialog d(parent_, QString::fromStdString(title), QString::fromStdString(folder), QtFilter(filter));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setDefaultSuffix(QString::fromStdString(ext));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().front().toStdString();
}

// An empty string means cancelled.
std::string QtPrompts::chooseOpenFile(const std::string& title, const std::string& filter, const std::string& folder) {
    return QFileDialog::getOpenFileName(parent_, QString::fromStdString(title), QString::fromStdString(folder),
                                        QtFilter(filter))
        .toStdString();
}

std::string QtPrompts::chooseFolder(const std::string& title, const std::string& start) {
    return QFileDialog::getExistingDirectory(parent_, QString::fromStdString(title), QString::fromStdString(start))
        .toStdString();
}

} // namespace veltrim
