/*
 * Builds the About dialog: a logo beside a column of labels giving the program's name, version and
 * licence, the Qt and SQLite libraries it runs on, and the user's logbook, settings and data
 * folder, with a Close button at the bottom. One local helper makes each text label: it names it,
 * makes it wrappable and selectable, and appends it to the column. The places are read only here,
 * so the dialog shows the paths as they were when it was built.
 */
#include "app/formapropos.h"

#include "widgets/pictures.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <sqlite3.h>

namespace {
// Labels are made without a parent. The layout hands them to the dialog once the layouts are
// installed on it, and the dialog then deletes them.
QLabel *Line(const char *name, const QString &text, QVBoxLayout *col)
{
    auto *label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    // Paths and versions are worth copying into a question to a club mate.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(label);
    return label;
}
} // namespace

QString TFormAPropos::LibraryVersions()
{
    // fromLatin1 is enough because both functions return plain ASCII digits and dots.
    return QStringLiteral("Qt %1, SQLite %2")
        .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(sqlite3_libversion()));
}

TFormAPropos::TFormAPropos(const TAboutPlaces &places, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAPropos"));
    setWindowTitle(QStringLiteral("A propos de Tavelrix"));
    auto *row = new QHBoxLayout(this);
    row->setSpacing(18);
    row->setContentsMargins(18, 18, 18, 14);

    ImageLogo = new QLabel;
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->setPixmap(Picture("tavelrix").pixmap(QSize(96, 96)));
    ImageLogo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    row->addWidget(ImageLogo);

    auto *col = new QVBoxLayout;
    col->setSpacing(6);
    // Stretch factor 1 gives all the spare width to the text column, so the logo keeps its natural
    // size.
    row->addLayout(col, 1);
    LabelNom = Line("LabelNom", QStringLiteral("Tavelrix"), col);
    QFont big = LabelNom->font();
    // The size is scaled from the inherited font rather than fixed, so a 9-point system font gives
    // a 16.2-point name.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    LabelNom->setFont(big);
    LabelVersion = Line("LabelVersion", QStringLiteral("Version ") + QStringLiteral(TAVELRIX_VERSION), col);
    LabelDescription =
        Line("LabelDescription",
             QStringLiteral("Carnet de tir pour le tir sportif : armes, sessions, entretien et balistique."), col);
    LabelLicence = Line("LabelLicence",
                        QStringLiteral("Logiciel libre distribué sous la licence publique générale GNU, version 3 ou "
                                       "ultérieure (GPL-3.0-or-later), sans aucune garantie."),
                        col);
    LabelBibliotheques = Line("LabelBibliotheques", QStringLiteral("Construit avec ") + LibraryVersions() + '.', col);
    // Only the logbook has a fallback text. An empty settings or data path shows nothing after its
    // colon.
    const QString none = QStringLiteral("aucun carnet ouvert");
    LabelFichiers = Line("LabelFichiers",
                         QStringLiteral("Carnet : %1\nRéglages : %2\nDossier des fichiers : %3")
                             .arg(places.Logbook.isEmpty() ? none : QDir::toNativeSeparators(places.Logbook),
                                  QDir::toNativeSeparators(places.Settings), QDir::toNativeSeparators(places.Datas)),
                         col);
    col->addStretch(1);

    auto *buttons = new QHBoxLayout;
    ButtonFermer = new QPushButton(QStringLiteral("&Fermer"));
    ButtonFermer->setObjectName(QStringLiteral("ButtonFermer"));
    ButtonFermer->setDefault(true);
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addStretch(1);
    buttons->addWidget(ButtonFermer);
    col->addLayout(buttons);
    ButtonFermer->setFocus();
    setMinimumWidth(560);
}
