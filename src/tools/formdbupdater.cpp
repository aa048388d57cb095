/*
 * Upgrades a logbook from schema "1.4" to "1.5" through the shared data module's connection.
 * BtnDBClick takes a file, reads its version with LireVersionBase and enables the update only for
 * "1.4". ButtonUpdateClick then checks the file, asks for confirmation, makes a backup with
 * SauvegarderBase and runs kStatements in order inside one transaction, advancing the progress bar
 * after each one. Each use of the connection starts and ends with CloseConnection, so the module
 * is disconnected between uses.
 */
#include "tools/formdbupdater.h"

#include "core/clock.h"
#include "core/prompts.h"
#include "data/datamodule.h"
#include "data/logbookcopy.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Run in this order. The version update is last, so a file only claims "1.5" once every column has
// been added. The progress bar's range is this array's size: five steps.
const char *const kStatements[] = {
    "ALTER TABLE T_SESSIONS ADD COLUMN F_vitesse_moyenne REAL;",
    "ALTER TABLE T_SESSIONS ADD COLUMN F_vitesse_sd REAL;",
    "ALTER TABLE T_SESSIONS ADD COLUMN F_vitesse_es REAL;",
    "ALTER TABLE T_SESSIONS ADD COLUMN F_energie_moyenne REAL;",
    "UPDATE T_SYSTEM SET F_versiondatabase = '1.5';",
};

// Leaves the shared connection closed, whatever happened.
void CloseConnection(TDataModule1 &dm)
{
    // Closes the query first, then the transaction, then the connection. It also runs before
    // connecting, so whatever an earlier use left open is dropped.
    dm.SQLQueryUpdater.Close();
    dm.EndTransaction();
    dm.Disconnect();
}
} // namespace

bool LireVersionBase(const QString &path, QString &version)
{
    // Cleared first, so a failed read returns false with an empty version.
    version.clear();
    TDataModule1 &dm = *DataModule1;
    bool found = false;
    try {
        CloseConnection(dm);
        dm.Connect(path);
        dm.StartTransaction();
        dm.SQLQueryUpdater.SetSQL(QStringLiteral("SELECT F_versiondatabase FROM T_SYSTEM LIMIT 1"));
        dm.SQLQueryUpdater.Open();
        // An empty T_SYSTEM leaves found false, which the caller treats like an unreadable file.
        if (!dm.SQLQueryUpdater.Eof()) {
            version = dm.SQLQueryUpdater.AsText(QStringLiteral("F_versiondatabase")).trimmed();
            found = true;
        }
    } catch (const TDbError &) {
        found = false;
    }
    CloseConnection(dm);
    return found;
}

QString BackupPathOf(const QString &path, int number)
{
    const QFileInfo info(path);
    // Example: "/logs/vol.db" at rank 3 gives "/logs/vol_backup_<today as dd-MM-yyyy>_3.db". A
    // file without an extension gets none, and completeBaseName keeps inner dots, so "a.b.db"
    // keeps "a.b".
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString rank = number > 1 ? QLatin1Char('_') + QString::number(number) : QString();
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_backup_") +
           Clock::Today().toString(QStringLiteral("dd-MM-yyyy")) + rank + suffix;
}

QString SauvegarderBase(const QString &path)
{
    // A backup is never replaced: the one made before the first upgrade may be the only copy of
    // the old file.
    for (int number = 1;; ++number) {
        // Ranks are tried from 1 upward until a copy succeeds. Only an existing target moves on to
        // the next rank; any other failure ends the search with an empty path.
        const QString backup = BackupPathOf(path, number);
        switch (CopyLogbook(path, backup, TReplace::Never)) {
        case TCopyResult::Ok:
            return backup;
        case TCopyResult::TargetExists:
            continue;
        case TCopyResult::SameFile:
        case TCopyResult::Failed:
            return QString();
        }
    }
}

TFormDbUpdater::TFormDbUpdater(const QString &dataFolder, QWidget *parent) : QDialog(parent), m_dataFolder(dataFolder)
{
    setObjectName(QStringLiteral("FormDbUpdater"));
    setWindowTitle(QStringLiteral("Mise à jour de la base de données"));
    auto *col = new QVBoxLayout(this);

    Panel1 = new QLabel(QStringLiteral("Mise à jour d'une base de données"));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setStyleSheet(QStringLiteral("font-weight: bold; padding: 8px; background: #E6E6E6;"));
    col->addWidget(Panel1);

    Label1 = new QLabel(QStringLiteral("Sélectionner la base de données à mettre à jour pour la rendre compatible avec "
                                       "cette version du\r\nprogramme puis cliquez sur le bouton \"Mettre à jour\""));
    Label1->setObjectName(QStringLiteral("Label1"));
    col->addWidget(Label1);

    LblDB = new QLabel(QStringLiteral("Base de données à mettre à jour"));
    LblDB->setObjectName(QStringLiteral("LblDB"));
    col->addWidget(LblDB);
    auto *row = new QHBoxLayout;
    EdDB = new QLineEdit;
    EdDB->setObjectName(QStringLiteral("EdDB"));
    EdDB->setReadOnly(true);
    BtnDB = new QPushButton(QStringLiteral("&Ouvrir"));
    BtnDB->setObjectName(QStringLiteral("BtnDB"));
    row->addWidget(EdDB, 1);
    row->addWidget(BtnDB);
    col->addLayout(row);

    Progress = new QProgressBar;
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, int(std::size(kStatements)));
    Progress->setValue(0);
    col->addWidget(Progress);

    LabelVersion = new QLabel;
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    col->addWidget(LabelVersion);

    auto *buttons = new QHBoxLayout;
    ButtonUpdate = new QPushButton(QStringLiteral("Mettre à jour"));
    ButtonUpdate->setObjectName(QStringLiteral("ButtonUpdate"));
    BtnClose = new QPushButton(QStringLiteral("Fermer"));
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    buttons->addStretch(1);
    buttons->addWidget(ButtonUpdate);
    buttons->addWidget(BtnClose);
    col->addLayout(buttons);

    // Wraps a member handler so the click runs it through GuardHandler instead of calling it
    // directly; Close is connected directly.
    const auto guarded = [this](void (TFormDbUpdater::*handler)()) {
        return [this, handler] { GuardHandler([this, handler] { (this->*handler)(); }); };
    };
    connect(BtnDB, &QPushButton::clicked, this, guarded(&TFormDbUpdater::BtnDBClick));
    connect(ButtonUpdate, &QPushButton::clicked, this, guarded(&TFormDbUpdater::ButtonUpdateClick));
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 260);
}

