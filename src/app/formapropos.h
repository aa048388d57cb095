#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Where this user's files are, as shown by the About window.
struct TAboutPlaces {
    QString Logbook; // the open logbook, empty when none
    QString Settings;
    QString Datas;
};

// "A propos de..." : the program's picture, version, licence, the libraries it runs on and where
// this user's files are.
class TFormAPropos : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAPropos(const TAboutPlaces &places, QWidget *parent = nullptr);

    // "Qt 6.4.2, SQLite 3.40.1": the versions loaded at run time, not those built against.
    static QString LibraryVersions();

    QLabel *ImageLogo = nullptr;
    QLabel *LabelNom = nullptr;
    QLabel *LabelVersion = nullptr;
    QLabel *LabelDescription = nullptr;
    QLabel *LabelLicence = nullptr;
    QLabel *LabelBibliotheques = nullptr;
    QLabel *LabelFichiers = nullptr;
    QPushButton *ButtonFermer = nullptr;
};
