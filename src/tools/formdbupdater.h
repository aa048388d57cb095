#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Reads the schema version of a logbook through the data module's connection, which it leaves
// disconnected. False when the file cannot be read as a logbook.
bool LireVersionBase(const QString &path, QString &version);
// Copies the logbook beside itself as "<name>_backup_dd-mm-yyyy.<ext>" (today's date); when that
// name is taken, "<name>_backup_dd-mm-yyyy_2.<ext>", then "_3"... An existing backup is never
// replaced. The backup path, or an empty text when the copy failed.
QString SauvegarderBase(const QString &path);
// The backup path of that rank (1: the plain name).
QString BackupPathOf(const QString &path, int number = 1);

// Brings a logbook of version "1.4" to "1.5" after a dated backup, in one transaction.
class TFormDbUpdater : public QDialog
{
    Q_OBJECT
public:
    // dataFolder: where the file dialog opens.
    explicit TFormDbUpdater(const QString &dataFolder, QWidget *parent = nullptr);

    void FormShow();
    void BtnDBClick();
    void ButtonUpdateClick();

    QLabel *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *LblDB = nullptr;
    QLineEdit *EdDB = nullptr;
    QPushButton *BtnDB = nullptr;
    QPushButton *ButtonUpdate = nullptr;
    QProgressBar *Progress = nullptr;
    QLabel *LabelVersion = nullptr;
    QPushButton *BtnClose = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_dataFolder;
};