void TFormDbUpdater::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show, spontaneous ones included, so the update button is disabled again each
    // time the window reappears.
    FormShow();
}

void TFormDbUpdater::FormShow()
{
    ButtonUpdate->setEnabled(false);
    LabelVersion->setText(QStringLiteral("Version des base de données actuelles : ") +
                          QLatin1String(TDataModule1::kSchemaVersion));
}

void TFormDbUpdater::BtnDBClick()
{
    const QString chosen = Prompts().OpenFileName({QStringLiteral("Ouvrir une base de données"),
                                                   QStringLiteral("Fichiers db(*.db),|*.db"),
                                                   QStringLiteral("db"),
                                                   m_dataFolder,
                                                   {}});
    if (chosen.isEmpty())
        return;
    EdDB->setText(chosen);
    QString version;
    // Only "1.4" enables the update. A read failure, "1.5" or any other version keeps it disabled
    // and shows a message.
    if (!LireVersionBase(chosen, version)) {
        ButtonUpdate->setEnabled(false);
        Prompts().Error(QStringLiteral("Impossible de lire la version de cette base de données.\r\n\r\nVérifier "
                                       "qu'il s'agit bien d'une base de données valide pour Tavelrix."));
    } else if (version == QLatin1String("1.4")) {
        ButtonUpdate->setEnabled(true);
    } else if (version == QLatin1String("1.5")) {
        ButtonUpdate->setEnabled(false);
        Prompts().Information(
            QStringLiteral("Cette base de données est déjà en version 1.5.\r\nAucune mise à jour n'est nécessaire."));
    } else {
        ButtonUpdate->setEnabled(false);
        Prompts().Warning(QStringLiteral("Version de base non reconnue (") + version + QStringLiteral(").\r\n") +
                          QStringLiteral("Cette version de la base ne peut pas être mise à jour."));
    }
}

void TFormDbUpdater::ButtonUpdateClick()
{
    const QString path = EdDB->text().trimmed();
    // EdDB is read-only, but it is still empty when no file was chosen, and the file may have gone
    // since it was chosen.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        Prompts().Warning(QStringLiteral("Sélectionne une base SQLite valide."));
        return;
    }
    if (!Prompts().ConfirmOkCancel(
            QStringLiteral("Une sauvegarde de la base sera créée avant la mise à jour.\r\n\r\nContinuer ?")))
        return;
    // The backup is made before the connection is opened, and a failed copy stops everything
    // before any statement runs.
    const QString backup = SauvegarderBase(path);
    if (backup.isEmpty()) {
        Prompts().Error(QStringLiteral("La sauvegarde a échoué. La mise à jour est annulée."));
        return;
    }
    // Disabled during the run because processEvents below lets clicks through while the statements
    // execute.
    ButtonUpdate->setEnabled(false);
    TDataModule1 &dm = *DataModule1;
    try {
        CloseConnection(dm);
        dm.Connect(path);
        dm.StartTransaction();
        Progress->setValue(0);
        int step = 0;
        for (const char *statement : kStatements) {
            dm.SQLQueryUpdater.SetSQL(QString::fromLatin1(statement));
            dm.SQLQueryUpdater.ExecSQL();
            Progress->setValue(++step);
            // Lets the progress bar repaint between statements.
            QApplication::processEvents();
        }
        // Once all of kStatements have run, the transaction opened above is committed with a
        // direct statement.
        dm.ExecuteDirect(QStringLiteral("COMMIT"));
        Prompts().Information(QStringLiteral("Mise à jour terminée avec succès.\r\n\r\nSauvegarde :\r\n") + backup);
    } catch (const TDbError &e) {
        dm.EndTransaction();
        Prompts().Error(
            QStringLiteral("Impossible d'enregistrer les modifications.\r\n\r\nDétail : ") + e.Message() +
            QStringLiteral("\r\n\r\nUne sauvegarde de la base avant modification est disponible ici :\r\n") + backup);
    }
    CloseConnection(dm);
    ButtonUpdate->setEnabled(true);
}
